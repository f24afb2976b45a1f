// Drawing through a stipple.
//
// A stippled shape is drawn in a scratch bitmap that holds a copy of the
// target's area, and copied back through the stipple: the stipple is the
// target's pattern (bitmap pattern set 254), and the raster operation 0xCA
// takes the scratch where the pattern is set and keeps the target
// elsewhere.  Since outside the shape the scratch equals the target, the
// target changes only inside the shape where the stipple is set, and there
// it takes exactly what the shape drew: the foreground, through the GC's
// function.  Opaque stipples draw the shape a second time in the
// background and copy it back with 0xAC, which takes the scratch where the
// pattern is clear.
#include "vekOS2Draw.h"

namespace {

constexpr LONG kStippleSet = 254;
constexpr LONG kPatternWhereSet = 0xCA;   // pattern ? source : destination
constexpr LONG kPatternWhereClear = 0xAC; // pattern ? destination : source

// A stipple installed as a target's pattern, with what it replaced.
struct StippleUse {
    HPS target;
    VekOS2Drawable *stipple;
    LONG oldSet;
    POINTL oldRef;
};

// Makes the stipple pixmap the target's pattern with its origin at the
// PM point (x, y) of the target.  The stipple's bitmap leaves its own
// presentation space meanwhile: a bitmap tagged as a pattern cannot be
// selected anywhere.
void SetStipple(StippleUse *use, HPS target, Pixmap stipple, LONG x, LONG y)
{
    VekOS2Drawable *d = VekOS2DrawableOf(stipple);
    if (d->kind != VEK_OS2_PIXMAP) {
        panic("unexpected drawable type in stipple");
    }
    use->target = target;
    use->stipple = d;
    GpiQueryPatternRefPoint(target, &use->oldRef);
    use->oldSet = GpiQueryPatternSet(target);
    POINTL ref = {x, y};
    GpiSetPatternRefPoint(target, &ref);
    GpiSetBitmap(d->hps, NULLHANDLE);
    GpiSetBitmapId(target, d->handle, kStippleSet);
    GpiSetPatternSet(target, kStippleSet);
}

void ResetStipple(StippleUse *use)
{
    GpiSetPatternSet(use->target, use->oldSet);
    GpiSetPatternRefPoint(use->target, &use->oldRef);
    GpiDeleteSetId(use->target, kStippleSet);
    GpiSetBitmap(use->stipple->hps, use->stipple->handle);
}

// One pass: the scratch gets the target's box, the shape is drawn on it in
// colour, and the box goes back through the pattern with rop.
void Pass(VekOS2Target *target, VekOS2Scratch *scratch, const RECTL &box,
          VekOS2ShapeProc *shape, void *data, LONG color, LONG rop)
{
    const LONG width = box.xRight - box.xLeft, height = box.yTop - box.yBottom;
    POINTL in[3] = {{0, 0}, {width, height}, {box.xLeft, box.yBottom}};
    GpiBitBlt(scratch->hps, target->hps, 3, in, ROP_SRCCOPY, BBO_IGNORE);
    shape(scratch->hps, POINTL{box.xLeft, box.yBottom}, color, data);
    POINTL out[3] = {{box.xLeft, box.yBottom}, {box.xRight, box.yTop}, {0, 0}};
    GpiBitBlt(target->hps, scratch->hps, 3, out, rop, BBO_IGNORE);
}

}  // namespace

extern "C" {

BOOL VekOS2Stippled(GC gc)
{
    return (gc->fill_style == FillStippled || gc->fill_style == FillOpaqueStippled) &&
           gc->stipple != None;
}

void VekOS2DrawShape(VekOS2Target *target, GC gc, const RECTL *box, VekOS2ShapeProc *shape,
                     void *data)
{
    if (!VekOS2Stippled(gc)) {
        shape(target->hps, POINTL{0, 0}, static_cast<LONG>(gc->foreground), data);
        return;
    }
    RECTL area = *box;
    VekOS2Scratch scratch;
    if (!VekOS2ClipBox(target, &area) ||
        !VekOS2OpenScratch(&scratch, area.xRight - area.xLeft, area.yTop - area.yBottom,
                           target->depth)) {
        return;
    }
    // The scratch draws the target's pixels: the same colormap, without
    // realising it anywhere.
    if (VekOS2PaletteMode() && target->depth != 1) {
        auto *cmap = reinterpret_cast<VekOS2Colormap *>(target->colormap);
        GpiSelectPalette(scratch.hps, cmap != nullptr ? cmap->palette : NULLHANDLE);
    } else {
        GpiCreateLogColorTable(scratch.hps, 0, LCOLF_RGB, 0, 0, nullptr);
    }
    StippleUse use;
    SetStipple(&use, target->hps, gc->stipple, gc->ts_x_origin, target->height - gc->ts_y_origin);
    Pass(target, &scratch, area, shape, data, static_cast<LONG>(gc->foreground),
         kPatternWhereSet);
    if (gc->fill_style == FillOpaqueStippled) {
        Pass(target, &scratch, area, shape, data, static_cast<LONG>(gc->background),
             kPatternWhereClear);
    }
    ResetStipple(&use);
    GpiSelectPalette(scratch.hps, NULLHANDLE);
    VekOS2CloseScratch(&scratch);
}

}  // extern "C"
