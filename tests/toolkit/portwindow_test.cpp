// The PM windows behind toolkit windows: positions with y flipped, sizes,
// stacking, mapping with its MapNotify and VisibilityNotify events, and the
// life and death of PM windows and their drawables.
#include "vekTest.h"

namespace {

// A window's PM position relative to its PM parent.
SWP PmPosition(const VekWindow *window)
{
    // PM measures y upward from the bottom of the parent to the bottom of the window. The handle
    // is read through the drawable of windowId, so the window has to exist before this is called.
    SWP pos = {};
    WinQueryWindowPos(VekOS2DrawableOf(window->windowId)->handle, &pos);
    return pos;
}

}  // namespace

// The fixture adds one shared starting point. TopLevel only records a geometry and does not make
// the PM window, so a test that needs the window must make it, or a child of it, exist.
class PortWindowTest : public VekTest {
protected:
    // A top-level .top of 300 x 200 at (0, 0) with children made to exist.
    VekWindow *TopLevel()
    {
        VekWindow *top = Create(".top", true);
        Vek_MoveResizeWindow(top, 0, 0, 300, 200);
        Vek_GeometryRequest(top, 300, 200); // its size once in its frame
        return top;
    }
};

TEST_F(PortWindowTest, PositionsAreFlippedAgainstTheParentHeight)
{
    VekWindow *top = Create(".top", true);
    Vek_MoveResizeWindow(top, 0, 0, 400, 300);
    VekWindow *child = Create(".top.child");
    Vek_MoveResizeWindow(child, 10, 20, 100, 50);
    // This makes .top exist as well, because a PM child needs its parent's window. The checks on
    // top below rely on that.
    Vek_MakeWindowExist(child);
    SWP pos = PmPosition(child);
    EXPECT_EQ(pos.x, 10);
    // Flipped y is parent height - y - own height: 300 - 20 - 50 = 230.
    EXPECT_EQ(pos.y, 230);
    EXPECT_EQ(pos.cx, 100);
    EXPECT_EQ(pos.cy, 50);
    SWP topPos = PmPosition(top);
    // The same rule holds against the desktop, 768 high here: 768 - 0 - 300.
    EXPECT_EQ(topPos.y, 768 - 300);
    EXPECT_EQ(WinQueryWindow(Handle(top), QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(Handle(child), QW_PARENT), Handle(top));
    EXPECT_EQ(VekOS2WindowHeight(VekOS2DrawableOf(child->windowId)), 50);
    EXPECT_EQ(VekOS2WindowWidth(VekOS2DrawableOf(top->windowId)), 400);

    // Resizing keeps the top edge where it was; moving keeps the size.
    Vek_ResizeWindow(child, 100, 80);
    // PmPosition returns a snapshot, so it is taken again after each change.
    pos = PmPosition(child);
    EXPECT_EQ(pos.y, 300 - 20 - 80);
    EXPECT_EQ(pos.cy, 80);
    Vek_MoveWindow(child, 5, 0);
    pos = PmPosition(child);
    EXPECT_EQ(pos.x, 5);
    // The height of 80 from the resize still counts: 300 - 0 - 80 = 220.
    EXPECT_EQ(pos.y, 300 - 80);
    EXPECT_EQ(pos.cx, 100);
}

TEST_F(PortWindowTest, TopLevelOnTheDesktop)
{
    VekWindow *top = Create(".top", true);
    Vek_MoveResizeWindow(top, 0, 0, 300, 200);
    Vek_MakeWindowExist(top);
    SWP pos = PmPosition(top);
    // 768 - 0 - 200 = 568.
    EXPECT_EQ(pos.y, 568);
    ULONG style = WinQueryWindowULong(Handle(top), QWL_STYLE);
    // The mask picks four style bits and the comparison wants just two of them, so WS_VISIBLE and
    // WS_CLIPSIBLINGS must be clear: a window that exists is not yet shown.
    EXPECT_EQ(style & (WS_VISIBLE | WS_CLIPCHILDREN | WS_PARENTCLIP | WS_CLIPSIBLINGS),
              WS_CLIPCHILDREN | WS_PARENTCLIP);
    EXPECT_EQ(WinQueryWindowUShort(Handle(top), QWS_ID), FID_CLIENT);
    EXPECT_EQ(VekOS2GetDrawableFromHandle(Handle(top)), VekOS2DrawableOf(top->windowId));
    // The drawable's pointer is kept in the PM window's own data at offset 0, and the lookup by
    // handle must agree with it.
    EXPECT_EQ(WinQueryWindowPtr(Handle(top), 0), VekOS2DrawableOf(top->windowId));
}

TEST_F(PortWindowTest, ConfigureNotifyBeforeAndAfterTheWindowExists)
{
    VekWindow *top = TopLevel();
    VekWindow *child = Create(".top.child");
    Vek_MoveWindow(child, 1, 2);
    Vek_ResizeWindow(child, 30, 40);
    // Without a PM window the move and the resize are only recorded: the change bits gather in
    // pendingChanges and one ConfigureNotify is owed for both.
    EXPECT_TRUE(child->flags & VEK_WIN_CONFIGURE_OWED);
    EXPECT_EQ(child->pendingChanges, 0x1fu);
    EXPECT_TRUE(log.events.empty());
    Vek_MakeWindowExist(child);
    std::vector<XEvent> configures = log.Of(ConfigureNotify);
    // The top-level was made to exist with its child, and owed one too.
    ASSERT_EQ(configures.size(), 2u);
    // The parent reports first, since its window has to be there before the child's can be made.
    EXPECT_EQ(configures[0].xconfigure.window, top->windowId);
    EXPECT_EQ(configures[1].xconfigure.window, child->windowId);
    EXPECT_EQ(configures[1].xconfigure.x, 1);
    EXPECT_EQ(configures[1].xconfigure.y, 2);
    EXPECT_EQ(configures[1].xconfigure.width, 30);
    EXPECT_EQ(configures[1].xconfigure.height, 40);
    EXPECT_EQ(child->pendingChanges, 0u);
    EXPECT_FALSE(child->flags & VEK_WIN_CONFIGURE_OWED);

    // Once they exist, only the child gets synthetic ones.
    log.Clear();
    Vek_MoveWindow(child, 3, 4);
    Vek_MoveWindow(top, 10, 10);
    configures = log.Of(ConfigureNotify);
    ASSERT_EQ(configures.size(), 1u);
    EXPECT_EQ(configures[0].xconfigure.window, child->windowId);
    EXPECT_EQ(configures[0].xconfigure.x, 3);
    EXPECT_FALSE(configures[0].xconfigure.send_event);
    // The visual can't change once the window exists: the call returns 0 and the depth stays 24
    // instead of becoming 8.
    EXPECT_EQ(Vek_SetWindowVisual(child, nullptr, 8, None), 0);
    EXPECT_EQ(child->depth, 24);
}

TEST_F(PortWindowTest, MappingEventsFollowTheTopLevel)
{
    VekWindow *top = TopLevel();
    VekWindow *child = Create(".top.child");
    VekWindow *quiet = Create(".top.quiet");
    Vek_MoveResizeWindow(child, 0, 0, 50, 50);
    Vek_MoveResizeWindow(quiet, 60, 0, 50, 50);
    XSetWindowAttributes atts = {};
    // With ExposureMask alone, quiet does not select visibility changes. It is mapped like child,
    // yet only top and child appear among the VisibilityNotify events below.
    atts.event_mask = ExposureMask;
    Vek_ChangeWindowAttributes(quiet, CWEventMask, &atts);
    Vek_MapWindow(child);
    Vek_MapWindow(quiet);
    Serve();
    // The top-level is unmapped: the children's own MapNotify only.
    EXPECT_EQ(log.Of(MapNotify).size(), 2u);
    EXPECT_TRUE(log.Of(VisibilityNotify).empty());
    EXPECT_FALSE(WinIsWindowShowing(Handle(child)));

    log.Clear();
    Vek_MapWindow(top);
    // Mapping queues its events, so the log stays empty until Serve runs.
    EXPECT_TRUE(log.events.empty());
    Serve();
    std::vector<XEvent> maps = log.Of(MapNotify);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].xmap.window, top->windowId);
    std::vector<XEvent> visible = log.Of(VisibilityNotify);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0].xvisibility.window, top->windowId);
    EXPECT_EQ(visible[1].xvisibility.window, child->windowId);
    EXPECT_EQ(visible[1].xvisibility.state, VisibilityUnobscured);
    EXPECT_TRUE(top->flags & VEK_WIN_MAPPED);
    EXPECT_TRUE(WinIsWindowShowing(Handle(child)));

    // Unmapping the top-level tells it at once; a child is told by the core.
    log.Clear();
    Vek_UnmapWindow(top);
    ASSERT_EQ(log.Of(UnmapNotify).size(), 1u);
    EXPECT_FALSE(top->flags & VEK_WIN_MAPPED);
    log.Clear();
    // This calls the port directly, past the core that would report the unmapping. The flag is
    // cleared but no event is made.
    XUnmapWindow(child->display, child->windowId);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(child->flags & VEK_WIN_MAPPED);
}

