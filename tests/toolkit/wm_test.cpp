// The port's window manager: top-levels in PM frames (first map, kinds of
// frame, positions and sizes asked for and made by the user, gridding,
// iconic and withdrawn states, tracking limits, the close request), root
// coordinates, and the frame's death with its top-level.
#include "vekTest.h"

#include "os2view.h"
#include "vekResource.h"
#include "vekWmGeometry.h"

#include <cstring>
#include <string>

namespace {

// Screen and decorations of the host's desktop.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kSizeBorder = 4;
constexpr int kTitleBar = 20;
// The sizing border lies on both sides, so a client 200 wide has a frame 208 wide.
constexpr int kDecoWidth = 2 * kSizeBorder;
// Two borders and the title bar make 28, so a client 100 high has a frame 128 high.
constexpr int kDecoHeight = 2 * kSizeBorder + kTitleBar;

// PM gives the lower left corner, with y counted upwards from the parent's bottom. The distance of
// a frame from the top of the screen is therefore kScreenHeight - y - cy, a sum that comes back in
// many tests below.
SWP PmPosition(HWND hwnd)
{
    SWP pos = {};
    WinQueryWindowPos(hwnd, &pos);
    return pos;
}

}  // namespace

// The tests act in one of three ways, by library call, by wm script or by moving the frame through
// PM as a user would. They then compare PM's view of the frame with the VekWmInfo record and the
// events in the log. Serve runs what has been queued, so it stands between an action and the
// checks that depend on delivered events.
class WmTest : public VekTest {
protected:
    // A top-level .t that asks for width x height.
    VekWindow *TopLevel(int width = 200, int height = 100, const char *path = ".t")
    {
        VekWindow *top = Create(path, true);
        Vek_GeometryRequest(top, width, height);
        return top;
    }

    // Gives NULLHANDLE while the top-level has no frame, which is its state until the first map or
    // restack. The record must still be alive, so tests that destroy a window take the handle
    // beforehand.
    static HWND Frame(const VekWindow *top)
    {
        const VekWmInfo *wmPtr = top->wmInfo;
        return wmPtr != nullptr && wmPtr->frame != nullptr ? wmPtr->frame->handle : NULLHANDLE;
    }

    // Reads the style bit from PM itself, so it can be held against what wm state reports.
    static bool Minimized(HWND frame)
    {
        return (WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED) != 0;
    }

    // Evaluates a script that must succeed; its result.
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        EXPECT_EQ(code, KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    // True when the path names a window of the application.
    bool Exists(const char *path)
    {
        bool found = Vek_NameToWindow(interp, path, mainWindow) != nullptr;
        // A failed lookup leaves its message in the interpreter, which would otherwise show up in
        // a later check of the result.
        Kel_ResetResult(interp);
        return found;
    }

    // The switch-list entry of a frame.
    static SWCNTRL SwitchEntry(HWND frame)
    {
        // Zeroed first, so that a frame without an entry gives blank fields and not leftovers from
        // the stack.
        SWCNTRL control = {};
        WinQuerySwitchEntry(WinQuerySwitchHandle(frame, 0), &control);
        return control;
    }

    // The desktop point in the middle of a frame control.
    static POINTL ControlCentre(HWND frame, ULONG id)
    {
        HWND control = WinWindowFromID(frame, id);
        SWP pos = PmPosition(control);
        POINTL centre = {pos.cx / 2, pos.cy / 2};
        // The centre is computed in the control's own coordinates and then mapped to the desktop,
        // where the mouse input is given.
        WinMapWindowPoints(control, HWND_DESKTOP, &centre, 1);
        return centre;
    }
};

TEST_F(WmTest, FirstMapWrapsTheTopLevelInAFrame)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    HWND frame = Frame(top);
    ASSERT_NE(frame, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(Handle(top), QW_PARENT), frame);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), Handle(top));
    EXPECT_EQ(VekOS2GetDrawableFromHandle(frame), top->wmInfo->frame);
    EXPECT_EQ(top->wmInfo->frame->kind, VEK_OS2_FRAME);

    // No position was asked: the frame's top-left corner is the screen's.
    SWP framePos = PmPosition(frame);
    EXPECT_EQ(framePos.x, 0);
    // 768 - (100 + 28) = 640 is the lower edge of a frame whose top touches the top of the screen.
    EXPECT_EQ(framePos.y, kScreenHeight - (100 + kDecoHeight));
    EXPECT_EQ(framePos.cx, 200 + kDecoWidth);
    EXPECT_EQ(framePos.cy, 100 + kDecoHeight);
    ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(style & FS_MOUSEALIGN);
    EXPECT_EQ(top->wmInfo->frameFlags, 0x183Bu);
    SWP clientPos = PmPosition(Handle(top));
    EXPECT_EQ(clientPos.x, kSizeBorder);
    // Only the border lies below the client. The title bar is above it and doesn't count in PM's
    // upward y.
    EXPECT_EQ(clientPos.y, kSizeBorder);
    EXPECT_EQ(clientPos.cx, 200);
    EXPECT_EQ(clientPos.cy, 100);

    char title[64] = {};
    WinQueryWindowText(frame, sizeof(title), title);
    EXPECT_STREQ(title, "t");
    EXPECT_EQ(SwitchEntry(frame).uchVisibility, ULONG(SWL_VISIBLE));
    EXPECT_STREQ(SwitchEntry(frame).szSwtitle, "t");

    Serve();
    EXPECT_TRUE(top->flags & VEK_WIN_MAPPED);
    std::vector<int> types = log.TypesOf(top);
    std::vector<int> expected = {ReparentNotify, ConfigureNotify, MapNotify};
    // Only the first three events are fixed in kind and order; later ones may follow. Taking the
    // smaller size keeps a short log short, so a missing event still fails the comparison.
    types.resize(std::min(types.size(), expected.size()));
    EXPECT_EQ(types, expected);
    std::vector<XEvent> reparents = log.Of(ReparentNotify, top);
    ASSERT_EQ(reparents.size(), 1u);
    EXPECT_EQ(reparents[0].xreparent.parent, VekOS2IdOf(top->wmInfo->frame));
    EXPECT_EQ(reparents[0].xreparent.x, kSizeBorder);
    EXPECT_EQ(reparents[0].xreparent.y, kSizeBorder);
    std::vector<XEvent> configures = log.Of(ConfigureNotify, top);
    ASSERT_EQ(configures.size(), 1u);
    EXPECT_EQ(configures[0].xconfigure.width, 200);
    EXPECT_EQ(configures[0].xconfigure.height, 100);
    EXPECT_EQ(Vek_Width(top), 200);
    EXPECT_EQ(Vek_Height(top), 100);

    int rootX, rootY;
    Vek_GetRootCoords(top, &rootX, &rootY);
    EXPECT_EQ(rootX, kSizeBorder);
    // Root coordinates count downwards from the top, so here the title bar does count: 4 + 20 =
    // 24.
    EXPECT_EQ(rootY, kSizeBorder + kTitleBar);
}

