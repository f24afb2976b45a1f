// Drawing into windows, checked on the desktop snapshot at the pels that
// show where a primitive begins and ends.  CTest runs the suite at depths
// 24, 16 and 8 and with a palette manager; colours are compared with what
// the screen shows for them.
#include "drawTest.h"

#include <string>

using DrawingTest = DrawTest;

// A pel is the colour the screen shows for the ink.
#define EXPECT_PEL(picture, x, y, ink) EXPECT_EQ(At(picture, x, y), (ink).rgb) << "at " << (x) << "," << (y)

TEST_F(DrawingTest, FilledRectangleCoversItsPelsAndAClickReportsThem)
{
    XSetForeground(D(), gc, red.pixel);
    XFillRectangle(D(), W(), gc, 10, 5, 4, 3);
    Picture shot = Shot();
    EXPECT_PEL(shot, 10, 5, red);
    EXPECT_PEL(shot, 13, 7, red);
    EXPECT_PEL(shot, 9, 5, white);
    EXPECT_PEL(shot, 14, 5, white);
    EXPECT_PEL(shot, 10, 4, white);
    EXPECT_PEL(shot, 10, 8, white);
    // Empty rectangles draw nothing; several at once all draw.
    XRectangle rects[3] = {{50, 50, 0, 5}, {60, 50, 2, 2}, {70, 50, 1, 1}};
    XFillRectangles(D(), W(), gc, rects, 3);
    shot = Shot();
    EXPECT_PEL(shot, 50, 50, white);
    EXPECT_PEL(shot, 61, 51, red);
    EXPECT_PEL(shot, 70, 50, red);
    EXPECT_PEL(shot, 71, 50, white);

    // The pel drawn at (13, 7) is the pel a click there reports.
    Feed("click " + std::to_string(DesktopX(13)) + " " + std::to_string(DesktopY(7)) + "\n");
    std::vector<XEvent> presses = log.Of(ButtonPress, top);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].xbutton.x, 13);
    EXPECT_EQ(presses[0].xbutton.y, 7);
}

TEST_F(DrawingTest, ThinLinesGoThroughTheirEndPels)
{
    XSetForeground(D(), gc, blue.pixel);
    XDrawLine(D(), W(), gc, 5, 20, 30, 20);
    XDrawLine(D(), W(), gc, 40, 10, 40, 30);
    XDrawLine(D(), W(), gc, 50, 10, 60, 20);
    // Relative points: (100, 10), then 5 right and 5 down.
    XPoint relative[2] = {{100, 10}, {5, 5}};
    XDrawLines(D(), W(), gc, relative, 2, CoordModePrevious);
    // No points draw nothing.
    XDrawLines(D(), W(), gc, nullptr, 0, CoordModeOrigin);
    Picture shot = Shot();
    EXPECT_PEL(shot, 5, 20, blue);
    EXPECT_PEL(shot, 29, 20, blue);
    EXPECT_PEL(shot, 17, 19, white);
    EXPECT_PEL(shot, 17, 21, white);
    EXPECT_PEL(shot, 4, 20, white);
    EXPECT_PEL(shot, 40, 10, blue);
    EXPECT_PEL(shot, 40, 29, blue);
    EXPECT_PEL(shot, 39, 20, white);
    EXPECT_PEL(shot, 50, 10, blue);
    EXPECT_PEL(shot, 55, 15, blue);
    EXPECT_PEL(shot, 55, 14, white);
    EXPECT_PEL(shot, 100, 10, blue);
    EXPECT_PEL(shot, 103, 13, blue);
    EXPECT_PEL(shot, 105, 15, blue);
    EXPECT_PEL(shot, 103, 12, white);
}

