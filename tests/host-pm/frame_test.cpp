/*
 * Frame windows: creation flags, layout, controls, closing, minimising and
 * maximising, tracking by dragging, and the switch list.
 */
#include "pmtest.h"

#include "gpi/surface.h"
#include "os2gpi.h"
#include "pm/input/input.h"
#include "pm/frame/track.h"

#include <cstring>

namespace {

// Set by portFrame() and called by recordingFrame() for whatever the handler does not answer. One
// variable serves all the frames of a test, which works only because they have the same class
// procedure; FramesShareOneClassProcedureAndHaveAUserWord checks that.
PFNWP oldFrameProc;

/* A subclass that records the frame's messages like the Recorder does. */
MRESULT recordingFrame(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Frame messages land in the same list as those of the Recorder windows, so tests that count
    // them must also compare hwnd.
    Recorder &r = Recorder::get();
    // Stored before anything handles it, so messages sent from inside the handling come later in
    // the list.
    r.seen.push_back({hwnd, msg, mp1, mp2});
    MRESULT result = nullptr;
    // A handler that returns true replaces the frame procedure altogether, and its result is what
    // the sender gets.
    if (r.handler && r.handler(hwnd, msg, mp1, mp2, result))
        return result;
    return oldFrameProc(hwnd, msg, mp1, mp2);
}

// Borders, title bar and screen are measured in system values, so the expected positions below
// hold for whatever sizes the desktop uses.
LONG sv(LONG i) { return WinQuerySysValue(HWND_DESKTOP, i); }

} // namespace

class PmFrame : public PmTest {
protected:
    /* A frame as the toolkit makes it: WinCreateWindow with frame control
     * data, then WM_UPDATEFRAME, subclassed, with a client put inside. */
    HWND portFrame(ULONG flags, LONG x, LONG y, LONG cx, LONG cy, HWND *client)
    {
        // The structure starts with its own size, then the frame creation flags; the zeros say
        // that no resources are used.
        FRAMECDATA fcd{sizeof(FRAMECDATA), flags, 0, 0};
        HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", WS_CLIPCHILDREN | WS_CLIPSIBLINGS, x, y, cx, cy,
                                 0, HWND_TOP, 1, &fcd, nullptr);
        WinSendMsg(f, WM_UPDATEFRAME, 0, 0);
        // Subclassing comes after creation and the first WM_UPDATEFRAME, so neither shows up in
        // the recorded messages.
        oldFrameProc = WinSubclassWindow(f, recordingFrame);
        *client = child(HWND_DESKTOP, 0, 0, 10, 10, 0, FID_CLIENT);
        // The client starts hidden on the desktop, and giving it a new parent does not place it.
        // The WM_UPDATEFRAME that follows lays it out, and only then is it shown.
        WinSetParent(*client, f, TRUE);
        WinSendMsg(f, WM_UPDATEFRAME, 0, 0);
        WinShowWindow(*client, TRUE);
        // The frame itself was made without WS_VISIBLE, so a test that needs it on the screen must
        // show it.
        return f;
    }
    std::vector<QMSG> pump()
    {
        std::vector<QMSG> out;
        QMSG m;
        // Handling one message may queue others, so the loop runs until nothing is left. WM_PAINT
        // goes through here too, which is why tests pump before they look at pels.
        while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
            out.push_back(m);
            WinDispatchMsg(hab, &m);
        }
        return out;
    }
    static SWP posOf(HWND h)
    {
        // The position is relative to the parent: for a control it counts from the frame's corner,
        // so tests add the frame's own x and y to get a desktop point.
        SWP s;
        WinQueryWindowPos(h, &s);
        return s;
    }
};

