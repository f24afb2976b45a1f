// Region arithmetic: the set operations, boxes, point and rectangle tests.
#include "gpi/region.h"

#include <gtest/gtest.h>

#include <random>

using gpi::Rect;
using gpi::Region;

namespace {

// Counts the pels of a region by brute force over a window.
int countPels(const Region &r, int lo = -50, int hi = 150)
{
    // The default window covers -50 to 149 on both axes. Pels outside it are not counted, so a
    // shape has to fit inside for the total to be its area.
    int n = 0;
    for (int y = lo; y < hi; ++y)
        for (int x = lo; x < hi; ++x)
            n += r.contains(x, y);
    return n;
}

TEST(Region, RectangleEdgesAreInclusiveLeftBottomExclusiveRightTop)
{
    Region r(Rect{10, 20, 30, 40});
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(29, 39));
    EXPECT_FALSE(r.contains(30, 20));
    EXPECT_FALSE(r.contains(10, 40));
    EXPECT_FALSE(r.contains(9, 25));
    EXPECT_EQ(countPels(r), 400);
    EXPECT_EQ(r.box(), (Rect{10, 20, 30, 40}));
}

TEST(Region, EmptyRectanglesGiveEmptyRegionWithZeroBox)
{
    // The first rectangle has no width (5 to 5); the second is inverted, with its top 2 below its
    // bottom 10. Both must count as empty, not as an area of negative size.
    EXPECT_TRUE(Region(Rect{5, 5, 5, 10}).empty());
    EXPECT_TRUE(Region(Rect{5, 10, 9, 2}).empty());
    EXPECT_EQ(Region().box(), (Rect{0, 0, 0, 0}));
}

TEST(Region, CombineModesMatchBruteForce)
{
    // The wide rectangle of b bridges the gap between the two of a (x 20 to 70 over 40 to 60), and
    // its low strip sticks out on both sides of a's second one, so the operands' edges interleave.
    Region a = Region::fromRects(std::vector<Rect>{{0, 0, 40, 40}, {60, 10, 80, 90}});
    Region b = Region::fromRects(std::vector<Rect>{{20, 20, 70, 50}, {-10, 70, 100, 75}});
    struct Case {
        Region::Op op;
        bool (*keep)(bool, bool);
    } cases[] = {
        {Region::Op::And, [](bool x, bool y) { return x && y; }},
        {Region::Op::Or, [](bool x, bool y) { return x || y; }},
        {Region::Op::Xor, [](bool x, bool y) { return x != y; }},
        {Region::Op::Diff, [](bool x, bool y) { return x && !y; }},
    };
    for (const Case &c : cases) {
        Region r = Region::combine(a, b, c.op);
        // The operands reach from -10 to 100, so the window leaves a margin in which stray pels
        // would show.
        for (int y = -20; y < 110; ++y)
            for (int x = -20; x < 110; ++x)
                ASSERT_EQ(r.contains(x, y), c.keep(a.contains(x, y), b.contains(x, y)))
                    << "op " << int(c.op) << " at " << x << "," << y;
    }
}

// Whether a region keeps the invariants of its representation: bands
// sorted, apart and not empty, intervals sorted, apart and not touching,
// and no two adjacent bands alike.
bool canonical(const Region &r)
{
    const Region::Band *below = nullptr;
    for (const Region::Band &b : r.bands()) {
        // Intervals are a flat list of left and right edges, so the count must be even. Strictly
        // rising edges rule out both empty and touching intervals: 0,5,5,9 fails, as it should
        // have been merged into 0,9.
        auto xs = r.intervals(b);
        if (b.yTop <= b.yBottom || xs.empty() || xs.size() % 2 != 0)
            return false;
        for (size_t i = 1; i < xs.size(); ++i)
            if (xs[i] <= xs[i - 1])
                return false;
        if (below) {
            auto was = r.intervals(*below);
            // Bands may touch but not overlap. Two that touch must differ in their intervals, or
            // they would have been one taller band; equal bands with a gap between them are
            // allowed.
            if (b.yBottom < below->yTop)
                return false;
            if (b.yBottom == below->yTop && std::equal(xs.begin(), xs.end(), was.begin(), was.end()))
                return false;
        }
        below = &b;
    }
    return true;
}

