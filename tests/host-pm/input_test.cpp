/*
 * Mouse and keyboard input: routing, double clicks, key flags, key state,
 * accelerators, pointers, and input sources fed by the queue's wait.
 */
#include "pmtest.h"

#include "pm/message/clock.h"
#include "pm/input/input.h"
#include "pm/input/pointer.h"
#include "pm/input/source.h"

using pm::KeyStroke;

// click() and key() only put raw input into the queue. Messages are made from it, routed and
// handled when a test takes them with pump() or WinGetMsg, so a test can feed a whole sequence
// first and look at the outcome afterwards.
class PmInput : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        // Removes what the base set-up may have queued, so that tests can count their own messages
        // exactly.
        drain();
    }
    /* Takes and dispatches input until the queue is empty; returns the
     * messages, leaving out WM_PAINT. */
    std::vector<QMSG> pump()
    {
        std::vector<QMSG> out;
        QMSG m;
        while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
            // Paint messages are left out of the result but still dispatched below: a window that
            // is never painted would keep producing them and the loop would not end.
            if (m.msg != WM_PAINT)
                out.push_back(m);
            WinDispatchMsg(hab, &m);
        }
        return out;
    }
    static void click(POINTL p, int button = 1, ULONG time = 0)
    {
        // A button event carries no position of its own, so the pointer has to be moved first.
        // Each click therefore also feeds a move.
        pm::feedPointer(p, time);
        pm::feedButton(button, true, time);
        pm::feedButton(button, false, time);
    }
    static void key(USHORT vk, USHORT ch, bool up = false, UCHAR repeat = 1)
    {
        // A zero vk or ch stands for a key without a virtual key or without a character.
        KeyStroke k;
        k.vk = vk;
        k.ch = ch;
        k.up = up;
        k.repeat = repeat;
        pm::feedKey(k);
    }
};

TEST_F(PmInput, MouseGoesToTheDeepestWindowInItsCoordinates)
{
    HWND a = child(HWND_DESKTOP, 100, 100, 200, 200);
    HWND a1 = child(a, 10, 20, 50, 50);
    // Desktop point 115, 125 less the origin of a (100, 100) and that of a1 inside it (10, 20)
    // gives 5, 5.
    pm::feedPointer({115, 125}, 1000);
    pm::feedButton(1, true, 1010);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_MOUSEMOVE));
    EXPECT_EQ(m.hwnd, a1);
    EXPECT_EQ(SHORT1FROMMP(m.mp1), 5);
    EXPECT_EQ(SHORT2FROMMP(m.mp1), 5);
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_BUTTON1DOWN));
    // The time is the one given when the event was fed, not the time at which it was taken.
    EXPECT_EQ(WinQueryMsgTime(hab), 1010u);
    POINTL p;
    WinQueryMsgPos(hab, &p);
    // The message position stays in desktop coordinates, unlike the one in mp1.
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 125);
    POINTL now;
    WinQueryPointerPos(HWND_DESKTOP, &now);
    EXPECT_EQ(now.x, 115);
}

TEST_F(PmInput, CaptureTakesEveryMouseMessage)
{
    HWND a = child(HWND_DESKTOP, 100, 100, 50, 50);
    child(HWND_DESKTOP, 300, 300, 50, 50);
    WinSetCapture(HWND_DESKTOP, a);
    pm::feedPointer({310, 90});
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.hwnd, a);
    // Relative to a, 310 - 100 = 210 and 90 - 100 = -10. The halves of mp1 are unsigned, so the
    // cast to SHORT is needed to get the negative value back.
    EXPECT_EQ(SHORT(SHORT1FROMMP(m.mp1)), 210);
    EXPECT_EQ(SHORT(SHORT2FROMMP(m.mp1)), -10);
}

