// GpiBitBlt: raster operations, monochrome and colour conversions, stipple
// patterns, overlap, stretching and clipping; bitmap bits in and out.
#include "fixture.h"

#include "gpi/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Reference ternary operation, bit by bit.
uint32_t reference(uint8_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t r = 0;
    for (int b = 0; b < 24; ++b) {
        int idx = ((p >> b) & 1) << 2 | ((s >> b) & 1) << 1 | ((d >> b) & 1);
        r |= uint32_t((rop >> idx) & 1) << b;
    }
    return r;
}

// Writes rows of a monochrome bitmap from strings of '#' (1) and '.' (0),
// the first string being the top row.
void setMono(MemoryPS &m, const std::vector<const char *> &rows)
{
    LONG h = LONG(rows.size());
    for (LONG i = 0; i < h; ++i) {
        unsigned char buf[4] = {0, 0, 0, 0};
        for (int x = 0; rows[size_t(i)][x]; ++x)
            if (rows[size_t(i)][x] == '#')
                buf[x / 8] |= uint8_t(0x80 >> (x % 8));
        BITMAPINFO2 info{};
        info.cbFix = 16;
        info.cx = 32;
        info.cy = 1;
        info.cPlanes = 1;
        info.cBitCount = 1;
        GpiSetBitmapBits(m.ps, h - 1 - i, 1, buf, &info);
    }
}

LONG blit(HPS target, HPS source, POINTL ll, POINTL ur, POINTL src, LONG rop)
{
    POINTL pts[3] = {ll, ur, src};
    return GpiBitBlt(target, source, 3, pts, rop, BBO_IGNORE);
}

TEST(BitBlt, RasterOperationsTheToolkitUses)
{
    const uint32_t p = 0xF0F00F, s = 0xCC33CC, d = 0xAA55AA;
    const LONG rops[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
                         0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0xE2, 0xCA, 0xAC, 0xEA, 0xBA};
    for (LONG rop : rops) {
        MemoryPS src(4, 4, 24, LONG(s));
        MemoryPS dst(4, 4, 24, LONG(d));
        GpiSetColor(dst.ps, LONG(p));
        EXPECT_EQ(blit(dst.ps, src.ps, {0, 0}, {2, 2}, {0, 0}, rop), GPI_OK);
        EXPECT_EQ(uint32_t(dst.pel(1, 1)), reference(uint8_t(rop), p, s, d)) << std::hex << rop;
        EXPECT_EQ(uint32_t(dst.pel(2, 2)), d) << "upper-right point is exclusive";
    }
}

TEST(BitBlt, MonochromeSourceCopiedToColourTakesTargetColours)
{
    MemoryPS mono(8, 2, 1);
    setMono(mono, {"#.#.....", "........"});
    MemoryPS dst(8, 2, 24, 0x777777);
    // As a copy-plane does it: colour := background, back colour := foreground.
    GpiSetColor(dst.ps, 0x0000FF);
    GpiSetBackColor(dst.ps, 0xFF0000);
    blit(dst.ps, mono.ps, {0, 0}, {8, 2}, {0, 0}, ROP_SRCCOPY);
    EXPECT_EQ(dst.pel(0, 1), 0xFF0000); // set bits: back colour
    EXPECT_EQ(dst.pel(1, 1), 0x0000FF); // clear bits: colour
    EXPECT_EQ(dst.pel(2, 1), 0xFF0000);
    blit(dst.ps, mono.ps, {0, 0}, {8, 2}, {0, 0}, ROP_NOTSRCCOPY);
    EXPECT_EQ(dst.pel(0, 1), 0x00FFFF);
}