TEST_F(WmTest, PositionsAskedBeforeTheFirstMap)
{
    // +10+20: the frame's top-left corner at (10, 20).
    VekWindow *top = TopLevel();
    Eval("wm geometry .t +10+20");
    Vek_MapWindow(top);
    SWP pos = PmPosition(Frame(top));
    EXPECT_EQ(pos.x, 10);
    // 768 - 20 - 128 = 620.
    EXPECT_EQ(pos.y, kScreenHeight - 20 - (100 + kDecoHeight));
    EXPECT_FALSE(WinQueryWindowULong(Frame(top), QWL_STYLE) & FS_MOUSEALIGN);

    // -0-0 with a size: against the right and bottom edges; the user's
    // first move makes the position count from the top left again.
    VekWindow *corner = TopLevel(10, 10, ".corner");
    Eval("wm geometry .corner =200x100-0-0");
    Vek_MapWindow(corner);
    Serve();
    pos = PmPosition(Frame(corner));
    EXPECT_EQ(pos.x + pos.cx, kScreenWidth);
    EXPECT_EQ(pos.y, 0);
    EXPECT_EQ(Eval("wm geometry .corner"), "200x100-0-0");
    // PM places the lower left corner at 300,400, so the distance from the top becomes 768 - 400 -
    // 128 = 240 and the geometry reads 200x100+300+240.
    WinSetWindowPos(Frame(corner), HWND_TOP, 300, 400, 0, 0, SWP_MOVE);
    Serve();
    EXPECT_EQ(Eval("wm geometry .corner"),
              "200x100+300+" + std::to_string(kScreenHeight - 400 - (100 + kDecoHeight)));
}

TEST_F(WmTest, GeometryRoundTripThroughTheFrame)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    Serve();
    Eval("wm geometry .t 300x150+40+50");
    Serve();
    EXPECT_EQ(Eval("wm geometry .t"), "300x150+40+50");
    SWP pos = PmPosition(Frame(top));
    EXPECT_EQ(pos.x, 40);
    EXPECT_EQ(pos.cx, 300 + kDecoWidth);
    // 768 - 50 - (150 + 28) = 540.
    EXPECT_EQ(pos.y, kScreenHeight - 50 - (150 + kDecoHeight));
    std::vector<XEvent> configures = log.Of(ConfigureNotify, top);
    ASSERT_FALSE(configures.empty());
    EXPECT_EQ(configures.back().xconfigure.width, 300);
    EXPECT_EQ(configures.back().xconfigure.height, 150);
    // The event carries the position of the frame on the screen, not the client's offset inside
    // the frame.
    EXPECT_EQ(configures.back().xconfigure.x, 40);
    EXPECT_EQ(configures.back().xconfigure.y, 50);

    // An empty geometry gives the size back to the requested one.
    Eval("wm geometry .t {}");
    Serve();
    EXPECT_EQ(Eval("wm geometry .t"), "200x100+40+50");
    // So does a new request once the size is the requested one.
    Vek_GeometryRequest(top, 120, 80);
    Serve();
    EXPECT_EQ(Eval("wm geometry .t"), "120x80+40+50");
}

