// Logical colour tables, RGB mode, colour queries and palettes. The
// PaletteDevice tests run in a process started with OS2HOST_PALETTE=1.
#include "fixture.h"

#include "gpi/screen.h"
#include "gpi/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTable, DefaultTableIndexModeAndRgbMode)
{
    MemoryPS m(4, 4);
    GpiCreateLogColorTable(m.ps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr);
    LONG data[4];
    GpiQueryColorData(m.ps, 4, data);
    EXPECT_EQ(data[QCD_LCT_FORMAT], LCOLF_DEFAULT);
    EXPECT_EQ(data[QCD_LCT_HIINDEX], 15);
    LONG table[16];
    EXPECT_EQ(GpiQueryLogColorTable(m.ps, 0, 0, 16, table), 16);
    EXPECT_EQ(table[CLR_BACKGROUND], 0xFFFFFF);
    EXPECT_EQ(table[CLR_RED], 0xFF0000);
    EXPECT_EQ(table[CLR_PALEGRAY], 0xCCCCCC);
    EXPECT_EQ(GpiQueryLogColorTable(m.ps, 0, 14, 16, table), 2); // only what exists
    EXPECT_EQ(GpiQueryColorIndex(m.ps, 0, 0xFE0101), CLR_RED);

    // Adding entry 16 raises the high index; index colours draw from it.
    LONG extra = 0x123456;
    ASSERT_TRUE(GpiCreateLogColorTable(m.ps, 0, LCOLF_CONSECRGB, 16, 1, &extra));
    GpiQueryColorData(m.ps, 4, data);
    EXPECT_EQ(data[QCD_LCT_HIINDEX], 16);
    GpiSetColor(m.ps, 16);
    m.move(1, 1);
    m.line(1, 1);
    GpiCreateLogColorTable(m.ps, 0, LCOLF_RGB, 0, 0, nullptr);
    EXPECT_EQ(m.pel(1, 1), 0x123456);
    GpiQueryColorData(m.ps, 4, data);
    EXPECT_EQ(data[QCD_LCT_FORMAT], LCOLF_RGB);

    // Special colours mean the same in both modes.
    GpiSetColor(m.ps, CLR_WHITE);
    m.move(1, 1);
    m.line(1, 1);
    EXPECT_EQ(m.pel(1, 1), 0xFFFFFF);
    GpiSetColor(m.ps, CLR_DEFAULT);
    m.move(1, 1);
    m.line(1, 1);
    EXPECT_EQ(m.pel(1, 1), 0);
    EXPECT_FALSE(GpiCreateLogColorTable(m.ps, 0, LCOLF_CONSECRGB, -1, 1, &extra));
    EXPECT_FALSE(GpiCreateLogColorTable(m.ps, 0, 42, 0, 0, nullptr));
}

TEST(ColorTable, NearestColourOfATrueColourDevice)
{
    if (gpi::settings().palette || gpi::settings().depth < 24)
        GTEST_SKIP() << "true-colour device only";
    MemoryPS m(2, 2);
    EXPECT_EQ(GpiQueryNearestColor(m.ps, 0, 0x123456), 0x123456);
}

// The palette calls as the toolkit's colormap code makes them; in RGB mode
// they work the same and do no harm.
TEST(Palettes, AllocateSelectRealiseAndDelete)
{
    MemoryPS m(4, 4);
    ULONG black = 0;
    HPAL pal = GpiCreatePalette(0, 0, LCOLF_CONSECRGB, 1, &black);
    ASSERT_NE(pal, 0u);
    EXPECT_EQ(GpiSelectPalette(m.ps, pal), 0u);
    EXPECT_EQ(GpiQueryPalette(m.ps), pal);
    EXPECT_EQ(GpiQueryPaletteInfo(pal, m.ps, 0, 0, 0, nullptr), 1);
    ULONG entries[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    ASSERT_TRUE(GpiSetPaletteEntries(pal, LCOLF_CONSECRGB, 0, 3, entries));
    ULONG back[3] = {};
    EXPECT_EQ(GpiQueryPaletteInfo(pal, m.ps, 0, 0, 3, back), 3);
    EXPECT_EQ(back[2], 0x0000FFu);
    EXPECT_EQ(gpi::realizePalette(m.ps), 3u);
    EXPECT_EQ(gpi::realizePalette(m.ps), 0u);
    ULONG changed = 0x00FFFF;
    GpiSetPaletteEntries(pal, LCOLF_CONSECRGB, 1, 1, &changed);
    EXPECT_EQ(gpi::realizePalette(m.ps), 1u);

    // With a palette selected, colours are palette indices.
    GpiSetColor(m.ps, 1);
    m.move(2, 2);
    m.line(2, 2);
    EXPECT_EQ(gpi::resolveColor(m.ps, 2), 0x0000FFu);
    EXPECT_FALSE(GpiDeletePalette(pal)); // still selected
    EXPECT_EQ(GpiSelectPalette(m.ps, 0), pal);
    EXPECT_EQ(m.pel(2, 2), 0x00FFFF);
    EXPECT_TRUE(GpiDeletePalette(pal));
    EXPECT_EQ(GpiSelectPalette(m.ps, pal), PAL_ERROR);
    EXPECT_EQ(gpi::realizePalette(m.ps), 0u);
}

TEST(PaletteDevice, CapabilitiesAndIndexDrawing)
{
    if (!gpi::settings().palette)
        GTEST_SKIP() << "runs with OS2HOST_PALETTE=1";
    HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    LONG caps[CAPS_COUNT];
    ASSERT_TRUE(DevQueryCaps(dc, CAPS_FAMILY, CAPS_COUNT, caps));
    EXPECT_NE(caps[CAPS_ADDITIONAL_GRAPHICS] & CAPS_PALETTE_MANAGER, 0);
    EXPECT_EQ(caps[CAPS_COLOR_BITCOUNT], 8);
    EXPECT_EQ(caps[CAPS_COLOR_INDEX], 255);
    DevCloseDC(dc);

    // A window draws palette indices through the palette it selected.
    SIZEL size = gpi::screenSize();
    HPS win = gpi::createScreenPS({0, 0}, gpi::Region(gpi::Rect{0, 0, size.cx, size.cy}));
    ULONG entries[2] = {0x000000, 0xC0FFEE};
    HPAL pal = GpiCreatePalette(0, 0, LCOLF_CONSECRGB, 2, entries);
    GpiSelectPalette(win, pal);
    RECTL rc{0, 0, 2, 2};
    gpi::fillRect(win, rc, 1);
    EXPECT_EQ(gpi::screenSurface().at(1, 1), 0xC0FFEEu);
    GpiSelectPalette(win, 0);
    EXPECT_TRUE(GpiDeletePalette(pal));
    gpi::destroyScreenPS(win);
}

} // namespace
