// Graphics contexts: plain records of the XGCValues fields that the drawing
// calls read.  Nothing is sent anywhere, so no GC call counts a request.
//
// A GC's clip is a VekClipMask it owns (a pixmap or a region, both owned by
// the caller), allocated on the first clip and reused until the clip is
// taken away.
#include "vekOS2Int.h"

namespace {

// The fields of XGCValues with their mask bits, so that creating and
// changing a GC copy the same set.  The clip mask is handled apart.
void CopyValues(GC gc, unsigned long mask, const XGCValues *values)
{
    if (mask & GCFunction) gc->function = values->function;
    if (mask & GCPlaneMask) gc->plane_mask = values->plane_mask;
    if (mask & GCForeground) gc->foreground = values->foreground;
    if (mask & GCBackground) gc->background = values->background;
    if (mask & GCLineWidth) gc->line_width = values->line_width;
    if (mask & GCLineStyle) gc->line_style = values->line_style;
    if (mask & GCCapStyle) gc->cap_style = values->cap_style;
    if (mask & GCJoinStyle) gc->join_style = values->join_style;
    if (mask & GCFillStyle) gc->fill_style = values->fill_style;
    if (mask & GCFillRule) gc->fill_rule = values->fill_rule;
    if (mask & GCArcMode) gc->arc_mode = values->arc_mode;
    if (mask & GCTile) gc->tile = values->tile;
    if (mask & GCStipple) gc->stipple = values->stipple;
    if (mask & GCTileStipXOrigin) gc->ts_x_origin = values->ts_x_origin;
    if (mask & GCTileStipYOrigin) gc->ts_y_origin = values->ts_y_origin;
    if (mask & GCFont) gc->font = values->font;
    if (mask & GCSubwindowMode) gc->subwindow_mode = values->subwindow_mode;
    if (mask & GCGraphicsExposures) gc->graphics_exposures = values->graphics_exposures;
    if (mask & GCClipXOrigin) gc->clip_x_origin = values->clip_x_origin;
    if (mask & GCClipYOrigin) gc->clip_y_origin = values->clip_y_origin;
    if (mask & GCDashOffset) gc->dash_offset = values->dash_offset;
    if (mask & GCDashList) gc->dashes = values->dashes;
}

// Makes the GC's clip a pixmap or a region, reusing its clip record.
void SetClip(GC gc, int type, Pixmap pixmap, Region region)
{
    if (gc->clip_mask == nullptr) {
        gc->clip_mask = static_cast<VekClipMask *>(Kel_Alloc(sizeof(VekClipMask)));
    }
    gc->clip_mask->type = type;
    if (type == VEK_CLIP_PIXMAP) {
        gc->clip_mask->value.pixmap = pixmap;
    } else {
        gc->clip_mask->value.region = region;
    }
}

void ClearClip(GC gc)
{
    Kel_Free(gc->clip_mask);
    gc->clip_mask = nullptr;
}

}  // namespace

extern "C" {

// A new GC: the fields the mask names from values, the others at the port's
// defaults.  The fill rule defaults to EvenOddRule as in Xlib: fills honour
// it, and this keeps the alternate filling for callers that never set it.
// The drawable is not used.
GC XCreateGC(Display *display, Drawable drawable, unsigned long valueMask, XGCValues *values)
{
    auto *gc = static_cast<GC>(Kel_Alloc(sizeof(VekGCRecord)));
    *gc = VekGCRecord{};
    gc->function = GXcopy;
    gc->plane_mask = ~0UL;
    gc->foreground = 0;
    gc->background = 0xFFFFFF;
    gc->cap_style = CapNotLast;
    gc->join_style = JoinMiter;
    gc->fill_style = FillSolid;
    gc->fill_rule = EvenOddRule;
    gc->arc_mode = ArcPieSlice;
    gc->subwindow_mode = ClipByChildren;
    gc->graphics_exposures = True;
    gc->dashes = 4;
    if (values != nullptr) {
        CopyValues(gc, valueMask, values);
        if ((valueMask & GCClipMask) && values->clip_mask != None) {
            SetClip(gc, VEK_CLIP_PIXMAP, values->clip_mask, nullptr);
        }
    }
    return gc;
}

// Copies the fields the mask names; the clip mask as XSetClipMask does.
void XChangeGC(Display *display, GC gc, unsigned long valueMask, XGCValues *values)
{
    CopyValues(gc, valueMask, values);
    if (valueMask & GCClipMask) {
        XSetClipMask(display, gc, values->clip_mask);
    }
}

// Frees the GC and its clip record; NULL does nothing.
void XFreeGC(Display *display, GC gc)
{
    if (gc == nullptr) {
        return;
    }
    ClearClip(gc);
    Kel_Free(gc);
}

void XSetForeground(Display *display, GC gc, unsigned long foreground)
{
    gc->foreground = foreground;
}

void XSetBackground(Display *display, GC gc, unsigned long background)
{
    gc->background = background;
}

void XSetFunction(Display *display, GC gc, int function)
{
    gc->function = function;
}

void XSetFillRule(Display *display, GC gc, int fillRule)
{
    gc->fill_rule = fillRule;
}

void XSetFillStyle(Display *display, GC gc, int fillStyle)
{
    gc->fill_style = fillStyle;
}

void XSetFont(Display *display, GC gc, Font font)
{
    gc->font = font;
}

void XSetArcMode(Display *display, GC gc, int arcMode)
{
    gc->arc_mode = arcMode;
}

void XSetStipple(Display *display, GC gc, Pixmap stipple)
{
    gc->stipple = stipple;
}

void XSetTSOrigin(Display *display, GC gc, int tsXOrigin, int tsYOrigin)
{
    gc->ts_x_origin = tsXOrigin;
    gc->ts_y_origin = tsYOrigin;
}

void XSetClipOrigin(Display *display, GC gc, int clipXOrigin, int clipYOrigin)
{
    gc->clip_x_origin = clipXOrigin;
    gc->clip_y_origin = clipYOrigin;
}

void XSetLineAttributes(Display *display, GC gc, unsigned int lineWidth, int lineStyle,
                        int capStyle, int joinStyle)
{
    gc->line_width = static_cast<int>(lineWidth);
    gc->line_style = lineStyle;
    gc->cap_style = capStyle;
    gc->join_style = joinStyle;
}

// A pixmap clip, or (None) no clip at all, whatever the clip was.
void XSetClipMask(Display *display, GC gc, Pixmap pixmap)
{
    if (pixmap == None) {
        ClearClip(gc);
    } else {
        SetClip(gc, VEK_CLIP_PIXMAP, pixmap, nullptr);
    }
}

// A region clip (placed at the clip origin), or (NULL) no clip at all.
void VekSetRegion(Display *display, GC gc, Region region)
{
    if (region == nullptr) {
        ClearClip(gc);
    } else {
        SetClip(gc, VEK_CLIP_REGION, None, region);
    }
}

}  // extern "C"
