// Screen presentation spaces: origin, visible region, clip region and the
// services the window manager builds on.
#include "gpi/screen.h"
#include "gpi/settings.h"

#include "os2gpi.h"

#include <gtest/gtest.h>

using gpi::Rect;
using gpi::Region;

namespace {

// Takes screen coordinates, not those of a PS. The desktop is shared by the tests, and what one
// draws can still be there for the next.
uint32_t pel(int x, int y) { return gpi::screenSurface().at(x, y); }

TEST(ScreenPS, DrawsAtOriginInsideVisibleRegionOnly)
{
    // A window at (100, 200) of which only its left 30 columns are visible.
    HPS hps = gpi::createScreenPS({100, 200}, Region(Rect{100, 200, 130, 250}));
    ASSERT_NE(hps, 0u);
    ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
    // On the screen the rectangle covers x 100 to 149 and y 200 to 249; the visible region cuts it
    // off at x = 130.
    RECTL rc{0, 0, 50, 50};
    ASSERT_TRUE(gpi::fillRect(hps, rc, 0x123456));
    EXPECT_EQ(pel(100, 200), 0x123456u);
    EXPECT_EQ(pel(129, 249), 0x123456u);
    EXPECT_NE(pel(130, 200), 0x123456u); // outside the visible region
    EXPECT_NE(pel(99, 200), 0x123456u);

    // Moving the origin moves the drawing; the visible region stays put.
    ASSERT_TRUE(gpi::setScreenPSOrigin(hps, {90, 200}));
    // With the origin at 90 the fill covers screen columns 90 to 104. The visible region still
    // starts at 100, so 104 is the last column drawn and 99 stays as it was.
    rc = {0, 0, 15, 1};
    gpi::fillRect(hps, rc, 0xABCDEF);
    EXPECT_EQ(pel(104, 200), 0xABCDEFu);
    EXPECT_NE(pel(99, 200), 0xABCDEFu);
    EXPECT_TRUE(gpi::destroyScreenPS(hps));
    EXPECT_FALSE(gpi::destroyScreenPS(hps));
    EXPECT_FALSE(gpi::fillRect(hps, rc, 0));
}

TEST(ScreenPS, ClipRegionIsInPSCoordinatesAndCombinesWithVisible)
{
    SIZEL size = gpi::screenSize();
    // The visible region is the whole screen, so the clip region alone limits the fills below.
    HPS hps = gpi::createScreenPS({300, 300}, Region(Rect{0, 0, size.cx, size.cy}));
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    // With the origin at (300, 300) this becomes 310 to 319 on the screen, in both directions.
    RECTL clip{10, 10, 20, 20};
    HRGN rgn = GpiCreateRegion(hps, 1, &clip);
    HRGN old = 1;
    ASSERT_NE(GpiSetClipRegion(hps, rgn, &old), RGN_ERROR);
    EXPECT_EQ(old, 0u);
    RECTL all{0, 0, 100, 100};
    gpi::fillRect(hps, all, 0x00FF00);
    EXPECT_EQ(pel(310, 310), 0x00FF00u);
    EXPECT_EQ(pel(319, 319), 0x00FF00u);
    EXPECT_NE(pel(320, 319), 0x00FF00u);
    EXPECT_NE(pel(309, 310), 0x00FF00u);
    // Changing the selected region through its handle takes effect.
    POINTL by{50, 0};
    // The region now spans x 60 to 70, or 360 to 369 on the screen. The next fill lands there and
    // leaves the green pels at 310 alone.
    GpiOffsetRegion(hps, rgn, &by);
    gpi::fillRect(hps, all, 0x0000FF);
    EXPECT_EQ(pel(360, 310), 0x0000FFu);
    EXPECT_EQ(pel(310, 310), 0x00FF00u);
    // A selected region cannot be destroyed, so it is deselected first.
    ASSERT_NE(GpiSetClipRegion(hps, 0, &old), RGN_ERROR);
    EXPECT_EQ(old, rgn);
    GpiDestroyRegion(hps, rgn);
    gpi::destroyScreenPS(hps);
}

TEST(ScreenPS, FillRectReadsColourInCurrentModeAndUsesMix)
{
    HPS hps = gpi::createScreenPS({0, 0}, Region(Rect{0, 0, 100, 100}));
    RECTL rc{0, 0, 4, 4};
    gpi::fillRect(hps, rc, CLR_RED); // index mode: the default table
    EXPECT_EQ(pel(0, 0), 0xFF0000u);
    EXPECT_EQ(gpi::resolveColor(hps, CLR_BLUE), 0x0000FFu);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    // In RGB mode a colour number stands for itself, so CLR_BLUE resolves to its own value, 1, and
    // not to blue.
    EXPECT_EQ(gpi::resolveColor(hps, CLR_BLUE), 1u);
    // XOR of 0xFF0000 with 0xFF00FF gives 0x0000FF, and a second pass brings back 0xFF0000. The
    // steps depend on the red fill made above in index mode.
    GpiSetMix(hps, FM_XOR);
    gpi::fillRect(hps, rc, 0xFF00FF);
    EXPECT_EQ(pel(1, 1), 0x0000FFu);
    gpi::fillRect(hps, rc, 0xFF00FF);
    EXPECT_EQ(pel(1, 1), 0xFF0000u);
    // A fresh window PS has default attributes again.
    gpi::resetScreenPS(hps);
    EXPECT_EQ(GpiQueryMix(hps), FM_DEFAULT);
    EXPECT_EQ(gpi::resolveColor(hps, CLR_BLUE), 0x0000FFu);
    gpi::destroyScreenPS(hps);
}

TEST(ScreenPS, CopyScreenAreaReadsOldPels)
{
    HPS hps = gpi::createScreenPS({0, 400}, Region(Rect{0, 400, 200, 500}));
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    // Column x gets the colour 0x10 * x, so each copied pel tells which column it came from.
    for (int x = 0; x < 10; ++x) {
        RECTL rc{x, 0, x + 1, 1};
        gpi::fillRect(hps, rc, 0x10 * x);
    }
    // Shift right by 3 over an overlapping area.
    gpi::copyScreenArea(Region(Rect{3, 400, 13, 401}), 3, 0);
    for (int x = 3; x < 13; ++x)
        EXPECT_EQ(pel(x, 400), uint32_t(0x10 * (x - 3))) << x;
    gpi::destroyScreenPS(hps);
}

TEST(Device, CapsReportTheScreenWithoutPaletteManager)
{
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    ASSERT_NE(hdc, 0u);
    // The array starts as zeros so that an entry the query leaves unset fails the non-zero checks.
    // The query begins at CAPS_FAMILY, the first capability, so the CAPS_ constants index the
    // array directly.
    LONG caps[CAPS_COUNT] = {};
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, CAPS_COUNT, caps));
    SIZEL size = gpi::screenSize();
    EXPECT_EQ(caps[CAPS_WIDTH], size.cx);
    EXPECT_EQ(caps[CAPS_HEIGHT], size.cy);
    EXPECT_EQ(caps[CAPS_COLOR_BITCOUNT], 24);
    EXPECT_NE(caps[CAPS_COLOR_TABLE_SUPPORT], 0);
    EXPECT_EQ(caps[CAPS_ADDITIONAL_GRAPHICS] & CAPS_PALETTE_MANAGER, 0);
    EXPECT_EQ(caps[CAPS_LINEWIDTH_THICK], 2);
    EXPECT_GT(caps[CAPS_HORIZONTAL_RESOLUTION], 0);
    EXPECT_GT(caps[CAPS_VERTICAL_FONT_RES], 0);

    SIZEL page{0, 0};
    // GPIA_ASSOC ties the PS to the DC at creation, which is why GpiQueryDevice returns hdc
    // without a separate associate call.
    HPS hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, 0u);
    EXPECT_EQ(GpiQueryDevice(hps), hdc);
    // A DC takes one associated PS, and cannot close while it has it.
    EXPECT_EQ(GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC), 0u);
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
    LONG data[4];
    ASSERT_TRUE(GpiQueryColorData(hps, 4, data));
    EXPECT_EQ(data[QCD_LCT_HIINDEX], 15);
    EXPECT_TRUE(GpiSetCharMode(hps, CM_MODE2));
    // Destroying the PS frees the DC, so the close that failed above now succeeds. After that both
    // handles are dead and calls on them fail.
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
    EXPECT_FALSE(DevQueryCaps(hdc, 0, 1, caps));
    EXPECT_FALSE(GpiDestroyPS(hps));
}

