// The frame widget drawn on the desktop (background, relief, highlight ring
// with and without the focus), its internal border and requested size, the
// colormap chosen at creation, and the main window made as a toplevel.
#include "drawTest.h"

#include "vekResource.h"

#include <string>

class FrameTest : public DrawTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        EXPECT_EQ(code, KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    // A frame made by the frame command inside the drawing window, placed
    // at (x, y) with the given size and mapped.
    VekWindow *Frame(const std::string &path, const std::string &options, int x, int y,
                     int width, int height)
    {
        Eval("frame " + path + " " + options);
        VekWindow *window = Vek_NameToWindow(interp, path.c_str(), mainWindow);
        EXPECT_NE(window, nullptr);
        Vek_MoveResizeWindow(window, x, y, width, height);
        Vek_MapWindow(window);
        Serve();
        return window;
    }
};

TEST_F(FrameTest, BackgroundReliefAndHighlightRing)
{
    VekWindow *frame = Frame(".draw.f",
                             "-bg #ff0000 -relief raised -bd 4 -highlightthickness 2 "
                             "-highlightbackground #0000ff -highlightcolor #00ff00",
                             10, 10, 100, 60);
    EXPECT_EQ(Vek_InternalBorderWidth(frame), 6);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 10, 10), 0x0000FFu);            // the ring
    EXPECT_EQ(At(shot, 10 + 99, 10 + 59), 0x0000FFu);
    EXPECT_EQ(At(shot, 10 + 50, 10 + 30), 0xFF0000u);  // the background
    uint32_t light = At(shot, 10 + 3, 10 + 30);        // raised: light left edge
    uint32_t dark = At(shot, 10 + 96, 10 + 30);        // and dark right edge
    EXPECT_NE(light, 0xFF0000u);
    EXPECT_NE(dark, 0xFF0000u);
    EXPECT_NE(light, dark);
    EXPECT_EQ(At(shot, 9, 9), 0xFFFFFFu);              // nothing drawn outside

    // With the focus the ring takes the highlight colour.
    Eval("focus -force .draw.f");
    Serve();
    shot = Shot();
    EXPECT_EQ(At(shot, 10, 10), 0x00FF00u);
    EXPECT_EQ(At(shot, 10 + 50, 10 + 30), 0xFF0000u);

    // A change of options redraws the mapped frame.
    Eval(".draw.f configure -bg #ffff00 -relief flat");
    Serve();
    shot = Shot();
    EXPECT_EQ(At(shot, 10 + 3, 10 + 30), 0xFFFF00u);
}

TEST_F(FrameTest, InternalBorderAndRequestedSize)
{
    VekWindow *frame = Frame(".draw.f", "-bd 3 -highlightthickness 2", 0, 0, 50, 50);
    EXPECT_EQ(Vek_InternalBorderWidth(frame), 5);
    Eval(".draw.f configure -highlightthickness -4");
    EXPECT_EQ(Eval(".draw.f cget -highlightthickness"), "0");
    EXPECT_EQ(Vek_InternalBorderWidth(frame), 3);
    // The internal border's change told the managers through a configure.
    log.Clear();
    Eval(".draw.f configure -bd 7");
    EXPECT_EQ(log.Of(ConfigureNotify, frame).size(), 1u);
    Eval(".draw.f configure -width 120 -height 40");
    EXPECT_EQ(Vek_ReqWidth(frame), 120);
    EXPECT_EQ(Vek_ReqHeight(frame), 40);
}

TEST_F(FrameTest, ResourcesGoBackWhenTheFrameDies)
{
    int colors = VekLiveColors();
    int borders = VekLiveBorders();
    Frame(".draw.f", "-bg #123456 -highlightcolor #654321", 0, 0, 20, 20);
    Eval("destroy .draw.f");
    Serve();
    EXPECT_EQ(VekLiveColors(), colors);
    EXPECT_EQ(VekLiveBorders(), borders);
    EXPECT_EQ(Eval("info commands .draw.f"), "");
}

TEST_F(FrameTest, CursorBecomesTheWindowsOwn)
{
    int cursors = VekLiveCursors();
    VekWindow *frame = Frame(".draw.f", "-cursor watch", 0, 0, 20, 20);
    EXPECT_NE(Vek_Attributes(frame)->cursor, Cursor(None));
    EXPECT_EQ(VekLiveCursors(), cursors + 1);
    Eval(".draw.f configure -cursor {}");
    EXPECT_EQ(Vek_Attributes(frame)->cursor, Cursor(None));
    Eval(".draw.f configure -cursor crosshair");
    Eval("destroy .draw.f");
    Serve();
    EXPECT_EQ(VekLiveCursors(), cursors);
}

TEST_F(FrameTest, ColormapChosenAtCreation)
{
    Eval("toplevel .t -colormap new");
    VekWindow *top = Vek_NameToWindow(interp, ".t", mainWindow);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(Vek_Colormap(top), DefaultColormap(top->display, top->screenNum));
    EXPECT_EQ(Eval(".t cget -colormap"), "new");
    Eval("frame .t.f -colormap .t");
    VekWindow *inner = Vek_NameToWindow(interp, ".t.f", mainWindow);
    EXPECT_EQ(Vek_Colormap(inner), Vek_Colormap(top));
    Eval("destroy .t");
    Serve();
}

TEST_F(FrameTest, MainWindowAsAToplevel)
{
    int mainWindows = Vek_GetNumMainWindows();
    Kel_Interp *app = Kel_CreateInterp();
    char *argv[] = {const_cast<char *>("toplevel"), const_cast<char *>("."),
                    const_cast<char *>("-class"), const_cast<char *>("App"), nullptr};
    ASSERT_EQ(VekCreateFrame(nullptr, app, 4, argv, 1, const_cast<char *>("app")), KEL_OK)
        << app->result;
    EXPECT_STREQ(app->result, ".");
    VekWindow *main = Vek_MainWindow(app);
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->classUid, "App");
    EXPECT_EQ(Vek_ReqWidth(main), 200);
    Serve();
    EXPECT_TRUE(main->flags & VEK_WIN_MAPPED);
    EXPECT_EQ(Kel_Eval(app, ". cget -class"), KEL_OK);
    EXPECT_STREQ(app->result, "App");
    // Deleting the interpreter deletes "." and its application.
    Kel_DeleteInterp(app);
    EXPECT_EQ(Vek_GetNumMainWindows(), mainWindows);
}
