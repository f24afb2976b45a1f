// The GC cache: sharing by value (unset fields at their defaults), per
// display, screen and depth, counting, and the panics of misuse.
#include "vekTest.h"

#include "vekResource.h"

class GCCacheTest : public VekTest {};

TEST_F(GCCacheTest, SharedByTheValuesThatMatter)
{
    const int live = VekLiveGCs();
    XGCValues values = {};
    values.foreground = 0x123456;
    GC plain = Vek_GetGC(mainWindow, GCForeground, &values);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->foreground, 0x123456u);

    // Fields named in the mask but set to their defaults change nothing;
    // bits above the 24 field bits are ignored.
    values.function = GXcopy;
    values.background = 1;
    values.cap_style = CapButt;
    values.arc_mode = ArcPieSlice;
    values.graphics_exposures = True;
    values.dashes = 4;
    values.plane_mask = ~0UL;
    const unsigned long defaults = GCFunction | GCBackground | GCCapStyle | GCArcMode |
                                   GCGraphicsExposures | GCDashList | GCPlaneMask;
    EXPECT_EQ(Vek_GetGC(mainWindow, GCForeground | defaults, &values), plain);
    EXPECT_EQ(Vek_GetGC(mainWindow, GCForeground | 0x1000000, &values), plain);
    // A value the mask does not name is not looked at.
    values.line_width = 7;
    EXPECT_EQ(Vek_GetGC(mainWindow, GCForeground, &values), plain);

    // Another value is another GC; so is the same value at another depth.
    GC wide = Vek_GetGC(mainWindow, GCForeground | GCLineWidth, &values);
    EXPECT_NE(wide, plain);
    EXPECT_EQ(wide->line_width, 7);
    VekWindow *shallow = Create(".shallow");
    Vek_SetWindowVisual(shallow, Vek_Visual(mainWindow), 1, Vek_Colormap(mainWindow));
    GC other = Vek_GetGC(shallow, GCForeground, &values);
    EXPECT_NE(other, plain);

    EXPECT_EQ(VekLiveGCs(), live + 3);
    Vek_FreeGC(mainWindow->display, other);
    Vek_FreeGC(mainWindow->display, wide);
    for (int i = 0; i < 3; i++) {
        Vek_FreeGC(mainWindow->display, plain);
        EXPECT_EQ(VekLiveGCs(), live + 1);
    }
    Vek_FreeGC(mainWindow->display, plain);
    EXPECT_EQ(VekLiveGCs(), live);
}

TEST_F(GCCacheTest, NoValuesIsTheDefaultGC)
{
    XGCValues byDefault = {};
    byDefault.background = 1;
    GC none = Vek_GetGC(mainWindow, 0, nullptr);
    EXPECT_EQ(Vek_GetGC(mainWindow, GCBackground, &byDefault), none);
    Vek_FreeGC(mainWindow->display, none);
    Vek_FreeGC(mainWindow->display, none);
}

// A window that does not exist yet at a depth other than the root's has
// its GC made on a scratch pixmap of that depth (which counts a request of
// the display); at the root depth the root window serves.
TEST_F(GCCacheTest, WindowsNotYetMadeUseADrawableOfTheirDepth)
{
    Display *display = mainWindow->display;
    VekWindow *same = Create(".same");
    ASSERT_EQ(Vek_WindowId(same), None);
    unsigned long before = display->request;
    GC rootDepth = Vek_GetGC(same, 0, nullptr);
    EXPECT_EQ(display->request, before);
    VekWindow *shallow = Create(".shallow");
    Vek_SetWindowVisual(shallow, Vek_Visual(mainWindow), 1, Vek_Colormap(mainWindow));
    before = display->request;
    GC scratch = Vek_GetGC(shallow, 0, nullptr);
    EXPECT_GT(display->request, before);
    EXPECT_NE(scratch, rootDepth);
    Vek_FreeGC(display, scratch);
    Vek_FreeGC(display, rootDepth);
}

using GCCacheDeathTest = GCCacheTest;

// A fresh process for each death, so that "before" means before any get.
TEST_F(GCCacheDeathTest, MisusePanics)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Vek_FreeGC(mainWindow->display, nullptr), "Vek_FreeGC called before Vek_GetGC");
    GC gc = Vek_GetGC(mainWindow, 0, nullptr);
    GC stranger = XCreateGC(mainWindow->display, None, 0, nullptr);
    EXPECT_DEATH(Vek_FreeGC(mainWindow->display, stranger),
                 "Vek_FreeGC received unknown gc argument");
    EXPECT_DEATH(Vek_FreeGC(nullptr, gc), "Vek_FreeGC received unknown gc argument");
    XFreeGC(mainWindow->display, stranger);
    Vek_FreeGC(mainWindow->display, gc);
    GTEST_FLAG_SET(death_test_style, "fast");
}
