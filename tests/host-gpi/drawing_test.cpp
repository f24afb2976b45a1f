// Lines, line types, boxes, arcs, areas, paths, polygons, mixes and patterns
// drawn into memory bitmaps.
#include "fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr LONG kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000;

TEST(Lines, IncludeBothEndsAndLeaveCurrentPositionAtTheEnd)
{
    MemoryPS m(40, 40);
    GpiSetColor(m.ps, kRed);
    m.move(10, 10);
    m.line(20, 10);
    EXPECT_EQ(m.count(kRed, 0, 0, 40, 40), 11);
    EXPECT_EQ(m.pel(10, 10), kRed);
    EXPECT_EQ(m.pel(20, 10), kRed);
    POINTL pos;
    GpiQueryCurrentPosition(m.ps, &pos);
    EXPECT_EQ(pos.x, 20);
    m.line(25, 15); // a diagonal continues from there
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(m.pel(20 + k, 10 + k), kRed) << k;
    m.clear(kWhite);
    m.move(5, 30);
    m.line(8, 21); // steep: one pel per row
    EXPECT_EQ(m.count(kRed, 0, 0, 40, 40), 10);
}

TEST(Lines, PolylineJointsAreDrawnOnceUnderXor)
{
    MemoryPS m(20, 20, 24, kBlack);
    GpiSetMix(m.ps, FM_XOR);
    GpiSetColor(m.ps, kWhite);
    POINTL pts[] = {{10, 2}, {10, 10}, {2, 10}};
    m.move(2, 2);
    GpiPolyLine(m.ps, 3, pts);
    EXPECT_EQ(m.pel(10, 2), kWhite);
    EXPECT_EQ(m.pel(10, 10), kWhite);
    EXPECT_EQ(m.count(kWhite, 0, 0, 20, 20), 9 + 8 + 8);
    // Drawing it again restores every pel.
    m.move(2, 2);
    GpiPolyLine(m.ps, 3, pts);
    EXPECT_EQ(m.count(kBlack, 0, 0, 20, 20), 400);
}

TEST(Lines, LineTypesDashAcrossSegmentsAndRestartAtMove)
{
    MemoryPS m(64, 8);
    GpiSetColor(m.ps, kBlack);
    GpiSetLineType(m.ps, LINETYPE_SHORTDASH);
    m.move(0, 1);
    m.line(5, 1);
    m.line(31, 1); // the pattern goes on from the sixth pel
    std::string got;
    for (int x = 0; x < 16; ++x)
        got += m.pel(x, 1) == kBlack ? '#' : '.';
    EXPECT_EQ(got, "####....####....");
    m.move(2, 3);
    m.line(9, 3);
    EXPECT_EQ(m.pel(2, 3), kBlack); // restarted: on at once
    EXPECT_EQ(m.pel(6, 3), kWhite);
    GpiSetLineType(m.ps, LINETYPE_INVISIBLE);
    m.move(0, 6);
    m.line(63, 6);
    EXPECT_EQ(m.count(kBlack, 0, 6, 64, 7), 0);
    EXPECT_EQ(GpiQueryLineType(m.ps), LINETYPE_INVISIBLE);
    EXPECT_FALSE(GpiSetLineType(m.ps, 42));
}

TEST(Lines, VeryLongLinesAreClippedCheaply)
{
    MemoryPS m(10, 10);
    GpiSetColor(m.ps, kBlack);
    m.move(-2000000000, 5);
    m.line(2000000000, 5);
    EXPECT_EQ(m.count(kBlack, 0, 0, 10, 10), 10);
}

