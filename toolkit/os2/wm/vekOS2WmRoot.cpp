// Screen (root) coordinates of toolkit windows and the toolkit window at a
// screen point.  Root y runs downwards from the top of the screen; a root
// point (x, y) is the pel in desktop row cyScreen - 1 - y, as in the
// events the port makes.
#include "vekOS2Wm.h"

#include <algorithm>
#include <climits>
#include <cstdint>

extern "C" {

// The screen position of window's top-left corner: positions and borders
// summed up to its top-level, plus the client's place inside the frame.
void Vek_GetRootCoords(VekWindow *window, int *xPtr, int *yPtr)
{
    int x = 0;
    int y = 0;
    VekWindow *w = window;
    for (; w != nullptr; w = w->parent) {
        x += w->windowChanges.x + w->windowChanges.border_width;
        y += w->windowChanges.y + w->windowChanges.border_width;
        if (w->flags & VEK_WIN_TOP_LEVEL) {
            break;
        }
    }
    const VekWmInfo *wmPtr = w != nullptr ? w->wmInfo : nullptr;
    if (wmPtr != nullptr && wmPtr->frame != nullptr) {
        x += wmPtr->xInParent;
        y += wmPtr->yInParent;
        if (wmPtr->frameFlags & FCF_TITLEBAR) {
            y += static_cast<int>(vekOS2PM.cyTitleBar);
        }
    }
    *xPtr = x;
    *yPtr = y;
}

// The window of window's application at a screen point, or NULL.
VekWindow *Vek_CoordsToWindow(int rootX, int rootY, VekWindow *window)
{
    // A row far off the screen is held within the range of a LONG.
    const int64_t row = VekOS2FlipRow(int64_t{vekOS2PM.cyScreen}, rootY);
    POINTL point = {rootX, static_cast<LONG>(std::clamp<int64_t>(row, INT_MIN, INT_MAX))};
    HWND hwnd = WinWindowFromPoint(HWND_DESKTOP, &point, TRUE);
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) {
        return nullptr;
    }
    VekOS2Drawable *drawable = VekOS2GetDrawableFromHandle(hwnd);
    if (drawable == nullptr || drawable->kind != VEK_OS2_WINDOW || drawable->window == nullptr ||
        drawable->window->mainInfo != window->mainInfo) {
        return nullptr;
    }
    return drawable->window;
}

// The virtual root is the whole screen.
void Vek_GetVRootGeometry(VekWindow *window, int *xPtr, int *yPtr, int *widthPtr,
                          int *heightPtr)
{
    *xPtr = 0;
    *yPtr = 0;
    *widthPtr = static_cast<int>(vekOS2PM.cxScreen);
    *heightPtr = static_cast<int>(vekOS2PM.cyScreen);
}

}  // extern "C"
