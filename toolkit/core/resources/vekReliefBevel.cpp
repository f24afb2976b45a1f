// Reliefs of rectangles: vertical and horizontal bevels drawn with a 3-D
// border's GCs, and rectangles framed (and filled) with them.
#include "vekResource.h"

namespace {

// Fills a rectangle; empty or negative sizes draw nothing.
void Fill(Display *display, Drawable drawable, GC gc, int x, int y, int width, int height)
{
    if (width > 0 && height > 0) {
        XFillRectangle(display, drawable, gc, x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
    }
}

}  // namespace

extern "C" {

// A vertical strip of a relief: the left side of a frame when leftBevel,
// else the right side.  Groove and ridge split the strip in two halves.
void Vek_3DVerticalBevel(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x, int y,
                         int width, int height, int leftBevel, int relief)
{
    Display *display = Vek_Display(window);
    if (relief != VEK_RELIEF_FLAT) {
        VekGetShadows(border, window);
    }
    GC first, second;
    switch (relief) {
    case VEK_RELIEF_RAISED:
        Fill(display, drawable, leftBevel ? border->lightGC : border->darkGC, x, y, width, height);
        return;
    case VEK_RELIEF_SUNKEN:
        Fill(display, drawable, leftBevel ? border->darkGC : border->lightGC, x, y, width, height);
        return;
    case VEK_RELIEF_FLAT:
        Fill(display, drawable, border->bgGC, x, y, width, height);
        return;
    case VEK_RELIEF_GROOVE:
        first = border->darkGC;
        second = border->lightGC;
        break;
    case VEK_RELIEF_RIDGE:
        first = border->lightGC;
        second = border->darkGC;
        break;
    default:
        return;
    }
    int half = width / 2;
    if (!leftBevel && (width & 1)) {
        half++;
    }
    Fill(display, drawable, first, x, y, half, height);
    Fill(display, drawable, second, x + half, y, width - half, height);
}

// A horizontal band of a relief, height rows deep: the top of a frame when
// topBevel, else the bottom.  Each end is slanted (its corner is part of
// the vertical bevel beside it) or square ("in").
void Vek_3DHorizontalBevel(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x,
                           int y, int width, int height, int leftIn, int rightIn, int topBevel,
                           int relief)
{
    Display *display = Vek_Display(window);
    if (relief != VEK_RELIEF_FLAT) {
        VekGetShadows(border, window);
    }
    GC topGC, bottomGC;
    switch (relief) {
    case VEK_RELIEF_FLAT:
        topGC = bottomGC = border->bgGC;
        break;
    case VEK_RELIEF_GROOVE:
        topGC = border->darkGC;
        bottomGC = border->lightGC;
        break;
    case VEK_RELIEF_RIDGE:
        topGC = border->lightGC;
        bottomGC = border->darkGC;
        break;
    case VEK_RELIEF_RAISED:
        topGC = bottomGC = topBevel ? border->lightGC : border->darkGC;
        break;
    case VEK_RELIEF_SUNKEN:
        topGC = bottomGC = topBevel ? border->darkGC : border->lightGC;
        break;
    default:
        return;
    }
    long x1 = leftIn ? x : long(x) + height;
    long x2 = long(x) + width;
    if (!rightIn) {
        x2 -= height;
    }
    const long x1Step = leftIn ? 1 : -1;
    const long x2Step = rightIn ? -1 : 1;
    long halfway = long(y) + height / 2;
    if (!topBevel && (height & 1)) {
        halfway++;
    }
    const long bottom = long(y) + height;
    for (long row = y; row < bottom; row++) {
        if (x1 < x2) {
            XFillRectangle(display, drawable, row < halfway ? topGC : bottomGC,
                           static_cast<int>(x1), static_cast<int>(row),
                           static_cast<unsigned>(x2 - x1), 1);
        } else if (x1Step >= x2Step) {
            return;  // every row below is empty too
        }
        x1 += x1Step;
        x2 += x2Step;
    }
}

// Frames a rectangle with a relief borderWidth wide (at most half the
// rectangle's width and height).
void Vek_Draw3DRectangle(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x, int y,
                         int width, int height, int borderWidth, int relief)
{
    if (width < 2 * long(borderWidth)) {
        borderWidth = width / 2;
    }
    if (height < 2 * long(borderWidth)) {
        borderWidth = height / 2;
    }
    Vek_3DVerticalBevel(window, drawable, border, x, y, borderWidth, height, 1, relief);
    Vek_3DVerticalBevel(window, drawable, border, x + width - borderWidth, y, borderWidth, height,
                        0, relief);
    Vek_3DHorizontalBevel(window, drawable, border, x, y, width, borderWidth, 1, 1, 1, relief);
    Vek_3DHorizontalBevel(window, drawable, border, x, y + height - borderWidth, width,
                          borderWidth, 0, 0, 0, relief);
}

// Fills a rectangle with the border's background and frames it with the
// relief (a flat one is the fill alone).
void Vek_Fill3DRectangle(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x, int y,
                         int width, int height, int borderWidth, int relief)
{
    Fill(Vek_Display(window), drawable, border->bgGC, x, y, width, height);
    if (relief != VEK_RELIEF_FLAT) {
        Vek_Draw3DRectangle(window, drawable, border, x, y, width, height, borderWidth, relief);
    }
}

}  // extern "C"
