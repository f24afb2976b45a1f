// Copies between windows and pixmaps, with raster operations and clips,
// copies of bitmaps in two colours, window scrolling, and pixmaps.
#include "drawTest.h"

using DrawCopyTest = DrawTest;

// Copies areas between pixmaps and windows, then looks at pels on both sides of each expected
// edge, so that a copy shifted by a single pel fails. The tests draw through the fixture's gc,
// whose function, colours and clip stay set from one call to the next; each step therefore sets
// what it depends on before it copies. Windows are checked in a desktop picture taken after the
// drawing, pixmaps by reading their own bits.
TEST_F(DrawCopyTest, AreasBetweenPixmapsAndWindows)
{
    Pixmap pixmap = Vek_GetPixmap(D(), W(), 20, 10, DefaultDepth(D(), 0));
    ASSERT_NE(pixmap, None);
    Fill(pixmap, red, 0, 0, 10, 10);
    Fill(pixmap, green, 10, 0, 10, 10);
    // Source columns 5 to 14 land on 50 to 59, so red fills 50 to 54 and green 55 to 59; the six
    // rows end at 55.
    XCopyArea(D(), pixmap, W(), gc, 5, 2, 10, 6, 50, 50);
    // A window area back into the pixmap.
    Fill(W(), blue, 100, 100, 3, 3);
    // One pel wider and higher than the blue square, so column and row 3 bring white along, while
    // (4, 4) keeps the pixmap's red.
    XCopyArea(D(), W(), pixmap, gc, 100, 100, 4, 4, 0, 0);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 50, 50), red.rgb);
    EXPECT_EQ(At(shot, 54, 55), red.rgb);
    EXPECT_EQ(At(shot, 55, 50), green.rgb);
    EXPECT_EQ(At(shot, 59, 55), green.rgb);
    EXPECT_EQ(At(shot, 60, 50), white.rgb);
    EXPECT_EQ(At(shot, 50, 56), white.rgb);
    EXPECT_EQ(At(shot, 49, 50), white.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 0, 0), blue.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 2, 2), blue.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 3, 3), white.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 4, 4), red.rgb);
    Vek_FreePixmap(D(), pixmap);
}

TEST_F(DrawCopyTest, OverlappingCopyReadsTheOldPels)
{
    Fill(W(), red, 0, 0, 10, 10);
    // The red square at 0 to 9 moves to 5 to 14. A copy that read pels it had just written would
    // carry red on to (15, 15).
    XCopyArea(D(), W(), W(), gc, 0, 0, 20, 20, 5, 5);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 0, 0), red.rgb);
    EXPECT_EQ(At(shot, 14, 14), red.rgb);
    EXPECT_EQ(At(shot, 15, 15), white.rgb);
    EXPECT_EQ(At(shot, 10, 2), white.rgb);
}

TEST_F(DrawCopyTest, RasterOperationsOfTheFunction)
{
    Pixmap pixmap = Vek_GetPixmap(D(), W(), 10, 10, DefaultDepth(D(), 0));
    Fill(pixmap, green, 0, 0, 10, 10);
    // The window is red and the source green, so a result of green would mean that the function
    // was ignored.
    Fill(W(), red, 0, 0, 100, 20);
    XSetFunction(D(), gc, GXnoop);
    XCopyArea(D(), pixmap, W(), gc, 0, 0, 10, 10, 0, 0);
    XSetFunction(D(), gc, GXinvert);
    XCopyArea(D(), pixmap, W(), gc, 0, 0, 10, 10, 20, 0);
    XSetFunction(D(), gc, GXclear);
    XCopyArea(D(), pixmap, W(), gc, 0, 0, 10, 10, 40, 0);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 5, 5), red.rgb);
    // The complement of what was in the window, not of the source. The mask drops the top byte
    // that ~ sets in the 32-bit value.
    EXPECT_EQ(At(shot, 25, 5), ~red.rgb & 0xFFFFFF);
    EXPECT_EQ(At(shot, 45, 5), 0u);
    // The first pel to the right of the last copy, which covers columns 40 to 49.
    EXPECT_EQ(At(shot, 50, 5), red.rgb);
    Vek_FreePixmap(D(), pixmap);
}