TEST_F(PmFrame, StdWindowWithTheTerminalFlags)
{
    ULONG fl = 0xC3B;
    EXPECT_EQ(fl, FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_SHELLPOSITION | FCF_TASKLIST);
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, Recorder::className, "KelshPM 7.6", 0, 0, 1, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    EXPECT_EQ(WinQueryWindowUShort(client, QWS_ID), FID_CLIENT);
    EXPECT_EQ(WinQueryWindow(client, QW_OWNER), frame);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX})
        EXPECT_NE(WinWindowFromID(frame, id), 0u) << id;
    // No WS_VISIBLE was passed, so the frame waits for its owner to show it.
    EXPECT_FALSE(WinIsWindowVisible(frame));
    // The call gave no size; with FCF_SHELLPOSITION the frame must have got a usable one by
    // itself.
    SWP shell = posOf(frame);
    EXPECT_GT(shell.cx, 0);
    EXPECT_GT(shell.cy, 0);
    char title[64];
    // The text given to the frame is read back from the title bar control, which is where it has
    // to arrive.
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "KelshPM 7.6");
    /* The terminal sizes and shows its frame; the client follows. */
    rec.clear();
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 660, 420, SWP_SIZE | SWP_SHOW);
    auto sizes = rec.of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // The client loses a border on each side, and in height the title bar as well. With borders of
    // 4 and a title bar of 20, a frame of 660 by 420 would leave 652 by 392.
    EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), 660 - 2 * sv(SV_CXSIZEBORDER));
    EXPECT_EQ(SHORT2FROMMP(sizes.back().mp2), 420 - 2 * sv(SV_CYSIZEBORDER) - sv(SV_CYTITLEBAR));
    /* The first frame shown becomes active, its client gets the focus. */
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    WinSetWindowText(frame, "Renamed");
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "Renamed");
}

TEST_F(PmFrame, ClientFollowsTheDecorationFormula)
{
    // Each row gives creation flags and what they cost the client: border width, border height and
    // title bar height. The last row costs nothing, so its client fills the frame at 0, 0 with 300
    // by 200.
    struct Case {
        ULONG flags;
        LONG bx, by, title;
    } cases[] = {
        {0x183B, sv(SV_CXSIZEBORDER), sv(SV_CYSIZEBORDER), sv(SV_CYTITLEBAR)},
        {0x1101, sv(SV_CXDLGFRAME), sv(SV_CYDLGFRAME), sv(SV_CYTITLEBAR)},
        {0x1200, sv(SV_CXBORDER), sv(SV_CYBORDER), 0},
        {0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        HWND client;
        HWND f = portFrame(c.flags, 50, 60, 300, 200, &client);
        SWP s = posOf(client);
        EXPECT_EQ(s.x, c.bx) << std::hex << c.flags;
        // PM coordinates grow upwards from the lower left corner, so the title bar at the top
        // makes the client shorter but does not shift its y.
        EXPECT_EQ(s.y, c.by) << std::hex << c.flags;
        EXPECT_EQ(s.cx, 300 - 2 * c.bx) << std::hex << c.flags;
        EXPECT_EQ(s.cy, 200 - 2 * c.by - c.title) << std::hex << c.flags;
        // The control must exist just when its height is taken from the client.
        EXPECT_EQ(WinWindowFromID(f, FID_TITLEBAR) != 0, c.title != 0);
        WinDestroyWindow(f);
    }
}

TEST_F(PmFrame, FramesShareOneClassProcedureAndHaveAUserWord)
{
    HWND c1, c2;
    HWND f1 = portFrame(0x183B, 0, 0, 100, 100, &c1);
    // Kept aside because the next portFrame() call overwrites oldFrameProc.
    PFNWP first = oldFrameProc;
    HWND f2 = portFrame(0x183B, 0, 0, 100, 100, &c2);
    EXPECT_EQ(oldFrameProc, first);
    // Only its address is used, as a pointer value that must come back unchanged.
    int drawable = 0;
    EXPECT_TRUE(WinSetWindowPtr(f1, QWL_USER, &drawable));
    EXPECT_EQ(WinQueryWindowPtr(f1, QWL_USER), &drawable);
    (void)f2;
}

TEST_F(PmFrame, TheTitleBarIsWhatLiesUnderTheTopEdge)
{
    HWND client;
    HWND f = portFrame(0x183B, 100, 100, 300, 200, &client);
    WinShowWindow(f, TRUE);
    // The frame's top edge is at 300. Going down by the border height and 2 more lands just inside
    // the title bar, and x = 250 keeps well away from both ends.
    POINTL onTitle{250, 100 + 200 - sv(SV_CYSIZEBORDER) - 2};
    // TRUE makes the search go down into child windows; without it the frame would be the answer.
    HWND h = WinWindowFromPoint(HWND_DESKTOP, &onTitle, TRUE);
    EXPECT_EQ(h, WinWindowFromID(f, FID_TITLEBAR));
    char cls[16];
    WinQueryClassName(h, sizeof cls, cls);
    EXPECT_STRNE(cls, Recorder::className);
    POINTL inside{250, 150};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &inside, TRUE), client);
    // One pel in from the left edge is sizing border, which no child covers, so the frame itself
    // is found.
    POINTL border{101, 150};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &border, TRUE), f);
}

