// Region handles: combining modes, boxes, rectangle tests and clip regions.
#include "fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(RegionHandles, CombineModesBoxesAndRectangleTests)
{
    MemoryPS m(4, 4);
    RECTL a{0, 0, 10, 10}, b{5, 5, 15, 15};
    // A count of 0 with no rectangles makes an empty region, which serves as the destination of
    // the combinations.
    HRGN ra = GpiCreateRegion(m.ps, 1, &a), rb = GpiCreateRegion(m.ps, 1, &b), rd = GpiCreateRegion(m.ps, 0, nullptr);
    ASSERT_TRUE(ra && rb && rd);
    RECTL box;
    EXPECT_EQ(GpiQueryRegionBox(m.ps, rd, &box), RGN_NULL);
    EXPECT_EQ(box.xLeft + box.yBottom + box.xRight + box.yTop, 0);
    // The squares share {5, 5, 10, 10}. DIFF cuts that corner out of ra and leaves an L, so the
    // result is complex although its box is still that of ra. COPY takes ra and ignores rb.
    struct Case {
        LONG mode;
        LONG result;
        RECTL box;
    } cases[] = {
        {CRGN_AND, RGN_RECT, {5, 5, 10, 10}},   {CRGN_OR, RGN_COMPLEX, {0, 0, 15, 15}},
        {CRGN_XOR, RGN_COMPLEX, {0, 0, 15, 15}}, {CRGN_DIFF, RGN_COMPLEX, {0, 0, 10, 10}},
        {CRGN_COPY, RGN_RECT, {0, 0, 10, 10}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GpiCombineRegion(m.ps, rd, ra, rb, c.mode), c.result) << c.mode;
        GpiQueryRegionBox(m.ps, rd, &box);
        EXPECT_EQ(box.xLeft, c.box.xLeft) << c.mode;
        EXPECT_EQ(box.yTop, c.box.yTop) << c.mode;
    }
    EXPECT_EQ(GpiCombineRegion(m.ps, rd, ra, rb, 3), RGN_ERROR);
    // The destination may be an operand.
    EXPECT_EQ(GpiCombineRegion(m.ps, ra, ra, rb, CRGN_OR), RGN_COMPLEX);
    // From here on ra is the union of both squares, while rb is still the plain one. The second
    // value of half is partial because in rows 0 to 3 the union ends at x = 10, inside 8 to 12.
    RECTL half{8, 8, 12, 12}, out{20, 20, 30, 30}, in{1, 1, 4, 4};
    EXPECT_EQ(GpiRectInRegion(m.ps, ra, &in), RRGN_INSIDE);
    EXPECT_EQ(GpiRectInRegion(m.ps, rb, &half), RRGN_INSIDE);
    half = {8, 0, 12, 4};
    EXPECT_EQ(GpiRectInRegion(m.ps, ra, &half), RRGN_PARTIAL);
    EXPECT_EQ(GpiRectInRegion(m.ps, ra, &out), RRGN_OUTSIDE);
    POINTL by{-5, 100};
    EXPECT_TRUE(GpiOffsetRegion(m.ps, rb, &by));
    GpiQueryRegionBox(m.ps, rb, &box);
    EXPECT_EQ(box.xLeft, 0);
    EXPECT_EQ(box.yBottom, 105);
    // Regions outlive the PS that made them and work on any other.
    MemoryPS other(4, 4);
    EXPECT_EQ(GpiQueryRegionBox(other.ps, ra, &box), RGN_COMPLEX);
    // The first call ends the handle, so destroying or querying it again must report an error.
    EXPECT_TRUE(GpiDestroyRegion(m.ps, ra));
    EXPECT_FALSE(GpiDestroyRegion(m.ps, ra));
    EXPECT_EQ(GpiQueryRegionBox(m.ps, ra, &box), RGN_ERROR);
    GpiDestroyRegion(m.ps, rb);
    GpiDestroyRegion(m.ps, rd);
}

TEST(RegionHandles, ClipRegionSelectionOffsetAndRelease)
{
    MemoryPS m(20, 20);
    RECTL r{0, 0, 5, 5};
    HRGN rgn = GpiCreateRegion(m.ps, 1, &r);
    // 99 is a marker: the call has to overwrite it with 0, as no clip region was selected before.
    HRGN old = 99;
    EXPECT_EQ(GpiSetClipRegion(m.ps, rgn, &old), RGN_RECT);
    EXPECT_EQ(old, 0u);
    EXPECT_FALSE(GpiDestroyRegion(m.ps, rgn)); // selected
    MemoryPS other(4, 4);
    EXPECT_EQ(GpiSetClipRegion(other.ps, rgn, nullptr), RGN_ERROR); // one PS at a time
    // The clip region moves to {10, 10, 15, 15}, so a box drawn over the whole bitmap leaves just
    // 25 pels of colour 0.
    POINTL by{10, 10};
    EXPECT_EQ(GpiOffsetClipRegion(m.ps, &by), RGN_RECT);
    GpiSetColor(m.ps, 0);
    POINTL a{0, 0}, b{19, 19};
    GpiMove(m.ps, &a);
    GpiBox(m.ps, DRO_FILL, &b, 0, 0);
    EXPECT_EQ(m.count(0, 0, 0, 20, 20), 25);
    EXPECT_EQ(m.pel(10, 10), 0);
    // Handle 0 deselects the region and hands back the old one. This has to come before the
    // destroy, which fails while the region is selected.
    EXPECT_EQ(GpiSetClipRegion(m.ps, 0, &old), RGN_RECT);
    EXPECT_EQ(old, rgn);
    EXPECT_TRUE(GpiDestroyRegion(m.ps, rgn));
}

} // namespace
