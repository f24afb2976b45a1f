// Colormap windows: the windows of a top-level whose colormaps matter when
// its palettes are realised.  Windows made with a colormap of their own
// are added automatically (the top-level itself staying last), unless "wm
// colormapwindows" set the list.
#include "vekOS2Wm.h"

namespace {

// The nearest top-level of window (itself included), or NULL.
VekWindow *TopLevelOf(VekWindow *window)
{
    while (window != nullptr && !(window->flags & VEK_WIN_TOP_LEVEL)) {
        window = window->parent;
    }
    return window;
}

bool Viewable(const VekWindow *window)
{
    return (window->flags & VEK_WIN_MAPPED) != 0;
}

// Redraws window when it uses colormap, then its mapped descendants within
// the top-level.
void InvalidateTree(VekWindow *window, Colormap colormap)
{
    if (window->attributes.colormap == colormap) {
        VekOS2Drawable *drawable = VekOS2DrawableOf(window->windowId);
        if (drawable != nullptr && drawable->handle != NULLHANDLE) {
            WinInvalidateRect(drawable->handle, nullptr, FALSE);
        }
    }
    for (VekWindow *child = window->firstChild; child != nullptr; child = child->nextSibling) {
        if (Viewable(child) && !(child->flags & VEK_WIN_TOP_LEVEL)) {
            InvalidateTree(child, colormap);
        }
    }
}

}  // namespace

// Redraws every mapped window of every top-level's colormap windows (the
// top-level itself when it has none) that uses colormap.
void VekOS2WmInvalidateColormapWindows(Colormap colormap)
{
    for (VekWmInfo *wmPtr = vekOS2WmList; wmPtr != nullptr; wmPtr = wmPtr->next) {
        if (wmPtr->colormapWindowCount == 0) {
            if (Viewable(wmPtr->window)) {
                InvalidateTree(wmPtr->window, colormap);
            }
            continue;
        }
        for (int i = 0; i < wmPtr->colormapWindowCount; i++) {
            VekWindow *window = wmPtr->colormapWindows[i];
            if (window->attributes.colormap == colormap && Viewable(window)) {
                InvalidateTree(window, colormap);
            }
        }
    }
}

// Frees a top-level's list of colormap windows.
void VekOS2WmFreeColormapWindows(VekWmInfo *wmPtr)
{
    if (wmPtr->colormapWindows != nullptr) {
        Kel_Free(wmPtr->colormapWindows);
    }
    wmPtr->colormapWindows = nullptr;
    wmPtr->colormapWindowCount = 0;
}

extern "C" {

// A window was made with a colormap other than its parent's: it joins its
// top-level's colormap windows, in front of the top-level itself.
void VekWmAddToColormapWindows(VekWindow *window)
{
    if (window->windowId == None) {
        return;
    }
    VekWindow *top = TopLevelOf(window);
    if (top == nullptr || top->wmInfo == nullptr) {
        return;
    }
    VekWmInfo *wmPtr = top->wmInfo;
    if (wmPtr->flags & VEK_WM_COLORMAPS_SET) {
        return;
    }
    for (int i = 0; i < wmPtr->colormapWindowCount; i++) {
        if (wmPtr->colormapWindows[i] == window) {
            return;
        }
    }
    int count = wmPtr->colormapWindowCount;
    auto **list = static_cast<VekWindow **>(
        Kel_Alloc((count == 0 ? 2 : count + 1) * sizeof(VekWindow *)));
    for (int i = 0; i + 1 < count; i++) {
        list[i] = wmPtr->colormapWindows[i];
    }
    if (count == 0) {
        list[0] = window;
        list[1] = top;
        count = 2;
    } else {
        list[count - 1] = window;
        list[count] = top;
        count++;
    }
    VekOS2WmFreeColormapWindows(wmPtr);
    wmPtr->colormapWindows = list;
    wmPtr->colormapWindowCount = count;
    if (wmPtr->frame != nullptr && wmPtr->frame->handle != NULLHANDLE) {
        VekOS2WmInstallColormaps(wmPtr->frame->handle);
    }
}

// Takes a dying window out of the colormap windows of every top-level
// ("wm colormapwindows" may list it in any top-level's list), keeping their
// order.
void VekWmRemoveFromColormapWindows(VekWindow *window)
{
    for (VekWmInfo *wmPtr = vekOS2WmList; wmPtr != nullptr; wmPtr = wmPtr->next) {
        int kept = 0;
        for (int i = 0; i < wmPtr->colormapWindowCount; i++) {
            if (wmPtr->colormapWindows[i] != window) {
                wmPtr->colormapWindows[kept++] = wmPtr->colormapWindows[i];
            }
        }
        wmPtr->colormapWindowCount = kept;
    }
}

}  // extern "C"