TEST_F(PmFrame, UserCloseReachesTheClientAsWmClose)
{
    HWND client;
    HWND f = portFrame(0x183B, 100, 100, 300, 200, &client);
    WinShowWindow(f, TRUE);
    WinSetFocus(HWND_DESKTOP, client);
    pump();
    // Answers WM_CLOSE for any recorded window, so the hwnd check below tells which one it was
    // really sent to.
    rec.handler = [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT &r) {
        if (msg != WM_CLOSE)
            return false;
        r = nullptr; /* the toolkit answers it itself: no WM_QUIT */
        return true;
    };
    rec.clear();
    pm::KeyStroke alt, f4;
    alt.vk = VK_ALT;
    f4.vk = VK_F4;
    // Alt is not released until later, so it is still down when F4 arrives.
    pm::feedKey(alt);
    pm::feedKey(f4);
    pump();
    auto closes = rec.of(WM_CLOSE);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].hwnd, client);
    /* A double click on the system menu does the same. */
    alt.up = true;
    pm::feedKey(alt);
    pump();
    rec.clear();
    SWP menu = posOf(WinWindowFromID(f, FID_SYSMENU));
    // The menu's place counts from the frame's corner at 100, 100; the extra 2 pels put the point
    // inside the control.
    POINTL p{100 + menu.x + 2, 100 + menu.y + 2};
    for (int i = 0; i < 2; i++) {
        pm::feedPointer(p);
        pm::feedButton(1, true);
        pm::feedButton(1, false);
    }
    pump();
    ASSERT_EQ(rec.of(WM_CLOSE).size(), 1u);
    EXPECT_EQ(rec.of(WM_CLOSE)[0].hwnd, client);
    QMSG m;
    // The default answer to WM_CLOSE is to post WM_QUIT, so finding one would mean the message got
    // past the handler.
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(PmFrame, MinimiseAndRestoreByTheButtonsAndTheIcon)
{
    HWND client;
    HWND f = portFrame(0x183B, 100, 100, 300, 200, &client);
    WinShowWindow(f, TRUE);
    pump();
    std::vector<ULONG> changes; /* fl of each WM_WINDOWPOSCHANGED of the frame */
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT &) {
        if (msg == WM_WINDOWPOSCHANGED && hwnd == f)
            changes.push_back(static_cast<PSWP>(mp1)->fl);
        return false;
    };
    SWP mm = posOf(WinWindowFromID(f, FID_MINMAX));
    POINTL onMin{100 + mm.x + 2, 100 + mm.y + 2};
    pm::feedPointer(onMin);
    pm::feedButton(1, true);
    pm::feedButton(1, false);
    pump();
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    // Moving, shrinking and minimising must be reported as one change, not as several.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0] & SWP_MINIMIZE);
    // The client was never hidden itself, but it cannot be showing while its frame is an icon.
    EXPECT_FALSE(WinIsWindowShowing(client));
    /* A double click on the icon restores the frame where it was. */
    SWP icon = posOf(f);
    // The frame's own position is now that of the icon, so a small offset from it hits the icon.
    POINTL onIcon{icon.x + 3, icon.y + 3};
    for (int i = 0; i < 2; i++) {
        pm::feedPointer(onIcon);
        pm::feedButton(1, true);
        pm::feedButton(1, false);
    }
    // The clicks fed above are handled only in pump(), so clearing here drops just the changes
    // from minimising.
    changes.clear();
    pump();
    SWP back = posOf(f);
    EXPECT_EQ(back.x, 100);
    EXPECT_EQ(back.cx, 300);
    ASSERT_FALSE(changes.empty());
    // Checked on the last change, as the clicks on the icon may cause others before the restore.
    EXPECT_TRUE(changes.back() & SWP_RESTORE);
    EXPECT_TRUE(WinIsWindowShowing(client));
    /* Maximise by a double click on the title bar; the border lies outside the screen. */
    SWP title = posOf(WinWindowFromID(f, FID_TITLEBAR));
    // This works with 100 again because the frame has just been restored to its old place.
    POINTL onTitle{100 + title.x + 5, 100 + title.y + 5};
    for (int i = 0; i < 2; i++) {
        pm::feedPointer(onTitle);
        pm::feedButton(1, true);
        pm::feedButton(1, false);
    }
    pump();
    SWP max = posOf(f);
    // The frame starts one border left of the screen and is two borders wider. With a border of 4
    // and a screen of 1024 that gives x = -4 and a width of 1032.
    EXPECT_EQ(max.x, -sv(SV_CXSIZEBORDER));
    EXPECT_EQ(max.cx, sv(SV_CXSCREEN) + 2 * sv(SV_CXSIZEBORDER));
}

