/*
 * Focus, activation and capture.
 */
#include "pmtest.h"

// Checks the order in which focus and activation messages reach windows, and where focus,
// activation and capture go when windows are hidden, minimised or destroyed. The tests build small
// window trees with child(), change something with Win calls, then compare the resulting state or
// the messages kept in rec. Clearing rec before the call under test drops what the set-up sent. A
// handler in rec runs while a message is being delivered, so it can look at the state at that
// moment or act from inside the notification.
class PmFocus : public PmTest {
protected:
    /* (window, gained?) for each WM_SETFOCUS, and WM_ACTIVATE as (window, 2 + active). */
    std::vector<std::pair<HWND, int>> focusEvents()
    {
        // Both kinds go into one list in the order seen, so a single comparison also checks how
        // focus and activation messages interleave.
        std::vector<std::pair<HWND, int>> out;
        for (const Seen &s : rec.seen) {
            if (s.msg == WM_SETFOCUS)
                out.emplace_back(s.hwnd, int(SHORT1FROMMP(s.mp2)));
            // The flag sits in mp1 here, not in mp2 as for WM_SETFOCUS. Adding 2 keeps the codes
            // apart: 0 lost and 1 gained the focus, 2 deactivated, 3 activated.
            if (s.msg == WM_ACTIVATE)
                out.emplace_back(s.hwnd, 2 + int(SHORT1FROMMP(s.mp1)));
        }
        return out;
    }
};

TEST_F(PmFocus, SetFocusTellsTheOldWindowThenActivatesThenTellsTheNew)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a1 = child(a, 0, 0, 10, 10);
    HWND b = child(HWND_DESKTOP, 200, 0, 100, 100);
    HWND b1 = child(b, 0, 0, 10, 10);
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a1));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a1);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    rec.clear();
    // Stays 0 if a1 is never told of its loss, so the comparison with b1 below would fail then
    // too.
    HWND focusSeenByOld = 0;
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM mp2, MRESULT &) {
        if (msg == WM_SETFOCUS && hwnd == a1 && !SHORT1FROMMP(mp2))
            focusSeenByOld = WinQueryFocus(HWND_DESKTOP);
        return false;
    };
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b1));
    // Read as: a1 loses the focus, a is deactivated, b is activated, b1 gains the focus.
    EXPECT_EQ(focusEvents(), (std::vector<std::pair<HWND, int>>{{a1, 0}, {a, 2}, {b, 3}, {b1, 1}}));
    // The new focus window is already set when the old one hears of its loss.
    EXPECT_EQ(focusSeenByOld, b1);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    /* Activation brought b to the top. */
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), b);
    auto gained = rec.of(WM_SETFOCUS).back();
    // The gaining window finds in mp1 the window that had the focus before.
    EXPECT_EQ(HWNDFROMMP(gained.mp1), a1);
    /* The whole of mp2 is 1 or 0: the toolkit's frames compare it whole. */
    EXPECT_EQ(LONGFROMMP(gained.mp2), 1u);
    EXPECT_EQ(LONGFROMMP(rec.of(WM_SETFOCUS).front().mp2), 0u);
    /* Within one top-level window there is no activation. */
    rec.clear();
    WinSetFocus(HWND_DESKTOP, b);
    EXPECT_EQ(focusEvents(), (std::vector<std::pair<HWND, int>>{{b1, 0}, {b, 1}}));
}

TEST_F(PmFocus, FocusForwardedFromInsideSetFocus)
{
    /* The terminal passes the focus on to its entry field. */
    HWND client = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND field = child(client, 0, 0, 100, 100);
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM mp2, MRESULT &r) {
        if (msg == WM_SETFOCUS && hwnd == client && SHORT1FROMMP(mp2)) {
            WinSetFocus(HWND_DESKTOP, field);
            r = nullptr;
            return true;
        }
        return false;
    };
    WinSetFocus(HWND_DESKTOP, client);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
    // The activation and the gain come first. The nested call then takes the focus from client and
    // gives it to field, with no second activation because field lies inside client.
    EXPECT_EQ(focusEvents(), (std::vector<std::pair<HWND, int>>{{client, 3}, {client, 1}, {client, 0}, {field, 1}}));
}

TEST_F(PmFocus, FocusToTheDesktopLeavesNoFocusWindow)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 10, 10);
    WinSetFocus(HWND_DESKTOP, a);
    rec.clear();
    // The desktop is accepted as a target, but afterwards neither query names a window: the old
    // focus window loses the focus and its top-level window is deactivated.
    EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, HWND_DESKTOP));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
    EXPECT_EQ(focusEvents(), (std::vector<std::pair<HWND, int>>{{a, 0}, {a, 2}}));
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, 0x5555));
}

