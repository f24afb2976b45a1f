// The port's pointer tracking, grabs, input focus and cursors, and the
// grabs of two applications on one display: what the Xlib-style calls do to
// the PM capture, focus and pointer shape, and which cursor the pointer
// shows as it moves.
#include "vekTest.h"
#include "vekTestCmds.h"

#include <string>

namespace {

// A top-level .t shown at 100,100 (200 x 150) with a child .t.c at 20,20
// (50 x 50), and the pointer off every toolkit window.
class PointerTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        VekTestCmdsInit(interp);
        Eval("proc vekScreenChanged args {}");
        Eval("testwin .t -toplevel -geometry 200x150+100+100");
        Eval("testwin .t.c -geometry 50x50+20+20");
        top = Vek_NameToWindow(interp, ".t", mainWindow);
        child = Vek_NameToWindow(interp, ".t.c", mainWindow);
        ASSERT_TRUE(VekTestFeed("move 5 5\n"));
    }

    std::string Eval(const std::string &script)
    {
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    // Moves the pointer onto the pel x, y of a window.
    void MoveTo(const char *path, int x, int y)
    {
        std::string point = Eval(std::string("testpoint ") + path + " " + std::to_string(x) + " " +
                                 std::to_string(y));
        ASSERT_TRUE(VekTestFeed(("move " + point + "\n").c_str()));
    }

    VekOS2Cursor *Cursor(const char *name)
    {
        Kel_ResetResult(interp);
        auto *cursor = reinterpret_cast<VekOS2Cursor *>(VekGetCursorByName(interp, top, name));
        EXPECT_NE(cursor, nullptr) << name << ": " << interp->result;
        return cursor;
    }

    static HPOINTER System(LONG id) { return WinQuerySysPointer(HWND_DESKTOP, id, FALSE); }

    VekWindow *top = nullptr;
    VekWindow *child = nullptr;
};

}  // namespace

TEST_F(PointerTest, CursorNames)
{
    struct Row {
        const char *name;
        LONG system;
    } rows[] = {
        {"arrow", SPTR_ARROW},         {"left_ptr", SPTR_ARROW},     {"ibeam", SPTR_TEXT},
        {"xterm", SPTR_TEXT},          {"watch", SPTR_WAIT},         {"wait", SPTR_WAIT},
        {"starting", SPTR_WAIT},       {"fleur", SPTR_MOVE},         {"size", SPTR_MOVE},
        {"size_nw_se", SPTR_SIZENWSE}, {"size_ne_sw", SPTR_SIZENESW}, {"double_arrow", SPTR_SIZEWE},
        {"sb_h_double_arrow", SPTR_SIZEWE}, {"left_side", SPTR_SIZEWE}, {"uparrow", SPTR_SIZENS},
        {"sb_v_double_arrow", SPTR_SIZENS}, {"no", SPTR_ILLEGAL},
    };
    for (const Row &row : rows) {
        VekOS2Cursor *cursor = Cursor(row.name);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->handle, System(row.system)) << row.name;
        EXPECT_EQ(cursor->system, 1);
        EXPECT_EQ(cursor->info.cursor, reinterpret_cast<::Cursor>(cursor));
        VekFreeCursor(&cursor->info);
    }
    // Resource pointers are new pointers, destroyed with their record.
    for (const char *name : {"hand2", "X_cursor", "vek", "pirate", "top_left_corner"}) {
        VekOS2Cursor *cursor = Cursor(name);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->system, 0);
        HPOINTER handle = cursor->handle;
        VekFreeCursor(&cursor->info);
        EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, handle)) << name;
    }
    for (const char *name : {"Watch", "", "hand3", "@cursor.xbm", "watch red"}) {
        Kel_ResetResult(interp);
        EXPECT_EQ(VekGetCursorByName(interp, top, name), nullptr);
        EXPECT_EQ(std::string(interp->result), std::string("bad cursor spec \"") + name + "\"");
    }
    EXPECT_EQ(VekCreateCursorFromData(top, nullptr, nullptr, 16, 16, 0, 0, XColor{}, XColor{}),
              nullptr);
}