TEST_F(PmFrame, DraggingTheTitleBarMovesTheFrameOnceAtTheEnd)
{
    HWND client;
    HWND f = portFrame(0x183B, 100, 100, 300, 200, &client);
    WinShowWindow(f, TRUE);
    // A window under HWND_OBJECT is never on the screen, so it can receive the posted message
    // without getting in the way of the mouse.
    HWND other = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    pump();
    bool postedSeenDuringDrag = false;
    ULONG trackFlags = 0;
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT &) {
        // Asked when tracking begins, which makes it the moment to post a message that should
        // arrive in the middle of the drag.
        if (msg == WM_QUERYTRACKINFO) {
            trackFlags = SHORT1FROMMP(mp1);
            WinPostMsg(other, WM_USER, 0, 0); /* handled while the user drags */
        }
        // The drag holds the capture, so a capture found here shows that the message was
        // dispatched before the drag ended.
        if (msg == WM_USER && hwnd == other)
            postedSeenDuringDrag = WinQueryCapture(HWND_DESKTOP) != 0;
        return false;
    };
    rec.clear();
    SWP title = posOf(WinWindowFromID(f, FID_TITLEBAR));
    POINTL start{100 + title.x + 10, 100 + title.y + 5};
    pm::feedPointer(start);
    pm::feedButton(1, true);
    pm::feedPointer({start.x + 20, start.y - 10});
    pm::feedPointer({start.x + 40, start.y - 30}); /* merges with the move before */
    // The whole gesture is queued before pump() takes the first event; the tracking then reads the
    // rest of it from the queue.
    pm::feedButton(1, false);
    pump();
    EXPECT_EQ(trackFlags & TF_MOVE, ULONG(TF_MOVE));
    int moves = 0;
    // The list also holds changes of other windows, the client among them, so only those of f are
    // counted.
    for (const Seen &s : rec.of(WM_WINDOWPOSCHANGED))
        moves += s.hwnd == f;
    EXPECT_EQ(moves, 1);
    SWP now = posOf(f);
    // The last pointer position was 40 right of and 30 below the start: 100 + 40 = 140 and 100 -
    // 30 = 70.
    EXPECT_EQ(now.x, 140);
    EXPECT_EQ(now.y, 70);
    EXPECT_EQ(now.cx, 300);
    EXPECT_TRUE(postedSeenDuringDrag);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

