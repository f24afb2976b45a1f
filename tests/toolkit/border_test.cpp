// 3-D borders and reliefs: relief names, the border cache with its shadow
// colours and stipples, and every relief drawn around rectangles and
// polygons, seen in the desktop snapshot.
#include "drawTest.h"

#include "vekResource.h"

#include <string>

namespace {

// The pel a colour shows as at depth 24.
uint32_t Pel(const XColor *color)
{
    return uint32_t(color->red >> 8) << 16 | uint32_t(color->green >> 8) << 8 |
           uint32_t(color->blue >> 8);
}

XColor Rgb(unsigned short red, unsigned short green, unsigned short blue)
{
    XColor color = {};
    color.red = red;
    color.green = green;
    color.blue = blue;
    return color;
}

}  // namespace

TEST(ReliefNames, FormsAndErrors)
{
    Kel_Interp *interp = Kel_CreateInterp();
    const std::string choices = ": must be flat, groove, raised, ridge, or sunken";
    struct Case {
        const char *text;
        int relief; // 0: an error
    } cases[] = {
        {"f", VEK_RELIEF_FLAT},     {"flat", VEK_RELIEF_FLAT},     {"g", 0},
        {"gr", VEK_RELIEF_GROOVE},  {"groove", VEK_RELIEF_GROOVE}, {"r", VEK_RELIEF_RIDGE},
        {"ra", VEK_RELIEF_RAISED},  {"raised", VEK_RELIEF_RAISED}, {"ri", VEK_RELIEF_RIDGE},
        {"ridge", VEK_RELIEF_RIDGE}, {"s", VEK_RELIEF_SUNKEN},     {"sunken", VEK_RELIEF_SUNKEN},
        {"", 0},                    {"flatter", 0},                {"Raised", 0},
        {"sunk en", 0},             {"x", 0},
    };
    for (const Case &c : cases) {
        int relief = -7;
        Kel_ResetResult(interp);
        int code = Vek_GetRelief(interp, c.text, &relief);
        if (c.relief != 0) {
            EXPECT_EQ(code, KEL_OK) << c.text;
            EXPECT_EQ(relief, c.relief) << c.text;
            EXPECT_STREQ(Vek_NameOfRelief(relief), c.text[0] == 'f'   ? "flat"
                                                   : c.text[0] == 'g' ? "groove"
                                                   : c.text[0] == 's' ? "sunken"
                                                   : c.text[1] == 'a' ? "raised"
                                                                      : "ridge");
        } else {
            EXPECT_EQ(code, KEL_ERROR) << c.text;
            EXPECT_EQ(relief, -7) << "nothing is stored on failure: " << c.text;
            EXPECT_EQ(interp->result, "bad relief type \"" + std::string(c.text) + "\"" + choices);
        }
    }
    // Only 50 characters of the text are shown.
    std::string longText(80, 'q');
    int relief;
    EXPECT_EQ(Vek_GetRelief(interp, longText.c_str(), &relief), KEL_ERROR);
    EXPECT_EQ(interp->result, "bad relief type \"" + longText.substr(0, 50) + "\"" + choices);
    EXPECT_STREQ(Vek_NameOfRelief(3), "unknown relief");
    Kel_DeleteInterp(interp);
}

class BorderTest : public VekTest {
protected:
    // Whether the display shows every 8-bit colour as it is, so that a
    // border's background holds the very colour asked for.
    bool ExactColours()
    {
        return VekOS2PaletteMode() || DefaultDepth(mainWindow->display, 0) >= 24;
    }

    Vek_3DBorder Get(VekWindow *window, const char *name)
    {
        Kel_ResetResult(interp);
        return Vek_Get3DBorder(interp, window, Vek_GetUid(name));
    }
};

