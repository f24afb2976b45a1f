// Reliefs of polygons: a band borderWidth wide beside a closed path, on its
// left for a positive width and on its right for a negative one, drawn as
// one quadrilateral per edge in the light or dark GC by the edge's slope.
//
// Points are kept in 64-bit integers: the band's corners are shifted and
// intersected points, which can lie far outside 16-bit coordinates, and
// the intersection products need more than 32 bits even for 16-bit input.
// The border width is held within kMaxWidth, so that every product of the
// intersection arithmetic fits in 64 bits; corners are clamped to 16 bits
// only when drawn.
#include "vekResource.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Point {
    int64_t x, y;
};

bool operator==(const Point &a, const Point &b)
{
    return a.x == b.x && a.y == b.y;
}

// Wider bands than this lie outside every 16-bit coordinate anyway.
constexpr int64_t kMaxWidth = 0x10000;

// Entry i: 128 / cos(atan(i / 128)), rounded: the length of a slope of
// i/128 over one unit of its run, in 128ths.
const int *ShiftTable()
{
    static const auto table = [] {
        struct {
            int value[129];
        } t{};
        for (int i = 0; i <= 128; i++) {
            t.value[i] = static_cast<int>(128.0 / cos(atan(i / 128.0)) + 0.5);
        }
        return t;
    }();
    return table.value;
}

// p1 moved sideways from the line p1-p2 by distance (to the left of the
// direction p1 to p2 for a positive distance, in X coordinates), along
// the axis the line is steeper against.  p1 and p2 differ.
Point ShiftLine(Point p1, Point p2, int64_t distance)
{
    const int *table = ShiftTable();
    int64_t dx = p2.x - p1.x;
    int64_t dy = p2.y - p1.y;
    const bool dxNegative = dx < 0;
    const bool dyNegative = dy < 0;
    dx = dxNegative ? -dx : dx;
    dy = dyNegative ? -dy : dy;
    Point shifted = p1;
    if (dy <= dx) {
        int64_t move = (distance * table[(dy * 128) / dx] + 64) >> 7;
        shifted.y += dxNegative ? move : -move;
    } else {
        int64_t move = (distance * table[(dx * 128) / dy] + 64) >> 7;
        shifted.x += dyNegative ? -move : move;
    }
    return shifted;
}

// p / q rounded half away from zero, for q > 0.
int64_t RoundedQuotient(int64_t p, int64_t q)
{
    return p >= 0 ? (p + q / 2) / q : -((q / 2 - p) / q);
}

// The intersection of the lines a1-a2 and b1-b2 in *out; false (and no
// point) when they are parallel.
bool Intersect(Point a1, Point a2, Point b1, Point b2, Point *out)
{
    const int64_t dxadyb = (a2.x - a1.x) * (b2.y - b1.y);
    const int64_t dxbdya = (b2.x - b1.x) * (a2.y - a1.y);
    const int64_t dxadxb = (a2.x - a1.x) * (b2.x - b1.x);
    const int64_t dyadyb = (a2.y - a1.y) * (b2.y - b1.y);
    if (dxadyb == dxbdya) {
        return false;
    }
    int64_t p = a1.x * dxbdya - b1.x * dxadyb + (b1.y - a1.y) * dxadxb;
    int64_t q = dxbdya - dxadyb;
    if (q < 0) {
        p = -p;
        q = -q;
    }
    out->x = RoundedQuotient(p, q);
    p = a1.y * dxadyb - b1.y * dxbdya + (b1.x - a1.x) * dyadyb;
    q = dxadyb - dxbdya;
    if (q < 0) {
        p = -p;
        q = -q;
    }
    out->y = RoundedQuotient(p, q);
    return true;
}