TEST(Boxes, OutlineCoversCornersInclusiveAndFillMatchesIt)
{
    MemoryPS m(40, 40);
    GpiSetColor(m.ps, kBlack);
    m.move(5, 5);
    POINTL c{15, 10};
    GpiBox(m.ps, DRO_OUTLINE, &c, 0, 0);
    EXPECT_EQ(m.count(kBlack, 0, 0, 40, 40), 2 * 11 + 2 * 4);
    EXPECT_EQ(m.pel(15, 10), kBlack);
    EXPECT_EQ(m.pel(10, 7), kWhite);
    POINTL pos;
    GpiQueryCurrentPosition(m.ps, &pos);
    EXPECT_EQ(pos.x, 5); // unchanged
    m.clear(kWhite);
    GpiBox(m.ps, DRO_FILL, &c, 0, 0);
    EXPECT_EQ(m.count(kBlack, 0, 0, 40, 40), 11 * 6);
    // Rounded corners leave the corner pels.
    m.clear(kWhite);
    m.move(0, 0);
    POINTL big{30, 30};
    GpiBox(m.ps, DRO_OUTLINEFILL, &big, 12, 12);
    EXPECT_EQ(m.pel(0, 0), kWhite);
    EXPECT_EQ(m.pel(30, 30), kWhite);
    EXPECT_EQ(m.pel(15, 0), kBlack);
    EXPECT_EQ(m.pel(0, 15), kBlack);
    EXPECT_EQ(m.pel(15, 15), kBlack);
}

TEST(Arcs, PartialArcDrawsLineToStartAndEndsAtArcEnd)
{
    MemoryPS m(100, 100);
    GpiSetColor(m.ps, kBlack);
    ARCPARAMS ap{20, 20, 0, 0};
    GpiSetArcParams(m.ps, &ap);
    POINTL centre{50, 50};
    m.move(50, 50);
    GpiPartialArc(m.ps, &centre, MAKEFIXED(1, 0), MAKEFIXED(0, 0), MAKEFIXED(90, 0));
    EXPECT_EQ(m.pel(60, 50), kBlack); // the line from the centre
    EXPECT_EQ(m.pel(70, 50), kBlack); // arc start
    EXPECT_EQ(m.pel(64, 64), kBlack); // 45 degrees: 20 * 0.707
    EXPECT_EQ(m.pel(50, 70), kBlack); // arc end
    EXPECT_EQ(m.pel(30, 50), kWhite); // not swept
    EXPECT_EQ(m.pel(50, 30), kWhite);
    POINTL pos;
    GpiQueryCurrentPosition(m.ps, &pos);
    EXPECT_EQ(pos.x, 50);
    EXPECT_EQ(pos.y, 70);
    // A negative Q mirrors the ellipse: the same angles run clockwise.
    m.clear(kWhite);
    ap = {20, -20, 0, 0};
    GpiSetArcParams(m.ps, &ap);
    m.move(70, 50);
    GpiPartialArc(m.ps, &centre, MAKEFIXED(1, 0), 0, MAKEFIXED(90, 0));
    EXPECT_EQ(m.pel(50, 30), kBlack);
    EXPECT_EQ(m.pel(64, 36), kBlack);
    EXPECT_EQ(m.pel(50, 70), kWhite);
}

TEST(Areas, FillRulesAndExclusiveRightTopEdges)
{
    MemoryPS m(60, 60);
    GpiSetColor(m.ps, kBlack);
    // A square from (0,0) to (10,10) fills 100 pels.
    GpiBeginArea(m.ps, BA_NOBOUNDARY);
    m.move(0, 0);
    m.line(10, 0);
    m.line(10, 10);
    m.line(0, 10);
    GpiEndArea(m.ps);
    EXPECT_EQ(m.count(kBlack, 0, 0, 60, 60), 100);
    EXPECT_EQ(m.pel(9, 9), kBlack);
    EXPECT_EQ(m.pel(10, 5), kWhite);

    // Two overlapping squares drawn the same way round.
    auto twoSquares = [&](ULONG rule) {
        m.clear(kWhite);
        GpiBeginArea(m.ps, rule);
        m.move(10, 10);
        m.line(40, 10);
        m.line(40, 40);
        m.line(10, 40);
        m.move(25, 25);
        m.line(55, 25);
        m.line(55, 55);
        m.line(25, 55);
        GpiEndArea(m.ps);
    };
    twoSquares(BA_ALTERNATE);
    EXPECT_EQ(m.pel(30, 30), kWhite); // overlap is outside under alternate
    EXPECT_EQ(m.pel(15, 15), kBlack);
    twoSquares(BA_WINDING);
    EXPECT_EQ(m.pel(30, 30), kBlack);
    EXPECT_EQ(m.pel(50, 50), kBlack);
}

