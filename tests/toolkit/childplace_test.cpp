// Children keep their X places (their distance from the parent's top edge)
// when their parent's PM window changes height, however the change is made.
#include "vekTest.h"

namespace {

LONG PmY(const VekWindow *window)
{
    SWP pos = {};
    WinQueryWindowPos(VekOS2DrawableOf(window->windowId)->handle, &pos);
    return pos.y;
}

}  // namespace

TEST_F(VekTest, ChildrenKeepTheirPlacesWhenTheirParentChangesHeight)
{
    VekWindow *top = Create(".t", true);
    VekWindow *frame = Create(".t.f");
    VekWindow *upper = Create(".t.f.upper");
    VekWindow *lower = Create(".t.f.lower");
    Vek_MoveResizeWindow(frame, 0, 0, 100, 100);
    Vek_MoveResizeWindow(upper, 0, 0, 10, 10);
    Vek_MoveResizeWindow(lower, 5, 60, 10, 20);
    for (VekWindow *w : {upper, lower, frame}) {
        Vek_MapWindow(w);
    }
    ShowTopLevel(top, 10, 10, 300, 300);
    EXPECT_EQ(PmY(upper), 100 - 0 - 10);
    EXPECT_EQ(PmY(lower), 100 - 60 - 20);

    Vek_ResizeWindow(frame, 100, 200);
    EXPECT_EQ(PmY(upper), 200 - 10);
    EXPECT_EQ(PmY(lower), 200 - 80);
    Vek_MoveResizeWindow(frame, 3, 4, 100, 150);
    EXPECT_EQ(PmY(upper), 150 - 10);
    XWindowChanges changes = {};
    changes.height = 120;
    Vek_ConfigureWindow(frame, CWHeight, &changes);
    EXPECT_EQ(PmY(upper), 120 - 10);
    EXPECT_EQ(PmY(lower), 120 - 80);
    // A move alone leaves the children where they are.
    Vek_MoveWindow(frame, 20, 30);
    EXPECT_EQ(PmY(lower), 120 - 80);

    // The pel at the child's root position is the child's.
    int x, y;
    Vek_GetRootCoords(lower, &x, &y);
    EXPECT_EQ(Vek_CoordsToWindow(x, y, mainWindow), lower);
    EXPECT_EQ(Vek_CoordsToWindow(x + 9, y + 19, mainWindow), lower);
}
