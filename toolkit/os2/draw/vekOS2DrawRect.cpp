// Rectangles: filled (their edges flipped against the drawable's height,
// so a rectangle of width w and height h covers w x h pels) and outlined
// (through the corner pels, so the outline covers w + 1 x h + 1 pels).
#include "vekOS2Draw.h"

#include <vector>

namespace {

struct Fills {
    GC gc;
    std::vector<RECTL> rects; // PM rectangles of the target
};

void FillShape(HPS hps, POINTL shift, LONG color, void *data)
{
    const auto *fills = static_cast<const Fills *>(data);
    VekOS2PrepareShape(hps, fills->gc, color, LINETYPE_SOLID);
    for (RECTL rect : fills->rects) {
        rect.xLeft -= shift.x;
        rect.xRight -= shift.x;
        rect.yBottom -= shift.y;
        rect.yTop -= shift.y;
        WinFillRect(hps, &rect, color);
    }
}

struct Outline {
    GC gc;
    POINTL corners[4];
};

// The outline as a closed path, stroked with the line width and joins.
void OutlineShape(HPS hps, POINTL shift, LONG color, void *data)
{
    const auto *outline = static_cast<const Outline *>(data);
    VekOS2PrepareShape(hps, outline->gc, color, LINETYPE_SOLID);
    POINTL p[4];
    for (int i = 0; i < 4; i++) {
        p[i] = {outline->corners[i].x - shift.x, outline->corners[i].y - shift.y};
    }
    GpiMove(hps, &p[0]);
    GpiBeginPath(hps, 1);
    GpiPolyLine(hps, 3, &p[1]);
    GpiCloseFigure(hps);
    GpiEndPath(hps);
    GpiStrokePath(hps, 1, 0);
}

}  // namespace

extern "C" {

// Fills rectangles in the GC's foreground, through its stipple if it has
// one.
void XFillRectangles(Display *display, Drawable drawable, GC gc, XRectangle *rectangles,
                     int nrectangles)
{
    VekOS2Target target;
    if (nrectangles <= 0 || !VekOS2BeginTarget(display, drawable, &target)) {
        return;
    }
    Fills fills = {gc, {}};
    RECTL box = {0, 0, 0, 0};
    for (int i = 0; i < nrectangles; i++) {
        const XRectangle &r = rectangles[i];
        if (r.width == 0 || r.height == 0) {
            continue;
        }
        RECTL rect = {r.x, target.height - r.y - r.height, r.x + r.width, target.height - r.y};
        if (fills.rects.empty()) {
            box = rect;
        } else {
            box.xLeft = rect.xLeft < box.xLeft ? rect.xLeft : box.xLeft;
            box.yBottom = rect.yBottom < box.yBottom ? rect.yBottom : box.yBottom;
            box.xRight = rect.xRight > box.xRight ? rect.xRight : box.xRight;
            box.yTop = rect.yTop > box.yTop ? rect.yTop : box.yTop;
        }
        fills.rects.push_back(rect);
    }
    if (!fills.rects.empty()) {
        VekOS2DrawShape(&target, gc, &box, FillShape, &fills);
    }
    VekOS2EndTarget(&target);
}

void XFillRectangle(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
                    unsigned int height)
{
    XRectangle rect = {static_cast<short>(x), static_cast<short>(y),
                       static_cast<unsigned short>(width), static_cast<unsigned short>(height)};
    XFillRectangles(display, drawable, gc, &rect, 1);
}

// Outlines a rectangle through its corner pels in the GC's foreground with
// the GC's line width; the line style is not used.
void XDrawRectangle(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
                    unsigned int height)
{
    VekOS2Target target;
    if (!VekOS2BeginTarget(display, drawable, &target)) {
        return;
    }
    const LONG top = VekOS2LineFlip(&target, gc) - y;
    const LONG right = x + static_cast<LONG>(width);
    const LONG bottom = top - static_cast<LONG>(height);
    Outline outline = {gc, {{x, top}, {right, top}, {right, bottom}, {x, bottom}}};
    const LONG grow = VekOS2StrokeRoom(gc) + 1;
    RECTL box = {x - grow, bottom - grow, right + 1 + grow, top + 1 + grow};
    VekOS2DrawShape(&target, gc, &box, OutlineShape, &outline);
    VekOS2EndTarget(&target);
}

}  // extern "C"
