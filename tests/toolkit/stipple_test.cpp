// Stippled drawing: the GC's foreground through the stipple (and its
// background where an opaque stipple is clear), only inside the shape, with
// the stipple's origin where the GC puts it.
#include "drawTest.h"

class DrawStippleTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // A checkerboard: set where x and y are both even or both odd.
        stipple = Bitmap({"#.", ".#"});
        XSetStipple(D(), gc, stipple);
        XSetFillStyle(D(), gc, FillStippled);
        XSetForeground(D(), gc, red.pixel);
        XSetBackground(D(), gc, blue.pixel);
    }
    void TearDown() override
    {
        Vek_FreePixmap(D(), stipple);
        DrawTest::TearDown();
    }
    // Every pel of the area is red where the checkerboard (shifted by the
    // origin) is set, and never red where it is clear; clear pels are
    // `clear`.  Returns the number of red pels.
    int CheckArea(const Picture &shot, int x0, int y0, int x1, int y1, uint32_t clear,
                  int originX = 0, int originY = 0)
    {
        int painted = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) {
                bool set = ((x - originX) & 1) == ((y - originY) & 1);
                uint32_t pel = At(shot, x, y);
                if (pel == red.rgb) {
                    painted++;
                    EXPECT_TRUE(set) << "red where the stipple is clear at " << x << "," << y;
                } else if (set) {
                    EXPECT_EQ(pel, white.rgb) << "at " << x << "," << y;
                } else {
                    EXPECT_EQ(pel, clear) << "at " << x << "," << y;
                }
            }
        }
        return painted;
    }
    Pixmap stipple = None;
};

TEST_F(DrawStippleTest, RectanglesTakeTheForegroundThroughTheStipple)
{
    XFillRectangle(D(), W(), gc, 60, 60, 10, 10);
    XSetTSOrigin(D(), gc, 1, 0);
    XFillRectangle(D(), W(), gc, 100, 60, 10, 10);
    XSetTSOrigin(D(), gc, 0, 0);
    XSetFillStyle(D(), gc, FillOpaqueStippled);
    XFillRectangle(D(), W(), gc, 140, 60, 10, 10);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 60, 60), red.rgb);
    EXPECT_EQ(At(shot, 61, 60), white.rgb);
    EXPECT_EQ(At(shot, 69, 69), red.rgb);
    // Exactly the rectangle's pels: none in the column and row beyond it.
    EXPECT_EQ(At(shot, 70, 70), white.rgb);
    EXPECT_EQ(At(shot, 60, 70), white.rgb);
    EXPECT_EQ(At(shot, 70, 62), white.rgb);
    EXPECT_EQ(CheckArea(shot, 60, 60, 70, 70, white.rgb), 50);
    EXPECT_EQ(CheckArea(shot, 100, 60, 110, 70, white.rgb, 1, 0), 50);
    EXPECT_EQ(At(shot, 100, 60), white.rgb);
    EXPECT_EQ(At(shot, 101, 60), red.rgb);
    EXPECT_EQ(At(shot, 140, 60), red.rgb);
    EXPECT_EQ(At(shot, 141, 60), blue.rgb);
    EXPECT_EQ(At(shot, 150, 60), white.rgb);
    EXPECT_EQ(At(shot, 140, 70), white.rgb);
    int opaque = CheckArea(shot, 140, 60, 150, 70, blue.rgb);
    EXPECT_EQ(opaque, 50);
}

TEST_F(DrawStippleTest, LinesPolygonsArcsAndText)
{
    XSetLineAttributes(D(), gc, 6, LineSolid, CapButt, JoinMiter);
    XDrawLine(D(), W(), gc, 10, 20, 60, 20);
    XSetLineAttributes(D(), gc, 0, LineSolid, CapButt, JoinMiter);
    XDrawLine(D(), W(), gc, 10, 40, 60, 40);
    XPoint triangle[3] = {{80, 10}, {130, 10}, {80, 60}};
    XFillPolygon(D(), W(), gc, triangle, 3, Convex, CoordModeOrigin);
    XFillArc(D(), W(), gc, 150, 10, 40, 40, 0, 360 * 64);
    XFontStruct *font = XLoadQueryFont(D(), "24.Helv.bold");
    ASSERT_NE(font, nullptr);
    XSetFont(D(), gc, font->fid);
    XDrawString(D(), W(), gc, 10, 120, "MMM", 3);
    Picture shot = Shot();
    // Wide line: rows 17 to 22 between x 10 and 59, half of them painted.
    EXPECT_EQ(CheckArea(shot, 10, 17, 60, 23, white.rgb), 150);
    EXPECT_EQ(CheckArea(shot, 10, 16, 60, 17, white.rgb), 0);
    // Thin line on an even row: the even columns.
    EXPECT_EQ(CheckArea(shot, 10, 40, 61, 41, white.rgb), 26);
    EXPECT_GT(CheckArea(shot, 80, 10, 130, 60, white.rgb), 500);
    EXPECT_EQ(At(shot, 84, 14), red.rgb);
    EXPECT_EQ(At(shot, 85, 14), white.rgb);
    EXPECT_EQ(At(shot, 128, 58), white.rgb);
    EXPECT_GT(CheckArea(shot, 150, 10, 190, 50, white.rgb), 500);
    EXPECT_EQ(At(shot, 170, 30), red.rgb);
    EXPECT_EQ(At(shot, 151, 11), white.rgb);
    // Text: some of its pels, all where the stipple is set.
    const int width = XTextWidth(font, "MMM", 3);
    EXPECT_GT(CheckArea(shot, 8, 120 - font->ascent, 12 + width, 120 + font->descent, white.rgb), 100);
    XFreeFont(D(), font);
}

TEST_F(DrawStippleTest, IntoAPixmap)
{
    Pixmap pixmap = Vek_GetPixmap(D(), W(), 20, 20, DefaultDepth(D(), 0));
    ASSERT_NE(pixmap, None);
    Fill(pixmap, green, 0, 0, 20, 20);
    XSetFillStyle(D(), gc, FillOpaqueStippled);
    XFillRectangle(D(), pixmap, gc, 2, 3, 4, 4);
    EXPECT_EQ(PixmapPel(pixmap, 2, 3), blue.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 3, 3), red.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 5, 6), blue.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 6, 6), green.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 2, 7), green.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 1, 3), green.rgb);
    // The stipple is still a pixmap that draws.
    EXPECT_EQ(PixmapPel(stipple, 0, 0), 1u);
    EXPECT_EQ(PixmapPel(stipple, 1, 0), 0u);
    Vek_FreePixmap(D(), pixmap);
}