TEST_F(PmFrame, SizingKeepsToTheLimitsTheFrameAnswers)
{
    HWND client;
    HWND f = portFrame(0x183B, 100, 100, 300, 200, &client);
    WinShowWindow(f, TRUE);
    pump();
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT &r) {
        if (msg != WM_QUERYTRACKINFO || hwnd != f)
            return false;
        // The real procedure fills in the whole structure first; only the maximum is then
        // replaced. In the other order it could overwrite the limit.
        oldFrameProc(hwnd, msg, mp1, mp2);
        static_cast<PTRACKINFO>(mp2)->ptlMaxTrackSize = {350, 250};
        // TRUE lets the tracking go ahead.
        r = MRFROMLONG(TRUE);
        return true;
    };
    /* Drag the top right corner far out. */
    pm::feedPointer({100 + 300 - 1, 100 + 200 - 1});
    pm::feedButton(1, true);
    // The corner moves from 399, 299 to 700, 600, which would make the frame 601 by 501. The limit
    // stops it at 350 by 250, and the lower left corner stays at 100, 100.
    pm::feedPointer({100 + 600, 100 + 500});
    pm::feedButton(1, false);
    pump();
    SWP now = posOf(f);
    EXPECT_EQ(now.x, 100);
    EXPECT_EQ(now.y, 100);
    EXPECT_EQ(now.cx, 350);
    EXPECT_EQ(now.cy, 250);
    /* The same request made as one call. */
    ASSERT_TRUE(pm::dragFrameTo(f, TF_LEFT | TF_BOTTOM, {0, 0, 450, 350}));
    now = posOf(f);
    EXPECT_EQ(now.x, 100);
    EXPECT_EQ(now.y, 100);
    // A pure move takes only the position: the zeros for the size are ignored and the width
    // remains 350.
    ASSERT_TRUE(pm::dragFrameTo(f, TF_MOVE, {10, 20, 0, 0}));
    now = posOf(f);
    EXPECT_EQ(now.x, 10);
    EXPECT_EQ(now.y, 20);
    EXPECT_EQ(now.cx, 350);
}

TEST_F(PmFrame, EscapeCancelsADrag)
{
    HWND client;
    HWND f = portFrame(0x183B, 100, 100, 300, 200, &client);
    WinShowWindow(f, TRUE);
    WinSetFocus(HWND_DESKTOP, client);
    pump();
    SWP title = posOf(WinWindowFromID(f, FID_TITLEBAR));
    POINTL start{100 + title.x + 10, 100 + title.y + 5};
    pm::feedPointer(start);
    pm::feedButton(1, true);
    // At this point the drag stands at x = 150.
    pm::feedPointer({start.x + 50, start.y});
    pm::KeyStroke esc;
    esc.vk = VK_ESC;
    pm::feedKey(esc);
    // The button comes up after Escape, and this release must not complete the move that was
    // cancelled.
    pm::feedButton(1, false);
    pump();
    EXPECT_EQ(posOf(f).x, 100);
}

TEST_F(PmFrame, SwitchListEntries)
{
    // Counts are compared with this starting value, so entries that are there already do not
    // matter.
    ULONG count0 = WinQuerySwitchList(hab, nullptr, 0);
    HWND client;
    HWND f = portFrame(0x183B, 0, 0, 100, 100, &client);
    HWND dialog = portFrame(0x1101, 0, 0, 100, 100, &client);
    // Two frames were made but only one entry is added: the flags of f include FCF_TASKLIST
    // (0x800), those of dialog do not.
    EXPECT_EQ(WinQuerySwitchList(hab, nullptr, 0), count0 + 1);
    EXPECT_EQ(WinQuerySwitchHandle(dialog, 0), 0u);
    HSWITCH hsw = WinQuerySwitchHandle(f, 0);
    ASSERT_NE(hsw, 0u);
    SWCNTRL ctl;
    ASSERT_EQ(WinQuerySwitchEntry(hsw, &ctl), 0u);
    EXPECT_STREQ(ctl.szSwtitle, "Frame");
    EXPECT_EQ(ctl.uchVisibility, ULONG(SWL_VISIBLE));
    EXPECT_EQ(ctl.hwnd, f);
    ctl.uchVisibility = SWL_INVISIBLE;
    std::string longTitle(100, 'x');
    // Fills the title field to its last byte and leaves no terminating zero, the worst a caller
    // can pass.
    memcpy(ctl.szSwtitle, longTitle.c_str(), sizeof ctl.szSwtitle);
    EXPECT_EQ(WinChangeSwitchEntry(hsw, &ctl), 0u);
    SWCNTRL back;
    WinQuerySwitchEntry(hsw, &back);
    EXPECT_EQ(back.uchVisibility, ULONG(SWL_INVISIBLE));
    // The stored title was cut by one character to make room for the terminator.
    EXPECT_EQ(strlen(back.szSwtitle), sizeof back.szSwtitle - 1);
    WinDestroyWindow(f);
    // The switch handle stays in the caller's hands after the frame is gone, and must then give an
    // error instead of old data.
    EXPECT_EQ(WinQuerySwitchEntry(hsw, &back), ULONG(PMERR_INVALID_HSWITCH));
    EXPECT_EQ(WinQuerySwitchList(hab, nullptr, 0), count0);
}