TEST(BitBlt, MonochromeSourceIsAMaskWhenOtherOperandsTakePart)
{
    MemoryPS mono(8, 1, 1);
    setMono(mono, {"##..#..."});
    MemoryPS dst(8, 1, 24, 0x123456);
    GpiSetColor(dst.ps, 0x00FF00);
    GpiSetPattern(dst.ps, PATSYM_SOLID);
    blit(dst.ps, mono.ps, {0, 0}, {8, 1}, {0, 0}, 0xE2); // pattern where set, else destination
    EXPECT_EQ(dst.pel(0, 0), 0x00FF00);
    EXPECT_EQ(dst.pel(1, 0), 0x00FF00);
    EXPECT_EQ(dst.pel(2, 0), 0x123456);
    EXPECT_EQ(dst.pel(4, 0), 0x00FF00);
    blit(dst.ps, mono.ps, {0, 0}, {8, 1}, {0, 0}, ROP_SRCAND);
    EXPECT_EQ(dst.pel(0, 0), 0x00FF00);
    EXPECT_EQ(dst.pel(2, 0), 0);
}

TEST(BitBlt, StipplePatternTilesFromTheReferencePointAtAnySize)
{
    // A 3 x 2 stipple: the top row "#..", the bottom row ".#.".
    MemoryPS stipple(3, 2, 1);
    setMono(stipple, {"#..", ".#."});
    MemoryPS src(12, 6, 24, 0xFF0000);
    MemoryPS dst(12, 6, 24, 0x0000FF);
    ASSERT_EQ(GpiSetBitmap(stipple.ps, 0), stipple.bm);
    ASSERT_TRUE(GpiSetBitmapId(dst.ps, stipple.bm, 254));
    ASSERT_TRUE(GpiSetPatternSet(dst.ps, 254));
    EXPECT_EQ(GpiQueryPatternSet(dst.ps), 254);
    EXPECT_EQ(GpiSetBitmap(stipple.ps, stipple.bm), HBM_ERROR); // tagged bitmaps cannot be selected
    POINTL ref{1, 0};
    GpiSetPatternRefPoint(dst.ps, &ref);
    blit(dst.ps, src.ps, {0, 0}, {12, 6}, {0, 0}, 0xCA); // source where the pattern is set
    // Row 0 is the stipple's bottom row, shifted right by one pel.
    EXPECT_EQ(dst.pel(2, 0), 0xFF0000);
    EXPECT_EQ(dst.pel(1, 0), 0x0000FF);
    EXPECT_EQ(dst.pel(5, 0), 0xFF0000);
    EXPECT_EQ(dst.pel(1, 1), 0xFF0000);
    EXPECT_EQ(dst.pel(4, 3), 0xFF0000);
    EXPECT_EQ(dst.pel(2, 1), 0x0000FF);
    ASSERT_TRUE(GpiSetPatternSet(dst.ps, LCID_DEFAULT));
    ASSERT_TRUE(GpiDeleteSetId(dst.ps, 254));
    EXPECT_EQ(GpiSetBitmap(stipple.ps, stipple.bm), 0u);
}

TEST(BitBlt, ColourToMonochromeComparesWithSourceBackColour)
{
    MemoryPS src(4, 1, 24, 0xFFFFFF);
    GpiSetColor(src.ps, 0x00FF00);
    src.move(1, 0);
    src.line(1, 0);
    src.move(3, 0);
    src.line(3, 0);
    GpiSetBackColor(src.ps, 0xFFFFFF);
    MemoryPS mono(4, 1, 1, 0);
    blit(mono.ps, src.ps, {0, 0}, {4, 1}, {0, 0}, ROP_SRCCOPY);
    EXPECT_EQ(mono.pel(0, 0), 0);
    EXPECT_EQ(mono.pel(1, 0), 1);
    EXPECT_EQ(mono.pel(2, 0), 0);
    EXPECT_EQ(mono.pel(3, 0), 1);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsOldPels)
{
    MemoryPS m(10, 1);
    for (int x = 0; x < 10; ++x) {
        GpiSetColor(m.ps, 0x10 * x);
        m.move(x, 0);
        m.line(x, 0);
    }
    blit(m.ps, m.ps, {2, 0}, {10, 1}, {0, 0}, ROP_SRCCOPY);
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(m.pel(x, 0), 0x10 * (x - 2)) << x;
}