// The grid says that the requested 100x200 pels are 5x5 units and that one unit is 10x20 pels. All
// sizes below follow from that.
TEST_F(WmTest, UserResizeOfAGriddedTopLevelCountsInGridUnits)
{
    VekWindow *top = TopLevel(100, 200);
    Eval("wm grid .t 5 5 10 20");
    Vek_MapWindow(top);
    Serve();
    EXPECT_EQ(Eval("wm geometry .t"), "5x5+0+0");
    // Only SWP_SIZE is given, so the zero position is ignored. The client becomes 250x300: 5 +
    // (250 - 100) / 10 = 20 units wide and 5 + (300 - 200) / 20 = 10 high.
    WinSetWindowPos(Frame(top), HWND_TOP, 0, 0, 250 + kDecoWidth, 300 + kDecoHeight, SWP_SIZE);
    Serve();
    EXPECT_EQ(top->wmInfo->width, 20);
    EXPECT_EQ(top->wmInfo->height, 10);
    EXPECT_EQ(Vek_Width(top), 250);
    EXPECT_EQ(Vek_Height(top), 300);
    // PM kept the frame's bottom edge: its top moved up.
    SWP pos = PmPosition(Frame(top));
    // The frame's lower edge stays at 768 - 228 = 540 while its height grows to 328, so its top is
    // at 768 - 540 - 328 = -100 and the geometry ends in +-100.
    EXPECT_EQ(Eval("wm geometry .t"),
              "20x10+0+" + std::to_string(kScreenHeight - pos.y - pos.cy));

    // Asking for grid units gives pels: (12 - 5) * 10 + 100 wide.
    Eval("wm geometry .t 12x6");
    Serve();
    EXPECT_EQ(Vek_Width(top), 170);
    // (6 - 5) * 20 + 200.
    EXPECT_EQ(Vek_Height(top), 220);
    // Without the grid the units become pels.
    Eval("wm grid .t {} {} {} {}");
    Serve();
    EXPECT_EQ(Eval("wm grid .t"), "");
    EXPECT_EQ(Vek_Width(top), 170);
    // Only the size is compared; the position after it depends on the resizes before.
    EXPECT_EQ(Eval("wm geometry .t").substr(0, 7), "170x220");
}

TEST_F(WmTest, ZeroGridIncrementsNeverDivideByZero)
{
    VekWindow *top = TopLevel(100, 200);
    Eval("wm grid .t 5 5 0 0");
    Vek_MapWindow(top);
    Serve();
    EXPECT_EQ(Eval("wm grid .t"), "5 5 0 0");
    EXPECT_EQ(Vek_Width(top), 100);
    // The user's resize, the queries and the tracking limits all count.
    WinSetWindowPos(Frame(top), HWND_TOP, 0, 0, 300, 300, SWP_SIZE);
    Serve();
    // The answers of these three queries are not compared. They have to work out units from pels,
    // and the test is that they return at all with an increment of 0.
    Eval("wm geometry .t");
    Eval("wm minsize .t");
    Eval("wm maxsize .t");
    TRACKINFO track;
    EXPECT_TRUE(WinSendMsg(Frame(top), WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), &track));
    // A size asked in units stays the requested one.
    Eval("wm geometry .t 50x50");
    Serve();
    // With increments of 0 the units add nothing: 100 + (50 - 5) * 0 = 100, and the height stays
    // 200 in the same way.
    EXPECT_EQ(Vek_Width(top), 100);
    EXPECT_EQ(Vek_Height(top), 200);
}

TEST_F(WmTest, HugeSettingsAreClamped)
{
    VekWindow *top = TopLevel(100, 100);
    // A grid unit this large overflows an int as soon as it is multiplied by a few units, which
    // the size asked for below would do.
    Eval("wm grid .t 0 0 2000000000 2000000000");
    // The numbers themselves are also beyond an int, so they must be limited while they are
    // parsed, before the grid enters into it.
    Eval("wm geometry .t 99999999999x99999999999+99999999999-99999999999");
    EXPECT_EQ(top->wmInfo->width, VEK_WM_GEOMETRY_MAX);
    EXPECT_EQ(top->wmInfo->x, VEK_WM_GEOMETRY_MAX);
    Eval("wm minsize .t 2000000000 2000000000");
    Vek_MapWindow(top);
    Serve();
    EXPECT_EQ(Vek_Width(top), VEK_WM_GEOMETRY_MAX);
    TRACKINFO track;
    WinSendMsg(Frame(top), WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), &track);
    // The limits are computed from clamped values plus the decorations; a sum that wrapped round
    // would show up as negative.
    EXPECT_GE(track.ptlMinTrackSize.x, 0);
    EXPECT_GE(track.ptlMaxTrackSize.x, 0);
}

