// Scrolling an area of a window by copying its pels, for the text display.
#include "vekOS2Draw.h"

extern "C" {

// Moves the pels of the window area (x, y, width, height) by (dx, dy) in X
// directions and adds what the move uncovered to damageRgn, in the
// regions' convention (flipped against the screen height, like every
// rectangle put in or read out of a region).  Nothing is invalidated.
// Returns 1 when something was uncovered, else 0.
int VekScrollWindow(VekWindow *window, GC gc, int x, int y, int width, int height, int dx, int dy,
                    Region damageRgn)
{
    VekOS2Drawable *drawable = VekOS2DrawableOf(window->windowId);
    if (drawable == nullptr || drawable->handle == NULLHANDLE) {
        return 0;
    }
    const HWND hwnd = drawable->handle;
    const LONG h = VekOS2WindowHeight(drawable);
    RECTL scroll = {x, h - y - height, x + width, h - y};
    HPS hps = vekOS2PM.memoryPS;
    HRGN uncovered = GpiCreateRegion(hps, 0, nullptr);
    WinShowCursor(hwnd, FALSE);
    LONG result = WinScrollWindow(hwnd, dx, -dy, &scroll, nullptr, uncovered, nullptr, 0);
    WinShowCursor(hwnd, TRUE);
    // From the window's coordinates to the screen-flipped ones: X y is
    // h - PM y in the window and cyScreen - PM y in a region.
    POINTL offset = {0, vekOS2PM.cyScreen - h};
    GpiOffsetRegion(hps, uncovered, &offset);
    HRGN damage = VekOS2RegionHandle(damageRgn);
    GpiCombineRegion(hps, damage, damage, uncovered, CRGN_OR);
    GpiDestroyRegion(hps, uncovered);
    return result == NULLREGION || result == RGN_ERROR ? 0 : 1;
}

}  // extern "C"