// Operands of every shape the sweep treats apart: one inside the rows of
// the other, apart in rows, touching, overlapping at an end, equal bands
// meeting where the swept rows end.
TEST(Region, CombineOfRandomShapesMatchesBruteForce)
{
    std::mt19937 random(7);
    // Builds the union of random rectangles, each 1 to 12 pels on a side, with bottoms in y0 to
    // y1. They may overlap one another.
    auto shape = [&](int rects, int y0, int y1) {
        std::vector<Rect> out;
        std::uniform_int_distribution<int> x(0, 40), y(y0, y1), side(1, 12);
        for (int i = 0; i < rects; ++i) {
            int l = x(random), b = y(random);
            out.push_back({l, b, l + side(random), b + side(random)});
        }
        return Region::fromRects(out);
    };
    const Region::Op ops[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
    for (int round = 0; round < 400; ++round) {
        int bigRects = 1 + round % 20, smallRects = 1 + round % 3;
        Region big = shape(bigRects, 0, 60);
        // The big shape lies in rows 0 to 71. Starting at 70 puts the small one at or past its
        // top, -15 puts it at or under its bottom (it ends by row 1), and the other rounds start
        // it among the big one's rows.
        int at = round % 7 == 0 ? 70 : round % 7 == 1 ? -15 : int(random() % 60);
        Region small = shape(smallRects, at, at + 4);
        if (round % 5 == 0) // bands alike where the small one starts and ends
            small = Region::combine(small, Region(Rect{0, at - 3, 50, at + 9}), Region::Op::Or);
        for (Region::Op op : ops)
            for (bool swap : {false, true}) {
                // Diff depends on the order of its operands, and for the other modes the swap
                // changes which operand the sweep meets first.
                const Region &a = swap ? small : big, &b = swap ? big : small;
                Region r = Region::combine(a, b, op);
                // The pel test below cannot see a region that covers the right pels with
                // needlessly split bands, so the form is checked separately.
                ASSERT_TRUE(canonical(r)) << "round " << round << " op " << int(op) << " swap " << swap;
                // The window holds all shapes: rows run from -18 (the slab at -15 - 3) to below 86
                // (70 + 4 + 12), columns from 0 to below 52.
                for (int y = -20; y < 90; ++y)
                    for (int x = -2; x < 56; ++x) {
                        bool inA = a.contains(x, y), inB = b.contains(x, y);
                        bool want = op == Region::Op::And ? inA && inB
                                    : op == Region::Op::Or ? inA || inB
                                    : op == Region::Op::Xor ? inA != inB
                                                           : inA && !inB;
                        ASSERT_EQ(r.contains(x, y), want)
                            << "round " << round << " op " << int(op) << " swap " << swap << " at " << x << "," << y;
                    }
            }
    }
}

TEST(Region, RepresentationIsCanonical)
{
    // Two halves of one rectangle, joined either way, equal the rectangle.
    Region whole(Rect{0, 0, 10, 10});
    // Joining left and right has to merge intervals that touch at x = 5; joining top and bottom
    // has to merge two bands with equal intervals at y = 3.
    Region left(Rect{0, 0, 5, 10}), right(Rect{5, 0, 10, 10});
    Region bottom(Rect{0, 0, 10, 3}), top(Rect{0, 3, 10, 10});
    EXPECT_EQ(Region::combine(left, right, Region::Op::Or), whole);
    EXPECT_EQ(Region::combine(top, bottom, Region::Op::Or), whole);
    EXPECT_EQ(whole.rects().size(), 1u);
    // Subtracting and adding back restores the original.
    Region hole = whole;
    // The hole takes 9 of 100 pels and splits the square into three bands. Filling it must merge
    // them again, since the comparison with whole relies on equal areas having one representation.
    hole -= Region(Rect{3, 3, 6, 6});
    EXPECT_EQ(countPels(hole), 91);
    hole |= Region(Rect{3, 3, 6, 6});
    EXPECT_EQ(hole, whole);
}

TEST(Region, XorWithItselfIsEmptyAndOperandMayBeDestination)
{
    Region a = Region::fromRects(std::vector<Rect>{{0, 0, 10, 10}, {5, 5, 20, 20}});
    Region b = a;
    // The destination is also both operands, so the result must not overwrite bands that are still
    // being read.
    b ^= b;
    EXPECT_TRUE(b.empty());
    a &= a;
    // The squares of 100 and 225 pels share the 5 by 5 corner, which counts once: 300.
    EXPECT_EQ(countPels(a), 100 + 225 - 25);
}

TEST(Region, RectInRegion)
{
    // Rows 0 to 4 span x 0 to 20, rows 5 to 9 just 0 to 10. A query over the seam at x = 10 is
    // therefore inside, but one row more, at y = 5, makes it partial. A query that starts at the
    // exclusive edge 20 is outside, and so is one without width, although its corner (5, 5) is in
    // the region.
    Region r = Region::fromRects(std::vector<Rect>{{0, 0, 10, 10}, {10, 0, 20, 5}});
    EXPECT_EQ(r.rectIn(Rect{2, 2, 8, 8}), Region::Overlap::Inside);
    EXPECT_EQ(r.rectIn(Rect{5, 0, 15, 5}), Region::Overlap::Inside);
    EXPECT_EQ(r.rectIn(Rect{5, 0, 15, 6}), Region::Overlap::Partial);
    EXPECT_EQ(r.rectIn(Rect{20, 0, 30, 5}), Region::Overlap::Outside);
    EXPECT_EQ(r.rectIn(Rect{5, 5, 5, 9}), Region::Overlap::Outside);
}

TEST(Region, OffsetMovesAndSaturates)
{
    Region r(Rect{0, 0, 10, 10});
    r.offset(5, -3);
    EXPECT_EQ(r.box(), (Rect{5, -3, 15, 7}));
    Region far(Rect{0, 0, 10, 10});
    far.offset(INT32_MAX, 0);
    EXPECT_TRUE(far.empty()); // every interval collapsed at the limit
    Region part(Rect{-10, 0, 10, 10});
    // The left edge lands on INT32_MAX - 15. The right edge would be INT32_MAX + 5 and stops at
    // the limit, so the region is cut short and does not wrap round.
    part.offset(INT32_MAX - 5, 0);
    EXPECT_EQ(part.box(), (Rect{INT32_MAX - 15, 0, INT32_MAX, 10}));
}

TEST(Region, BandLookupFindsRows)
{
    // Rows 10 to 19 form a gap with no band. A band's top row is exclusive, so 29 finds the upper
    // band and 30 finds nothing.
    Region r = Region::fromRects(std::vector<Rect>{{0, 0, 10, 10}, {0, 20, 5, 30}});
    EXPECT_NE(r.bandAt(0), nullptr);
    EXPECT_EQ(r.bandAt(10), nullptr);
    ASSERT_NE(r.bandAt(29), nullptr);
    auto xs = r.intervals(*r.bandAt(25));
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[1], 5);
    EXPECT_EQ(r.bandAt(30), nullptr);
    EXPECT_EQ(r.bandAt(-1), nullptr);
}

} // namespace
