// Colours: names in any case, the "#" forms, the PM system colours, and
// allocation in RGB mode (depths 24, 16 and 8) and palette mode, which the
// host settings choose per process (CTest runs this suite in each).
#include "colorTable.h"
#include "vekTest.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t RgbOf(const XColor &color)
{
    return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
}

XColor Wanted(uint32_t rgb)
{
    XColor color = {};
    color.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) << 8);
    color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) << 8);
    color.blue = static_cast<unsigned short>((rgb & 0xFF) << 8);
    return color;
}

// The colour the device shows for rgb in RGB mode.
uint32_t Shown(uint32_t rgb)
{
    return static_cast<uint32_t>(GpiQueryNearestColor(vekOS2PM.memoryPS, 0, LONG(rgb)));
}

}  // namespace

class ColorTest : public VekTest {
protected:
    Display *D() { return mainWindow->display; }
    Colormap DefaultMap() { return DefaultColormap(D(), 0); }
};

TEST_F(ColorTest, HexForms)
{
    struct Case {
        const char *spec;
        int ok;
        uint32_t rgb;
    } cases[] = {
        {"#fff", 1, 0xF0F0F0},  // one digit is the high half of the byte
        {"#ffffff", 1, 0xFFFFFF},
        {"#fffffffff", 1, 0xFFFFFF},
        {"#ffffffffffff", 1, 0xFFFFFF},
        {"#f80", 1, 0xF08000},
        {"#F80", 1, 0xF08000},
        {"#123456", 1, 0x123456},
        {"#123456789", 1, 0x124578},
        {"#123456789abc", 1, 0x12569A},
        {"#000", 1, 0x000000},
        {"#ffff", 0, 0},             // not a multiple of 3
        {"#", 0, 0},
        {"#12345", 0, 0},
        {"#ffg", 0, 0},              // not a hexadecimal digit
        {"# ff", 0, 0},
        {"#fff ", 0, 0},
        {"#-12", 0, 0},
        {"#fffffffffffffff", 0, 0},  // 5 digits a channel
        {"#123456789abcdef012", 0, 0},
    };
    for (const Case &c : cases) {
        XColor color = {};
        color.pixel = 0xDEAD;
        EXPECT_EQ(XParseColor(D(), DefaultMap(), c.spec, &color), c.ok) << c.spec;
        if (c.ok) {
            EXPECT_EQ(color.pixel, c.rgb) << c.spec;
            EXPECT_EQ(RgbOf(color), c.rgb) << c.spec;
            EXPECT_EQ(color.red & 0xFF, 0) << c.spec;
            EXPECT_EQ(color.flags, DoRed | DoGreen | DoBlue);
        } else {
            EXPECT_EQ(color.pixel, 0xDEADUL) << c.spec;
        }
    }
}

TEST_F(ColorTest, NamesInAnyCase)
{
    struct Case {
        const char *name;
        int ok;
        uint32_t rgb;
    } cases[] = {
        {"NavyBlue", 1, 0x000080},
        {"navyblue", 1, 0x000080},
        {"NAVYBLUE", 1, 0x000080},
        {"navy blue", 1, 0x000080},
        {"navy  blue", 0, 0},
        {"snow", 1, 0xFFFAFA},
        {"grey100", 1, 0xFFFFFF},
        {"gray0", 1, 0x000000},
        {"LightGoldenrodYellow", 1, 0xFAFAD2},
        {"DarkGrey", 0, 0},  // a later addition to the database
        {"", 0, 0},
        {"no such colour", 0, 0},
        {"lightgoldenrodyellowlightgolden", 0, 0},   // 31 characters
        {"lightgoldenrodyellowlightgoldenr", 0, 0},  // 32 characters
    };
    for (const Case &c : cases) {
        XColor color = {};
        EXPECT_EQ(XParseColor(D(), DefaultMap(), c.name, &color), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(color.pixel, c.rgb) << c.name;
            EXPECT_EQ(RgbOf(color), c.rgb) << c.name;
        }
    }
    XColor color = {};
    ASSERT_TRUE(XParseColor(D(), DefaultMap(), "systembuttonface", &color));
    EXPECT_EQ(color.pixel,
              uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0)) & 0xFFFFFF);
    ASSERT_TRUE(XParseColor(D(), DefaultMap(), "SystemHighlightText", &color));
    EXPECT_EQ(color.pixel,
              uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEFOREGROUND, 0)) & 0xFFFFFF);
}