TEST_F(PmFrame, TheEntryGoesWithTheFrameEvenWhenItsProcedureKeepsWmDestroy)
{
    /* The toolkit's frame procedure answers WM_DESTROY itself. */
    ULONG count0 = WinQuerySwitchList(hab, nullptr, 0);
    HWND client;
    HWND f = portFrame(0x183B, 0, 0, 100, 100, &client);
    ASSERT_NE(WinQuerySwitchHandle(f, 0), 0u);
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &r) {
        r = nullptr;
        // Returning true keeps WM_DESTROY from the frame procedure, so removing the entry must not
        // depend on that procedure seeing it. For other messages the result set above is ignored.
        return msg == WM_DESTROY && hwnd == f;
    };
    ASSERT_TRUE(WinDestroyWindow(f));
    EXPECT_EQ(WinQuerySwitchHandle(f, 0), 0u);
    EXPECT_EQ(WinQuerySwitchList(hab, nullptr, 0), count0);
}

TEST_F(PmFrame, FramesAreDrawnWithTheActiveColours)
{
    HWND client;
    HWND f = portFrame(0x183B, 100, 100, 300, 200, &client);
    HWND g = portFrame(0x183B, 500, 100, 200, 200, &client);
    WinShowWindow(f, TRUE);
    WinShowWindow(g, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, f);
    pump();
    auto pel = [](LONG x, LONG y) { return gpi::screenSurface().at(x, y); };
    // Both frames have the same y and height, so one value serves for both: 3 pels below the top
    // border, inside the title bar.
    LONG titleY = 100 + 200 - sv(SV_CYSIZEBORDER) - 3;
    EXPECT_EQ(pel(150, titleY), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));
    EXPECT_EQ(pel(550, titleY), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_INACTIVETITLE, 0)));
    // Two pels in from the left edge of f lies on its sizing border.
    EXPECT_EQ(pel(102, 150), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVEBORDER, 0)));
    WinSetActiveWindow(HWND_DESKTOP, g);
    // Both frames must repaint before the pels are read again; activation alone only asks for
    // that.
    pump();
    EXPECT_EQ(pel(150, titleY), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_INACTIVETITLE, 0)));
    EXPECT_EQ(pel(550, titleY), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));
}

/* A title bar's text is written when its pels are wanted: whatever reads
 * the desktop first (a screen PS, a window drawn over the title bar, a move
 * that copies the frame's pels, the framebuffer itself) finds the pels as
 * if the text had been written when the title bar was painted. Two frames
 * alike but for their place give the pattern to compare with. */