TEST_F(PmInput, DoubleClickComesAsDownUpDblclkUp)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND b = child(HWND_DESKTOP, 200, 0, 100, 100);
    click({10, 10}, 1, 5000);
    click({11, 10}, 1, 5100);
    // Also close enough in time and place to the click before it, but that one has already ended a
    // double click, so this starts anew with a plain button down.
    click({11, 11}, 1, 5200);
    std::vector<ULONG> msgs;
    for (const QMSG &m : pump())
        if (m.msg != WM_MOUSEMOVE)
            msgs.push_back(m.msg);
    EXPECT_EQ(msgs, (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP,
                                        WM_BUTTON1DOWN, WM_BUTTON1UP}));
    struct Case {
        POINTL second;
        ULONG gap;
        int button;
        const char *why;
    } cases[] = {
        {{10, 10}, 800, 1, "too slow"},
        {{30, 10}, 50, 1, "too far"},
        {{210, 10}, 50, 1, "another window"},
        {{10, 10}, 50, 2, "another button"},
    };
    // Each case starts 10000 ms after the one before, so no click can pair up with one from an
    // earlier case.
    ULONG t = 20000;
    for (auto &c : cases) {
        click({10, 10}, 1, t);
        click(c.second, c.button, t + c.gap);
        t += 10000;
        int dbl = 0;
        // Both buttons are counted because the last case makes its second click with button 2.
        for (const QMSG &m : pump())
            dbl += m.msg == WM_BUTTON1DBLCLK || m.msg == WM_BUTTON2DBLCLK;
        EXPECT_EQ(dbl, 0) << c.why;
    }
    (void)a;
    (void)b;
}

TEST_F(PmInput, PendingMovesMergeIntoOne)
{
    child(HWND_DESKTOP, 0, 0, 100, 100);
    for (LONG x = 0; x < 10; x++)
        pm::feedPointer({x, 5});
    auto msgs = pump();
    ASSERT_EQ(msgs.size(), 1u);
    // Ten moves were waiting; the one message left has the latest position, x = 9.
    EXPECT_EQ(SHORT1FROMMP(msgs[0].mp1), 9);
}

TEST_F(PmInput, DisabledWindowsGetNoMouseInput)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a1 = child(a, 0, 0, 50, 50);
    // Only the parent is disabled, yet the click lands on a1: a disabled window shuts off its
    // children as well, and the input is not handed to any other window.
    WinEnableWindow(a, FALSE);
    click({10, 10});
    EXPECT_TRUE(pump().empty());
    (void)a1;
}

TEST_F(PmInput, KeysCarryFlagsRepeatScanCharacterAndVirtualKey)
{
    HWND w = child(HWND_DESKTOP, 0, 0, 100, 100);
    WinSetFocus(HWND_DESKTOP, w);
    KeyStroke a;
    a.ch = 'a';
    a.scan = 30;
    pm::feedKey(a);
    a.repeat = 3;
    // The same key goes down again without a release between, so this press is a repeat and must
    // carry KC_PREVDOWN.
    pm::feedKey(a);
    a.up = true;
    a.repeat = 1;
    pm::feedKey(a);
    key(VK_CTRL, 0);
    key(0, 'c');
    key(0, 'c', true);
    key(VK_CTRL, 0, true);
    key(VK_SHIFT, 0);
    key(VK_TAB, 9);
    key(VK_SHIFT, 0, true);
    auto msgs = pump();
    // Indices 0 to 2 are the three events of the a key, 3 to 6 are Ctrl and c, 7 to 9 are Shift
    // and Tab; the Tab key is never released.
    ASSERT_EQ(msgs.size(), 10u);
    for (const QMSG &m : msgs) {
        EXPECT_EQ(m.msg, ULONG(WM_CHAR));
        EXPECT_EQ(m.hwnd, w);
    }
    auto fl = [&](int i) { return SHORT1FROMMP(msgs[i].mp1); };
    EXPECT_EQ(fl(0), KC_CHAR | KC_SCANCODE);
    // The third byte of mp1 is the repeat count, the fourth the scan code.
    EXPECT_EQ(CHAR3FROMMP(msgs[0].mp1), 1);
    EXPECT_EQ(CHAR4FROMMP(msgs[0].mp1), 30);
    EXPECT_EQ(SHORT1FROMMP(msgs[0].mp2), 'a');
    EXPECT_EQ(fl(1), KC_CHAR | KC_SCANCODE | KC_PREVDOWN);
    EXPECT_EQ(CHAR3FROMMP(msgs[1].mp1), 3);
    // KC_LONEKEY is set because no other key was pressed between the press and this release.
    EXPECT_EQ(fl(2), KC_CHAR | KC_SCANCODE | KC_KEYUP | KC_PREVDOWN | KC_LONEKEY);
    EXPECT_EQ(SHORT1FROMMP(msgs[2].mp2), 'a'); /* a release carries its character */
    /* Ctrl+C: no KC_CHAR, the character still in mp2. */
    EXPECT_EQ(fl(4), KC_CTRL);
    EXPECT_EQ(SHORT1FROMMP(msgs[4].mp2), 'c');
    EXPECT_EQ(fl(6) & (KC_KEYUP | KC_VIRTUALKEY), KC_KEYUP | KC_VIRTUALKEY);
    EXPECT_EQ(SHORT2FROMMP(msgs[6].mp2), VK_CTRL);
    /* Shift+Tab comes as VK_BACKTAB with KC_SHIFT. */
    EXPECT_EQ(SHORT2FROMMP(msgs[8].mp2), VK_BACKTAB);
    EXPECT_TRUE(fl(8) & KC_SHIFT);
}