TEST_F(BorderTest, SharedPerNameCountedAndFreedWithEverythingItHolds)
{
    const int borders = VekLiveBorders(), colors = VekLiveColors(), gcs = VekLiveGCs(),
              bitmaps = VekLiveBitmaps();
    Vek_3DBorder border = Get(mainWindow, "#808080");
    ASSERT_NE(border, nullptr) << interp->result;
    EXPECT_EQ(Get(mainWindow, "#808080"), border);
    EXPECT_EQ(border->refCount, 2);
    EXPECT_STREQ(Vek_NameOf3DBorder(border), "#808080");
    EXPECT_EQ(Vek_NameOf3DBorder(border), Vek_GetUid("#808080"));
    XColor *background = Vek_3DBorderColor(border);
    EXPECT_STREQ(Vek_NameOfColor(background), "#808080");
    EXPECT_EQ(Vek_3DBorderGC(mainWindow, border, VEK_3D_FLAT_GC)->foreground, background->pixel);
    EXPECT_EQ(border->lightGC, nullptr) << "the flat GC needs no shadows";
    EXPECT_EQ(border->darkColorPtr, nullptr);

    Vek_SetBackgroundFromBorder(mainWindow, border);
    EXPECT_EQ(Vek_Attributes(mainWindow)->background_pixel, background->pixel);

    // Shadows: 60% of the background, and the lighter of 140% and halfway
    // to white; each is the colour cache's colour of that value.
    if (!ExactColours()) {
        Vek_Free3DBorder(border);
        Vek_Free3DBorder(border);
        GTEST_SKIP() << "the shadows follow the nearest colour the display shows";
    }
    GC dark = Vek_3DBorderGC(mainWindow, border, VEK_3D_DARK_GC);
    GC light = Vek_3DBorderGC(mainWindow, border, VEK_3D_LIGHT_GC);
    ASSERT_NE(border->darkColorPtr, nullptr);
    ASSERT_NE(border->lightColorPtr, nullptr);
    EXPECT_EQ(dark->foreground, border->darkColorPtr->pixel);
    EXPECT_EQ(light->foreground, border->lightColorPtr->pixel);
    EXPECT_EQ(dark->fill_style, FillSolid);
    XColor wanted = Rgb(0x4ccc, 0x4ccc, 0x4ccc);
    XColor *expected = Vek_GetColorByValue(mainWindow, &wanted);
    EXPECT_EQ(expected, border->darkColorPtr);
    Vek_FreeColor(expected);
    wanted = Rgb(0xbfff, 0xbfff, 0xbfff);
    expected = Vek_GetColorByValue(mainWindow, &wanted);
    EXPECT_EQ(expected, border->lightColorPtr);
    Vek_FreeColor(expected);

    Vek_Free3DBorder(border);
    EXPECT_EQ(VekLiveBorders(), borders + 1);
    Vek_Free3DBorder(border);
    EXPECT_EQ(VekLiveBorders(), borders);
    EXPECT_EQ(VekLiveColors(), colors);
    EXPECT_EQ(VekLiveGCs(), gcs);
    EXPECT_EQ(VekLiveBitmaps(), bitmaps);
}

TEST_F(BorderTest, LightShadowsOfDarkAndBrightBackgrounds)
{
    if (!ExactColours()) {
        GTEST_SKIP() << "the shadows follow the nearest colour the display shows";
    }
    struct Case {
        const char *name;
        unsigned short dark, light; // of each channel
    } cases[] = {
        {"#000000000000", 0, 32767},
        {"#ff00ff00ff00", 39168, 65535},
        {"#c000c000c000", 29491, 65535},
        {"#200020002000", 4915, 36863},
        {"#b000b000b000", 27033, 63078},
    };
    for (const Case &c : cases) {
        Vek_3DBorder border = Get(mainWindow, c.name);
        ASSERT_NE(border, nullptr) << c.name;
        VekGetShadows(border, mainWindow);
        XColor wanted = Rgb(c.dark, c.dark, c.dark);
        XColor *dark = Vek_GetColorByValue(mainWindow, &wanted);
        wanted = Rgb(c.light, c.light, c.light);
        XColor *light = Vek_GetColorByValue(mainWindow, &wanted);
        EXPECT_EQ(dark, border->darkColorPtr) << c.name;
        EXPECT_EQ(light, border->lightColorPtr) << c.name;
        Vek_FreeColor(dark);
        Vek_FreeColor(light);
        Vek_Free3DBorder(border);
    }
}

TEST_F(BorderTest, AnUnknownColourIsNoBorderAndLeavesNothing)
{
    const int borders = VekLiveBorders(), colors = VekLiveColors(), gcs = VekLiveGCs();
    EXPECT_EQ(Get(mainWindow, "no such colour"), nullptr);
    EXPECT_STREQ(interp->result, "unknown color name \"no such colour\"");
    EXPECT_EQ(Get(mainWindow, "#12"), nullptr);
    EXPECT_STREQ(interp->result, "invalid color name \"#12\"");
    EXPECT_EQ(VekLiveBorders(), borders);
    EXPECT_EQ(VekLiveColors(), colors);
    EXPECT_EQ(VekLiveGCs(), gcs);
}