TEST_F(PmFocus, DestroyingTheFocusWindowMovesTheFocus)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a1 = child(a, 0, 0, 10, 10);
    HWND b = child(HWND_DESKTOP, 200, 0, 100, 100);
    WinSetFocus(HWND_DESKTOP, a1);
    WinDestroyWindow(a1);
    // The focus moves up to the parent that is still alive.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
    /* The last focus window of a top-level comes back on activation. */
    WinSetFocus(HWND_DESKTOP, b);
    WinDestroyWindow(b);
    // a1, which once had the focus under a, is dead by now, so a itself must get it.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    WinDestroyWindow(a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
}

TEST_F(PmFocus, HidingTheActiveWindowActivatesTheNext)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND b = child(HWND_DESKTOP, 200, 0, 100, 100);
    HWND b1 = child(b, 0, 0, 10, 10);
    WinSetFocus(HWND_DESKTOP, b1);
    WinShowWindow(b, FALSE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    /* Minimising keeps the activation on the frame itself. */
    WinShowWindow(b, TRUE);
    WinSetFocus(HWND_DESKTOP, b1);
    WinSetWindowPos(b, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    // The focus was on b1, inside the window being minimised, and must not stay there.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
}

TEST_F(PmFocus, ActivationGivesTheFocusToTheClientOrTheSavedWindow)
{
    HWND f = child(HWND_DESKTOP, 0, 0, 100, 100);
    // The FID_CLIENT id makes this child the one to get the focus when f is activated with no
    // focus window saved yet.
    HWND client = child(f, 0, 0, 100, 100, WS_VISIBLE, FID_CLIENT);
    HWND inner = child(client, 0, 0, 10, 10);
    HWND g = child(HWND_DESKTOP, 200, 0, 100, 100);
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_ACTIVATE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    WinSetFocus(HWND_DESKTOP, inner);
    WinSetWindowPos(g, 0, 0, 0, 0, 0, SWP_ACTIVATE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), g);
    // Focus moving to g left inner in the frame's own window word, and the next activation of f
    // returns there instead of to client.
    EXPECT_EQ(WinQueryWindowULong(f, QWL_HWNDFOCUSSAVE), inner);
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_ACTIVATE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), inner);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), f);
}

TEST_F(PmFocus, CaptureIsReleasedWithItsWindow)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    EXPECT_TRUE(WinSetCapture(HWND_DESKTOP, a));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), a);
    EXPECT_TRUE(WinSetCapture(HWND_DESKTOP, 0));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    WinSetCapture(HWND_DESKTOP, a);
    WinDestroyWindow(a);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    // The handle is dead after the destruction, so the capture cannot be set to it.
    EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, a));
}

TEST_F(PmFocus, WindowsMayDestroyThemselvesFromInsideNotifications)
{
    /* Each case: a window that destroys itself on one message, then the
     * call that sends it. The calls must finish without touching the dead
     * window (the sanitizers check), and the window must be gone. */
    HWND other = child(HWND_DESKTOP, 300, 0, 100, 100);
    struct Case {
        ULONG msg;
        // Receives the window made for the pass. The WM_ACTIVATE case ignores it and activates
        // other, which is made outside the loop and so is there for each pass.
        std::function<void(HWND)> trigger;
    } cases[] = {
        {WM_WINDOWPOSCHANGED, [](HWND w) { WinShowWindow(w, FALSE); }},
        {WM_SETFOCUS, [](HWND w) { WinShowWindow(w, FALSE); }},
        {WM_SIZE, [](HWND w) { WinSetWindowPos(w, 0, 0, 0, 5, 5, SWP_SIZE | SWP_ACTIVATE); }},
        {WM_SETFOCUS, [](HWND w) { WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MINIMIZE); }},
        {WM_ACTIVATE, [&](HWND) { WinSetActiveWindow(HWND_DESKTOP, other); }},
        {WM_SHOW, [](HWND w) { WinShowWindow(w, FALSE); }},
    };
    for (const Case &c : cases) {
        HWND w = child(HWND_DESKTOP, 0, 0, 100, 100);
        HWND inner = child(w, 0, 0, 10, 10);
        // With the focus inside w, the hiding, minimising or deactivating of w has a focus change
        // to report.
        WinSetFocus(HWND_DESKTOP, inner);
        rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &) {
            // The message may reach w or its child first, and either one destroys the whole of w.
            if (msg == c.msg && (hwnd == w || hwnd == inner))
                WinDestroyWindow(w);
            return false;
        };
        c.trigger(w);
        // The handler holds this pass's w and inner by reference, so it must go before they leave
        // scope.
        rec.handler = nullptr;
        EXPECT_FALSE(WinIsWindow(hab, w)) << c.msg;
        EXPECT_NE(WinQueryFocus(HWND_DESKTOP), inner);
    }
}