TEST_F(PmInput, KeyStateFollowsTheMessagesTaken)
{
    HWND w = child(HWND_DESKTOP, 0, 0, 100, 100);
    WinSetFocus(HWND_DESKTOP, w);
    LONG shiftDuring = -1, capsDuring = -1, buttonDuring = -1;
    rec.handler = [&](HWND, ULONG msg, MPARAM, MPARAM mp2, MRESULT &) {
        if (msg == WM_CHAR && SHORT2FROMMP(mp2) == VK_SHIFT)
            shiftDuring = WinGetKeyState(HWND_DESKTOP, VK_SHIFT);
        if (msg == WM_CHAR && SHORT2FROMMP(mp2) == VK_CAPSLOCK)
            capsDuring = WinGetKeyState(HWND_DESKTOP, VK_CAPSLOCK);
        if (msg == WM_BUTTON1DOWN)
            buttonDuring = WinGetKeyState(HWND_DESKTOP, VK_BUTTON1);
        return false;
    };
    // Bit 0 is the toggle, which outlives the test, so the checks are made relative to its
    // starting value.
    LONG capsBefore = WinGetKeyState(HWND_DESKTOP, VK_CAPSLOCK) & 1;
    key(VK_SHIFT, 0);
    key(VK_CAPSLOCK, 0);
    // Shift has been fed but its message not yet taken: the message-based state still says up,
    // while the physical state already says down.
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0x8000);
    pump();
    EXPECT_EQ(shiftDuring & 0x8000, 0x8000);
    EXPECT_EQ(capsDuring, 0x8000 | (capsBefore ^ 1)); /* the toggle has already flipped */
    key(VK_CAPSLOCK, 0, true);
    key(VK_SHIFT, 0, true);
    pump();
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0);
    // Compared whole: after the release the 0x8000 bit must be off and only the flipped toggle
    // left.
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_CAPSLOCK), capsBefore ^ 1);
    click({5, 5});
    pump();
    EXPECT_EQ(buttonDuring & 0x8000, 0x8000);
    EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000, 0);
}

TEST_F(PmInput, TranslateAccelComesFirstAndMayTurnTheKeyIntoACommand)
{
    HWND frame = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND inner = child(frame, 0, 0, 100, 100);
    WinSetFocus(HWND_DESKTOP, inner);
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT &r) {
        if (msg != WM_TRANSLATEACCEL || hwnd != frame)
            return false;
        // mp1 points to the message about to be returned, so changes made here are what the
        // application gets from the queue.
        auto *q = static_cast<PQMSG>(mp1);
        if (SHORT2FROMMP(q->mp2) != VK_F3)
            return false;
        q->hwnd = frame;
        q->msg = WM_COMMAND;
        q->mp1 = MPFROMSHORT(99);
        // TRUE reports that the key was translated.
        r = MRFROMLONG(TRUE);
        return true;
    };
    key(VK_F3, 0);
    // The handler does not know this key, so it must come through as an ordinary WM_CHAR.
    key(VK_F4, 0);
    auto msgs = pump();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].msg, ULONG(WM_COMMAND));
    EXPECT_EQ(msgs[0].hwnd, frame);
    EXPECT_EQ(msgs[1].msg, ULONG(WM_CHAR));
    /* The inner window passed it up to its parent by default. */
    std::vector<HWND> asked;
    for (const Seen &s : rec.of(WM_TRANSLATEACCEL))
        asked.push_back(s.hwnd);
    // Each of the two keys was offered to inner first and then to frame, including F4, which
    // neither of them took.
    EXPECT_EQ(asked, (std::vector<HWND>{inner, frame, inner, frame}));
}

