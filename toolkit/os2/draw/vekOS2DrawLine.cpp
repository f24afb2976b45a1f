// Polylines and polygons.  A polyline is stroked as a path, so that wide
// lines get their width, ends and joins; a polygon is filled by the GC's
// fill rule.  Both convert their points into the shared point buffer.
#include "vekOS2Draw.h"

namespace {

struct Poly {
    GC gc;
    PPOINTL points;
    int count;
    bool fill;
};

// Moves the points by -shift (and back, with the sign flipped).
void Shift(PPOINTL points, int count, POINTL shift, LONG sign)
{
    for (int i = 0; i < count; i++) {
        points[i].x -= sign * shift.x;
        points[i].y -= sign * shift.y;
    }
}

void PolyShape(HPS hps, POINTL shift, LONG color, void *data)
{
    const auto *poly = static_cast<const Poly *>(data);
    GC gc = poly->gc;
    Shift(poly->points, poly->count, shift, 1);
    GpiMove(hps, &poly->points[0]);
    if (poly->fill) {
        VekOS2PrepareShape(hps, gc, color, LINETYPE_INVISIBLE);
        POLYGON polygon = {static_cast<ULONG>(poly->count - 1), &poly->points[1]};
        GpiPolygons(hps, 1, &polygon,
                    gc->fill_rule == WindingRule ? POLYGON_WINDING : POLYGON_ALTERNATE, 0);
    } else {
        VekOS2PrepareShape(hps, gc, color, VekOS2LineType(gc->line_style));
        GpiBeginPath(hps, 1);
        GpiPolyLine(hps, poly->count - 1, &poly->points[1]);
        GpiEndPath(hps);
        GpiStrokePath(hps, 1, 0);
    }
    Shift(poly->points, poly->count, shift, -1);
}

// Draws the converted points as a polyline or polygon.
void DrawPoly(Display *display, Drawable drawable, GC gc, XPoint *points, int count, int mode,
              bool fill)
{
    VekOS2Target target;
    if (count <= 0 || !VekOS2BeginTarget(display, drawable, &target)) {
        return;
    }
    RECTL box;
    PPOINTL converted = VekOS2ConvertPoints(fill ? target.height : VekOS2LineFlip(&target, gc),
                                            points, count, mode, &box);
    if (!fill) {
        // Room for the line's width, square ends and mitre joins.
        const LONG grow = 5 * (VekOS2StrokeRoom(gc) + 1);
        box = {box.xLeft - grow, box.yBottom - grow, box.xRight + grow, box.yTop + grow};
    }
    Poly poly = {gc, converted, count, fill};
    VekOS2DrawShape(&target, gc, &box, PolyShape, &poly);
    VekOS2EndTarget(&target);
}

}  // namespace

extern "C" {

// Draws lines through the points in the GC's foreground, line width, style,
// ends and joins; no points draw nothing.
void XDrawLines(Display *display, Drawable drawable, GC gc, XPoint *points, int npoints,
                int mode)
{
    DrawPoly(display, drawable, gc, points, npoints, mode, false);
}

void XDrawLine(Display *display, Drawable drawable, GC gc, int x1, int y1, int x2, int y2)
{
    XPoint points[2] = {{static_cast<short>(x1), static_cast<short>(y1)},
                        {static_cast<short>(x2), static_cast<short>(y2)}};
    XDrawLines(display, drawable, gc, points, 2, CoordModeOrigin);
}

// Fills the polygon of the points by the GC's fill rule; the shape hint is
// not used.
void XFillPolygon(Display *display, Drawable drawable, GC gc, XPoint *points, int npoints,
                  int shape, int mode)
{
    DrawPoly(display, drawable, gc, points, npoints, mode, true);
}

}  // extern "C"