TEST_F(WmTest, TrackingRecordIsFilledWhole)
{
    VekWindow *top = TopLevel(200, 100);
    Vek_MapWindow(top);
    Serve();
    Eval("wm minsize .t 50 40");
    Eval("wm maxsize .t 400 300");
    TRACKINFO track;
    // Fills the record with a pattern first, so that a field the handler leaves unwritten can't
    // match its expected value by chance.
    memset(&track, 0xAB, sizeof(track));
    EXPECT_TRUE(WinSendMsg(Frame(top), WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT), &track));
    SWP pos = PmPosition(Frame(top));
    EXPECT_EQ(track.cxBorder, 4);
    EXPECT_EQ(track.cyBorder, 4);
    EXPECT_EQ(track.cxGrid, 1);
    EXPECT_EQ(track.cyGrid, 1);
    EXPECT_EQ(track.cxKeyboard, 8);
    EXPECT_EQ(track.cyKeyboard, 8);
    EXPECT_EQ(track.rclTrack.xLeft, pos.x);
    EXPECT_EQ(track.rclTrack.yBottom, pos.y);
    EXPECT_EQ(track.rclTrack.xRight, pos.x + pos.cx);
    EXPECT_EQ(track.rclTrack.yTop, pos.y + pos.cy);
    EXPECT_EQ(track.rclBoundary.xLeft, 0);
    EXPECT_EQ(track.rclBoundary.yBottom, 0);
    EXPECT_EQ(track.rclBoundary.xRight, kScreenWidth);
    EXPECT_EQ(track.rclBoundary.yTop, kScreenHeight);
    // The limits set by script are for the client, while PM tracks the frame, so the decorations
    // are added: 50 + 8 = 58 and 40 + 28 = 68.
    EXPECT_EQ(track.ptlMinTrackSize.x, 50 + kDecoWidth);
    EXPECT_EQ(track.ptlMinTrackSize.y, 40 + kDecoHeight);
    EXPECT_EQ(track.ptlMaxTrackSize.x, 400 + kDecoWidth);
    EXPECT_EQ(track.ptlMaxTrackSize.y, 300 + kDecoHeight);
    EXPECT_EQ(track.fs, ULONG(TF_RIGHT));

    // A size that is not resizable is fixed at the present one.
    Eval("wm resizable .t 0 1");
    EXPECT_EQ(Eval("wm resizable .t"), "0 1");
    WinSendMsg(Frame(top), WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT), &track);
    // Minimum and maximum width are both 208 now, which pins the width, while the height keeps its
    // own maximum of 328.
    EXPECT_EQ(track.ptlMinTrackSize.x, 200 + kDecoWidth);
    EXPECT_EQ(track.ptlMaxTrackSize.x, 200 + kDecoWidth);
    EXPECT_EQ(track.ptlMaxTrackSize.y, 300 + kDecoHeight);
}

TEST_F(WmTest, DraggingTheSizingBorderStopsAtTheLimits)
{
    VekWindow *top = TopLevel(200, 100);
    Vek_MapWindow(top);
    Serve();
    Eval("wm maxsize .t 250 150");
    // Drag the right edge of the frame far to the right.
    SWP pos = PmPosition(Frame(top));
    // Two pels inside the right edge falls on the 4 pel sizing border, and half the height keeps
    // clear of the corners, so only the width is dragged.
    int x = pos.x + pos.cx - 2;
    int y = pos.y + pos.cy / 2;
    // The pointer travels 300 pels, which would make the client 500 wide; the maximum of 250 must
    // stop it.
    Feed("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 300) +
         " " + std::to_string(y) + "\n");
    EXPECT_EQ(Vek_Width(top), 250);
    EXPECT_EQ(Vek_Height(top), 100);
    EXPECT_EQ(Eval("wm geometry .t").substr(0, 7), "250x100");
}

