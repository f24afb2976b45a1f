// Copying areas between drawables: XCopyArea through the GC function's
// raster operation, and XCopyPlane, which paints a bitmap's set bits in the
// GC's foreground and its clear bits in the background.
//
// A region clip lands on the destination at the clip origin: regions keep
// their rectangles flipped against the screen height (vekOS2Region.cpp),
// so a copy of the region is moved by the difference between the
// destination's height and the screen's; the GC's own region is never
// moved.  A pixmap clip affects XCopyPlane only.
#include "vekOS2Draw.h"

namespace {

// The GC's region as the destination's clip region, for the length of one
// copy.
struct RegionClip {
    HPS hps = NULLHANDLE;
    HRGN region = NULLHANDLE;
    HRGN old = NULLHANDLE;

    RegionClip(HPS target, GC gc, LONG targetHeight)
    {
        if (gc->clip_mask == nullptr || gc->clip_mask->type != VEK_CLIP_REGION) {
            return;
        }
        hps = target;
        region = GpiCreateRegion(target, 0, nullptr);
        GpiCombineRegion(target, region, VekOS2RegionHandle(gc->clip_mask->value.region),
                         NULLHANDLE, CRGN_COPY);
        POINTL offset = {gc->clip_x_origin,
                         targetHeight - vekOS2PM.cyScreen - gc->clip_y_origin};
        GpiOffsetRegion(target, region, &offset);
        GpiSetClipRegion(target, region, &old);
    }
    ~RegionClip()
    {
        if (region != NULLHANDLE) {
            GpiSetClipRegion(hps, old, nullptr);
            GpiDestroyRegion(hps, region);
        }
    }
    RegionClip(const RegionClip &) = delete;
    RegionClip &operator=(const RegionClip &) = delete;
};

// The source and destination of a copy, the destination's presentation
// space shared when both are one drawable.
struct Copy {
    VekOS2Target src, dest;
    bool same = false;
    bool ok = false;

    Copy(Display *display, Drawable from, Drawable to)
    {
        if (from == None || to == None || !VekOS2BeginTarget(display, from, &src)) {
            return;
        }
        same = from == to;
        if (same) {
            dest = src;
        } else if (!VekOS2BeginTarget(display, to, &dest)) {
            VekOS2EndTarget(&src);
            return;
        }
        ok = true;
    }
    ~Copy()
    {
        if (!ok) {
            return;
        }
        if (!same) {
            VekOS2EndTarget(&dest);
        }
        VekOS2EndTarget(&src);
    }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    // The three points of a blit from (srcX, srcY) to (destX, destY).
    void Points(POINTL points[3], int srcX, int srcY, unsigned width, unsigned height, int destX,
                int destY) const
    {
        const LONG w = static_cast<LONG>(width), h = static_cast<LONG>(height);
        points[0] = {destX, dest.height - destY - h};
        points[1] = {destX + w, dest.height - destY};
        points[2] = {srcX, src.height - srcY - h};
    }
};

// Paints the destination in colour where the source's bits are set and
// leaves it elsewhere: the pattern (solid, the colour) where the source is
// set, the destination where it is clear.
void PaintWhereSet(HPS dest, HPS src, POINTL points[3], LONG color)
{
    GpiSetPatternSet(dest, LCID_DEFAULT);
    GpiSetColor(dest, color);
    GpiSetPattern(dest, PATSYM_SOLID);
    GpiBitBlt(dest, src, 3, points, 0xE2, BBO_IGNORE);
}

// XCopyPlane through a clip mask other than the source: in a 1-bit scratch
// the source's bits under the mask, then the clear bits under the mask.
void CopyPlaneMasked(Display *display, Copy &copy, GC gc, POINTL points[3])
{
    const LONG width = points[1].x - points[0].x, height = points[1].y - points[0].y;
    VekOS2Scratch scratch;
    VekOS2Target mask;
    if (!VekOS2BeginTarget(display, gc->clip_mask->value.pixmap, &mask)) {
        return;
    }
    if (VekOS2OpenScratch(&scratch, width, height, 1)) {
        // The copied area's destination position less the clip origin, on
        // the mask, flipped against the mask's own height.
        const LONG maskX = points[0].x - gc->clip_x_origin;
        const LONG maskY = mask.height - (copy.dest.height - points[1].y - gc->clip_y_origin) - height;
        POINTL fromSource[3] = {{0, 0}, {width, height}, points[2]};
        POINTL fromMask[3] = {{0, 0}, {width, height}, {maskX, maskY}};
        POINTL toDest[3] = {points[0], points[1], {0, 0}};
        GpiBitBlt(scratch.hps, copy.src.hps, 3, fromSource, ROP_SRCCOPY, BBO_IGNORE);
        GpiBitBlt(scratch.hps, mask.hps, 3, fromMask, ROP_SRCAND, BBO_IGNORE);
        PaintWhereSet(copy.dest.hps, scratch.hps, toDest, static_cast<LONG>(gc->foreground));
        GpiBitBlt(scratch.hps, copy.src.hps, 3, fromSource, ROP_NOTSRCCOPY, BBO_IGNORE);
        GpiBitBlt(scratch.hps, mask.hps, 3, fromMask, ROP_SRCAND, BBO_IGNORE);
        PaintWhereSet(copy.dest.hps, scratch.hps, toDest, static_cast<LONG>(gc->background));
        VekOS2CloseScratch(&scratch);
    }
    VekOS2EndTarget(&mask);
}

}  // namespace

extern "C" {

// Copies an area with the raster operation of the GC's function, clipped
// to the GC's region if it has one.
void XCopyArea(Display *display, Drawable src, Drawable dest, GC gc, int srcX, int srcY,
               unsigned int width, unsigned int height, int destX, int destY)
{
    Copy copy(display, src, dest);
    if (!copy.ok) {
        return;
    }
    POINTL points[3];
    copy.Points(points, srcX, srcY, width, height, destX, destY);
    RegionClip clip(copy.dest.hps, gc, copy.dest.height);
    GpiBitBlt(copy.dest.hps, copy.src.hps, 3, points, VekOS2Rop(gc->function), BBO_IGNORE);
}

// Copies a depth-1 area: set bits in the foreground, clear bits in the
// background; with the source as clip mask only the set bits, with another
// clip mask only where the mask is set.
void XCopyPlane(Display *display, Drawable src, Drawable dest, GC gc, int srcX, int srcY,
                unsigned int width, unsigned int height, int destX, int destY,
                unsigned long plane)
{
    display->request++;
    if (plane != 1) {
        panic("Unexpected plane specified for XCopyPlane");
    }
    Copy copy(display, src, dest);
    if (!copy.ok) {
        return;
    }
    POINTL points[3];
    copy.Points(points, srcX, srcY, width, height, destX, destY);
    HPS hps = copy.dest.hps;
    const VekClipMask *clip = gc->clip_mask;
    if (clip == nullptr || clip->type == VEK_CLIP_REGION) {
        RegionClip region(hps, gc, copy.dest.height);
        // A bitmap copied alone onto colour takes the image background
        // colour for its set bits and the image colour for its clear ones.
        GpiSetColor(hps, static_cast<LONG>(gc->background));
        GpiSetBackColor(hps, static_cast<LONG>(gc->foreground));
        GpiSetMix(hps, FM_OVERPAINT);
        GpiBitBlt(hps, copy.src.hps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
    } else if (clip->value.pixmap == src) {
        PaintWhereSet(hps, copy.src.hps, points, static_cast<LONG>(gc->foreground));
    } else {
        CopyPlaneMasked(display, copy, gc, points);
    }
}

}  // extern "C"
