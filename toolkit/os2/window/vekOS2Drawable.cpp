// Drawables: the record behind every Window and Pixmap id, the table from
// PM window handles back to drawables, and the height and width of a
// drawable on which every conversion between X coordinates (y downwards
// from the top) and PM coordinates (y upwards from the bottom) rests.
//
// A window drawable is freed in exactly one place: at the WM_DESTROY of its
// PM window when XDestroyWindow has already detached it, or in
// XDestroyWindow when its PM window is already gone (handle 0).
#include "vekOS2Int.h"

namespace {

// The decorations of a top-level's frame: what a frame drawable's size
// has beyond its client's.
void FrameDecorations(const VekOS2Drawable *drawable, LONG *width, LONG *height)
{
    *width = 0;
    *height = 0;
    const VekWmInfo *wmInfo = drawable->window != nullptr ? drawable->window->wmInfo : nullptr;
    if (wmInfo == nullptr) {
        return;
    }
    ULONG flags = wmInfo->frameFlags;
    if (flags & FCF_SIZEBORDER) {
        *width = 2 * vekOS2PM.cxSizeBorder;
        *height = 2 * vekOS2PM.cySizeBorder;
    } else if (flags & FCF_DLGBORDER) {
        *width = 2 * vekOS2PM.cxDlgFrame;
        *height = 2 * vekOS2PM.cyDlgFrame;
    } else if (flags & FCF_BORDER) {
        *width = 2 * vekOS2PM.cxBorder;
        *height = 2 * vekOS2PM.cyBorder;
    }
    if (flags & FCF_TITLEBAR) {
        *height += vekOS2PM.cyTitleBar;
    }
}

// The size of a drawable: a pixmap's bitmap, a window's PM size, or a
// frame's PM size less its decorations (the size of its client).  A
// top-level not yet in a frame is its own size: it has no decorations.
SIZEL DrawableSize(VekOS2Drawable *drawable)
{
    SIZEL size = {0, 0};
    if (drawable->kind == VEK_OS2_PIXMAP) {
        GpiQueryBitmapDimension(drawable->handle, &size);
        return size;
    }
    if (drawable->handle == HWND_DESKTOP) {
        size.cx = vekOS2PM.cxScreen;
        size.cy = vekOS2PM.cyScreen;
        return size;
    }
    SWP pos;
    if (drawable->handle == NULLHANDLE || !WinQueryWindowPos(drawable->handle, &pos)) {
        return size;
    }
    size.cx = pos.cx;
    size.cy = pos.cy;
    if (drawable->kind == VEK_OS2_FRAME) {
        LONG decoWidth, decoHeight;
        FrameDecorations(drawable, &decoWidth, &decoHeight);
        size.cx -= decoWidth;
        size.cy -= decoHeight;
    }
    return size;
}

}  // namespace

extern "C" {

LONG VekOS2WindowHeight(VekOS2Drawable *drawable)
{
    return DrawableSize(drawable).cy;
}

LONG VekOS2WindowWidth(VekOS2Drawable *drawable)
{
    return DrawableSize(drawable).cx;
}

// The drawable of a PM window handle, or NULL.
VekOS2Drawable *VekOS2GetDrawableFromHandle(HWND hwnd)
{
    Kel_HashEntry *entry =
        Kel_FindHashEntry(&VekOS2HandleTable, reinterpret_cast<const char *>(uintptr_t(hwnd)));
    return entry != nullptr ? static_cast<VekOS2Drawable *>(Kel_GetHashValue(entry)) : nullptr;
}

// WM_DESTROY of a toolkit window or frame: forgets the handle.  A detached
// drawable is freed; one whose toolkit window still lives loses its handle,
// so that no later call uses the destroyed PM window.
void VekOS2WindowDestroyed(HWND hwnd)
{
    Kel_HashEntry *entry =
        Kel_FindHashEntry(&VekOS2HandleTable, reinterpret_cast<const char *>(uintptr_t(hwnd)));
    if (entry != nullptr) {
        Kel_DeleteHashEntry(entry);
    }
    auto *drawable = static_cast<VekOS2Drawable *>(WinQueryWindowPtr(hwnd, 0));
    if (drawable == nullptr) {
        return;
    }
    WinSetWindowPtr(hwnd, 0, nullptr);
    if (drawable->window == nullptr) {
        Kel_Free(drawable);
    } else {
        drawable->handle = NULLHANDLE;
    }
}

// Resource ids need no freeing on this platform.
void Vek_FreeXId(Display *display, XID xid)
{
}

}  // extern "C"