TEST(Areas, PieAndChordFromArcs)
{
    MemoryPS m(100, 100);
    GpiSetColor(m.ps, kBlack);
    ARCPARAMS ap{30, 30, 0, 0};
    GpiSetArcParams(m.ps, &ap);
    POINTL centre{50, 50};
    // Pie slice of the first quadrant.
    m.move(50, 50);
    GpiBeginArea(m.ps, 0);
    GpiPartialArc(m.ps, &centre, MAKEFIXED(1, 0), 0, MAKEFIXED(90, 0));
    m.line(50, 50);
    GpiEndArea(m.ps);
    EXPECT_EQ(m.pel(60, 60), kBlack);
    EXPECT_EQ(m.pel(52, 75), kBlack);
    EXPECT_EQ(m.pel(40, 60), kWhite);
    EXPECT_EQ(m.pel(75, 75), kWhite); // outside the circle
    // Chord: the arc end joins back to its start; the centre stays out.
    m.clear(kWhite);
    m.move(80, 50);
    GpiSetLineType(m.ps, LINETYPE_INVISIBLE);
    GpiPartialArc(m.ps, &centre, MAKEFIXED(1, 0), 0, MAKEFIXED(90, 0));
    GpiSetLineType(m.ps, LINETYPE_SOLID);
    EXPECT_EQ(m.count(kBlack, 0, 0, 100, 100), 0);
    GpiBeginArea(m.ps, 0);
    GpiPartialArc(m.ps, &centre, MAKEFIXED(1, 0), 0, MAKEFIXED(90, 0));
    GpiEndArea(m.ps);
    EXPECT_EQ(m.pel(52, 52), kWhite);
    EXPECT_EQ(m.pel(70, 70), kBlack);
}

TEST(Paths, WideLineEnds)
{
    struct Case {
        LONG end;
        LONG x;
        LONG y;
        bool set;
    } cases[] = {
        {LINEEND_FLAT, 19, 20, false}, {LINEEND_FLAT, 20, 20, true},  {LINEEND_FLAT, 39, 22, true},
        {LINEEND_FLAT, 40, 20, false}, {LINEEND_SQUARE, 17, 20, true}, {LINEEND_SQUARE, 17, 22, true},
        {LINEEND_SQUARE, 16, 20, false}, {LINEEND_ROUND, 18, 20, true}, {LINEEND_ROUND, 17, 22, false},
        {LINEEND_ROUND, 42, 20, true}, {LINEEND_ROUND, 16, 20, false},
    };
    for (const Case &c : cases) {
        MemoryPS m(60, 40);
        GpiSetColor(m.ps, kBlack);
        GpiSetLineWidthGeom(m.ps, 6);
        GpiSetLineEnd(m.ps, c.end);
        m.move(20, 20);
        GpiBeginPath(m.ps, 1);
        m.line(40, 20);
        GpiEndPath(m.ps);
        GpiStrokePath(m.ps, 1, 0);
        EXPECT_EQ(m.pel(c.x, c.y) == kBlack, c.set) << "end " << c.end << " at " << c.x << "," << c.y;
        EXPECT_EQ(m.pel(30, 17), kBlack);
        EXPECT_EQ(m.pel(30, 23), kWhite); // 6 rows: 17..22
    }
}

TEST(Paths, WideLineJoinsAndSinglePaintUnderXor)
{
    struct Case {
        LONG join;
        bool corner; // the outer mitre corner (44,16)
        bool near;   // (43,17), inside the round join
    } cases[] = {{LINEJOIN_MITRE, true, true}, {LINEJOIN_BEVEL, false, false}, {LINEJOIN_ROUND, false, true}};
    for (const Case &c : cases) {
        MemoryPS m(80, 80, 24, kBlack);
        GpiSetMix(m.ps, FM_XOR);
        GpiSetColor(m.ps, kWhite);
        GpiSetLineWidthGeom(m.ps, 10);
        GpiSetLineJoin(m.ps, c.join);
        m.move(10, 20);
        GpiBeginPath(m.ps, 1);
        m.line(40, 20);
        m.line(40, 60);
        GpiEndPath(m.ps);
        GpiStrokePath(m.ps, 1, 0);
        EXPECT_EQ(m.pel(44, 16) == kWhite, c.corner) << c.join;
        EXPECT_EQ(m.pel(43, 17) == kWhite, c.near) << c.join;
        EXPECT_EQ(m.pel(40, 20), kWhite) << c.join; // overlap painted once, not cancelled
        EXPECT_EQ(m.pel(36, 24), kWhite) << c.join;
    }
}

