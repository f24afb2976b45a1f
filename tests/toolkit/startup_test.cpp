// Start-up of the library and the emulated display: the PM state made once
// per process, the window class, the Display, Screen and Visual.
#include "vekTest.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Checks what the library has set up before any test calls it, then what opening the display,
// naming the default screen and asking for the server description give. The tests share one
// process-wide state, vekOS2PM, and the single display that XOpenDisplay hands out. The last test
// tears that state down, but inside the child process of a death test, so the other tests keep
// theirs.
TEST(StartUp, PresentationManagerStateIsReadyBeforeMain)
{
    EXPECT_NE(vekOS2PM.anchorBlock, NULLHANDLE);
    EXPECT_NE(vekOS2PM.messageQueue, NULLHANDLE);
    EXPECT_NE(vekOS2PM.memoryPS, NULLHANDLE);
    EXPECT_NE(vekOS2PM.memoryBitmap, NULLHANDLE);
    EXPECT_EQ(vekOS2PM.cxScreen, 1024);
    EXPECT_EQ(vekOS2PM.cyScreen, 768);
    EXPECT_EQ(vekOS2PM.deviceCaps[CAPS_COLOR_BITCOUNT], 24);
    EXPECT_EQ(VekOS2GetAppInstance(), vekOS2PM.anchorBlock);
    EXPECT_NE(VekOS2GetVekModule(), 0u);
    CLASSINFO info;
    ASSERT_TRUE(WinQueryClassInfo(vekOS2PM.anchorBlock, "VekChild", &info));
    EXPECT_EQ(info.pfnWindowProc, VekOS2ChildProc);
    EXPECT_EQ(info.cbWindowData, 4u);
}

TEST(StartUp, DisplayHasOneScreenOnTheDesktop)
{
    Display *display = XOpenDisplay("PM:0");
    ASSERT_NE(display, nullptr);
    EXPECT_STREQ(DisplayString(display), "PM:0");
    EXPECT_EQ(ScreenCount(display), 1);
    EXPECT_EQ(DefaultScreen(display), 0);
    Screen *screen = ScreenOfDisplay(display, 0);
    EXPECT_EQ(screen->display, display);
    EXPECT_EQ(screen->width, 1024);
    EXPECT_EQ(screen->height, 768);
    EXPECT_GT(screen->mwidth, 0);
    EXPECT_GT(screen->mheight, 0);
    EXPECT_EQ(screen->root_depth, 24);
    EXPECT_EQ(screen->white_pixel, 0xFFFFFFu);
    EXPECT_EQ(screen->black_pixel, 0u);
    VekOS2Drawable *root = VekOS2DrawableOf(screen->root);
    EXPECT_EQ(root->kind, VEK_OS2_WINDOW);
    EXPECT_EQ(root->handle, HWND_DESKTOP);
    EXPECT_EQ(root->window, nullptr);
    EXPECT_EQ(VekOS2WindowHeight(root), 768);
    EXPECT_EQ(VekOS2WindowWidth(root), 1024);
    Visual *visual = screen->root_visual;
    EXPECT_EQ(visual->c_class, TrueColor);
    EXPECT_EQ(visual->map_entries, 256);
    // Red sits in the lowest byte and blue in the third, so red 0x12, green 0x34, blue 0x56 is the
    // pixel 0x563412.
    EXPECT_EQ(visual->red_mask, 0xFFu);
    EXPECT_EQ(visual->green_mask, 0xFF00u);
    EXPECT_EQ(visual->blue_mask, 0xFF0000u);
    EXPECT_EQ(visual->bits_per_rgb, 24);
    EXPECT_EQ(XRootWindow(display, 0), 0u);
}

TEST(StartUp, OnlyTheFirstDisplayNameOpens)
{
    Display *display = XOpenDisplay("PM:0");
    ASSERT_NE(display, nullptr);
    // Sampled after the first open, so the comparison at the end shows that neither a repeated
    // open nor a refused one counts as a request.
    unsigned long request = display->request;
    EXPECT_EQ(XOpenDisplay("PM:0"), display);
    EXPECT_EQ(XOpenDisplay("PM:1"), nullptr);
    EXPECT_EQ(XOpenDisplay("pm:0"), nullptr);
    EXPECT_EQ(display->request, request);
}

TEST(StartUp, DefaultScreenName)
{
    // A non-empty name wins over DISPLAY; a null or empty one falls back to it. "PM:0" is the
    // answer only while DISPLAY is unset: set but empty, it is returned as the empty string.
    unsetenv("DISPLAY");
    EXPECT_STREQ(VekGetDefaultScreenName(nullptr, nullptr), "PM:0");
    EXPECT_STREQ(VekGetDefaultScreenName(nullptr, ""), "PM:0");
    EXPECT_STREQ(VekGetDefaultScreenName(nullptr, "other:3"), "other:3");
    setenv("DISPLAY", "", 1);
    EXPECT_STREQ(VekGetDefaultScreenName(nullptr, nullptr), "");
    setenv("DISPLAY", "host:1.0", 1);
    EXPECT_STREQ(VekGetDefaultScreenName(nullptr, ""), "host:1.0");
    EXPECT_STREQ(VekGetDefaultScreenName(nullptr, "PM:0"), "PM:0");
}

TEST(StartUp, ServerDescription)
{
    Kel_Interp *interp = Kel_CreateInterp();
    VekGetServerInfo(interp, nullptr);
    EXPECT_STREQ(interp->result, "OS/2 4.5");
    Kel_DeleteInterp(interp);
}

// Without a presentation space the port does not go on with a null handle:
// the display cannot be opened, and an application says so.
TEST(StartUpDeathTest, NoPresentationSpaceNoDisplay)
{
    // GoogleTest runs suites whose names end in DeathTest before the others, so normally no
    // earlier test has opened the display when this child starts.
    EXPECT_EXIT(
        {
            if (vekOS2PM.theDisplay != nullptr) {
                // A separate code for a display that is already open: exit code 1 means that the
                // display or main window was not refused as expected.
                _exit(3);
            }
            VekOS2ExitPM();
            Kel_Interp *interp = Kel_CreateInterp();
            bool refused = XOpenDisplay("PM:0") == nullptr &&
                           VekCreateMainWindow(interp, "PM:0", "app") == nullptr &&
                           std::string(interp->result) == "couldn't connect to display \"PM:0\"";
            _exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
