// The canvas as a person sees it: items drawn at idle time through the
// off-screen pixmap, only damaged areas redrawn, the border and highlight
// band kept clear of items, scrolling and scroll regions, and window and
// image items on the desktop.  Items are the tests' own type "testbox".
#include "drawTest.h"

#include "vekCanvasTestItem.h"

#include <string>

class CanvasDisplay : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        VekCanvasTestItemInit();
    }

    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        EXPECT_EQ(code, KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    // A canvas .draw.c at (0, 0) of the drawing window, 200 x 100 pixels
    // with its inset, white, with the options given.
    VekWindow *Canvas(const std::string &options)
    {
        Eval("canvas .draw.c -bg #ffffff -highlightthickness 0 -width 200 -height 100 " +
             options);
        VekWindow *canvas = Vek_NameToWindow(interp, ".draw.c", mainWindow);
        EXPECT_NE(canvas, nullptr);
        Vek_MoveResizeWindow(canvas, 0, 0, 200, 100);
        Vek_MapWindow(canvas);
        Serve();
        return canvas;
    }
};

TEST_F(CanvasDisplay, ItemsDrawnInTheirBoxes)
{
    Canvas("");
    Eval(".draw.c create testbox 20 20 60 60 -fill #ff0000");
    Eval(".draw.c create testbox 50 50 90 80 -fill #0000ff");
    Serve();
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 20, 20), 0xFF0000u);
    EXPECT_EQ(At(shot, 49, 49), 0xFF0000u);
    EXPECT_EQ(At(shot, 55, 55), 0x0000FFu); // the later item is on top
    EXPECT_EQ(At(shot, 89, 79), 0x0000FFu);
    EXPECT_EQ(At(shot, 90, 79), 0xFFFFFFu); // x2 lies just outside
    EXPECT_EQ(At(shot, 19, 20), 0xFFFFFFu);

    Eval(".draw.c raise 1");
    Serve();
    EXPECT_EQ(At(Shot(), 55, 55), 0xFF0000u);
}

TEST_F(CanvasDisplay, OnlyTheDamagedAreaIsRedrawn)
{
    VekWindow *canvas = Canvas("");
    Eval(".draw.c create testbox 20 20 60 60 -fill #ff0000");
    Serve();
    // Paint over the window behind the canvas's back: a redraw of one
    // item's box must leave the rest as it is.
    Fill(Vek_WindowId(canvas), black, 0, 0, 200, 100);
    Eval(".draw.c move 1 10 0");
    Serve();
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 25, 30), 0xFFFFFFu); // old box: background again
    EXPECT_EQ(At(shot, 65, 30), 0xFF0000u); // new box
    EXPECT_EQ(At(shot, 100, 30), 0x000000u); // untouched
    EXPECT_EQ(At(shot, 30, 70), 0x000000u);
}

TEST_F(CanvasDisplay, ItemsNeverDrawnOverBorderAndHighlight)
{
    Canvas("-bd 3 -relief sunken -highlightthickness 2 -highlightbackground #00ff00");
    Eval(".draw.c create testbox -50 -50 100 100 -fill #ff0000");
    Serve();
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 0, 50), 0x00FF00u);
    EXPECT_EQ(At(shot, 1, 50), 0x00FF00u);
    EXPECT_NE(At(shot, 3, 50), 0xFF0000u);  // the relief band
    EXPECT_EQ(At(shot, 5, 50), 0xFF0000u);  // inside the inset
    EXPECT_EQ(At(shot, 50, 5), 0xFF0000u);
    EXPECT_NE(At(shot, 50, 4), 0xFF0000u);
}