TEST(BitBlt, FourPointsStretch)
{
    MemoryPS src(2, 2);
    GpiSetColor(src.ps, 0xFF0000);
    src.move(0, 0);
    src.line(0, 0);
    MemoryPS dst(4, 4);
    POINTL pts[4] = {{0, 0}, {4, 4}, {0, 0}, {2, 2}};
    GpiBitBlt(dst.ps, src.ps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
    EXPECT_EQ(dst.count(0xFF0000, 0, 0, 4, 4), 4);
    EXPECT_EQ(dst.pel(1, 1), 0xFF0000);
    EXPECT_EQ(dst.pel(2, 2), 0xFFFFFF);
}

TEST(BitBlt, ClipRegionAndSourcelessOperations)
{
    MemoryPS m(10, 10, 24, 0x00FF00);
    RECTL r{2, 2, 5, 5};
    HRGN rgn = GpiCreateRegion(m.ps, 1, &r);
    GpiSetClipRegion(m.ps, rgn, nullptr);
    POINTL pts[2] = {{0, 0}, {10, 10}};
    EXPECT_EQ(GpiBitBlt(m.ps, 0, 2, pts, ROP_DSTINVERT, BBO_IGNORE), GPI_OK);
    GpiSetClipRegion(m.ps, 0, nullptr);
    EXPECT_EQ(m.count(0xFF00FF, 0, 0, 10, 10), 9);
    EXPECT_EQ(m.pel(2, 2), 0xFF00FF);
    EXPECT_EQ(m.pel(5, 5), 0x00FF00);
    EXPECT_TRUE(GpiDestroyRegion(m.ps, rgn));
    // An operation that needs a source fails without one.
    EXPECT_EQ(GpiBitBlt(m.ps, 0, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
}

// Writes pel (x, y) of a w x h 24-bit bitmap as value(x, y), through 32-bit
// bits.
template <class F>
void setPels(MemoryPS &m, LONG w, LONG h, F value)
{
    std::vector<uint8_t> bits(size_t(w) * size_t(h) * 4);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            uint32_t v = value(x, y);
            uint8_t *p = &bits[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
        }
    BITMAPINFO2 info{};
    info.cbFix = 16;
    info.cx = ULONG(w);
    info.cy = ULONG(h);
    info.cPlanes = 1;
    info.cBitCount = 32;
    GpiSetBitmapBits(m.ps, 0, h, bits.data(), &info);
}

// A copy from another bitmap at the same size, partly off the source, off
// the target or outside a clip region: every pel of the target that the
// target rectangle and the clip hold takes the source pel the offset names
// when that lies in the source, and every other pel stays as it was.
TEST(BitBlt, CopyFromAnotherBitmapAcrossEdgesAndClips)
{
    constexpr LONG sw = 20, sh = 16, tw = 24, th = 20;
    auto value = [](LONG x, LONG y) { return uint32_t(0x100000 + x * 0x100 + y); };
    struct Case {
        POINTL ll, ur, src;
        RECTL clip; // empty: no clip region
    };
    const Case cases[] = {
        {{0, 0}, {20, 16}, {0, 0}, {}},
        {{3, 2}, {15, 11}, {5, 4}, {}},
        {{-4, -3}, {30, 25}, {0, 0}, {}},     // off the target
        {{2, 2}, {22, 18}, {-5, 8}, {}},      // off the source on two sides
        {{0, 0}, {24, 20}, {10, -6}, {}},     // off the source on the other two
        {{0, 0}, {24, 20}, {0, 0}, {3, 4, 11, 9}},
        {{1, 1}, {23, 19}, {-2, -2}, {5, 0, 30, 7}},
    };
    for (const Case &c : cases) {
        MemoryPS src(sw, sh);
        setPels(src, sw, sh, value);
        MemoryPS dst(tw, th, 24, 0x777777);
        const bool clipped = c.clip.xRight > c.clip.xLeft;
        HRGN rgn = 0;
        if (clipped) {
            rgn = GpiCreateRegion(dst.ps, 1, const_cast<RECTL *>(&c.clip));
            GpiSetClipRegion(dst.ps, rgn, nullptr);
        }
        EXPECT_EQ(blit(dst.ps, src.ps, c.ll, c.ur, c.src, ROP_SRCCOPY), GPI_OK);
        if (clipped) {
            GpiSetClipRegion(dst.ps, 0, nullptr);
            GpiDestroyRegion(dst.ps, rgn);
        }
        for (LONG y = 0; y < th; ++y)
            for (LONG x = 0; x < tw; ++x) {
                const LONG sx = x - c.ll.x + c.src.x, sy = y - c.ll.y + c.src.y;
                const bool inside = x >= c.ll.x && x < c.ur.x && y >= c.ll.y && y < c.ur.y &&
                                    (!clipped || (x >= c.clip.xLeft && x < c.clip.xRight &&
                                                  y >= c.clip.yBottom && y < c.clip.yTop));
                const bool read = sx >= 0 && sx < sw && sy >= 0 && sy < sh;
                const LONG want = inside && read ? LONG(value(sx, sy)) : 0x777777;
                ASSERT_EQ(dst.pel(x, y), want) << "case " << (&c - cases) << " at " << x << "," << y;
            }
    }
    // Monochrome to monochrome copies bits as they are.
    MemoryPS mono(8, 2, 1);
    setMono(mono, {"#.##....", ".#......"});
    MemoryPS monoDst(8, 2, 1);
    blit(monoDst.ps, mono.ps, {1, 0}, {8, 2}, {0, 0}, ROP_SRCCOPY);
    for (LONG x = 1; x < 8; ++x)
        for (LONG y = 0; y < 2; ++y) {
            POINTL a{x, y}, b{x - 1, y};
            EXPECT_EQ(GpiQueryPel(monoDst.ps, &a), GpiQueryPel(mono.ps, &b)) << x << "," << y;
        }
}

// Bitmaps made, drawn on and freed over and over at one size (as a
// widget's double buffer is at every redraw): each new one is blank.
TEST(Bitmaps, ANewBitmapIsBlankWhereAFreedOneWasDrawn)
{
    constexpr LONG w = 300, h = 200;
    for (USHORT bitCount : {24, 1, 24, 24}) {
        HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL page{w, h};
        HPS ps = GpiCreatePS(0, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        BITMAPINFOHEADER2 hdr{};
        hdr.cbFix = 16;
        hdr.cx = w;
        hdr.cy = h;
        hdr.cPlanes = 1;
        hdr.cBitCount = bitCount;
        HBITMAP bm = GpiCreateBitmap(ps, &hdr, 0, nullptr, nullptr);
        ASSERT_NE(bm, HBITMAP(0));
        GpiSetBitmap(ps, bm);
        std::vector<uint8_t> bits(size_t(w) * size_t(h) * 4, 0xEE);
        BITMAPINFO2 info{};
        info.cbFix = 16;
        info.cx = w;
        info.cy = h;
        info.cPlanes = 1;
        info.cBitCount = 32;
        EXPECT_EQ(GpiQueryBitmapBits(ps, 0, h, bits.data(), &info), h);
        EXPECT_EQ(std::count(bits.begin(), bits.end(), 0), long(bits.size())) << bitCount;
        // Draw all over it before it goes.
        GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
        GpiSetColor(ps, bitCount == 1 ? 1 : 0x123456);
        POINTL a{0, 0}, b{w, h};
        GpiMove(ps, &a);
        GpiBox(ps, DRO_FILL, &b, 0, 0);
        GpiSetBitmap(ps, 0);
        GpiDeleteBitmap(bm);
        GpiDestroyPS(ps);
        DevCloseDC(dc);
    }
}

TEST(BitBlt, WindowSourceReadsTheScreen)
{
    HPS win = gpi::createScreenPS({600, 100}, gpi::Region(gpi::Rect{600, 100, 700, 200}));
    GpiCreateLogColorTable(win, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL rc{5, 5, 6, 6};
    gpi::fillRect(win, rc, 0xABCDEF);
    MemoryPS m(4, 4);
    blit(m.ps, win, {0, 0}, {4, 4}, {4, 4}, ROP_SRCCOPY);
    EXPECT_EQ(m.pel(1, 1), 0xABCDEF);
    // And drawing a bitmap onto the window lands at its origin.
    blit(win, m.ps, {10, 10}, {14, 14}, {0, 0}, ROP_SRCCOPY);
    EXPECT_EQ(gpi::screenSurface().at(611, 111), 0xABCDEFu);
    gpi::destroyScreenPS(win);
}

TEST(Bitmaps, BitsRoundTripBottomUpWithPadding)
{
    MemoryPS m(3, 2);
    // 24-bit rows of 3 pels: 9 bytes padded to 12; blue, green, red order.
    unsigned char bits[24] = {};
    for (int i = 0; i < 24; ++i)
        bits[i] = uint8_t(i + 1);
    BITMAPINFO2 info{};
    info.cbFix = 64;
    info.cx = 3;
    info.cy = 2;
    info.cPlanes = 1;
    info.cBitCount = 24;
    EXPECT_EQ(GpiSetBitmapBits(m.ps, 0, 2, bits, &info), 2);
    EXPECT_EQ(m.pel(0, 0), 0x030201); // first row of data is the bottom row
    EXPECT_EQ(m.pel(2, 1), 0x151413);
    unsigned char out[24] = {};
    EXPECT_EQ(GpiQueryBitmapBits(m.ps, 0, 2, out, &info), 2);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(out[row * 12 + i], bits[row * 12 + i]);
    SIZEL dim{3, 2}, got{};
    EXPECT_TRUE(GpiSetBitmapDimension(m.bm, &dim));
    EXPECT_TRUE(GpiQueryBitmapDimension(m.bm, &got));
    EXPECT_EQ(got.cx, 3);
    EXPECT_FALSE(GpiDeleteBitmap(m.bm)); // still selected
}

TEST(Bitmaps, EightBitDataReadsOnlyTheColoursItUses)
{
    MemoryPS m(4, 1);
    // A header with two colour entries, exactly as large as that.
    std::vector<unsigned char> mem(64 + 2 * 4);
    auto *info = reinterpret_cast<BITMAPINFO2 *>(mem.data());
    info->cbFix = 64;
    info->cx = 4;
    info->cy = 1;
    info->cPlanes = 1;
    info->cBitCount = 8;
    RGB2 *table = reinterpret_cast<RGB2 *>(mem.data() + 64);
    table[0] = {0x00, 0x00, 0xFF, 0};
    table[1] = {0xFF, 0x00, 0x00, 0};
    unsigned char bits[4] = {1, 0, 1, 1};
    EXPECT_EQ(GpiSetBitmapBits(m.ps, 0, 1, bits, info), 1);
    EXPECT_EQ(m.pel(0, 0), 0x0000FF);
    EXPECT_EQ(m.pel(1, 0), 0xFF0000);
}

TEST(Bitmaps, SelectionIsExclusiveAndStaleHandlesFail)
{
    MemoryPS a(2, 2), b(2, 2);
    EXPECT_EQ(GpiSetBitmap(b.ps, a.bm), HBM_ERROR);
    EXPECT_EQ(GpiSetBitmap(a.ps, 0), a.bm);
    EXPECT_TRUE(GpiDeleteBitmap(a.bm));
    EXPECT_FALSE(GpiDeleteBitmap(a.bm));
    EXPECT_EQ(GpiSetBitmap(a.ps, a.bm), HBM_ERROR);
    EXPECT_EQ(a.pel(0, 0), CLR_NOINDEX); // nothing to draw on
    a.bm = 0;
}

} // namespace

namespace {

TEST(Bitmaps, SixteenBitDataKeepsFiveSixFiveLevels)
{
    MemoryPS m(2, 1);
    BITMAPINFO2 info{};
    info.cbFix = 16;
    info.cx = 2;
    info.cy = 1;
    info.cPlanes = 1;
    info.cBitCount = 16;
    unsigned char bits[4] = {0x00, 0xF8, 0xE0, 0x07}; // pure red, pure green
    EXPECT_EQ(GpiSetBitmapBits(m.ps, 0, 1, bits, &info), 1);
    EXPECT_EQ(m.pel(0, 0), 0xFF0000);
    EXPECT_EQ(m.pel(1, 0), 0x00FF00);
    unsigned char out[4] = {};
    GpiQueryBitmapBits(m.ps, 0, 1, out, &info);
    EXPECT_EQ(out[1], 0xF8);
    EXPECT_EQ(out[2], 0xE0);
}

} // namespace
