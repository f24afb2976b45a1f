// Children keep their X places when their PM parent changes height: PM
// keeps a child's distance from the parent's bottom edge, X its distance
// from the top edge, so the port moves the children after every change of
// a parent's height.
#include "vekOS2Int.h"

extern "C" {

// Moves the PM windows of window's children (top-levels aside) to their X
// positions in a parent height pels high.
void VekOS2PlaceChildren(VekWindow *window, LONG height)
{
    for (VekWindow *child = window->firstChild; child != nullptr; child = child->nextSibling) {
        VekOS2Drawable *drawable = VekOS2DrawableOf(child->windowId);
        if ((child->flags & VEK_WIN_TOP_LEVEL) || drawable == nullptr ||
            drawable->handle == NULLHANDLE) {
            continue;
        }
        const XWindowChanges &g = child->windowChanges;
        WinSetWindowPos(drawable->handle, HWND_TOP, g.x, height - g.y - g.height, g.width,
                        g.height, SWP_MOVE);
    }
}

}  // extern "C"