// The library's pointer resources are registered with the host when it is
// loaded, one per name from 0x1000 on.
TEST_F(PointerTest, PointerResourcesAreRegistered)
{
    HMODULE module = VekOS2GetVekModule();
    for (ULONG id : {0x1000u, 0x1001u, 0x101Fu, 0x104Du}) {
        HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, module, id);
        EXPECT_NE(pointer, NULLHANDLE) << std::hex << id;
        WinDestroyPointer(pointer);
    }
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, module, 0x104E), NULLHANDLE);
}

// The pointer shows the cursor of the window it is in, else of the nearest
// ancestor with one, else the arrow; a change shows at once only for the
// window whose cursor the pointer shows.
TEST_F(PointerTest, PointerShowsTheCursorOfItsWindow)
{
    VekOS2Cursor *text = Cursor("xterm");
    VekOS2Cursor *hand = Cursor("hand2");
    Vek_DefineCursor(top, text->info.cursor);
    MoveTo(".t.c", 5, 5);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), System(SPTR_TEXT));

    // Not the window the pointer shows: nothing changes now.
    Vek_UndefineCursor(top);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), System(SPTR_TEXT));
    MoveTo(".t", 5, 5);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), System(SPTR_ARROW));

    // The window the pointer shows: at once.
    Vek_DefineCursor(top, hand->info.cursor);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), hand->handle);
    Vek_UndefineCursor(top);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), System(SPTR_ARROW));
    VekFreeCursor(&text->info);
    VekFreeCursor(&hand->info);
}

// During a pointer grab the pointer shows the grab window's cursor outside
// the grab, and its own inside.
TEST_F(PointerTest, GrabShowsTheGrabWindowsCursor)
{
    VekOS2Cursor *hand = Cursor("hand2");
    Vek_DefineCursor(child, hand->info.cursor);
    MoveTo(".t", 5, 5);
    XGrabPointer(top->display, child->windowId, True, 0, GrabModeAsync, GrabModeAsync, None, None,
                 CurrentTime);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), hand->handle);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), Handle(child));
    XUngrabPointer(top->display, CurrentTime);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), System(SPTR_ARROW));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    Vek_UndefineCursor(child);
    VekFreeCursor(&hand->info);
}

// The capture is given up only while the window it was given to holds it.
TEST_F(PointerTest, CaptureOfAnotherWindowIsLeftAlone)
{
    HWND other = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "other", WS_VISIBLE, 600, 600, 50, 50,
                                 NULLHANDLE, HWND_TOP, 77, nullptr, nullptr);
    ASSERT_NE(other, NULLHANDLE);
    XGrabPointer(top->display, top->windowId, True, 0, GrabModeAsync, GrabModeAsync, None, None,
                 CurrentTime);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), Handle(top));
    WinSetCapture(HWND_DESKTOP, other);
    XUngrabPointer(top->display, CurrentTime);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), other);
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);

    // A press captures for its window; the capture goes with the window.
    MoveTo(".t.c", 5, 5);
    ASSERT_TRUE(VekTestFeed("press\n"));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), Handle(child));
    Vek_DestroyWindow(child);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    ASSERT_TRUE(VekTestFeed("release\nmove 5 5\n"));
    WinDestroyWindow(other);
}

TEST_F(PointerTest, InputFocusOfThePlatform)
{
    Display *display = top->display;
    XSetInputFocus(display, top->windowId, RevertToParent, CurrentTime);
    Window focus = None;
    int revertTo = -1;
    XGetInputFocus(display, &focus, &revertTo);
    EXPECT_EQ(focus, top->windowId);
    EXPECT_EQ(revertTo, RevertToParent);

    // Another program's window has the focus: none of ours.
    HWND other = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "other", WS_VISIBLE, 600, 600, 50, 50,
                                 NULLHANDLE, HWND_TOP, 77, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, other);
    XGetInputFocus(display, &focus, &revertTo);
    EXPECT_EQ(focus, None);
    EXPECT_EQ(revertTo, RevertToParent);
    WinDestroyWindow(other);
    Serve();
}