TEST_F(PortWindowTest, StackingFollowsTheChildList)
{
    TopLevel();
    VekWindow *one = Create(".top.one");
    VekWindow *two = Create(".top.two");
    VekWindow *three = Create(".top.three");
    // The windows are made in an order unlike the child list (one, two, three), so the checks
    // can't pass on creation order alone.
    Vek_MakeWindowExist(three);
    Vek_MakeWindowExist(one);
    Vek_MakeWindowExist(two);
    HWND parent = WinQueryWindow(Handle(one), QW_PARENT);
    // PM's topmost child is the last in the list.
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), Handle(three));
    EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), Handle(one));

    EXPECT_EQ(Vek_RestackWindow(one, Above, nullptr), KEL_OK);
    EXPECT_EQ(one->parent->lastChild, one);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), Handle(one));
    EXPECT_EQ(Vek_RestackWindow(three, Below, two), KEL_OK);
    EXPECT_EQ(three->parent->firstChild, three);
    EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), Handle(three));
    // The reference window lies inside two itself, and the request still succeeds.
    EXPECT_EQ(Vek_RestackWindow(two, Above, Create(".top.two.inner")), KEL_OK);
    // .other is not below .top, so it has no place in the stacking order of two's siblings and the
    // restack fails.
    VekWindow *elsewhere = Create(".other");
    EXPECT_EQ(Vek_RestackWindow(two, Above, elsewhere), KEL_ERROR);
}