TEST_F(PmFrame, TitleTextIsThereForWhateverLooksFirst)
{
    HWND client, client2;
    HWND a = portFrame(0x183B, 100, 400, 300, 150, &client);
    HWND b = portFrame(0x183B, 500, 400, 300, 150, &client2);
    WinSetWindowText(WinWindowFromID(a, FID_TITLEBAR), "Title Wg");
    WinSetWindowText(WinWindowFromID(b, FID_TITLEBAR), "Title Wg");
    WinShowWindow(a, TRUE);
    WinShowWindow(b, TRUE);
    // The two calls end with no window active, so both title bars are painted in the same colours
    // and their pels can be compared.
    WinSetActiveWindow(HWND_DESKTOP, client);
    WinSetActiveWindow(HWND_DESKTOP, HWND_DESKTOP);
    pump();
    SWP bar = posOf(WinWindowFromID(a, FID_TITLEBAR));

    /* The text pels of a title bar with its lower-left corner at x0, y0, as
       offsets from the corner (pels not in the bar's colour, all in one
       colour of their own). */
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    // With RGB colours GpiQueryPel gives values that can be compared with those read straight from
    // the surface.
    GpiCreateLogColorTable(screen, 0, LCOLF_RGB, 0, 0, nullptr);
    // The reader is a parameter, so the same scan can go through a presentation space or directly
    // to the framebuffer.
    auto textPels = [&](LONG x0, LONG y0, auto read) {
        std::vector<std::pair<LONG, LONG>> at;
        // The corner pel stands for the bar's colour, which requires that the text does not reach
        // it.
        const ULONG back = read(x0, y0);
        ULONG text = back;
        for (LONG y = 0; y < bar.cy; y++)
            for (LONG x = 0; x < bar.cx; x++)
                if (ULONG v = read(x0 + x, y0 + y); v != back) {
                    // While text still equals back no text pel has been met; the first one sets
                    // the colour that the others must have.
                    if (text == back)
                        text = v;
                    EXPECT_EQ(v, text) << x << "," << y;
                    // Offsets from the corner, not screen positions, make the patterns of two bars
                    // in different places comparable.
                    at.push_back({x, y});
                }
        return at;
    };
    auto viaPS = [&](LONG x, LONG y) {
        POINTL p{x, y};
        return ULONG(GpiQueryPel(screen, &p));
    };
    auto viaFramebuffer = [](LONG x, LONG y) { return ULONG(gpi::screenSurface().at(x, y)); };

    /* A window put over the middle of frame a's title bar and filled keeps
       its colour: the text, written first, lies under it. */
    const LONG coverX = 100 + bar.x + bar.cx / 2 - 15;
    HWND cover = child(HWND_DESKTOP, coverX, 400 + bar.y, 30, bar.cy, 0);
    WinSetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW);
    pump();
    HPS coverPS = WinGetPS(cover);
    RECTL all{0, 0, 30, bar.cy};
    WinFillRect(coverPS, &all, SYSCLR_BUTTONDEFAULT);
    WinReleasePS(coverPS);
    const ULONG coverColour = ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDEFAULT, 0));
    // Text written late, after the fill, would show up here as pels of another colour.
    for (LONG y = 0; y < bar.cy; y++)
        for (LONG x = 0; x < 30; x++)
            ASSERT_EQ(viaFramebuffer(coverX + x, 400 + bar.y + y), coverColour) << x << "," << y;

    // Taken from frame b, which was neither covered nor moved, and used as the reference for a.
    auto pattern = textPels(500 + bar.x, 400 + bar.y, viaPS);
    // Guards against an empty pattern, with which the comparisons below would pass although no
    // text was drawn.
    EXPECT_GT(pattern.size(), 20u);
    WinDestroyWindow(cover);
    pump();
    // With the cover gone the part of the bar beneath it must be complete again, text included.
    EXPECT_EQ(textPels(100 + bar.x, 400 + bar.y, viaFramebuffer), pattern);

    /* Painted again and moved before anything looks: the text moves along. */
    WinInvalidateRect(WinWindowFromID(a, FID_TITLEBAR), nullptr, FALSE);
    pump();
    // Frame a goes from 100, 400 to 120, 180, hence the new corners in the checks that follow.
    WinSetWindowPos(a, 0, 120, 180, 0, 0, SWP_MOVE);
    pump();
    EXPECT_EQ(textPels(120 + bar.x, 180 + bar.y, viaFramebuffer), pattern);
    EXPECT_EQ(textPels(120 + bar.x, 180 + bar.y, viaPS), pattern);
    WinReleasePS(screen);
}