TEST_F(PointerTest, PointerQuery)
{
    MoveTo(".t.c", 5, 6);
    std::string root = Eval("testroot .t.c 5 6");
    Window rootWindow, childWindow;
    int rootX = -1, rootY = -1, winX, winY;
    unsigned int mask = 1234;
    EXPECT_TRUE(XQueryPointer(top->display, top->windowId, &rootWindow, &childWindow, &rootX,
                              &rootY, &winX, &winY, &mask));
    EXPECT_EQ(std::to_string(rootX) + " " + std::to_string(rootY), root);
    EXPECT_EQ(mask & (Button1Mask | ShiftMask | ControlMask), 0u);
    int x, y;
    VekGetPointerCoords(top, &x, &y);
    EXPECT_EQ(x, rootX);
    EXPECT_EQ(y, rootY);
}

// Retargeting a pointer event: coordinates from its root position, the
// topmost child under it.
TEST_F(PointerTest, ChangeEventWindow)
{
    int rootX, rootY;
    Vek_GetRootCoords(top, &rootX, &rootY);
    XEvent event = {};
    event.type = ButtonPress;
    event.xbutton.display = top->display;
    event.xbutton.root = RootWindow(top->display, top->screenNum);
    event.xbutton.x_root = rootX + 30;
    event.xbutton.y_root = rootY + 40;
    VekChangeEventWindow(&event, top);
    EXPECT_EQ(event.xbutton.window, top->windowId);
    EXPECT_EQ(event.xbutton.x, 30);
    EXPECT_EQ(event.xbutton.y, 40);
    EXPECT_EQ(event.xbutton.subwindow, child->windowId);
    EXPECT_EQ(event.xbutton.same_screen, True);
    event.xbutton.x_root = rootX + 90;
    VekChangeEventWindow(&event, top);
    EXPECT_EQ(event.xbutton.subwindow, None);
    event.xbutton.root = 12345;
    VekChangeEventWindow(&event, child);
    EXPECT_EQ(event.xbutton.window, child->windowId);
    EXPECT_EQ(event.xbutton.x, 0);
    EXPECT_EQ(event.xbutton.same_screen, False);
}

TEST_F(PointerTest, PositionInTree)
{
    Eval("testwin .t.c.d; testwin .u -toplevel; testwin .u.e");
    VekWindow *d = Vek_NameToWindow(interp, ".t.c.d", mainWindow);
    VekWindow *u = Vek_NameToWindow(interp, ".u", mainWindow);
    EXPECT_EQ(VekPositionInTree(d, child), VEK_GRAB_INSIDE);
    EXPECT_EQ(VekPositionInTree(child, child), VEK_GRAB_INSIDE);
    EXPECT_EQ(VekPositionInTree(top, child), VEK_GRAB_ANCESTOR);
    EXPECT_EQ(VekPositionInTree(mainWindow, child), VEK_GRAB_OUTSIDE);
    EXPECT_EQ(VekPositionInTree(u, child), VEK_GRAB_OUTSIDE);
    EXPECT_EQ(VekPositionInTree(child, nullptr), VEK_GRAB_INSIDE);
    EXPECT_EQ(VekPositionInTree(nullptr, child), VEK_GRAB_OUTSIDE);
}

