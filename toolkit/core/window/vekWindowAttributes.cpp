// Window attributes, visual and class.  Values go into the record; a window
// that exists is changed at once, one that does not keeps them pending (a
// pixel and a pixmap of the same kind exclude each other).
#include "vekOS2Int.h"

extern "C" {

// Copies the attributes named by valueMask.
void Vek_ChangeWindowAttributes(VekWindow *window, unsigned long valueMask,
                                XSetWindowAttributes *attsPtr)
{
    XSetWindowAttributes *atts = &window->attributes;
    if (valueMask & CWBackPixmap) {
        atts->background_pixmap = attsPtr->background_pixmap;
    }
    if (valueMask & CWBackPixel) {
        atts->background_pixel = attsPtr->background_pixel;
    }
    if (valueMask & CWBorderPixmap) {
        atts->border_pixmap = attsPtr->border_pixmap;
    }
    if (valueMask & CWBorderPixel) {
        atts->border_pixel = attsPtr->border_pixel;
    }
    if (valueMask & CWBitGravity) {
        atts->bit_gravity = attsPtr->bit_gravity;
    }
    if (valueMask & CWWinGravity) {
        atts->win_gravity = attsPtr->win_gravity;
    }
    if (valueMask & CWBackingStore) {
        atts->backing_store = attsPtr->backing_store;
    }
    if (valueMask & CWBackingPlanes) {
        atts->backing_planes = attsPtr->backing_planes;
    }
    if (valueMask & CWBackingPixel) {
        atts->backing_pixel = attsPtr->backing_pixel;
    }
    if (valueMask & CWOverrideRedirect) {
        atts->override_redirect = attsPtr->override_redirect;
    }
    if (valueMask & CWSaveUnder) {
        atts->save_under = attsPtr->save_under;
    }
    if (valueMask & CWEventMask) {
        atts->event_mask = attsPtr->event_mask;
    }
    if (valueMask & CWDontPropagate) {
        atts->do_not_propagate_mask = attsPtr->do_not_propagate_mask;
    }
    if (valueMask & CWColormap) {
        atts->colormap = attsPtr->colormap;
    }
    if (valueMask & CWCursor) {
        atts->cursor = attsPtr->cursor;
    }
    if (window->windowId != None) {
        XChangeWindowAttributes(window->display, window->windowId, valueMask, atts);
    } else {
        window->pendingAttributes |= static_cast<unsigned int>(valueMask);
    }
}

void Vek_SetWindowBackground(VekWindow *window, unsigned long pixel)
{
    window->attributes.background_pixel = pixel;
    if (window->windowId != None) {
        XSetWindowBackground(window->display, window->windowId, pixel);
    } else {
        window->pendingAttributes = (window->pendingAttributes & ~CWBackPixmap) | CWBackPixel;
    }
}

void Vek_SetWindowBackgroundPixmap(VekWindow *window, Pixmap pixmap)
{
    window->attributes.background_pixmap = pixmap;
    if (window->windowId != None) {
        XSetWindowBackgroundPixmap(window->display, window->windowId, pixmap);
    } else {
        window->pendingAttributes = (window->pendingAttributes & ~CWBackPixel) | CWBackPixmap;
    }
}

void Vek_SetWindowBorder(VekWindow *window, unsigned long pixel)
{
    window->attributes.border_pixel = pixel;
    if (window->windowId != None) {
        XSetWindowBorder(window->display, window->windowId, pixel);
    } else {
        window->pendingAttributes = (window->pendingAttributes & ~CWBorderPixmap) | CWBorderPixel;
    }
}

void Vek_SetWindowBorderPixmap(VekWindow *window, Pixmap pixmap)
{
    window->attributes.border_pixmap = pixmap;
    if (window->windowId != None) {
        XSetWindowBorderPixmap(window->display, window->windowId, pixmap);
    } else {
        window->pendingAttributes = (window->pendingAttributes & ~CWBorderPixel) | CWBorderPixmap;
    }
}

// Sets the window's cursor; the pointer shows it when it is in the window.
void Vek_DefineCursor(VekWindow *window, Cursor cursor)
{
    window->attributes.cursor = cursor;
    if (window->windowId == None) {
        window->pendingAttributes |= CWCursor;
    } else {
        XDefineCursor(window->display, window->windowId, cursor);
    }
}

void Vek_UndefineCursor(VekWindow *window)
{
    Vek_DefineCursor(window, None);
}

// Sets the window's colormap; a window that exists and is not a top-level
// joins its top-level's colormap windows.
void Vek_SetWindowColormap(VekWindow *window, Colormap colormap)
{
    window->attributes.colormap = colormap;
    if (window->windowId != None) {
        XSetWindowColormap(window->display, window->windowId, colormap);
        if (!(window->flags & VEK_WIN_TOP_LEVEL)) {
            VekWmAddToColormapWindows(window);
            window->flags |= VEK_WIN_COLORMAP_WINDOW;
        }
    } else {
        window->pendingAttributes |= CWColormap;
    }
}

// Gives a window that does not exist yet another visual, depth and
// colormap: 1 when applied, 0 (nothing changed) once it exists.
int Vek_SetWindowVisual(VekWindow *window, Visual *visual, int depth, Colormap colormap)
{
    if (window->windowId != None) {
        return 0;
    }
    window->visual = visual;
    window->depth = depth;
    window->attributes.colormap = colormap;
    if (!(window->pendingAttributes & CWBorderPixmap)) {
        window->pendingAttributes |= CWBorderPixel;
    }
    return 1;
}

// Sets the window's class, which the option database matches; the window
// manager is told of a top-level's.
void Vek_SetClass(VekWindow *window, const char *className)
{
    window->classUid = Vek_GetUid(className);
    if (window->flags & VEK_WIN_TOP_LEVEL) {
        VekWmSetClass(window);
    }
    VekOptionClassChanged(window);
}

}  // extern "C"