TEST_F(PortWindowTest, ChildrenDieWithTheirParentsPMWindow)
{
    VekWindow *top = TopLevel();
    VekWindow *child = Create(".top.child");
    Create(".top.child.grandchild");
    Vek_MakeWindowExist(child->firstChild);
    // The handles are saved now because they can't be reached through the toolkit windows once
    // those are destroyed.
    HWND topHandle = Handle(top);
    HWND childHandle = Handle(child);
    HWND grandHandle = Handle(child->firstChild);
    // With this flag set, XDestroyWindow only detaches the drawable from its toolkit window and
    // leaves the PM window to go with its parent's.
    child->flags |= VEK_WIN_PARENT_DYING;
    VekOS2Drawable *drawable = VekOS2DrawableOf(child->windowId);
    XDestroyWindow(child->display, child->windowId);
    EXPECT_TRUE(WinIsWindow(0, childHandle));
    EXPECT_EQ(drawable->window, nullptr);
    // The direct XDestroyWindow skipped the core's bookkeeping, so the test does it by hand. The
    // id and the table entry must be gone before top is destroyed, or the child would be destroyed
    // a second time.
    child->flags &= ~VEK_WIN_PARENT_DYING;
    child->windowId = None;
    Kel_DeleteHashEntry(Kel_FindHashEntry(&child->vekDisplay->windowTable,
                                          reinterpret_cast<const char *>(VekOS2IdOf(drawable))));
    Vek_DestroyWindow(top);
    EXPECT_FALSE(WinIsWindow(0, topHandle));
    EXPECT_FALSE(WinIsWindow(0, childHandle));
    EXPECT_FALSE(WinIsWindow(0, grandHandle));
    EXPECT_EQ(VekOS2GetDrawableFromHandle(childHandle), nullptr);
}

TEST_F(PortWindowTest, APMWindowDestroyedUnderneathIsNeverUsedAgain)
{
    VekWindow *top = TopLevel();
    VekWindow *child = Create(".top.child");
    Vek_MakeWindowExist(child);
    HWND topHandle = Handle(top);
    // PM destroys the children along with the window, so both toolkit windows lose their handles
    // while their records live on.
    WinDestroyWindow(topHandle);
    EXPECT_EQ(Handle(top), NULLHANDLE);
    EXPECT_EQ(Handle(child), NULLHANDLE);
    unsigned long request = top->display->request;
    Vek_MapWindow(top);
    Vek_MoveResizeWindow(child, 1, 1, 5, 5);
    XRaiseWindow(top->display, top->windowId);
    XClearWindow(top->display, top->windowId);
    // The calls on the dead windows still count as requests, though there is no PM window to act
    // on.
    EXPECT_GT(top->display->request, request);
    // Creating a child under it fails instead of using the dead handle.
    VekWindow *late = Create(".top.late");
    Vek_MakeWindowExist(late);
    EXPECT_EQ(late->windowId, None);
    // The toolkit's record can still be destroyed, and its path name freed, after its PM window
    // has gone.
    Vek_DestroyWindow(top);
    EXPECT_EQ(Vek_NameToWindow(interp, ".top", mainWindow), nullptr);
}

TEST_F(PortWindowTest, RefusedPMWindowGivesNoId)
{
    VekWindow *top = TopLevel();
    Vek_MakeWindowExist(top);
    // A made-up parent on the stack. Its id comes from its address, so it must outlive both calls.
    VekOS2Drawable dead = {};
    dead.kind = VEK_OS2_WINDOW;
    dead.handle = NULLHANDLE;
    EXPECT_EQ(VekMakeWindow(top, VekOS2IdOf(&dead)), None);
    // A handle that is not null but names no window must also give None.
    dead.handle = 0x7fffff;
    EXPECT_EQ(VekMakeWindow(top, VekOS2IdOf(&dead)), None);
}