TEST(Settings, ParseSizesDepthAndPaletteMode)
{
    gpi::Settings s = gpi::parseSettings("800x600", "16", nullptr);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    EXPECT_EQ(s.depth, 16);
    EXPECT_FALSE(s.palette);
    // The missing height discards the whole size, so the width is the default 1024 and not 800.
    // Palette mode overrides the depth that was asked for.
    s = gpi::parseSettings("800x", "12", "1");
    EXPECT_EQ(s.width, 1024); // malformed sizes keep the default
    EXPECT_EQ(s.depth, 8);    // a palette device is 8 bits deep
    EXPECT_TRUE(s.palette);
    // This size has both numbers and is refused all the same. An unsupported depth falls back to
    // 24, and "no" does not turn the palette on.
    s = gpi::parseSettings("99999x100", "7", "no");
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.depth, 24);
    EXPECT_FALSE(s.palette);
}

} // namespace

#include "gpi/snapshot.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

TEST(Snapshot, BitmapAndScreenWriteAsPng)
{
    HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL page{0, 0};
    HPS ps = GpiCreatePS(0, dc, &page, PU_PELS | GPIA_ASSOC);
    BITMAPINFOHEADER2 hdr{};
    // 16 bytes cover the header just up to cBitCount (three 4-byte and two 2-byte fields), so the
    // later fields are not part of it.
    hdr.cbFix = 16;
    hdr.cx = 3;
    hdr.cy = 2;
    hdr.cPlanes = 1;
    hdr.cBitCount = 24;
    HBITMAP bm = GpiCreateBitmap(ps, &hdr, 0, nullptr, nullptr);
    char path[] = "/tmp/gpisnapXXXXXX";
    // mkstemp creates the file and writes its name over the Xs, so path must be a writable array.
    // The descriptor is closed because the PNG is written by name.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(gpi::writeBitmapPng(bm, path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with a non-text byte followed by the letters PNG, so the comparison skips
    // the first byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::remove(path);
    EXPECT_FALSE(gpi::writeBitmapPng(0, path));
    EXPECT_FALSE(gpi::writeScreenPng("/nonexistent-dir/x.png"));
    GpiDeleteBitmap(bm);
    // The PS goes before the DC, which cannot close while a PS is associated with it.
    GpiDestroyPS(ps);
    DevCloseDC(dc);
}

} // namespace
