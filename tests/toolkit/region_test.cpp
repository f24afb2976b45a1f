// Regions: rectangles round-trip through the screen-flipped storage, and
// the set operations and queries answer in X coordinates.
#include "vekTest.h"

namespace {

// Builds regions from X rectangles with the Vek region calls and reads them back as bounding boxes
// or as answers to containment queries. X counts y downwards from the top of the screen while the
// stored PM rectangles count upwards, so the round trips show that both directions of the flip
// agree. Results are also written over an operand, to show that source and destination may be the
// same region.
XRectangle Rect(short x, short y, unsigned short width, unsigned short height)
{
    return XRectangle{x, y, width, height};
}

void ExpectBox(Region region, const XRectangle &want)
{
    // The box starts with values no test expects, so a field that VekClipBox left alone would fail
    // the comparison.
    XRectangle box = {-1, -1, 99, 99};
    VekClipBox(region, &box);
    EXPECT_EQ(box.x, want.x);
    EXPECT_EQ(box.y, want.y);
    EXPECT_EQ(box.width, want.width);
    EXPECT_EQ(box.height, want.height);
}

}  // namespace

using RegionTest = VekTest;

TEST_F(RegionTest, RectanglesRoundTrip)
{
    Region region = VekCreateRegion();
    // An empty region answers a box without size whose y is the screen height, which is what a PM
    // top of 0 flips to.
    ExpectBox(region, Rect(0, short(vekOS2PM.cyScreen), 0, 0));

    XRectangle rect = Rect(10, 20, 30, 40);
    VekUnionRectWithRegion(&rect, region, region);
    ExpectBox(region, rect);
    // The stored rectangle is the PM one flipped against the screen height.
    RECTL pm;
    GpiQueryRegionBox(vekOS2PM.memoryPS, VekOS2RegionHandle(region), &pm);
    EXPECT_EQ(pm.xLeft, 10);
    EXPECT_EQ(pm.yTop, vekOS2PM.cyScreen - 20);
    EXPECT_EQ(pm.yBottom, vekOS2PM.cyScreen - 60);

    rect = Rect(-5, 100, 10, 1);
    Region other = VekCreateRegion();
    VekUnionRectWithRegion(&rect, region, other);
    // The box spans both rectangles: x from -5 to 40 gives width 45, and y from 20 to 101 gives
    // height 81. The source region must keep its own box, as the next check shows.
    ExpectBox(other, Rect(-5, 20, 45, 81));
    ExpectBox(region, Rect(10, 20, 30, 40));
    VekDestroyRegion(other);
    VekDestroyRegion(region);
}

TEST_F(RegionTest, RectInRegionAndIntersection)
{
    Region a = VekCreateRegion();
    Region b = VekCreateRegion();
    XRectangle ra = Rect(0, 0, 100, 50);
    XRectangle rb = Rect(50, 25, 100, 100);
    VekUnionRectWithRegion(&ra, a, a);
    VekUnionRectWithRegion(&rb, b, b);

    // Right and bottom edges are exclusive: the region covers x 0 to 99 and y 0 to 49, so a
    // rectangle that starts at x 100 or y 50 only touches it and is out.
    struct Case {
        int x, y;
        unsigned width, height;
        int want;
    } cases[] = {
        {10, 10, 20, 20, RectangleIn},
        {90, 40, 20, 20, RectanglePart},  // half inside
        {0, 49, 1, 1, RectangleIn},       // the last row belongs to it
        {0, 50, 10, 10, RectangleOut},    // the row below does not
        {100, 0, 5, 5, RectangleOut},
        {-10, -10, 5, 5, RectangleOut},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VekRectInRegion(a, c.x, c.y, c.width, c.height), c.want)
            << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }

    Region both = VekCreateRegion();
    VekIntersectRegion(a, b, both);
    // The overlap runs from x 50 to 100 and from y 25 to 50.
    ExpectBox(both, Rect(50, 25, 50, 25));
    // The result may be an operand.
    VekIntersectRegion(a, b, a);
    ExpectBox(a, Rect(50, 25, 50, 25));
    XRectangle far = Rect(500, 500, 10, 10);
    Region lone = VekCreateRegion();
    VekUnionRectWithRegion(&far, lone, lone);
    // The two regions share no pixel, so the result is empty and answers the same box as a new
    // region.
    VekIntersectRegion(a, lone, a);
    ExpectBox(a, Rect(0, short(vekOS2PM.cyScreen), 0, 0));
    VekDestroyRegion(lone);
    VekDestroyRegion(both);
    VekDestroyRegion(a);
    VekDestroyRegion(b);
}
