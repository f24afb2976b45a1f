// Pixmaps: PM bitmaps selected into a memory presentation space of their
// own, so that every drawing call draws into them as into a window.  The
// record owns the bitmap, the presentation space and the device context.
#include "vekOS2Draw.h"

namespace {

// Everything made for a pixmap, released in reverse order; each handle only
// when it exists.
void Release(VekOS2Drawable *pixmap)
{
    if (pixmap->hps != NULLHANDLE) {
        GpiSetBitmap(pixmap->hps, NULLHANDLE);
        GpiDestroyPS(pixmap->hps);
    }
    if (pixmap->handle != NULLHANDLE) {
        GpiDeleteBitmap(pixmap->handle);
    }
    if (pixmap->hdc != NULLHANDLE) {
        DevCloseDC(pixmap->hdc);
    }
    Kel_Free(pixmap);
}

}  // namespace

extern "C" {

// A new pixmap of the size and depth for the drawable's screen, with the
// colormap and owner window of the drawable; None when PM cannot make it.
// Its contents are undefined until drawn.
Pixmap Vek_GetPixmap(Display *display, Drawable drawable, int width, int height, int depth)
{
    display->request++;
    auto *pixmap = static_cast<VekOS2Drawable *>(Kel_Alloc(sizeof(VekOS2Drawable)));
    *pixmap = VekOS2Drawable{};
    pixmap->kind = VEK_OS2_PIXMAP;
    pixmap->depth = depth;
    VekOS2Drawable *from = VekOS2DrawableOf(drawable);
    if (from != nullptr && from->kind == VEK_OS2_PIXMAP) {
        pixmap->colormap = from->colormap;
        pixmap->hwnd = from->hwnd;
    } else {
        pixmap->hwnd = from != nullptr ? from->handle : HWND_DESKTOP;
        pixmap->colormap = from != nullptr && from->window != nullptr
                               ? from->window->attributes.colormap
                               : DefaultColormap(display, DefaultScreen(display));
    }
    if (width <= 0 || height <= 0) {
        Release(pixmap);
        return None;
    }
    PSZ data[5] = {nullptr, const_cast<PSZ>("DISPLAY"), nullptr, nullptr, nullptr};
    pixmap->hdc = DevOpenDC(vekOS2PM.anchorBlock, OD_MEMORY, "*", 5, data, NULLHANDLE);
    if (pixmap->hdc == HDC_ERROR) {
        pixmap->hdc = NULLHANDLE;
    }
    SIZEL page = {width, height};
    if (pixmap->hdc != NULLHANDLE) {
        pixmap->hps = GpiCreatePS(vekOS2PM.anchorBlock, pixmap->hdc, &page,
                                  PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    }
    if (pixmap->hps != NULLHANDLE) {
        BITMAPINFOHEADER2 header = {};
        header.cbFix = 16;
        header.cx = static_cast<ULONG>(width);
        header.cy = static_cast<ULONG>(height);
        header.cPlanes = 1;
        header.cBitCount = static_cast<USHORT>(depth);
        pixmap->handle = GpiCreateBitmap(pixmap->hps, &header, 0, nullptr, nullptr);
    }
    if (pixmap->handle == NULLHANDLE || GpiSetBitmap(pixmap->hps, pixmap->handle) == HBM_ERROR) {
        Release(pixmap);
        return None;
    }
    SIZEL size = {width, height};
    GpiSetBitmapDimension(pixmap->handle, &size);
    return VekOS2IdOf(pixmap);
}

// Frees a pixmap with its bitmap, presentation space and device context;
// None does nothing.
void Vek_FreePixmap(Display *display, Pixmap pixmap)
{
    display->request++;
    if (pixmap != None) {
        Release(VekOS2DrawableOf(pixmap));
    }
}

// The colormap by which the pixmap's pixels are to be read.
void VekSetPixmapColormap(Pixmap pixmap, Colormap colormap)
{
    VekOS2DrawableOf(pixmap)->colormap = colormap;
}

}  // extern "C"