// The region clip lands on the destination's X coordinates at the clip
// origin, in a window and in a pixmap, and the GC's region does not move.
TEST_F(DrawCopyTest, RegionClipAtTheClipOrigin)
{
    Pixmap source = Vek_GetPixmap(D(), W(), 20, 20, DefaultDepth(D(), 0));
    Fill(source, green, 0, 0, 20, 20);
    Region region = VekCreateRegion();
    XRectangle rect = {0, 0, 5, 5};
    VekUnionRectWithRegion(&rect, region, region);
    VekSetRegion(D(), gc, region);
    // The 5 by 5 region now covers columns 20 to 24 and rows 30 to 34. The copies below cover 15
    // to 34 and 25 to 44, so the edges that show come from the clip and not from the copied area.
    XSetClipOrigin(D(), gc, 20, 30);
    // Twice: the clip stays where it was for the second copy.
    XCopyArea(D(), source, W(), gc, 0, 0, 20, 20, 15, 25);
    XCopyArea(D(), source, W(), gc, 0, 0, 20, 20, 15, 25);
    Pixmap target = Vek_GetPixmap(D(), W(), 40, 50, DefaultDepth(D(), 0));
    Fill(target, white, 0, 0, 40, 50);
    XCopyArea(D(), source, target, gc, 0, 0, 20, 20, 15, 25);
    // Takes the clip out of the GC before the region is destroyed at the end of the test.
    XSetClipMask(D(), gc, None);
    XRectangle box;
    // The region itself must still lie at (0, 0): the clip origin may shift only how it is
    // applied.
    VekClipBox(region, &box);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, 5);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 20, 30), green.rgb);
    EXPECT_EQ(At(shot, 24, 34), green.rgb);
    EXPECT_EQ(At(shot, 19, 30), white.rgb);
    EXPECT_EQ(At(shot, 25, 30), white.rgb);
    EXPECT_EQ(At(shot, 20, 29), white.rgb);
    EXPECT_EQ(At(shot, 20, 35), white.rgb);
    EXPECT_EQ(PixmapPel(target, 20, 30), green.rgb);
    EXPECT_EQ(PixmapPel(target, 24, 34), green.rgb);
    EXPECT_EQ(PixmapPel(target, 19, 30), white.rgb);
    EXPECT_EQ(PixmapPel(target, 20, 35), white.rgb);
    VekDestroyRegion(region);
    Vek_FreePixmap(D(), source);
    Vek_FreePixmap(D(), target);
}

TEST_F(DrawCopyTest, BitmapsInTwoColours)
{
    // XCopyPlane draws set bits in the foreground, red, and clear bits in the background, blue.
    Pixmap bits = Bitmap({"##..", "#..."});
    Pixmap mask = Bitmap({"..##", "####"});
    XSetForeground(D(), gc, red.pixel);
    XSetBackground(D(), gc, blue.pixel);
    XCopyPlane(D(), bits, W(), gc, 0, 0, 4, 2, 80, 80, 1);
    // The bitmap as its own mask: the set bits alone.
    XSetClipMask(D(), gc, bits);
    // The clip origin is in the destination's coordinates, so it has to follow each copy. Left at
    // (80, 90), the two-row mask would miss the copy at (80, 100) altogether.
    XSetClipOrigin(D(), gc, 80, 90);
    XCopyPlane(D(), bits, W(), gc, 0, 0, 4, 2, 80, 90, 1);
    // Another mask: both colours, only where the mask is set.
    XSetClipMask(D(), gc, mask);
    XSetClipOrigin(D(), gc, 80, 100);
    XCopyPlane(D(), bits, W(), gc, 0, 0, 4, 2, 80, 100, 1);
    Picture shot = Shot();
    // R, B and W stand for red, blue and untouched white. In the first row of masked, the mask
    // "..##" hides both set bits and lets the two clear ones through, which gives "WWBB".
    const char *plain[2] = {"RRBB", "RBBB"};
    const char *alone[2] = {"RRWW", "RWWW"};
    const char *masked[2] = {"WWBB", "RBBB"};
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 4; x++) {
            auto rgb = [&](char c) { return c == 'R' ? red.rgb : c == 'B' ? blue.rgb : white.rgb; };
            EXPECT_EQ(At(shot, 80 + x, 80 + y), rgb(plain[y][x])) << x << "," << y;
            EXPECT_EQ(At(shot, 80 + x, 90 + y), rgb(alone[y][x])) << x << "," << y;
            EXPECT_EQ(At(shot, 80 + x, 100 + y), rgb(masked[y][x])) << x << "," << y;
        }
    }
    EXPECT_EQ(At(shot, 84, 80), white.rgb);
    Vek_FreePixmap(D(), bits);
    Vek_FreePixmap(D(), mask);
}

