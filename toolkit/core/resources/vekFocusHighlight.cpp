// The focus highlight: the ring of a given width just inside a widget's
// window that shows the keyboard focus.
#include "vekInt.h"

#include <algorithm>

namespace {

// An XRectangle; a negative size (a window narrower than two rings) is
// empty rather than wrapping round to a huge one.
XRectangle Rect(int x, int y, int width, int height)
{
    return {static_cast<short>(x), static_cast<short>(y),
            static_cast<unsigned short>(std::max(width, 0)),
            static_cast<unsigned short>(std::max(height, 0))};
}

}  // namespace

extern "C" {

// Fills the ring of the given width along the window's four edges into
// drawable with gc, in one call.
void Vek_DrawFocusHighlight(VekWindow *window, GC gc, int width, Drawable drawable)
{
    int w = Vek_Width(window);
    int h = Vek_Height(window);
    XRectangle rects[4] = {
        Rect(0, 0, w, width),
        Rect(0, h - width, w, width),
        Rect(0, width, width, h - 2 * width),
        Rect(w - width, width, width, h - 2 * width),
    };
    XFillRectangles(Vek_Display(window), drawable, gc, rects, 4);
}

}  // extern "C"