TEST_F(DrawingTest, WideLinesWithCapsJoinsAndDashes)
{
    XSetForeground(D(), gc, black.pixel);
    // Width 5 centred on row 20: rows 18 to 22.
    XSetLineAttributes(D(), gc, 5, LineSolid, CapButt, JoinMiter);
    XDrawLine(D(), W(), gc, 10, 20, 40, 20);
    // Projecting caps reach half the width beyond the ends, round ones too
    // on the axis, but not in the corners.
    XSetLineAttributes(D(), gc, 6, LineSolid, CapProjecting, JoinMiter);
    XDrawLine(D(), W(), gc, 60, 20, 80, 20);
    XSetLineAttributes(D(), gc, 6, LineSolid, CapRound, JoinMiter);
    XDrawLine(D(), W(), gc, 100, 20, 120, 20);
    // A right-angled corner: mitre fills the outer corner, bevel cuts it.
    XPoint corner1[3] = {{10, 60}, {40, 60}, {40, 90}};
    XSetLineAttributes(D(), gc, 8, LineSolid, CapButt, JoinMiter);
    XDrawLines(D(), W(), gc, corner1, 3, CoordModeOrigin);
    XPoint corner2[3] = {{70, 60}, {100, 60}, {100, 90}};
    XSetLineAttributes(D(), gc, 8, LineSolid, CapButt, JoinBevel);
    XDrawLines(D(), W(), gc, corner2, 3, CoordModeOrigin);
    // On-off dashes: runs of ink and gaps along a thin line.
    XSetLineAttributes(D(), gc, 0, LineOnOffDash, CapButt, JoinMiter);
    XDrawLine(D(), W(), gc, 10, 120, 60, 120);
    Picture shot = Shot();
    EXPECT_PEL(shot, 25, 18, black);
    EXPECT_PEL(shot, 25, 22, black);
    EXPECT_PEL(shot, 25, 17, white);
    EXPECT_PEL(shot, 25, 23, white);
    EXPECT_PEL(shot, 10, 20, black);
    EXPECT_PEL(shot, 9, 20, white);
    EXPECT_PEL(shot, 39, 20, black);
    EXPECT_PEL(shot, 41, 20, white);

    EXPECT_PEL(shot, 58, 20, black);
    EXPECT_PEL(shot, 82, 20, black);
    EXPECT_PEL(shot, 57, 18, black);
    EXPECT_PEL(shot, 98, 20, black);
    EXPECT_PEL(shot, 122, 20, black);
    EXPECT_PEL(shot, 97, 17, white);
    EXPECT_PEL(shot, 123, 23, white);

    EXPECT_PEL(shot, 43, 57, black);
    EXPECT_PEL(shot, 103, 57, white);
    EXPECT_PEL(shot, 101, 59, black);

    int on = 0, off = 0;
    for (int x = 10; x < 60; x++) {
        (At(shot, x, 120) == black.rgb ? on : off)++;
    }
    EXPECT_GT(on, 15);
    EXPECT_GT(off, 15);
    EXPECT_PEL(shot, 10, 120, black);
}

TEST_F(DrawingTest, PolygonsByBothFillRules)
{
    // A five-pointed star drawn in one stroke: its centre is inside by the
    // winding rule and outside by the even-odd rule.
    XPoint star[5] = {{50, 10}, {80, 100}, {5, 45}, {95, 45}, {20, 100}};
    XSetForeground(D(), gc, green.pixel);
    XFillPolygon(D(), W(), gc, star, 5, Complex, CoordModeOrigin);
    for (XPoint &p : star) {
        p.x = static_cast<short>(p.x + 120);
    }
    XSetFillRule(D(), gc, WindingRule);
    XFillPolygon(D(), W(), gc, star, 5, Complex, CoordModeOrigin);
    // A square polygon covers the pels inside its edges.
    XPoint square[4] = {{20, 150}, {30, 150}, {30, 160}, {20, 160}};
    XFillPolygon(D(), W(), gc, square, 4, Convex, CoordModeOrigin);
    Picture shot = Shot();
    EXPECT_PEL(shot, 50, 58, white);
    EXPECT_PEL(shot, 50, 20, green);
    EXPECT_PEL(shot, 170, 58, green);
    EXPECT_PEL(shot, 170, 20, green);
    EXPECT_PEL(shot, 20, 150, green);
    EXPECT_PEL(shot, 29, 159, green);
    EXPECT_PEL(shot, 30, 155, white);
    EXPECT_PEL(shot, 25, 160, white);
    EXPECT_PEL(shot, 19, 155, white);
}

TEST_F(DrawingTest, RectangleOutlines)
{
    XSetForeground(D(), gc, red.pixel);
    XDrawRectangle(D(), W(), gc, 40, 40, 10, 5);
    XSetLineAttributes(D(), gc, 3, LineSolid, CapButt, JoinMiter);
    XDrawRectangle(D(), W(), gc, 100, 40, 20, 20);
    Picture shot = Shot();
    EXPECT_PEL(shot, 40, 40, red);
    EXPECT_PEL(shot, 50, 45, red);
    EXPECT_PEL(shot, 45, 45, red);
    EXPECT_PEL(shot, 45, 42, white);
    EXPECT_PEL(shot, 51, 45, white);
    EXPECT_PEL(shot, 50, 46, white);
    EXPECT_PEL(shot, 99, 39, red);
    EXPECT_PEL(shot, 121, 61, red);
    EXPECT_PEL(shot, 101, 50, red);
    EXPECT_PEL(shot, 102, 50, white);
    EXPECT_PEL(shot, 98, 50, white);
}