TEST_F(WmTest, IconifyDeiconifyAndWithdraw)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    Serve();
    HWND frame = Frame(top);
    EXPECT_EQ(Eval("wm state .t"), "normal");

    Eval("wm iconify .t");
    // There is no Serve before these checks: the iconify command itself has to bring the frame,
    // the flags and the state up to date.
    EXPECT_TRUE(Minimized(frame));
    EXPECT_FALSE(top->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(Eval("wm state .t"), "iconic");
    EXPECT_EQ(log.Of(UnmapNotify, top).size(), 1u);

    Eval("wm deiconify .t");
    Serve();
    EXPECT_FALSE(Minimized(frame));
    EXPECT_TRUE(top->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(Eval("wm state .t"), "normal");
    EXPECT_EQ(Vek_Width(top), 200);
    EXPECT_EQ(Vek_Height(top), 100);

    Eval("wm withdraw .t");
    EXPECT_FALSE(WinIsWindowVisible(frame));
    // Withdrawing also hides the entry in the task list, and deiconifying has to show it again, as
    // checked at the end.
    EXPECT_EQ(SwitchEntry(frame).uchVisibility, ULONG(SWL_INVISIBLE));
    EXPECT_FALSE(top->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(Eval("wm state .t"), "withdrawn");
    // Mapping a withdrawn top-level leaves it withdrawn.
    Vek_MapWindow(top);
    EXPECT_FALSE(WinIsWindowVisible(frame));

    // Iconifying a withdrawn top-level shows it as an icon.
    Eval("wm iconify .t");
    EXPECT_TRUE(WinIsWindowVisible(frame));
    EXPECT_TRUE(Minimized(frame));
    EXPECT_EQ(Eval("wm state .t"), "iconic");
    // The top-level was withdrawn before it was iconified, so this must undo both: a visible
    // frame, no icon and a visible task list entry.
    Eval("wm deiconify .t");
    EXPECT_TRUE(WinIsWindowVisible(frame));
    EXPECT_FALSE(Minimized(frame));
    EXPECT_EQ(SwitchEntry(frame).uchVisibility, ULONG(SWL_VISIBLE));
    EXPECT_EQ(Eval("wm state .t"), "normal");
}

TEST_F(WmTest, IconicBeforeTheFirstMap)
{
    VekWindow *top = TopLevel();
    Eval("wm iconify .t");
    // There is no frame yet, so the state can only come from the record; the first map then has to
    // honour it.
    EXPECT_EQ(Eval("wm state .t"), "iconic");
    Vek_MapWindow(top);
    Serve();
    EXPECT_TRUE(WinIsWindowVisible(Frame(top)));
    EXPECT_TRUE(Minimized(Frame(top)));
    // The frame is visible as an icon, but the client isn't, so the top-level doesn't count as
    // mapped.
    EXPECT_FALSE(top->flags & VEK_WIN_MAPPED);
    Eval("wm deiconify .t");
    Serve();
    EXPECT_TRUE(top->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(Vek_Width(top), 200);
}

TEST_F(WmTest, MinimisingAndRestoringByTheUser)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    Serve();
    HWND frame = Frame(top);
    // Goes straight to PM, past the wm command, so the library learns of the change only from the
    // messages the frame receives.
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
    Serve();
    EXPECT_EQ(Eval("wm state .t"), "iconic");
    EXPECT_FALSE(top->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(log.Of(UnmapNotify, top).size(), 1u);
    // Moving the icon keeps it an icon and the client's size.
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 0, 0, SWP_MOVE);
    Serve();
    EXPECT_TRUE(Minimized(frame));
    EXPECT_EQ(Eval("wm state .t"), "iconic");
    // An icon has its own small size, and taking that over as the client's would lose the size to
    // restore.
    EXPECT_EQ(Vek_Width(top), 200);

    // Drops the events of the first map, so that the single MapNotify counted below belongs to the
    // restore.
    log.Clear();
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
    Serve();
    EXPECT_EQ(Eval("wm state .t"), "normal");
    EXPECT_TRUE(top->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(log.Of(MapNotify, top).size(), 1u);
    EXPECT_EQ(Vek_Width(top), 200);
    EXPECT_EQ(Vek_Height(top), 100);
}

TEST_F(WmTest, KindsOfFrame)
{
    VekWindow *master = TopLevel(100, 100, ".master");
    VekWindow *dialog = TopLevel(100, 100, ".dialog");
    VekWindow *popup = TopLevel(100, 100, ".popup");
    // Both settings come before the map because the first map picks the kind of frame from them.
    Eval("wm transient .dialog .master");
    Eval("wm overrideredirect .popup 1");
    for (VekWindow *w : {master, dialog, popup}) {
        Vek_MapWindow(w);
    }
    Serve();
    EXPECT_EQ(dialog->wmInfo->frameFlags, ULONG(FCF_TITLEBAR | FCF_DLGBORDER | FCF_NOBYTEALIGN));
    // A transient has no entry of its own in the task list.
    EXPECT_EQ(WinQuerySwitchHandle(Frame(dialog), 0), 0u);
    EXPECT_NE(WinWindowFromID(Frame(dialog), FID_TITLEBAR), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(Frame(dialog), FID_SYSMENU), NULLHANDLE);
    // The dialog border is 3 pels on each side, not the 4 of a sizing border.
    EXPECT_EQ(PmPosition(Frame(dialog)).cx, 100 + 2 * 3);
    EXPECT_EQ(popup->wmInfo->frameFlags, ULONG(FCF_BORDER | FCF_NOBYTEALIGN));
    EXPECT_EQ(WinWindowFromID(Frame(popup), FID_TITLEBAR), NULLHANDLE);
    // A thin border of 1 pel above and below, and no title bar.
    EXPECT_EQ(PmPosition(Frame(popup)).cy, 100 + 2);
    EXPECT_EQ(Eval("wm transient .dialog"), ".master");

    // The kind stays what the first map chose.
    Eval("wm overrideredirect .popup 0");
    Vek_UnmapWindow(popup);
    Vek_MapWindow(popup);
    EXPECT_EQ(popup->wmInfo->frameFlags, ULONG(FCF_BORDER | FCF_NOBYTEALIGN));
    EXPECT_EQ(Kel_Eval(interp, "wm iconify .dialog"), KEL_ERROR);
    EXPECT_STREQ(interp->result, "can't iconify \".dialog\": it is a transient");
}

TEST_F(WmTest, OnlyTheFirstTopLevelIsActivated)
{
    VekWindow *first = TopLevel(100, 100, ".first");
    VekWindow *second = TopLevel(100, 100, ".second");
    Vek_MapWindow(first);
    Vek_MapWindow(second);
    Serve();
    // The first of the process (when no earlier test mapped one) is the
    // active window; the second is never activated.
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    EXPECT_NE(active, Frame(second));
    // No window is active when an earlier test in the same process has used up the one activation,
    // so there is nothing more to compare then.
    if (active != NULLHANDLE) {
        EXPECT_EQ(active, Frame(first));
    }
}

TEST_F(WmTest, CloseButtonRunsTheProtocolHandler)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    Serve();
    Eval("wm protocol .t WM_DELETE_WINDOW {lappend closed 1}");
    // Taken once while the frame is up. The window doesn't move between the two clicks, so the
    // same input line serves for both.
    POINTL menu = ControlCentre(Frame(top), FID_SYSMENU);
    std::string click = "double-click " + std::to_string(menu.x) + " " + std::to_string(menu.y) +
                        "\n";
    Feed(click);
    // The handler appends, so exactly "1" also shows that the double-click ran it a single time.
    EXPECT_EQ(Eval("set closed"), "1");
    EXPECT_NE(Frame(top), NULLHANDLE);

    // Without the handler the close request destroys the window.
    Eval("wm protocol .t WM_DELETE_WINDOW {}");
    EXPECT_EQ(Eval("wm protocol .t"), "");
    // Kept in a variable because the second click destroys the top-level, after which its record
    // can't be asked for the frame.
    HWND frame = Frame(top);
    Feed(click);
    EXPECT_FALSE(Exists(".t"));
    EXPECT_FALSE(WinIsWindow(0, frame));
    EXPECT_EQ(VekOS2GetDrawableFromHandle(frame), nullptr);
}

TEST_F(WmTest, AFailingProtocolHandlerIsABackgroundError)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    Serve();
    // Each background error adds two elements to the list, the message at 0 and the trace at 1,
    // and the checks below pick them by these numbers.
    Eval("proc bgerror {message} {global errors errorInfo; lappend errors $message $errorInfo}");
    Eval("wm protocol .t WM_DELETE_WINDOW {error oops}");
    // Posted and not sent, so the handler runs later from the event loop, where no caller is
    // waiting for its error.
    WinPostMsg(Handle(top), WM_CLOSE, nullptr, nullptr);
    Serve();
    EXPECT_EQ(Eval("lindex $errors 0"), "oops");
    EXPECT_NE(Eval("lindex $errors 1").find("(command for \"WM_DELETE_WINDOW\" window manager "
                                            "protocol)"),
              std::string::npos);
    EXPECT_TRUE(Exists(".t"));
}

TEST_F(WmTest, AHandlerMayDestroyItsWindow)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    Serve();
    // The variable is set after the destroy, so it shows that the script ran on to its end
    // although its window was gone by then.
    Eval("wm protocol .t WM_DELETE_WINDOW {destroy .t; set done 1}");
    WinPostMsg(Handle(top), WM_CLOSE, nullptr, nullptr);
    Serve();
    EXPECT_EQ(Eval("set done"), "1");
    EXPECT_FALSE(Exists(".t"));
}