TEST_F(DrawCopyTest, ScrollingMovesPelsAndReportsWhatItUncovers)
{
    // Rows 20 to 29 are red; after the scroll they must be rows 10 to 19.
    Fill(W(), red, 0, 20, 100, 10);
    Region damage = VekCreateRegion();
    // Up by 10 in an area of 100 x 100.
    EXPECT_EQ(VekScrollWindow(top, gc, 0, 0, 100, 100, 0, -10, damage), 1);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 50, 10), red.rgb);
    EXPECT_EQ(At(shot, 50, 19), red.rgb);
    // Row 20 now holds what was in row 30.
    EXPECT_EQ(At(shot, 50, 20), white.rgb);
    EXPECT_EQ(At(shot, 50, 9), white.rgb);
    XRectangle box;
    VekClipBox(damage, &box);
    EXPECT_EQ(box.x, 0);
    // Moving up by 10 leaves rows 90 to 99 with nothing to copy into them, and just that strip is
    // reported.
    EXPECT_EQ(box.y, 90);
    EXPECT_EQ(box.width, 100);
    EXPECT_EQ(box.height, 10);
    EXPECT_EQ(VekRectInRegion(damage, 0, 90, 100, 10), RectangleIn);
    EXPECT_EQ(VekRectInRegion(damage, 0, 89, 100, 1), RectangleOut);
    // Sideways: the uncovered strip is added to what the region held.
    EXPECT_EQ(VekScrollWindow(top, gc, 0, 0, 100, 100, 20, 0, damage), 1);
    // Moving right by 20 uncovers columns 0 to 19 over the full height, while the strip from the
    // first scroll stays in the region.
    EXPECT_EQ(VekRectInRegion(damage, 0, 0, 20, 100), RectangleIn);
    EXPECT_EQ(VekRectInRegion(damage, 0, 90, 100, 10), RectangleIn);
    // This pel came from column 50 of the red band, which the first scroll had put in rows 10 to
    // 19.
    EXPECT_EQ(At(Shot(), 70, 10), red.rgb);
    // A scroll by nothing uncovers nothing and returns 0, where the scrolls above returned 1.
    Region none = VekCreateRegion();
    EXPECT_EQ(VekScrollWindow(top, gc, 0, 0, 100, 100, 0, 0, none), 0);
    VekDestroyRegion(none);
    VekDestroyRegion(damage);
}

TEST_F(DrawCopyTest, PixmapsFollowTheirDrawable)
{
    // Making a pixmap must count as exactly one request on the display.
    unsigned long before = D()->request;
    Pixmap pixmap = Vek_GetPixmap(D(), W(), 30, 20, DefaultDepth(D(), 0));
    ASSERT_NE(pixmap, None);
    EXPECT_EQ(D()->request, before + 1);
    VekOS2Drawable *p = VekOS2DrawableOf(pixmap);
    EXPECT_EQ(p->kind, VEK_OS2_PIXMAP);
    EXPECT_EQ(p->depth, DefaultDepth(D(), 0));
    EXPECT_EQ(p->colormap, top->attributes.colormap);
    EXPECT_EQ(p->hwnd, Handle(top));
    EXPECT_EQ(VekOS2WindowWidth(p), 30);
    EXPECT_EQ(VekOS2WindowHeight(p), 20);
    // A pixmap made for a pixmap takes its colormap and owner.
    Colormap other = XCreateColormap(D(), None, DefaultVisual(D(), 0), AllocNone);
    // A colormap unlike the window's, so that the check on the second pixmap shows where its
    // colormap came from. Its depth is the one asked for, not the first pixmap's.
    VekSetPixmapColormap(pixmap, other);
    Pixmap second = Vek_GetPixmap(D(), pixmap, 5, 5, 1);
    ASSERT_NE(second, None);
    EXPECT_EQ(VekOS2DrawableOf(second)->colormap, other);
    EXPECT_EQ(VekOS2DrawableOf(second)->hwnd, Handle(top));
    EXPECT_EQ(VekOS2DrawableOf(second)->depth, 1);
    // Drawing lands where X puts it, in the colours of the pixmap's colormap.
    VekSetPixmapColormap(pixmap, DefaultColormap(D(), 0));
    // The fixture's pixels were allocated in the default colormap, which is why the pixmap was
    // given that one again before being drawn on.
    Fill(pixmap, white, 0, 0, 30, 20);
    XSetForeground(D(), gc, blue.pixel);
    // A diagonal tells top from bottom: drawn upside down, it would pass through (29, 0), which
    // must stay white.
    XDrawLine(D(), pixmap, gc, 0, 0, 29, 19);
    EXPECT_EQ(PixmapPel(pixmap, 0, 0), blue.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 29, 19), blue.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 29, 0), white.rgb);
    // Sizes PM cannot make give None.
    EXPECT_EQ(Vek_GetPixmap(D(), W(), 0, 5, 24), None);
    // Besides the empty size above, a size far too large and a depth of 3 are refused.
    EXPECT_EQ(Vek_GetPixmap(D(), W(), 100000, 100000, 24), None);
    EXPECT_EQ(Vek_GetPixmap(D(), W(), 5, 5, 3), None);
    // Freeing None must be harmless, since that is what a failed Vek_GetPixmap returns.
    Vek_FreePixmap(D(), None);
    Vek_FreePixmap(D(), second);
    Vek_FreePixmap(D(), pixmap);
    // Freed last, because the second pixmap was still using this colormap until it was freed.
    XFreeColormap(D(), other);
}