TEST_F(DrawingTest, ArcsAndPieSlices)
{
    XSetForeground(D(), gc, blue.pixel);
    // A full circle in the box (10, 10, 20, 20): the pels inside the outline
    // of the same box, which passes through the box's edge pels.
    XFillArc(D(), W(), gc, 10, 10, 20, 20, 0, 360 * 64);
    // A quarter from three o'clock counter-clockwise, and one clockwise.
    XFillArc(D(), W(), gc, 50, 10, 20, 20, 0, 90 * 64);
    XFillArc(D(), W(), gc, 90, 10, 20, 20, 0, -90 * 64);
    XSetArcMode(D(), gc, ArcChord);
    XFillArc(D(), W(), gc, 130, 10, 20, 20, 0, 90 * 64);
    // An outline passes through the box's edge pels: 21 across.
    XDrawArc(D(), W(), gc, 10, 50, 20, 20, 0, 360 * 64);
    // Fill and outline of one box meet without a gap.
    XSetForeground(D(), gc, red.pixel);
    XFillArc(D(), W(), gc, 200, 50, 30, 20, 0, 360 * 64);
    XSetForeground(D(), gc, black.pixel);
    XDrawArc(D(), W(), gc, 200, 50, 30, 20, 0, 360 * 64);
    Picture shot = Shot();
    EXPECT_PEL(shot, 20, 20, blue);
    EXPECT_PEL(shot, 11, 20, blue);
    EXPECT_PEL(shot, 29, 20, blue);
    EXPECT_PEL(shot, 10, 20, white);
    EXPECT_PEL(shot, 30, 20, white);
    EXPECT_PEL(shot, 20, 11, blue);
    EXPECT_PEL(shot, 20, 29, blue);
    EXPECT_PEL(shot, 20, 10, white);
    EXPECT_PEL(shot, 20, 30, white);
    EXPECT_PEL(shot, 12, 12, white);

    EXPECT_PEL(shot, 65, 14, blue);  // upper right
    EXPECT_PEL(shot, 55, 14, white); // upper left
    EXPECT_PEL(shot, 65, 25, white); // lower right
    EXPECT_PEL(shot, 105, 25, blue);
    EXPECT_PEL(shot, 105, 14, white);
    EXPECT_PEL(shot, 95, 25, white);
    // The chord leaves out the triangle at the centre.
    EXPECT_PEL(shot, 142, 18, white);
    EXPECT_PEL(shot, 62, 18, blue);
    EXPECT_PEL(shot, 147, 14, blue);

    EXPECT_PEL(shot, 10, 60, blue);
    EXPECT_PEL(shot, 30, 60, blue);
    EXPECT_PEL(shot, 20, 50, blue);
    EXPECT_PEL(shot, 20, 70, blue);
    EXPECT_PEL(shot, 20, 60, white);
    EXPECT_PEL(shot, 31, 60, white);
    // Between the outline's pels every pel of a row is filled.
    for (int y = 51; y < 70; y++) {
        int left = 231, right = 199;
        for (int x = 200; x <= 230; x++) {
            if (At(shot, x, y) == black.rgb) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        for (int x = left; x <= right; x++) {
            EXPECT_NE(At(shot, x, y), white.rgb) << "gap at " << x << "," << y;
        }
    }
}

TEST_F(DrawingTest, TextSitsOnItsBaselineAndMeasuresAsDrawn)
{
    XFontStruct *font = XLoadQueryFont(D(), "12.Helv");
    ASSERT_NE(font, nullptr);
    XSetFont(D(), gc, font->fid);
    XSetForeground(D(), gc, black.pixel);
    const char *text = "HHHH";
    const int x = 20, baseline = 50;
    XDrawString(D(), W(), gc, x, baseline, text, 4);
    XDrawString(D(), W(), gc, x, baseline + 40, "gggg", 4);
    const int width = XTextWidth(font, text, 4);
    Picture shot = Shot();
    int left = kWidth, right = -1, topRow = kHeight, bottomRow = -1;
    for (int y = 0; y < 70; y++) {
        for (int xx = 0; xx < kWidth; xx++) {
            if (At(shot, xx, y) == black.rgb) {
                left = std::min(left, xx);
                right = std::max(right, xx);
                topRow = std::min(topRow, y);
                bottomRow = std::max(bottomRow, y);
            }
        }
    }
    // The bodies end in the row above the baseline, within the measured
    // width and the font's ascent.
    EXPECT_EQ(bottomRow, baseline - 1);
    EXPECT_GE(topRow, baseline - font->ascent);
    EXPECT_GE(left, x);
    EXPECT_LT(right, x + width);
    EXPECT_GT(right, x + width - width / 4);
    // Descenders start on the baseline.
    bool descender = false;
    for (int xx = x; xx < x + width; xx++) {
        descender = descender || At(shot, xx, baseline + 40) == black.rgb;
    }
    EXPECT_TRUE(descender);
    XFreeFont(D(), font);
}

TEST_F(DrawingTest, OutlineFontsDrawAtTheirSize)
{
    XSetForeground(D(), gc, black.pixel);
    int heights[2], widths[2], measured[2];
    const char *names[2] = {"Helvetica 12 {}", "Helvetica 24 {}"};
    for (int i = 0; i < 2; i++) {
        XFontStruct *font = XLoadQueryFont(D(), names[i]);
        ASSERT_NE(font, nullptr);
        Fill(W(), white, 0, 0, kWidth, kHeight);
        XSetFont(D(), gc, font->fid);
        XDrawString(D(), W(), gc, 10, 100, "HH", 2);
        measured[i] = XTextWidth(font, "HH", 2);
        Picture shot = Shot();
        int topRow = kHeight, left = kWidth, right = 0;
        for (int y = 0; y < kHeight; y++) {
            for (int x = 0; x < kWidth; x++) {
                if (At(shot, x, y) == black.rgb) {
                    topRow = std::min(topRow, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        heights[i] = 100 - topRow;
        widths[i] = right - left + 1;
        EXPECT_LE(right, 10 + measured[i]);
        EXPECT_LE(heights[i], font->ascent);
        XFreeFont(D(), font);
    }
    EXPECT_NEAR(heights[1], 2 * heights[0], 2);
    EXPECT_NEAR(widths[1], 2 * widths[0], 3);
    EXPECT_NEAR(measured[1], 2 * measured[0], 3);
}

TEST_F(DrawingTest, LongTextIsDrawnWhole)
{
    XFontStruct *font = XLoadQueryFont(D(), "8.Helv");
    ASSERT_NE(font, nullptr);
    std::string text(1300, 'l');
    text[1299] = 'M';
    const int width = XTextWidth(font, text.c_str(), 1300);
    Pixmap pixmap = Vek_GetPixmap(D(), W(), width + 10, 20, DefaultDepth(D(), 0));
    ASSERT_NE(pixmap, None);
    Fill(pixmap, white, 0, 0, width + 10, 20);
    XSetFont(D(), gc, font->fid);
    XSetForeground(D(), gc, black.pixel);
    XDrawString(D(), pixmap, gc, 0, 15, text.c_str(), 1300);
    // The last character, past two pieces of 512, is there.
    const int mWidth = XTextWidth(font, "M", 1);
    bool last = false;
    for (int x = width - mWidth; x < width; x++) {
        for (int y = 0; y < 15; y++) {
            last = last || PixmapPel(pixmap, x, y) == black.rgb;
        }
    }
    EXPECT_TRUE(last);
    EXPECT_EQ(PixmapPel(pixmap, width + 2, 10), white.rgb);
    Vek_FreePixmap(D(), pixmap);
    XFreeFont(D(), font);
}

TEST_F(DrawingTest, FunctionsMixWithWhatIsThere)
{
    Fill(W(), red, 0, 0, 100, 100);
    XSetForeground(D(), gc, blue.pixel);
    XSetFunction(D(), gc, GXnoop);
    XFillRectangle(D(), W(), gc, 10, 10, 10, 10);
    XSetFunction(D(), gc, GXinvert);
    XFillRectangle(D(), W(), gc, 30, 10, 10, 10);
    XDrawLine(D(), W(), gc, 50, 10, 60, 10);
    Picture shot = Shot();
    EXPECT_PEL(shot, 15, 15, red);
    EXPECT_EQ(At(shot, 35, 15), ~red.rgb & 0xFFFFFF);
    EXPECT_EQ(At(shot, 55, 10), ~red.rgb & 0xFFFFFF);
    EXPECT_PEL(shot, 55, 11, red);
}

TEST_F(DrawingTest, ClearingAWindowTakesItsBackground)
{
    Ink back = Color(0x336699);
    top->attributes.background_pixel = back.pixel;
    XClearWindow(D(), W());
    Picture shot = Shot();
    EXPECT_PEL(shot, 0, 0, back);
    EXPECT_PEL(shot, kWidth - 1, kHeight - 1, back);
    // The pel left of the window (its frame's border) keeps its colour.
    EXPECT_NE(shot.at(kLeft - 1, kTop), back.rgb);
}

TEST_F(DrawingTest, RequestsCounted)
{
    unsigned long before = D()->request;
    XDrawString(D(), None, gc, 0, 0, "x", 1);
    XDrawArc(D(), None, gc, 0, 0, 5, 5, 0, 64);
    XFillArc(D(), W(), gc, 0, 0, 5, 5, 0, 64);
    EXPECT_EQ(D()->request, before + 3);
    XCopyArea(D(), W(), W(), gc, 0, 0, 5, 5, 10, 10);
    XFillRectangle(D(), None, gc, 0, 0, 5, 5);
    XDrawLine(D(), W(), gc, 0, 0, 5, 5);
    EXPECT_EQ(D()->request, before + 3);
}