// Where colours are scarce (a shallow window, a full colormap) the shadows
// are the background stippled with black and white through "gray50".
TEST_F(BorderTest, ShallowWindowsAndFullColormapsGetStippledShadows)
{
    const int colors = VekLiveColors(), gcs = VekLiveGCs(), bitmaps = VekLiveBitmaps();
    VekWindow *shallow = Create(".shallow");
    Display *display = mainWindow->display;
    Vek_SetWindowVisual(shallow, DefaultVisual(display, 0), 4, DefaultColormap(display, 0));
    Vek_3DBorder border = Get(shallow, "#808080");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->depth, 4);
    GC dark = Vek_3DBorderGC(shallow, border, VEK_3D_DARK_GC);
    GC light = Vek_3DBorderGC(shallow, border, VEK_3D_LIGHT_GC);
    EXPECT_EQ(border->darkColorPtr, nullptr);
    EXPECT_EQ(border->lightColorPtr, nullptr);
    ASSERT_NE(border->shadow, None);
    EXPECT_STREQ(Vek_NameOfBitmap(display, border->shadow), "gray50");
    for (GC gc : {dark, light}) {
        EXPECT_EQ(gc->fill_style, FillOpaqueStippled);
        EXPECT_EQ(gc->stipple, border->shadow);
        EXPECT_EQ(gc->foreground, border->bgColorPtr->pixel);
    }
    EXPECT_EQ(dark->background, BlackPixel(display, 0));
    EXPECT_EQ(light->background, WhitePixel(display, 0));
    Vek_Free3DBorder(border);

    // A colormap that became full after the border's background was had:
    // the stressed record that a failed allocation makes.
    border = Get(mainWindow, "#808080");
    ASSERT_NE(border, nullptr);
    XColor wanted = Rgb(0x1000, 0x2000, 0x3000), got;
    VekFindClosestColor(mainWindow, &wanted, &got);
    ASSERT_TRUE(VekCmapStressed(mainWindow, Vek_Colormap(mainWindow)));
    EXPECT_EQ(Vek_3DBorderGC(mainWindow, border, VEK_3D_DARK_GC)->fill_style, FillOpaqueStippled);
    EXPECT_EQ(border->darkColorPtr, nullptr);
    Vek_Free3DBorder(border);
    VekDeleteStressedCmap(display, Vek_Colormap(mainWindow));
    XFreeColors(display, Vek_Colormap(mainWindow), &got.pixel, 1, 0);

    EXPECT_EQ(VekLiveColors(), colors);
    EXPECT_EQ(VekLiveGCs(), gcs);
    EXPECT_EQ(VekLiveBitmaps(), bitmaps);
}

using BorderDeathTest = BorderTest;

TEST_F(BorderDeathTest, ABogusGCSelectorPanics)
{
    Vek_3DBorder border = Get(mainWindow, "gray");
    ASSERT_NE(border, nullptr);
    EXPECT_DEATH(Vek_3DBorderGC(mainWindow, border, 4), "bogus \"which\" value in Vek_3DBorderGC");
    EXPECT_DEATH(Vek_3DBorderGC(mainWindow, border, 0), "bogus \"which\" value in Vek_3DBorderGC");
    Vek_Free3DBorder(border);
}

// Reliefs drawn in a window, probed in the desktop snapshot.
class ReliefTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        border = Vek_Get3DBorder(interp, top, Vek_GetUid("#808080"));
        ASSERT_NE(border, nullptr);
        VekGetShadows(border, top);
        bg = Pel(border->bgColorPtr);
        lightPel = Pel(border->lightColorPtr);
        darkPel = Pel(border->darkColorPtr);
        ASSERT_NE(lightPel, darkPel);
    }
    void TearDown() override
    {
        Vek_Free3DBorder(border);
        DrawTest::TearDown();
    }

    Vek_3DBorder border = nullptr;
    uint32_t bg = 0, lightPel = 0, darkPel = 0;
};