TEST(Paths, ThinStrokesAreOnePelLines)
{
    MemoryPS m(30, 30);
    GpiSetColor(m.ps, kBlack);
    GpiSetLineWidthGeom(m.ps, 1);
    m.move(5, 5);
    GpiBeginPath(m.ps, 1);
    m.line(25, 5);
    GpiEndPath(m.ps);
    EXPECT_EQ(m.count(kBlack, 0, 0, 30, 30), 0); // nothing until stroked
    GpiStrokePath(m.ps, 1, 0);
    EXPECT_EQ(m.count(kBlack, 0, 0, 30, 30), 21);
}

TEST(Polygons, StartAtCurrentPositionAndFollowTheRule)
{
    MemoryPS m(60, 60);
    GpiSetColor(m.ps, kBlack);
    // A five-pointed star: the centre is outside under alternate only.
    POINTL star[] = {{47, 20}, {10, 45}, {50, 45}, {13, 20}};
    auto draw = [&](ULONG rule) {
        m.clear(kWhite);
        m.move(30, 55);
        POLYGON pg{4, star};
        GpiPolygons(m.ps, 1, &pg, rule, 0);
    };
    draw(POLYGON_ALTERNATE);
    EXPECT_EQ(m.pel(30, 35), kWhite);
    EXPECT_EQ(m.pel(30, 50), kBlack);
    draw(POLYGON_WINDING);
    EXPECT_EQ(m.pel(30, 35), kBlack);
}

TEST(Mixes, AllSixteenCombineSourceAndDestination)
{
    const uint32_t s = 0xF0CC0F, d = 0xAA55FF;
    struct Case {
        LONG mix;
        uint32_t want;
    } cases[] = {
        {FM_OR, s | d},           {FM_OVERPAINT, s},          {FM_XOR, s ^ d},
        {FM_LEAVEALONE, d},       {FM_AND, s & d},            {FM_SUBTRACT, ~s & d},
        {FM_MASKSRCNOT, s & ~d},  {FM_ZERO, 0},               {FM_NOTMERGESRC, ~(s | d)},
        {FM_NOTXORSRC, ~(s ^ d)}, {FM_INVERT, ~d},            {FM_MERGESRCNOT, s | ~d},
        {FM_NOTCOPYSRC, ~s},      {FM_MERGENOTSRC, ~s | d},   {FM_NOTMASKSRC, ~(s & d)},
        {FM_ONE, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        MemoryPS m(4, 4, 24, LONG(d));
        ASSERT_TRUE(GpiSetMix(m.ps, c.mix));
        GpiSetColor(m.ps, LONG(s));
        m.move(1, 1);
        m.line(1, 1);
        EXPECT_EQ(uint32_t(m.pel(1, 1)), c.want & 0xFFFFFF) << "mix " << c.mix;
        EXPECT_EQ(uint32_t(m.pel(2, 2)), d);
    }
    MemoryPS m(4, 4);
    EXPECT_FALSE(GpiSetMix(m.ps, 3));
    EXPECT_FALSE(GpiSetMix(m.ps, 18));
}

TEST(Patterns, SymbolsBackgroundMixAndReferencePoint)
{
    MemoryPS m(16, 16);
    GpiSetColor(m.ps, kBlack);
    GpiSetBackColor(m.ps, kRed);
    GpiSetPattern(m.ps, PATSYM_HORIZ);
    m.move(0, 0);
    POINTL c{15, 15};
    GpiBox(m.ps, DRO_FILL, &c, 0, 0);
    EXPECT_EQ(m.pel(3, 0), kBlack);
    EXPECT_EQ(m.pel(3, 1), kWhite); // background mix "leave alone"
    EXPECT_EQ(m.pel(3, 4), kBlack);
    GpiSetBackMix(m.ps, BM_OVERPAINT);
    POINTL ref{0, 2};
    GpiSetPatternRefPoint(m.ps, &ref);
    GpiBox(m.ps, DRO_FILL, &c, 0, 0);
    EXPECT_EQ(m.pel(3, 2), kBlack);
    EXPECT_EQ(m.pel(3, 0), kRed);
    GpiSetPattern(m.ps, PATSYM_NOSHADE);
    m.clear(kWhite);
    GpiBox(m.ps, DRO_FILL, &c, 0, 0);
    EXPECT_EQ(m.count(kWhite, 0, 0, 16, 16), 256);
}

TEST(Attributes, BundlesSaveAndRestore)
{
    MemoryPS m(4, 4);
    GpiSetColor(m.ps, 0x112233);
    CHARBUNDLE cb{};
    cb.lColor = 0x445566;
    ASSERT_TRUE(GpiSetAttrs(m.ps, PRIM_CHAR, CBB_COLOR, 0, &cb));
    EXPECT_EQ(GpiQueryColor(m.ps), 0x112233); // the line colour stays
    CHARBUNDLE got{};
    ASSERT_EQ(GpiQueryAttrs(m.ps, PRIM_CHAR, CBB_COLOR | CBB_TEXT_ALIGN, &got), GPI_OK);
    EXPECT_EQ(got.lColor, 0x445566);
    LINEBUNDLE lb{};
    lb.lGeomWidth = 7;
    lb.usEnd = LINEEND_ROUND;
    GpiSetAttrs(m.ps, PRIM_LINE, LBB_GEOM_WIDTH | LBB_END, 0, &lb);
    EXPECT_EQ(GpiQueryLineWidthGeom(m.ps), 7);
    EXPECT_EQ(GpiQueryLineEnd(m.ps), LINEEND_ROUND);
    GpiSetAttrs(m.ps, PRIM_LINE, 0, LBB_GEOM_WIDTH, nullptr); // back to the default
    EXPECT_EQ(GpiQueryLineWidthGeom(m.ps), 1);
    EXPECT_TRUE(GpiSetTextAlignment(m.ps, TA_LEFT, TA_BASE));
    LONG h, v;
    GpiQueryTextAlignment(m.ps, &h, &v);
    EXPECT_EQ(h, TA_LEFT);
    EXPECT_EQ(v, TA_BASE);
}

} // namespace

