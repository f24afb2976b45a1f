// Regions: the toolkit's Region is a GPI region handle.
//
// Invariant: a region's rectangles are kept flipped against the screen
// height, so that an X rectangle (x, y, width, height) is the PM rectangle
// from (x, cyScreen - y - height) to (x + width, cyScreen - y).  Every call
// here converts with this rule both ways, so rectangles put in come back
// out unchanged; the drawing calls move a region to a drawable's own
// height when they clip with it.
//
// GPI regions belong to no presentation space; the calls name the memory
// presentation space, which lives as long as the process.
#include "vekOS2Int.h"

namespace {

RECTL ToPM(int x, int y, unsigned int width, unsigned int height)
{
    RECTL rect;
    rect.xLeft = x;
    rect.xRight = x + static_cast<LONG>(width);
    rect.yBottom = vekOS2PM.cyScreen - y - static_cast<LONG>(height);
    rect.yTop = vekOS2PM.cyScreen - y;
    return rect;
}

}  // namespace

extern "C" {

// A new, empty region.
Region VekCreateRegion(void)
{
    return VekOS2RegionOf(GpiCreateRegion(vekOS2PM.memoryPS, 0, nullptr));
}

void VekDestroyRegion(Region region)
{
    GpiDestroyRegion(vekOS2PM.memoryPS, VekOS2RegionHandle(region));
}

// The bounding box of the region; an empty region gives a box of size 0 at
// (0, cyScreen).  On a failed query the rectangle is left as it was.
void VekClipBox(Region region, XRectangle *rectPtr)
{
    RECTL box;
    LONG result = GpiQueryRegionBox(vekOS2PM.memoryPS, VekOS2RegionHandle(region), &box);
    vekOS2PM.lastPMResult = static_cast<ULONG>(result);
    if (result == RGN_ERROR) {
        return;
    }
    rectPtr->x = static_cast<short>(box.xLeft);
    rectPtr->y = static_cast<short>(vekOS2PM.cyScreen - box.yTop);
    rectPtr->width = static_cast<unsigned short>(box.xRight - box.xLeft);
    rectPtr->height = static_cast<unsigned short>(box.yTop - box.yBottom);
}

// result := a AND b; result may be either operand.
void VekIntersectRegion(Region sra, Region srb, Region dr_return)
{
    GpiCombineRegion(vekOS2PM.memoryPS, VekOS2RegionHandle(dr_return), VekOS2RegionHandle(sra),
                     VekOS2RegionHandle(srb), CRGN_AND);
}

// destRegion := srcRegion with the rectangle added; destRegion may be
// srcRegion.
void VekUnionRectWithRegion(XRectangle *rectangle, Region srcRegion, Region destRegion)
{
    RECTL rect = ToPM(rectangle->x, rectangle->y, rectangle->width, rectangle->height);
    HRGN added = GpiCreateRegion(vekOS2PM.memoryPS, 1, &rect);
    GpiCombineRegion(vekOS2PM.memoryPS, VekOS2RegionHandle(destRegion),
                     VekOS2RegionHandle(srcRegion), added, CRGN_OR);
    GpiDestroyRegion(vekOS2PM.memoryPS, added);
}

// RectangleIn, RectanglePart or RectangleOut.
int VekRectInRegion(Region region, int x, int y, unsigned int width, unsigned int height)
{
    RECTL rect = ToPM(x, y, width, height);
    switch (GpiRectInRegion(vekOS2PM.memoryPS, VekOS2RegionHandle(region), &rect)) {
    case RRGN_INSIDE:
        return RectangleIn;
    case RRGN_PARTIAL:
        return RectanglePart;
    default:
        return RectangleOut;
    }
}

}  // extern "C"