TEST_F(WmTest, TitlesReachTheFrameAndTheTaskList)
{
    VekWindow *top = TopLevel();
    Eval("wm title .t {Before the map}");
    Vek_MapWindow(top);
    char title[80] = {};
    WinQueryWindowText(Frame(top), sizeof(title), title);
    EXPECT_STREQ(title, "Before the map");
    std::string longTitle(100, 'x');
    Eval("wm title .t " + longTitle);
    WinQueryWindowText(Frame(top), sizeof(title), title);
    // The buffer holds 80 characters with the final null, so 79 of the 100 arrive here.
    EXPECT_EQ(std::string(title), longTitle.substr(0, sizeof(title) - 1));
    SWCNTRL entry = SwitchEntry(Frame(top));
    EXPECT_EQ(std::string(entry.szSwtitle), longTitle.substr(0, sizeof(entry.szSwtitle) - 1));
    // The shortening happens only on the way to PM; the record keeps the whole title.
    EXPECT_EQ(Eval("wm title .t"), longTitle);
}

TEST_F(WmTest, ChildrenKeepTheirPlaceWhenTheClientChangesHeight)
{
    VekWindow *top = TopLevel(200, 100);
    VekWindow *child = Create(".t.c");
    Vek_MoveResizeWindow(child, 10, 20, 50, 30);
    Vek_MapWindow(child);
    Vek_MapWindow(top);
    Serve();
    // PM counts y from the bottom of the client, so a child 20 from the top and 30 high is at 100
    // - 20 - 30 = 50.
    EXPECT_EQ(PmPosition(Handle(child)).y, 100 - 20 - 30);
    Eval("wm geometry .t 200x300");
    Serve();
    EXPECT_EQ(Vek_Height(top), 300);
    // The child didn't move for the application, yet its PM position has to become 300 - 20 - 30 =
    // 250. Without this step it would keep its distance from the bottom and slide down.
    EXPECT_EQ(PmPosition(Handle(child)).y, 300 - 20 - 30);
    int rootX, rootY, childX, childY;
    Vek_GetRootCoords(top, &rootX, &rootY);
    Vek_GetRootCoords(child, &childX, &childY);
    EXPECT_EQ(childX, rootX + 10);
    EXPECT_EQ(childY, rootY + 20);
    // The pel at the child's root position is the child's.
    EXPECT_EQ(Vek_CoordsToWindow(childX, childY, mainWindow), child);
    // The last pel of the 50x30 child; one to the left of its first pel is already the parent's.
    EXPECT_EQ(Vek_CoordsToWindow(childX + 49, childY + 29, mainWindow), child);
    EXPECT_EQ(Vek_CoordsToWindow(childX - 1, childY, mainWindow), top);
    // Just above the client lies the title bar, which belongs to the frame and so to no window of
    // the application.
    EXPECT_EQ(Vek_CoordsToWindow(rootX, rootY - 1, mainWindow), nullptr);
}