namespace {

// The run of black pels through the first black pel met walking from (x, y)
// by (dx, dy), counted across the walk (along the edge it meets).  A lone
// pel sticking out of a curve's edge gives 1.
int EdgeRun(const MemoryPS &m, LONG x, LONG y, LONG dx, LONG dy)
{
    for (int i = 0; i < 200 && m.pel(x, y) != kBlack; ++i) {
        x += dx;
        y += dy;
    }
    int run = 0;
    for (LONG i = 0; m.pel(x + i * dy, y + i * dx) == kBlack; ++i)
        ++run;
    for (LONG i = 1; m.pel(x - i * dy, y - i * dx) == kBlack; ++i)
        ++run;
    return run;
}

// The edge runs at the top, bottom, left and right extreme points of an
// ellipse centred at (cx, cy), met from reach pels away.
std::vector<int> ExtremeRuns(const MemoryPS &m, LONG cx, LONG cy, LONG reach)
{
    return {EdgeRun(m, cx, cy + reach, 0, -1), EdgeRun(m, cx, cy - reach, 0, 1),
            EdgeRun(m, cx - reach, cy, 1, 0), EdgeRun(m, cx + reach, cy, -1, 0)};
}

} // namespace

TEST(Paths, WideArcsHaveNoLonePelAtTheirExtremePoints)
{
    // An arc's points between its ends lie on one curve: its stroke bends
    // there without mitres, which would reach a hair beyond the curve and,
    // where an extreme point of the outline lies on a pel's edge, paint a
    // lone pel outside it.  Each half ellipse passes one extreme point
    // halfway, where one of its points lies.
    for (LONG width : {2, 4, 6, 8}) {
        for (int side = 0; side < 4; ++side) {
            MemoryPS m(140, 100);
            GpiSetColor(m.ps, kBlack);
            GpiSetLineWidthGeom(m.ps, width);
            GpiSetLineJoin(m.ps, LINEJOIN_MITRE);
            ARCPARAMS ap{100, 60, 0, 0};
            GpiSetArcParams(m.ps, &ap);
            POINTL centre{70, 50};
            m.move(70, 50);
            GpiBeginPath(m.ps, 1);
            // From the right, the top, the left, the bottom.
            GpiPartialArc(m.ps, &centre, MAKEFIXED(0, 0x8000), MAKEFIXED(90 * side, 0), MAKEFIXED(180, 0));
            GpiEndPath(m.ps);
            GpiStrokePath(m.ps, 1, 0);
            // Top, left, bottom, right: ExtremeRuns' order is top, bottom,
            // left, right.
            const int which[] = {0, 2, 1, 3};
            EXPECT_GT(ExtremeRuns(m, 70, 50, 65)[size_t(which[side])], 1)
                << "width " << width << " from " << 90 * side;
        }
    }
}