short Clamp16(int64_t value)
{
    return static_cast<short>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The corners of the closed path: repeated points once, and a last point
// that repeats the first dropped.
std::vector<Point> PathOf(const XPoint *points, int numPoints)
{
    std::vector<Point> path;
    for (int i = 0; i < numPoints; i++) {
        Point p = {points[i].x, points[i].y};
        if (path.empty() || !(path.back() == p)) {
            path.push_back(p);
        }
    }
    while (path.size() > 1 && path.back() == path.front()) {
        path.pop_back();
    }
    return path;
}

// The band of one relief (raised or sunken seen from the left) beside the
// closed path.
void DrawBand(VekWindow *window, Drawable drawable, Vek_3DBorder border, const XPoint *points,
              int numPoints, int64_t width, int leftRelief)
{
    const std::vector<Point> path = PathOf(points, numPoints);
    const int n = static_cast<int>(path.size());
    if (n < 2) {
        return;
    }
    Display *display = Vek_Display(window);
    Point b1 = {}, b2 = {}, c = {};
    Point poly[4] = {};
    int edgesSeen = 0;
    // The edges from the second-to-last point round to the last edge
    // again, so that the band along each edge is drawn once both of its
    // corners are known.
    for (int i = -2; i < n; i++) {
        const Point p1 = path[static_cast<size_t>((i + n) % n)];
        const Point p2 = path[static_cast<size_t>((i + 1 + n) % n)];
        Point newB1 = ShiftLine(p1, p2, width);
        Point newB2 = {newB1.x + p2.x - p1.x, newB1.y + p2.y - p1.y};
        poly[3] = p1;
        bool parallel = false;
        if (edgesSeen >= 1) {
            parallel = !Intersect(newB1, newB2, b1, b2, &poly[2]);
            if (parallel) {
                // The edge goes straight on or turns right back: the
                // corner lies on the perpendicular at p1.
                Point perp = {p1.x + (p2.y - p1.y), p1.y - (p2.x - p1.x)};
                Intersect(p1, perp, b1, b2, &poly[2]);
                Intersect(p1, perp, newB1, newB2, &c);
                Point shift1 = ShiftLine(p1, perp, width);
                Point shift2 = {shift1.x + perp.x - p1.x, shift1.y + perp.y - p1.y};
                Intersect(p1, p2, shift1, shift2, &poly[3]);
            }
        }
        if (edgesSeen >= 2) {
            int64_t dx = poly[3].x - poly[0].x;
            int64_t dy = poly[3].y - poly[0].y;
            bool lightOnLeft = dx > 0 ? dy <= dx : dy < dx;
            GC gc = lightOnLeft != (leftRelief == VEK_RELIEF_RAISED) ? border->lightGC
                                                                     : border->darkGC;
            XPoint quad[4];
            for (int k = 0; k < 4; k++) {
                quad[k] = {Clamp16(poly[k].x), Clamp16(poly[k].y)};
            }
            XFillPolygon(display, drawable, gc, quad, 4, Convex, CoordModeOrigin);
        }
        b1 = newB1;
        b2 = newB2;
        poly[0] = poly[3];
        if (parallel) {
            poly[1] = c;
        } else if (edgesSeen >= 1) {
            poly[1] = poly[2];
        }
        edgesSeen++;
    }
}

}  // namespace

extern "C" {

// Draws a relief beside a closed path of points (the last point may repeat
// the first): on the path's left for a positive borderWidth, on its right
// for a negative one, leftRelief being the relief seen from the left.
// Groove and ridge are two bands of half the width each.
void Vek_Draw3DPolygon(VekWindow *window, Drawable drawable, Vek_3DBorder border,
                       XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief)
{
    VekGetShadows(border, window);
    int64_t width = borderWidth;
    width = width > kMaxWidth ? kMaxWidth : width < -kMaxWidth ? -kMaxWidth : width;
    if (leftRelief == VEK_RELIEF_GROOVE || leftRelief == VEK_RELIEF_RIDGE) {
        int64_t half = width / 2;
        bool groove = leftRelief == VEK_RELIEF_GROOVE;
        DrawBand(window, drawable, border, pointPtr, numPoints, half,
                 groove ? VEK_RELIEF_RAISED : VEK_RELIEF_SUNKEN);
        DrawBand(window, drawable, border, pointPtr, numPoints, -half,
                 groove ? VEK_RELIEF_SUNKEN : VEK_RELIEF_RAISED);
        return;
    }
    DrawBand(window, drawable, border, pointPtr, numPoints, width, leftRelief);
}

// Fills the polygon with the border's background and draws the relief
// beside it (a flat one is the fill alone).
void Vek_Fill3DPolygon(VekWindow *window, Drawable drawable, Vek_3DBorder border,
                       XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief)
{
    XFillPolygon(Vek_Display(window), drawable, border->bgGC, pointPtr, numPoints, Complex,
                 CoordModeOrigin);
    if (leftRelief != VEK_RELIEF_FLAT) {
        Vek_Draw3DPolygon(window, drawable, border, pointPtr, numPoints, borderWidth, leftRelief);
    }
}

}  // extern "C"