// Two applications on one display: a grab of one keeps the other from
// grabbing; a local grab leaves the other's windows alone, a global one
// puts them outside.
TEST_F(PointerTest, GrabsOfTwoApplications)
{
    Kel_Interp *other = Kel_CreateInterp();
    VekWindow *otherMain = VekCreateMainWindow(other, "PM:0", "other");
    ASSERT_NE(otherMain, nullptr);
    VekWindow *otherWindow = Vek_CreateWindowFromPath(other, otherMain, ".w", nullptr);
    ASSERT_NE(otherWindow, nullptr);

    ASSERT_EQ(Vek_Grab(interp, child, 0), KEL_OK);
    Serve();
    EXPECT_EQ(VekGrabState(otherWindow), VEK_GRAB_NONE);
    EXPECT_EQ(VekGrabState(top), VEK_GRAB_ANCESTOR);
    EXPECT_EQ(Vek_Grab(other, otherWindow, 0), KEL_ERROR);
    EXPECT_STREQ(other->result, "grab failed: another application has grab");
    Kel_ResetResult(other);
    EXPECT_EQ(Kel_Eval(other, "grab -global .w"), KEL_ERROR);
    EXPECT_STREQ(other->result, "grab failed: another application has grab");

    ASSERT_EQ(Vek_Grab(interp, child, 1), KEL_OK);
    Serve();
    EXPECT_EQ(VekGrabState(otherWindow), VEK_GRAB_OUTSIDE);
    // Releasing a grab the window does not hold does nothing.
    Vek_Ungrab(otherWindow);
    EXPECT_EQ(top->vekDisplay->grabWindow, child);
    Vek_Ungrab(child);
    Serve();
    EXPECT_EQ(VekGrabState(otherWindow), VEK_GRAB_NONE);
    ASSERT_EQ(Vek_Grab(other, otherWindow, 0), KEL_OK);
    Vek_DestroyWindow(otherMain);
    Serve();
    EXPECT_EQ(top->vekDisplay->grabWindow, nullptr);
    EXPECT_EQ(top->vekDisplay->eventualGrabWindow, nullptr);
    Kel_DeleteInterp(other);
}

// The event stream sees a grab change when the record queued with it is
// served: events dispatched before are filtered by the grab that held.
TEST_F(PointerTest, GrabChangeFollowsTheQueue)
{
    Eval("bind all <1> {lappend r %W}");
    XEvent press = {};
    press.type = ButtonPress;
    press.xbutton.display = top->display;
    press.xbutton.window = top->windowId;
    press.xbutton.root = RootWindow(top->display, top->screenNum);
    press.xbutton.button = 1;
    ASSERT_EQ(Vek_Grab(interp, child, 0), KEL_OK);
    EXPECT_EQ(top->vekDisplay->grabWindow, child);
    EXPECT_EQ(top->vekDisplay->eventualGrabWindow, nullptr);
    XEvent early = press;
    Vek_HandleEvent(&early);
    EXPECT_EQ(Eval("set r"), ".t");
    Serve();
    EXPECT_EQ(top->vekDisplay->eventualGrabWindow, child);
    Vek_QueueWindowEvent(&press, KEL_QUEUE_TAIL);
    Serve();
    EXPECT_EQ(Eval("set r"), ".t .t.c");
    Vek_Ungrab(child);
    EXPECT_EQ(top->vekDisplay->eventualGrabWindow, child);
    Serve();
    EXPECT_EQ(top->vekDisplay->eventualGrabWindow, nullptr);
}

// The focus window dies: its top-level gets the focus, with a FocusIn the
// toolkit makes (the window itself is gone before its FocusOut is served).
TEST_F(PointerTest, FocusGoesToTheTopLevelOfADeadWindow)
{
    Eval("testpmfocus .t; focus .t.c; update");
    EXPECT_EQ(Eval("focus"), ".t.c");
    log.Clear();
    Vek_DestroyWindow(child);
    Serve();
    EXPECT_EQ(Eval("focus"), ".t");
    std::vector<XEvent> in = log.Of(FocusIn, top);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].xfocus.detail, NotifyInferior);
    EXPECT_EQ(in[0].xfocus.send_event, VEK_FOCUS_EVENT_TAG);
    // A dead top-level takes the focus with it, without focus events of
    // the toolkit (the platform's own never reach handlers).
    log.Clear();
    Vek_DestroyWindow(top);
    Serve();
    EXPECT_EQ(Eval("focus"), "");
    for (const XEvent &event : log.events) {
        EXPECT_NE(event.xany.send_event, VEK_FOCUS_EVENT_TAG) << event.type;
    }
}