TEST_F(WmTest, RestackingMovesFrames)
{
    VekWindow *one = TopLevel(100, 100, ".one");
    VekWindow *two = TopLevel(100, 100, ".two");
    Vek_MapWindow(one);
    Vek_MapWindow(two);
    Serve();
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), Frame(two));
    EXPECT_EQ(Vek_RestackWindow(one, Above, two), KEL_OK);
    // QW_PREV gives the window directly above, so this checks that one is next to two and not just
    // somewhere higher.
    EXPECT_EQ(WinQueryWindow(Frame(two), QW_PREV), Frame(one));
    EXPECT_EQ(Vek_RestackWindow(one, Below, nullptr), KEL_OK);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_BOTTOM), Frame(one));

    // A top-level never mapped gets its frame first.
    VekWindow *three = TopLevel(100, 100, ".three");
    EXPECT_EQ(Vek_RestackWindow(three, Above, nullptr), KEL_OK);
    ASSERT_NE(Frame(three), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), Frame(three));
}

TEST_F(WmTest, DyingTopLevelTakesItsFrame)
{
    VekWindow *top = TopLevel();
    Vek_MapWindow(top);
    Serve();
    // These settings give the record something of each kind to release: protocol handlers,
    // command, client, group and master.
    Eval("wm protocol .t WM_TAKE_FOCUS {}");
    Eval("wm protocol .t WM_SAVE_YOURSELF {set x 1}");
    Eval("wm command .t {a b}");
    Eval("wm client .t host");
    Eval("wm group .t .");
    Eval("wm transient .t .");
    // Both handles are taken now, since the record may not be read once the window is destroyed.
    HWND frame = Frame(top);
    HWND client = Handle(top);
    Vek_DestroyWindow(top);
    EXPECT_FALSE(WinIsWindow(0, frame));
    EXPECT_FALSE(WinIsWindow(0, client));
    EXPECT_EQ(VekOS2GetDrawableFromHandle(frame), nullptr);
    EXPECT_EQ(WinQuerySwitchHandle(frame, 0), 0u);
    // Runs whatever is still queued for the dead windows; handling it must not reach for the
    // record that is gone.
    Serve();
}

TEST_F(WmTest, ColormapWindowsFollowTheirWindows)
{
    VekWindow *top = TopLevel();
    VekWindow *own = Create(".t.own");
    VekWindow *other = Create(".t.other");
    // It only has to be a colormap other than the top-level's, which is what puts .t.own on the
    // list. It lives on the stack, and .t.own is destroyed well before the test returns.
    VekOS2Colormap colormap = {};
    Vek_SetWindowColormap(own, reinterpret_cast<Colormap>(&colormap));
    Vek_MakeWindowExist(own);
    Vek_MakeWindowExist(other);
    EXPECT_EQ(Eval("wm colormapwindows .t"), ".t.own .t");
    Vek_MapWindow(top);
    Serve();
    Vek_DestroyWindow(own);
    EXPECT_EQ(Eval("wm colormapwindows .t"), ".t");

    // A list set by the command: the top-level is appended unless listed,
    // and is not reported then; a listed window that dies leaves the list.
    Eval("wm colormapwindows .t .t.other");
    // The stored list holds .t.other and the appended .t, though the query below names only the
    // first.
    EXPECT_EQ(top->wmInfo->colormapWindowCount, 2);
    EXPECT_EQ(Eval("wm colormapwindows .t"), ".t.other");
    Eval("wm colormapwindows .t {.t .t.other}");
    EXPECT_EQ(Eval("wm colormapwindows .t"), ".t .t.other");
    Vek_DestroyWindow(other);
    EXPECT_EQ(Eval("wm colormapwindows .t"), ".t");
    EXPECT_EQ(Kel_Eval(interp, "wm colormapwindows .t {.t .nowhere}"), KEL_ERROR);
    EXPECT_STREQ(interp->result, "bad window path name \".nowhere\"");
    // The failed command must leave the earlier list as it was, although its first name was valid.
    EXPECT_EQ(Eval("wm colormapwindows .t"), ".t");
}