// Every name of the table as written and in other cases gives the value
// the hash table gave (colorTable.h), in every field of the record; a name
// cut short matches only when that is a name too, and one with a blank
// added never.
TEST_F(ColorTest, EveryNameInAnyCaseAsBefore)
{
    std::set<std::string> lower;
    for (const ColorTableRow &row : colorTable) {
        std::string name = row.name;
        for (char &c : name) {
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        }
        lower.insert(name);
    }
    for (const ColorTableRow &row : colorTable) {
        std::string upper = row.name, swapped = row.name;
        for (char &c : upper) {
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
        for (char &c : swapped) {
            c = static_cast<char>(isupper(static_cast<unsigned char>(c))
                                      ? tolower(static_cast<unsigned char>(c))
                                      : toupper(static_cast<unsigned char>(c)));
        }
        for (const std::string &name : {std::string(row.name), upper, swapped}) {
            XColor color = {};
            ASSERT_EQ(XParseColor(D(), DefaultMap(), name.c_str(), &color), 1) << name;
            EXPECT_EQ(color.pixel, row.rgb) << name;
            EXPECT_EQ(RgbOf(color), row.rgb) << name;
            EXPECT_EQ(color.red & 0xFF, 0) << name;
            EXPECT_EQ(color.flags, DoRed | DoGreen | DoBlue) << name;
        }
        XColor color = {};
        const std::string blank = std::string(row.name) + " ";
        EXPECT_EQ(XParseColor(D(), DefaultMap(), blank.c_str(), &color), 0) << blank;
        const std::string cut(row.name, strlen(row.name) - 1);
        std::string cutLower = cut;
        for (char &c : cutLower) {
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(XParseColor(D(), DefaultMap(), cut.c_str(), &color), lower.count(cutLower) ? 1 : 0)
            << cut;
    }
}

TEST_F(ColorTest, NamedAllocationFillsBothRecords)
{
    XColor screen = {}, exact = {};
    EXPECT_EQ(XAllocNamedColor(D(), DefaultMap(), "#ff0000", &screen, &exact), 0);
    EXPECT_EQ(XAllocNamedColor(D(), DefaultMap(), "nonesuch", &screen, &exact), 0);
    ASSERT_EQ(XAllocNamedColor(D(), DefaultMap(), "Orange", &screen, &exact), 1);
    EXPECT_EQ(screen.pixel, 0xFFA500UL);
    EXPECT_EQ(RgbOf(screen), 0xFFA500u);
    XColor again = Wanted(0xFFA500);
    ASSERT_EQ(XAllocColor(D(), DefaultMap(), &again), 1);
    EXPECT_EQ(exact.pixel, again.pixel);
    XFreeColors(D(), DefaultMap(), &exact.pixel, 1, 0);
    XFreeColors(D(), DefaultMap(), &again.pixel, 1, 0);
}

TEST_F(ColorTest, DefaultColormapOfTheScreen)
{
    Screen *screen = DefaultScreenOfDisplay(D());
    ASSERT_NE(screen->cmap, None);
    EXPECT_EQ(mainWindow->attributes.colormap, screen->cmap);
    auto *cmap = reinterpret_cast<VekOS2Colormap *>(screen->cmap);
    if (VekOS2PaletteMode()) {
        // Black and white are the palette's first colours.
        EXPECT_NE(cmap->palette, NULLHANDLE);
        EXPECT_EQ(screen->black_pixel, 0UL);
        EXPECT_EQ(screen->white_pixel, 1UL);
        ULONG entries[2] = {};
        ASSERT_EQ(GpiQueryPaletteInfo(cmap->palette, NULLHANDLE, 0, 0, 2, entries), 2);
        EXPECT_EQ(entries[0], 0u);
        EXPECT_EQ(entries[1], 0xFFFFFFu);
    } else {
        EXPECT_EQ(cmap->palette, NULLHANDLE);
        EXPECT_EQ(screen->black_pixel, 0UL);
        EXPECT_EQ(screen->white_pixel, 0xFFFFFFUL);
    }
}

// RGB mode: a pixel is the colour the device shows, and the channels say
// which; freeing does nothing.
TEST_F(ColorTest, RgbModePixelsAreShownColours)
{
    if (VekOS2PaletteMode()) {
        GTEST_SKIP() << "palette mode";
    }
    const int depth = DefaultDepth(D(), 0);
    for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0xB03060u, 0x808080u, 0x0C0C0Cu}) {
        XColor color = Wanted(rgb);
        ASSERT_EQ(XAllocColor(D(), DefaultMap(), &color), 1);
        EXPECT_EQ(color.pixel, Shown(rgb)) << std::hex << rgb;
        EXPECT_EQ(RgbOf(color), Shown(rgb)) << std::hex << rgb;
        if (depth >= 24) {
            EXPECT_EQ(color.pixel, rgb);
        }
        XFreeColors(D(), DefaultMap(), &color.pixel, 1, 0);
    }
    if (depth == 16) {
        EXPECT_EQ(Shown(0x123456), 0x103452u);
    }
    if (depth == 8) {
        // Without a palette manager the device has 256 fixed colours; the
        // pixel is one of them, not an index.
        XColor color = Wanted(0x123456);
        XAllocColor(D(), DefaultMap(), &color);
        EXPECT_NE(color.pixel, 0x123456UL);
        EXPECT_GT(color.pixel, 255UL);
    }
}