TEST_F(CanvasDisplay, ScrollRegionAndViews)
{
    Canvas("-scrollregion {0 0 400 300}");
    Eval(".draw.c create testbox 220 10 240 30 -fill #ff0000");
    Eval(".draw.c create testbox 390 290 400 300 -fill #0000ff");
    Serve();
    EXPECT_EQ(At(Shot(), 230, 20), 0xFFFFFFu); // beyond the window: not seen

    Eval(".draw.c xview moveto 0.5");
    Serve();
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 20, 10), 0xFF0000u);
    EXPECT_EQ(At(shot, 39, 29), 0xFF0000u);
    EXPECT_EQ(At(shot, 40, 29), 0xFFFFFFu);

    // Scrolling by dragging: ten pixels of view per pixel of motion.
    Eval(".draw.c scan mark 100 50; .draw.c scan dragto 102 50");
    Serve();
    EXPECT_EQ(Eval(".draw.c canvasx 0"), "180.0");
    shot = Shot();
    EXPECT_EQ(At(shot, 45, 15), 0xFF0000u);
    EXPECT_EQ(At(shot, 35, 15), 0xFFFFFFu);

    // Confined to the region: the bottom right corner of the region shows
    // at the window's bottom right corner, however far the view is moved.
    Eval(".draw.c xview moveto 1.0; .draw.c yview moveto 1.0");
    Serve();
    shot = Shot();
    EXPECT_EQ(Eval(".draw.c canvasx 0") + " " + Eval(".draw.c canvasy 0"), "200.0 200.0");
    EXPECT_EQ(At(shot, 199, 99), 0x0000FFu);
    EXPECT_EQ(At(shot, 190, 90), 0x0000FFu);
    EXPECT_EQ(At(shot, 189, 89), 0xFFFFFFu);
}

TEST_F(CanvasDisplay, WindowItemFollowsTheView)
{
    Canvas("-confine 0");
    Eval("frame .draw.c.f -bg #0000ff -width 30 -height 20");
    Eval(".draw.c create window 50 40 -window .draw.c.f -anchor nw");
    Serve();
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 50, 40), 0x0000FFu);
    EXPECT_EQ(At(shot, 79, 59), 0x0000FFu);
    EXPECT_EQ(At(shot, 80, 59), 0xFFFFFFu);
    EXPECT_EQ(Eval(".draw.c bbox 1"), "50 40 80 60");

    Eval(".draw.c xview scroll 2 units"); // 2 x 20 pixels
    Serve();
    shot = Shot();
    EXPECT_EQ(At(shot, 10, 40), 0x0000FFu);
    EXPECT_EQ(At(shot, 45, 40), 0xFFFFFFu);

    Eval(".draw.c.f configure -width 60");
    Serve();
    EXPECT_EQ(Eval(".draw.c bbox 1"), "50 40 110 60");
    EXPECT_EQ(At(Shot(), 65, 45), 0x0000FFu);
}

TEST_F(CanvasDisplay, WindowItemOfAnAncestorsChild)
{
    Canvas("");
    Eval("frame .draw.g -bg #00ff00 -width 20 -height 20");
    Eval(".draw.c create window 100 50 -window .draw.g");
    Serve();
    EXPECT_EQ(At(Shot(), 100, 50), 0x00FF00u);
    Eval(".draw.c move 1 30 0");
    Serve();
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 130, 50), 0x00FF00u);
    EXPECT_EQ(At(shot, 95, 50), 0xFFFFFFu);
    Eval(".draw.c delete 1");
    Serve();
    EXPECT_EQ(Eval("winfo ismapped .draw.g"), "0");
}

TEST_F(CanvasDisplay, ImageItemAndItsChanges)
{
    Canvas("");
    Eval("image create photo p; p put #ff0000 -to 0 0 10 10");
    Eval(".draw.c create image 50 50 -image p -anchor nw");
    Serve();
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 50, 50), 0xFF0000u);
    EXPECT_EQ(At(shot, 59, 59), 0xFF0000u);
    EXPECT_EQ(At(shot, 60, 59), 0xFFFFFFu);

    // New pixels without a new size: the changed region is redrawn.
    Eval("p put #0000ff -to 2 2 4 4");
    Serve();
    shot = Shot();
    EXPECT_EQ(At(shot, 53, 53), 0x0000FFu);
    EXPECT_EQ(At(shot, 50, 50), 0xFF0000u);

    // The photo grows: the whole new box is drawn.
    Eval("p put #00ff00 -to 10 10 20 20");
    Serve();
    EXPECT_EQ(Eval(".draw.c bbox 1"), "50 50 70 70");
    EXPECT_EQ(At(Shot(), 65, 65), 0x00FF00u);

    // Centred (the default anchor) on the point.
    Eval(".draw.c itemconfigure 1 -anchor center");
    Serve();
    EXPECT_EQ(Eval(".draw.c bbox 1"), "40 40 60 60");
    EXPECT_EQ(At(Shot(), 55, 55), 0x00FF00u);

    Eval("image delete p");
    Serve();
    EXPECT_EQ(Eval(".draw.c bbox 1"), "40 40 60 60");
    EXPECT_EQ(At(Shot(), 45, 45), 0xFFFFFFu);
}