TEST(Arcs, FullArcIsAClosedCurveAroundTheCurrentPosition)
{
    // Stroked in a path: no ends, so no caps and no seam where it starts,
    // whatever the line end; the current position stays at the centre.
    for (LONG end : {LINEEND_FLAT, LINEEND_SQUARE, LINEEND_ROUND}) {
        for (LONG width : {2, 4, 5, 8}) {
            MemoryPS m(140, 100);
            GpiSetColor(m.ps, kBlack);
            GpiSetLineWidthGeom(m.ps, width);
            GpiSetLineEnd(m.ps, end);
            GpiSetLineJoin(m.ps, LINEJOIN_MITRE);
            ARCPARAMS ap{100, 60, 0, 0};
            GpiSetArcParams(m.ps, &ap);
            m.move(70, 50);
            GpiBeginPath(m.ps, 1);
            EXPECT_EQ(GpiFullArc(m.ps, DRO_OUTLINE, MAKEFIXED(0, 0x8000)), GPI_OK);
            GpiEndPath(m.ps);
            POINTL pos;
            GpiQueryCurrentPosition(m.ps, &pos);
            EXPECT_EQ(pos.x, 70);
            EXPECT_EQ(pos.y, 50);
            GpiStrokePath(m.ps, 1, 0);
            for (int run : ExtremeRuns(m, 70, 50, 65))
                EXPECT_GT(run, 1) << "end " << end << " width " << width;
            EXPECT_EQ(m.pel(70, 50), kWhite);
            EXPECT_EQ(m.pel(119, 50), kBlack); // the band across the seam
        }
    }
    // Outside a bracket it draws at once: an outline of one-pel lines, a
    // fill, or both.
    for (LONG control : {DRO_OUTLINE, DRO_FILL, DRO_OUTLINEFILL}) {
        MemoryPS m(100, 100);
        GpiSetColor(m.ps, kBlack);
        ARCPARAMS ap{30, 20, 0, 0};
        GpiSetArcParams(m.ps, &ap);
        m.move(50, 50);
        EXPECT_EQ(GpiFullArc(m.ps, control, MAKEFIXED(1, 0)), GPI_OK);
        const bool outline = control & DRO_OUTLINE, fill = control & DRO_FILL;
        EXPECT_EQ(m.pel(80, 50) == kBlack, outline) << control; // right and top edges
        EXPECT_EQ(m.pel(50, 70) == kBlack, outline) << control;
        EXPECT_EQ(m.pel(20, 50), kBlack) << control;             // left edge
        EXPECT_EQ(m.pel(50, 50) == kBlack, fill) << control;
        EXPECT_EQ(m.pel(78, 50) == kBlack, fill) << control;
        EXPECT_EQ(m.pel(50, 72), kWhite) << control;
        EXPECT_EQ(m.pel(82, 50), kWhite) << control;
    }
    MemoryPS m(100, 100);
    EXPECT_EQ(GpiFullArc(m.ps, 0, MAKEFIXED(1, 0)), GPI_ERROR);
    EXPECT_EQ(GpiFullArc(m.ps, DRO_OUTLINE, -1), GPI_ERROR);
    // In an area it is a figure of its own, filled with the others.
    GpiSetColor(m.ps, kBlack);
    ARCPARAMS ap{30, 30, 0, 0};
    GpiSetArcParams(m.ps, &ap);
    GpiBeginArea(m.ps, BA_NOBOUNDARY);
    m.move(30, 30);
    GpiFullArc(m.ps, DRO_OUTLINE, MAKEFIXED(1, 0));
    m.move(70, 70);
    GpiFullArc(m.ps, DRO_OUTLINE, MAKEFIXED(1, 0));
    GpiEndArea(m.ps);
    EXPECT_EQ(m.pel(30, 30), kBlack);
    EXPECT_EQ(m.pel(70, 70), kBlack);
    EXPECT_EQ(m.pel(50, 50), kWhite);
}