// A rectangle 60 x 40 at (20, 20) with a border 6 wide: the outer and inner
// half of each side, a corner of each bevel and the middle.
TEST_F(ReliefTest, EveryReliefOfARectangle)
{
    struct Case {
        int relief;
        char outerLeft, innerLeft, outerTop, innerTop, innerRight, outerRight, innerBottom,
            outerBottom; // 'l' light, 'd' dark, 'b' background
    } cases[] = {
        {VEK_RELIEF_RAISED, 'l', 'l', 'l', 'l', 'd', 'd', 'd', 'd'},
        {VEK_RELIEF_SUNKEN, 'd', 'd', 'd', 'd', 'l', 'l', 'l', 'l'},
        {VEK_RELIEF_GROOVE, 'd', 'l', 'd', 'l', 'd', 'l', 'd', 'l'},
        {VEK_RELIEF_RIDGE, 'l', 'd', 'l', 'd', 'l', 'd', 'l', 'd'},
        {VEK_RELIEF_FLAT, 'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b'},
    };
    for (const Case &c : cases) {
        Fill(W(), white, 0, 0, kWidth, kHeight);
        Vek_Fill3DRectangle(top, W(), border, 20, 20, 60, 40, 6, c.relief);
        Picture shot = Shot();
        auto ink = [&](char which) {
            return which == 'l' ? lightPel : which == 'd' ? darkPel : bg;
        };
        const char *name = Vek_NameOfRelief(c.relief);
        EXPECT_EQ(At(shot, 20, 40), ink(c.outerLeft)) << name;
        EXPECT_EQ(At(shot, 25, 40), ink(c.innerLeft)) << name;
        EXPECT_EQ(At(shot, 50, 20), ink(c.outerTop)) << name;
        EXPECT_EQ(At(shot, 50, 25), ink(c.innerTop)) << name;
        EXPECT_EQ(At(shot, 74, 40), ink(c.innerRight)) << name;
        EXPECT_EQ(At(shot, 79, 40), ink(c.outerRight)) << name;
        EXPECT_EQ(At(shot, 50, 54), ink(c.innerBottom)) << name;
        EXPECT_EQ(At(shot, 50, 59), ink(c.outerBottom)) << name;
        EXPECT_EQ(At(shot, 50, 40), bg) << name;
        EXPECT_EQ(At(shot, 19, 40), 0xFFFFFFu) << name;
        EXPECT_EQ(At(shot, 80, 40), 0xFFFFFFu) << name;
        if (c.relief == VEK_RELIEF_RAISED) {
            // Mitred corners: the top band reaches the outer corner, the
            // right bevel the inner one; likewise at the bottom left.
            EXPECT_EQ(At(shot, 79, 20), lightPel);
            EXPECT_EQ(At(shot, 79, 25), darkPel);
            EXPECT_EQ(At(shot, 20, 59), lightPel);
            EXPECT_EQ(At(shot, 21, 59), darkPel);
            EXPECT_EQ(At(shot, 25, 54), lightPel);
            EXPECT_EQ(At(shot, 26, 54), darkPel);
        }
    }
}

TEST_F(ReliefTest, ABorderWiderThanHalfTheRectangleIsCut)
{
    // 10 pels high with a border of 8: drawn with a border of 5.
    Vek_Fill3DRectangle(top, W(), border, 100, 100, 60, 10, 8, VEK_RELIEF_RAISED);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 130, 104), lightPel);
    EXPECT_EQ(At(shot, 130, 105), darkPel);
    EXPECT_EQ(At(shot, 104, 102), lightPel);
    EXPECT_EQ(At(shot, 106, 105), darkPel) << "a left bevel 8 wide would reach here";
    EXPECT_EQ(At(shot, 158, 102), darkPel);
}

TEST_F(ReliefTest, BevelsAlone)
{
    Vek_3DVerticalBevel(top, W(), border, 10, 10, 5, 30, 0, VEK_RELIEF_GROOVE);
    Vek_3DHorizontalBevel(top, W(), border, 30, 10, 40, 5, 1, 0, 0, VEK_RELIEF_RIDGE);
    Picture shot = Shot();
    // A right-hand groove of odd width: its dark part is the wider one.
    EXPECT_EQ(At(shot, 12, 20), darkPel);
    EXPECT_EQ(At(shot, 13, 20), lightPel);
    // A bottom ridge 5 rows deep: light above its halfway row (y + 3).
    EXPECT_EQ(At(shot, 50, 12), lightPel);
    EXPECT_EQ(At(shot, 50, 13), darkPel);
    // Both ends move right row by row: the left end is in, the right one
    // out.
    EXPECT_EQ(At(shot, 30, 10), lightPel);
    EXPECT_EQ(At(shot, 33, 14), 0xFFFFFFu);
    EXPECT_EQ(At(shot, 34, 14), darkPel);
    EXPECT_EQ(At(shot, 64, 10), lightPel);
    EXPECT_EQ(At(shot, 65, 10), 0xFFFFFFu);
    EXPECT_EQ(At(shot, 68, 14), darkPel);
    EXPECT_EQ(At(shot, 69, 14), 0xFFFFFFu);
}