TEST_F(PmInput, KeysWithoutFocusGoToTheActiveWindowOrNowhere)
{
    key(0, 'x');
    // Nothing has the focus yet, so the key is dropped. It must not be kept and turn up once w
    // exists.
    EXPECT_TRUE(pump().empty());
    HWND w = child(HWND_DESKTOP, 0, 0, 10, 10);
    WinSetActiveWindow(HWND_DESKTOP, w);
    // Takes the focus away again after the activation, so the next key has no target.
    WinSetFocus(HWND_DESKTOP, 0);
    key(0, 'x');
    EXPECT_TRUE(pump().empty());
    WinSetFocus(HWND_DESKTOP, w);
    key(0, 'y');
    auto msgs = pump();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].hwnd, w);
}

TEST_F(PmInput, AClickActivatesTheTopLevelWindow)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND b = child(HWND_DESKTOP, 50, 0, 100, 100);
    HWND a1 = child(a, 0, 0, 40, 40);
    WinSetFocus(HWND_DESKTOP, b);
    // x = 10 lies left of b, so the click reaches a1. It is the top-level a, not a1, that becomes
    // active and rises above b.
    click({10, 10});
    pump();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), a);
    (void)a1;
}

TEST_F(PmInput, Pointers)
{
    HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
    HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    EXPECT_NE(arrow, 0u);
    EXPECT_NE(arrow, wait);
    // Without the copy flag the same shared handle is returned on each request.
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), arrow);
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 99, FALSE), 0u);
    // The shared system pointer is not the caller's to destroy, unlike the copy made next.
    EXPECT_FALSE(WinDestroyPointer(arrow));
    HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, TRUE);
    EXPECT_NE(copy, arrow);
    EXPECT_TRUE(WinDestroyPointer(copy));
    // The handle went with the first call, so the second must fail.
    EXPECT_FALSE(WinDestroyPointer(copy));
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 77, 0x101F), 0u);
    EXPECT_TRUE(HostDefinePointer(77, 0x101F, "hand2"));
    HPOINTER hand = WinLoadPointer(HWND_DESKTOP, 77, 0x101F);
    ASSERT_NE(hand, 0u);
    // Each load creates a new pointer, even from the same resource.
    EXPECT_NE(WinLoadPointer(HWND_DESKTOP, 77, 0x101F), hand);
    EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, hand));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), hand);
    /* A window that leaves WM_MOUSEMOVE to the default shows the arrow. */
    child(HWND_DESKTOP, 0, 0, 100, 100);
    pm::feedPointer({5, 5});
    pump();
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
    EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 0x1234));
    /* What a view reads: the shape, and whether the pointer is hidden. */
    EXPECT_EQ(pm::pointerShape(hand), "hand2");
    EXPECT_EQ(pm::pointerShape(wait), "wait");
    WinShowPointer(HWND_DESKTOP, FALSE);
    EXPECT_TRUE(pm::pointerHidden());
    WinShowPointer(HWND_DESKTOP, TRUE);
    EXPECT_FALSE(pm::pointerHidden());
}

namespace {

/* A source that clicks once the application waits, after a pause. */
class ScriptedClick : public pm::InputSource {
public:
    explicit ScriptedClick(int64_t at) : at_(at) {}
    bool idle() override
    {
        // Before the set time, and after the one click, the source has nothing to give and says so
        // with false.
        if (done_ || pm::nowMs() < at_)
            return false;
        done_ = true;
        pm::feedPointer({5, 5});
        pm::feedButton(1, true);
        return true;
    }
    // A negative value says that no more input will ever come. An overdue click must therefore be
    // held at 0, or it would look like a source that has finished.
    int64_t msUntilDue() override { return done_ ? -1 : std::max<int64_t>(0, at_ - pm::nowMs()); }

private:
    int64_t at_;
    bool done_ = false;
};

} // namespace

TEST_F(PmInput, SourcesFeedInputWhenTheApplicationWaits)
{
    HWND w = child(HWND_DESKTOP, 0, 0, 100, 100);
    // With nothing queued the first WinGetMsg below has to wait, which is when sources are asked.
    drain();
    int64_t at = pm::nowMs() + 40;
    ScriptedClick src(at);
    pm::addInputSource(&src);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_MOUSEMOVE));
    EXPECT_EQ(m.hwnd, w);
    // The message cannot have come earlier than the source was due.
    EXPECT_GE(pm::nowMs(), at);
    // Queued by the same idle() call as the move, so no further wait is needed.
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_BUTTON1DOWN));
    /* The source is spent: nothing can end the next wait. */
    EXPECT_FALSE(WinGetMsg(hab, &m, 0, 0, 0));
    // The source is a local whose address was registered, so it must be taken off before it goes
    // out of scope.
    pm::removeInputSource(&src);
}