TEST_F(WmTest, GroupLeaderAndMasterMayDieFirst)
{
    TopLevel(100, 100, ".t");
    TopLevel(100, 100, ".leader");
    Eval("wm group .t .leader");
    Eval("wm transient .t .leader");
    Eval("destroy .leader");
    // The names are still given after the window has died, so the answer may not depend on its
    // record.
    EXPECT_EQ(Eval("wm group .t"), ".leader");
    EXPECT_EQ(Eval("wm transient .t"), ".leader");
}

TEST_F(WmTest, SnapshotShowsTheFrameAroundTheClient)
{
    VekWindow *top = TopLevel(120, 60);
    Vek_SetWindowBackground(top, 0x00C000);
    Vek_CreateEventHandler(
        top, ExposureMask,
        [](ClientData data, XEvent *) {
            auto *w = static_cast<VekWindow *>(data);
            // Nothing else paints this bare top-level, so the handler fills it with its background
            // when it is exposed.
            XClearWindow(w->display, w->windowId);
        },
        top);
    Eval("wm geometry .t +100+100");
    Vek_MapWindow(top);
    Serve();
    std::string file = testing::TempDir() + "wm-frame.png";
    ASSERT_TRUE(HostViewSnapshot(file.c_str()));
    // The client's pels are green; the title bar above it is not.
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    // Switches the presentation space to RGB colours, so that the pels read below can be compared
    // with 0x00C000 directly.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    int rootX, rootY;
    Vek_GetRootCoords(top, &rootX, &rootY);
    // Root y counts down and PM's y counts up, hence the turn: with the frame at 100 the client
    // starts at 124, and 768 - 1 - 129 = 638. The title point is 10 pels higher, at 648.
    POINTL inside = {rootX + 5, kScreenHeight - 1 - (rootY + 5)};
    POINTL title = {rootX + 5, kScreenHeight - 1 - (rootY - 5)};
    EXPECT_EQ(GpiQueryPel(hps, &inside), 0x00C000);
    EXPECT_NE(GpiQueryPel(hps, &title), 0x00C000);
    WinReleasePS(hps);
    // The picture is removed after the test unless the environment variable is set, which keeps it
    // for a look at the frame.
    if (getenv("VEK_KEEP_SNAPSHOTS") == nullptr) {
        remove(file.c_str());
    }
}

TEST_F(WmTest, IconWindowsGetNoButtonPresses)
{
    TopLevel(100, 100, ".t");
    VekWindow *icon = TopLevel(50, 50, ".icon");
    Eval("wm iconwindow .t .icon");
    // While a window serves as an icon it doesn't select button presses; giving it up below has to
    // put the mask back.
    EXPECT_FALSE(icon->attributes.event_mask & ButtonPressMask);
    EXPECT_EQ(icon->wmInfo->iconFor, Vek_NameToWindow(interp, ".t", mainWindow));
    Eval("wm iconwindow .t {}");
    EXPECT_TRUE(icon->attributes.event_mask & ButtonPressMask);
    EXPECT_EQ(icon->wmInfo->iconFor, nullptr);
    // The former icon window is left withdrawn, so it doesn't turn into an ordinary top-level on
    // the screen by itself.
    EXPECT_EQ(icon->wmInfo->hints.initial_state, WithdrawnState);
}

TEST_F(WmTest, IconBitmapsGoBackToTheCache)
{
    int before = VekLiveBitmaps();
    TopLevel(100, 100, ".t");
    Eval("wm iconbitmap .t questhead");
    Eval("wm iconbitmap .t gray50");
    Eval("wm iconmask .t gray25");
    // Three bitmaps were asked for, but gray50 replaced questhead, so only gray50 and the mask
    // gray25 are still held.
    EXPECT_EQ(VekLiveBitmaps(), before + 2);
    Eval("wm iconbitmap .t {}");
    EXPECT_EQ(VekLiveBitmaps(), before + 1);
    Eval("wm iconbitmap .t error");
    Eval("destroy .t");
    // Destroying the top-level has to give back both the error bitmap and the mask, neither of
    // which was cleared by command.
    EXPECT_EQ(VekLiveBitmaps(), before);
}