// A square path that turns left at every corner (counterclockwise on the
// screen) has its left side inside: a raised band there is light along the
// left and top edges, dark along the others.  Groove and ridge are half a
// band on each side of the path.
TEST_F(ReliefTest, EveryReliefOfAPolygon)
{
    XPoint square[] = {{150, 30}, {150, 130}, {250, 130}, {250, 30}};
    // Probes of each side: 2 pels outside the path, 1 pel inside, 6 pels
    // inside.
    struct Probe {
        int x, y;
    } probes[4][3] = {
        {{147, 80}, {151, 80}, {156, 80}},    // left
        {{200, 27}, {200, 31}, {200, 36}},    // top
        {{252, 80}, {248, 80}, {243, 80}},    // right
        {{200, 132}, {200, 128}, {200, 123}}, // bottom
    };
    struct Case {
        int relief;
        const char *expected[4]; // per side: 'l' light, 'd' dark, 'b' background, 'w' white
    } cases[] = {
        {VEK_RELIEF_RAISED, {"wll", "wll", "wdd", "wdd"}},
        {VEK_RELIEF_SUNKEN, {"wdd", "wdd", "wll", "wll"}},
        {VEK_RELIEF_GROOVE, {"dlb", "dlb", "ldb", "ldb"}},
        {VEK_RELIEF_RIDGE, {"ldb", "ldb", "dlb", "dlb"}},
        {VEK_RELIEF_FLAT, {"wbb", "wbb", "wbb", "wbb"}},
    };
    for (const Case &c : cases) {
        Fill(W(), white, 0, 0, kWidth, kHeight);
        Vek_Fill3DPolygon(top, W(), border, square, 4, 8, c.relief);
        Picture shot = Shot();
        auto ink = [&](char which) {
            return which == 'l' ? lightPel : which == 'd' ? darkPel : which == 'b' ? bg : 0xFFFFFFu;
        };
        for (int side = 0; side < 4; side++) {
            for (int k = 0; k < 3; k++) {
                const Probe &probe = probes[side][k];
                EXPECT_EQ(At(shot, probe.x, probe.y), ink(c.expected[side][k]))
                    << Vek_NameOfRelief(c.relief) << " at " << probe.x << "," << probe.y;
            }
        }
        EXPECT_EQ(At(shot, 200, 80), bg) << Vek_NameOfRelief(c.relief);
    }
}

TEST_F(ReliefTest, RepeatedPointsDrawTheSamePolygon)
{
    XPoint plain[] = {{40, 40}, {60, 150}, {200, 120}, {180, 50}};
    XPoint repeated[] = {{40, 40}, {60, 150}, {60, 150}, {200, 120}, {180, 50}, {180, 50},
                         {40, 40}};
    Vek_Fill3DPolygon(top, W(), border, plain, 4, 6, VEK_RELIEF_RAISED);
    Picture once = Shot();
    Fill(W(), white, 0, 0, kWidth, kHeight);
    Vek_Fill3DPolygon(top, W(), border, repeated, 7, 6, VEK_RELIEF_RAISED);
    Picture again = Shot();
    int lit = 0;
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            ASSERT_EQ(At(again, x, y), At(once, x, y)) << x << "," << y;
            lit += At(once, x, y) == lightPel;
        }
    }
    EXPECT_GT(lit, 100) << "the relief was drawn";
}

// Corners of far-away lines need products beyond 32 bits: the bands near
// the one corner in the window are still right.
TEST_F(ReliefTest, PolygonsWithFarCornersAreExact)
{
    XPoint triangle[] = {{10, 10}, {10, 30000}, {30000, 10}};
    Vek_Draw3DPolygon(top, W(), border, triangle, 3, 4, VEK_RELIEF_RAISED);
    Vek_Draw3DPolygon(top, W(), border, triangle, 3, 1 << 30, VEK_RELIEF_FLAT);
    Fill(W(), white, 0, 0, kWidth, kHeight);
    Vek_Draw3DPolygon(top, W(), border, triangle, 3, 4, VEK_RELIEF_RAISED);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 11, 150), lightPel);
    EXPECT_EQ(At(shot, 200, 11), lightPel);
    EXPECT_EQ(At(shot, 12, 12), lightPel);
    EXPECT_EQ(At(shot, 16, 150), 0xFFFFFFu);
    EXPECT_EQ(At(shot, 200, 16), 0xFFFFFFu);
    EXPECT_EQ(At(shot, 100, 100), 0xFFFFFFu);
    EXPECT_EQ(At(shot, 8, 150), 0xFFFFFFu);
}