// Palette mode: a pixel is a palette index shared and counted per colour;
// the last free leaves a hole that the next new colour fills, and the other
// pixels keep their entries.
TEST_F(ColorTest, PaletteModeCountsAndHoles)
{
    if (!VekOS2PaletteMode()) {
        GTEST_SKIP() << "RGB mode";
    }
    Colormap colormap = XCreateColormap(D(), None, DefaultVisual(D(), 0), AllocNone);
    auto *cmap = reinterpret_cast<VekOS2Colormap *>(colormap);
    XColor red = Wanted(0xFF0000), green = Wanted(0x00FF00), blue = Wanted(0x0000FF);
    ASSERT_EQ(XAllocColor(D(), colormap, &red), 1);
    EXPECT_EQ(red.pixel, 0UL);
    ASSERT_EQ(XAllocColor(D(), colormap, &green), 1);
    ASSERT_EQ(XAllocColor(D(), colormap, &blue), 1);
    EXPECT_EQ(green.pixel, 1UL);
    EXPECT_EQ(blue.pixel, 2UL);
    XColor green2 = Wanted(0x00FF00);
    ASSERT_EQ(XAllocColor(D(), colormap, &green2), 1);
    EXPECT_EQ(green2.pixel, 1UL);
    EXPECT_EQ(RgbOf(green2), 0x00FF00u);
    EXPECT_EQ(cmap->size, 3);

    auto entries = [&] {
        ULONG e[3] = {};
        GpiQueryPaletteInfo(cmap->palette, NULLHANDLE, 0, 0, 3, e);
        return std::vector<ULONG>(e, e + 3);
    };
    // One of the two allocations of green freed: the entry stays.
    XFreeColors(D(), colormap, &green.pixel, 1, 0);
    XColor green3 = Wanted(0x00FF00);
    XAllocColor(D(), colormap, &green3);
    EXPECT_EQ(green3.pixel, 1UL);
    // Both freed: a hole; blue keeps its index and colour.
    unsigned long both[2] = {1, 1};
    XFreeColors(D(), colormap, both, 2, 0);
    EXPECT_EQ(entries()[2], 0x0000FFu);
    XColor grey = Wanted(0x808080);
    ASSERT_EQ(XAllocColor(D(), colormap, &grey), 1);
    EXPECT_EQ(grey.pixel, 1UL);
    EXPECT_EQ(entries(), (std::vector<ULONG>{0xFF0000, 0x808080, 0x0000FF}));

    // Holes at the end are given up.
    unsigned long last[2] = {1, 2};
    XFreeColors(D(), colormap, last, 2, 0);
    EXPECT_EQ(cmap->size, 1);
    XFreeColors(D(), colormap, &red.pixel, 1, 0);
    EXPECT_EQ(cmap->size, 0);
    XFreeColormap(D(), colormap);
}

TEST_F(ColorTest, PaletteModeFullPaletteRefusesNewColours)
{
    if (!VekOS2PaletteMode()) {
        GTEST_SKIP() << "RGB mode";
    }
    Colormap colormap = XCreateColormap(D(), None, DefaultVisual(D(), 0), AllocNone);
    const LONG most = vekOS2PM.deviceCaps[CAPS_COLOR_INDEX];
    for (LONG i = 0; i < most; i++) {
        XColor color = Wanted(uint32_t(i) * 0x010101);
        ASSERT_EQ(XAllocColor(D(), colormap, &color), 1) << i;
        EXPECT_EQ(color.pixel, static_cast<unsigned long>(i));
    }
    XColor extra = Wanted(0x123456);
    EXPECT_EQ(XAllocColor(D(), colormap, &extra), 0);
    // A colour already there is still shared.
    XColor grey = Wanted(0x050505);
    ASSERT_EQ(XAllocColor(D(), colormap, &grey), 1);
    EXPECT_EQ(grey.pixel, 5UL);
    // A freed entry makes room again, at its own index.
    unsigned long seven = 7;
    XFreeColors(D(), colormap, &seven, 1, 0);
    ASSERT_EQ(XAllocColor(D(), colormap, &extra), 1);
    EXPECT_EQ(extra.pixel, 7UL);
    XFreeColormap(D(), colormap);
}

TEST_F(ColorTest, SelectingAColormapSetsTheColourModel)
{
    HPS hps = WinGetPS(HWND_DESKTOP);
    HPAL old = VekOS2SelectPalette(hps, HWND_DESKTOP, DefaultMap());
    EXPECT_EQ(old, NULLHANDLE);
    if (VekOS2PaletteMode()) {
        auto *cmap = reinterpret_cast<VekOS2Colormap *>(DefaultMap());
        EXPECT_EQ(GpiQueryPalette(hps), cmap->palette);
        // None stands for the default colormap.
        GpiSelectPalette(hps, NULLHANDLE);
        VekOS2SelectPalette(hps, HWND_DESKTOP, None);
        EXPECT_EQ(GpiQueryPalette(hps), cmap->palette);
        GpiSelectPalette(hps, NULLHANDLE);
    } else {
        LONG data[4] = {};
        GpiQueryColorData(hps, 4, data);
        EXPECT_EQ(data[QCD_LCT_FORMAT], LCOLF_RGB);
    }
    WinReleasePS(hps);
}
