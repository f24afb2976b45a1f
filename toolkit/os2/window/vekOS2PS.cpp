// Presentation spaces of drawables and scratch presentation spaces.
//
// A window's presentation space is fetched from PM and released for each
// drawing call; a pixmap keeps its memory presentation space for its life.
// Either way the drawable's colormap is selected for the call: its palette
// in palette mode, RGB mode otherwise.
#include "vekOS2Draw.h"

namespace {

// The colormap a drawable's pixels belong to.
Colormap ColormapOf(Display *display, const VekOS2Drawable *drawable)
{
    if (drawable->kind == VEK_OS2_PIXMAP) {
        return drawable->colormap;
    }
    if (drawable->window != nullptr) {
        return drawable->window->attributes.colormap;
    }
    return DefaultColormap(display, DefaultScreen(display));
}

}  // namespace

extern "C" {

// The presentation space of a drawable with its colormap selected; oldPalPtr
// gets what VekOS2ReleaseDrawablePS must put back.  The pixels of a depth-1
// pixmap are bits, not colours of a colormap: its presentation space stays
// in RGB mode, where 0 is clear and 1 set.
HPS VekOS2GetDrawablePS(Display *display, Drawable drawable, HPAL *oldPalPtr)
{
    VekOS2Drawable *d = VekOS2DrawableOf(drawable);
    HPS hps;
    HWND owner;
    if (d->kind == VEK_OS2_PIXMAP) {
        hps = d->hps;
        owner = d->hwnd;
        if (d->depth == 1) {
            GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
            *oldPalPtr = GpiQueryPalette(hps);
            return hps;
        }
    } else {
        hps = WinGetPS(d->handle);
        owner = d->handle;
    }
    *oldPalPtr = VekOS2SelectPalette(hps, owner, ColormapOf(display, d));
    return hps;
}

// Puts the palette back and releases a window's presentation space.
void VekOS2ReleaseDrawablePS(Drawable drawable, HPS hps, HPAL oldPal)
{
    VekOS2Drawable *d = VekOS2DrawableOf(drawable);
    HWND owner = d->kind == VEK_OS2_PIXMAP ? d->hwnd : d->handle;
    if (VekOS2PaletteMode()) {
        GpiSelectPalette(hps, oldPal);
        ULONG changed;
        WinRealizePalette(owner, hps, &changed);
    }
    if (d->kind != VEK_OS2_PIXMAP) {
        WinReleasePS(hps);
    }
}

BOOL VekOS2BeginTarget(Display *display, Drawable drawable, VekOS2Target *target)
{
    VekOS2Drawable *d = VekOS2DrawableOf(drawable);
    if (d == nullptr || (d->kind != VEK_OS2_PIXMAP && d->handle == NULLHANDLE)) {
        return FALSE;
    }
    target->id = drawable;
    target->drawable = d;
    target->width = VekOS2WindowWidth(d);
    target->height = VekOS2WindowHeight(d);
    target->depth = d->kind == VEK_OS2_PIXMAP ? d->depth : DefaultDepth(display, 0);
    target->colormap = ColormapOf(display, d);
    target->hps = VekOS2GetDrawablePS(display, drawable, &target->oldPalette);
    return target->hps != NULLHANDLE;
}

void VekOS2EndTarget(VekOS2Target *target)
{
    VekOS2ReleaseDrawablePS(target->id, target->hps, target->oldPalette);
}

LONG VekOS2StrokeRoom(GC gc)
{
    return gc->line_width < 0xFFFF ? gc->line_width : 0xFFFF;
}

LONG VekOS2LineFlip(const VekOS2Target *target, GC gc)
{
    return gc->line_width >= 2 && gc->line_width % 2 == 0 ? target->height : target->height - 1;
}

BOOL VekOS2ClipBox(const VekOS2Target *target, RECTL *box)
{
    box->xLeft = box->xLeft > 0 ? box->xLeft : 0;
    box->yBottom = box->yBottom > 0 ? box->yBottom : 0;
    box->xRight = box->xRight < target->width ? box->xRight : target->width;
    box->yTop = box->yTop < target->height ? box->yTop : target->height;
    return box->xLeft < box->xRight && box->yBottom < box->yTop;
}

BOOL VekOS2OpenScratch(VekOS2Scratch *scratch, LONG width, LONG height, int bitCount)
{
    *scratch = VekOS2Scratch{};
    PSZ data[5] = {nullptr, const_cast<PSZ>("DISPLAY"), nullptr, nullptr, nullptr};
    scratch->hdc = DevOpenDC(vekOS2PM.anchorBlock, OD_MEMORY, "*", 5, data, NULLHANDLE);
    if (scratch->hdc == NULLHANDLE || scratch->hdc == HDC_ERROR) {
        *scratch = VekOS2Scratch{};
        return FALSE;
    }
    SIZEL page = {0, 0};
    scratch->hps = GpiCreatePS(vekOS2PM.anchorBlock, scratch->hdc, &page, PU_PELS | GPIA_ASSOC);
    BITMAPINFOHEADER2 header = {};
    header.cbFix = 16;
    header.cx = static_cast<ULONG>(width);
    header.cy = static_cast<ULONG>(height);
    header.cPlanes = 1;
    header.cBitCount = static_cast<USHORT>(bitCount);
    if (scratch->hps != NULLHANDLE) {
        scratch->bitmap = GpiCreateBitmap(scratch->hps, &header, 0, nullptr, nullptr);
    }
    if (scratch->bitmap == NULLHANDLE ||
        GpiSetBitmap(scratch->hps, scratch->bitmap) == HBM_ERROR) {
        VekOS2CloseScratch(scratch);
        return FALSE;
    }
    return TRUE;
}

void VekOS2CloseScratch(VekOS2Scratch *scratch)
{
    if (scratch->hps != NULLHANDLE) {
        GpiSetBitmap(scratch->hps, NULLHANDLE);
        GpiDestroyPS(scratch->hps);
    }
    if (scratch->bitmap != NULLHANDLE) {
        GpiDeleteBitmap(scratch->bitmap);
    }
    if (scratch->hdc != NULLHANDLE) {
        DevCloseDC(scratch->hdc);
    }
    *scratch = VekOS2Scratch{};
}

}  // extern "C"
