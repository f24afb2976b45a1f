// Stateless 2-D geometry for the canvas item types: distances from points
// to segments, polygons and ovals, relations of shapes to rectangles, the
// corners of wide lines, and smooth curves made of cubic Bezier pieces.
#include "vekCanvGeom.h"
#include "vekCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr double kBoxLimit = 1073741824.0; // 2^30

// Whether a point lies in a rectangle, edges included.
bool InRect(const double *pointPtr, const double *rectPtr)
{
    return rectPtr[0] <= pointPtr[0] && pointPtr[0] <= rectPtr[2] && rectPtr[1] <= pointPtr[1] &&
           pointPtr[1] <= rectPtr[3];
}

// The point of the segment p-q closest to the given point.
void ClosestOnSegment(const double *p, const double *q, const double *pointPtr, double *x,
                      double *y)
{
    if (p[0] == q[0]) {
        *x = p[0];
        *y = std::clamp(pointPtr[1], std::min(p[1], q[1]), std::max(p[1], q[1]));
    } else if (p[1] == q[1]) {
        *y = p[1];
        *x = std::clamp(pointPtr[0], std::min(p[0], q[0]), std::max(p[0], q[0]));
    } else {
        double m1 = (q[1] - p[1]) / (q[0] - p[0]);
        double b1 = p[1] - m1 * p[0];
        double m2 = -1.0 / m1;
        double b2 = pointPtr[1] - m2 * pointPtr[0];
        *x = (b2 - b1) / (m1 - m2);
        *y = m1 * *x + b1;
        const double *low = p[0] < q[0] ? p : q;
        const double *high = p[0] < q[0] ? q : p;
        if (*x > high[0]) {
            *x = high[0];
            *y = high[1];
        } else if (*x < low[0]) {
            *x = low[0];
            *y = low[1];
        }
    }
}

// The direction in which p looks at q, with the axis directions exact.
double Direction(const double *from, const double *to)
{
    if (to[1] == from[1]) {
        return to[0] > from[0] ? 0.0 : M_PI;
    }
    if (to[0] == from[0]) {
        return to[1] > from[1] ? M_PI / 2.0 : -M_PI / 2.0;
    }
    return std::atan2(to[1] - from[1], to[0] - from[0]);
}

// The point at t of the cubic Bezier piece of four control points.
void BezierPoint(const double *control, double t, double *pointPtr)
{
    double u = 1.0 - t, t2 = t * t, t3 = t2 * t, u2 = u * u, u3 = u2 * u;
    for (int c = 0; c < 2; c++) {
        pointPtr[c] = control[c] * u3 + 3.0 * (control[2 + c] * t * u2 + control[4 + c] * t2 * u) +
                      control[6 + c] * t3;
    }
}

// Whether a point list is closed (its last point repeats the first); if
// so, the control points of the curve's first piece, which runs from the
// middle of the last edge to the middle of the first.
bool ClosedStart(const double *pointPtr, int numPoints, double *control)
{
    const double *last = pointPtr + 2 * (numPoints - 1);
    if (numPoints < 2 || pointPtr[0] != last[0] || pointPtr[1] != last[1]) {
        return false;
    }
    const double *before = last - 2;
    for (int c = 0; c < 2; c++) {
        control[c] = 0.5 * before[c] + 0.5 * pointPtr[c];
        control[2 + c] = 0.167 * before[c] + 0.833 * pointPtr[c];
        control[4 + c] = 0.833 * pointPtr[c] + 0.167 * pointPtr[2 + c];
        control[6 + c] = 0.5 * pointPtr[c] + 0.5 * pointPtr[2 + c];
    }
    return true;
}

}  // namespace

int VekCanvasTruncate(double value)
{
    if (!(value > -kBoxLimit)) {
        return value < 0 ? -int(kBoxLimit) : 0;
    }
    return value >= kBoxLimit ? int(kBoxLimit) : int(value);
}

int VekCanvasRound(double value)
{
    return VekCanvasTruncate(value >= 0 ? value + 0.5 : value - 0.5);
}

void VekGrowBox(Vek_Item *box, double amount)
{
    box->x1 = VekCanvasTruncate(box->x1 - amount);
    box->y1 = VekCanvasTruncate(box->y1 - amount);
    box->x2 = VekCanvasTruncate(box->x2 + amount);
    box->y2 = VekCanvasTruncate(box->y2 + amount);
}

int VekHalfWidth(int width)
{
    return int((int64_t(width) + 1) / 2);
}

extern "C" {

// Distance from a point to the segment end1-end2.
double VekLineToPoint(double end1Ptr[], double end2Ptr[], double pointPtr[])
{
    double x, y;
    ClosestOnSegment(end1Ptr, end2Ptr, pointPtr, &x, &y);
    return std::hypot(pointPtr[0] - x, pointPtr[1] - y);
}

// Relation of the segment end1-end2 to a rectangle.  Segments parallel to
// an axis are decided without a slope (which would divide by zero).
int VekLineToArea(double end1Ptr[], double end2Ptr[], double rectPtr[])
{
    bool in1 = InRect(end1Ptr, rectPtr);
    bool in2 = InRect(end2Ptr, rectPtr);
    if (in1 != in2) {
        return 0;
    }
    if (in1) {
        return 1;
    }
    if (end1Ptr[0] == end2Ptr[0]) {
        bool crosses = (end1Ptr[1] >= rectPtr[1]) != (end2Ptr[1] >= rectPtr[1]) &&
                       rectPtr[0] <= end1Ptr[0] && end1Ptr[0] <= rectPtr[2];
        return crosses ? 0 : -1;
    }
    if (end1Ptr[1] == end2Ptr[1]) {
        bool crosses = (end1Ptr[0] >= rectPtr[0]) != (end2Ptr[0] >= rectPtr[0]) &&
                       rectPtr[1] <= end1Ptr[1] && end1Ptr[1] <= rectPtr[3];
        return crosses ? 0 : -1;
    }
    double lowX = std::min(end1Ptr[0], end2Ptr[0]), highX = std::max(end1Ptr[0], end2Ptr[0]);
    double lowY = std::min(end1Ptr[1], end2Ptr[1]), highY = std::max(end1Ptr[1], end2Ptr[1]);
    double m = (end2Ptr[1] - end1Ptr[1]) / (end2Ptr[0] - end1Ptr[0]);

    // The left and the right side.
    double y = end1Ptr[1] + (rectPtr[0] - end1Ptr[0]) * m;
    if (y >= rectPtr[1] && y <= rectPtr[3] && rectPtr[0] >= lowX && rectPtr[0] <= highX) {
        return 0;
    }
    y += (rectPtr[2] - rectPtr[0]) * m;
    if (y >= rectPtr[1] && y <= rectPtr[3] && rectPtr[2] >= lowX && rectPtr[2] <= highX) {
        return 0;
    }
    // The bottom (y1) and the top (y2) side.
    double x = end1Ptr[0] + (rectPtr[1] - end1Ptr[1]) / m;
    if (x >= rectPtr[0] && x <= rectPtr[2] && rectPtr[1] >= lowY && rectPtr[1] <= highY) {
        return 0;
    }
    x += (rectPtr[3] - rectPtr[1]) / m;
    if (x >= rectPtr[0] && x <= rectPtr[2] && rectPtr[3] >= lowY && rectPtr[3] <= highY) {
        return 0;
    }
    return -1;
}

// Distance from a point to a polygon, 0 inside it (odd crossings of the
// ray straight up from the point).
double VekPolygonToPoint(double *polyPtr, int numPoints, double *pointPtr)
{
    double best = 1.0e36;
    int crossings = 0;
    for (int count = numPoints; count > 1; count--, polyPtr += 2) {
        double *p = polyPtr, *q = polyPtr + 2;
        double x, y;
        ClosestOnSegment(p, q, pointPtr, &x, &y);
        if (p[0] != q[0]) {
            double lowX = std::min(p[0], q[0]), highX = std::max(p[0], q[0]);
            bool spans = pointPtr[0] >= lowX && pointPtr[0] < highX;
            if (p[1] == q[1]) {
                crossings += spans && pointPtr[1] < p[1];
            } else {
                double m1 = (q[1] - p[1]) / (q[0] - p[0]);
                double b1 = p[1] - m1 * p[0];
                crossings += spans && m1 * pointPtr[0] + b1 > pointPtr[1];
            }
        }
        best = std::min(best, std::hypot(pointPtr[0] - x, pointPtr[1] - y));
    }
    return (crossings & 1) ? 0.0 : best;
}

// Relation of a filled polygon to a rectangle.
int VekPolygonToArea(double *polyPtr, int numPoints, double *rectPtr)
{
    if (numPoints < 2) {
        return -1;
    }
    int state = VekLineToArea(polyPtr, polyPtr + 2, rectPtr);
    if (state == 0) {
        return 0;
    }
    for (int i = 1; i < numPoints - 1; i++) {
        if (VekLineToArea(polyPtr + 2 * i, polyPtr + 2 * i + 2, rectPtr) != state) {
            return 0;
        }
    }
    if (state == 1) {
        return 1;
    }
    // Every edge misses the rectangle: it lies wholly inside or outside.
    return VekPolygonToPoint(polyPtr, numPoints, rectPtr) == 0.0 ? 0 : -1;
}

// Distance from a point to an oval (its box), with an outline of the given
// width; a filled oval is 0 throughout.
double VekOvalToPoint(double ovalPtr[], double width, int filled, double pointPtr[])
{
    double dx = pointPtr[0] - (ovalPtr[0] + ovalPtr[2]) / 2.0;
    double dy = pointPtr[1] - (ovalPtr[1] + ovalPtr[3]) / 2.0;
    double toCentre = std::hypot(dx, dy);
    double scaled = std::hypot(dx / ((ovalPtr[2] + width - ovalPtr[0]) / 2.0),
                               dy / ((ovalPtr[3] + width - ovalPtr[1]) / 2.0));
    if (scaled > 1.0) {
        return (toCentre / scaled) * (scaled - 1.0);
    }
    if (filled) {
        return 0.0;
    }
    double inner;
    if (scaled > 1.0e-10) {
        inner = (toCentre / scaled) * (1.0 - scaled) - width;
    } else {
        inner = (std::min(ovalPtr[2] - ovalPtr[0], ovalPtr[3] - ovalPtr[1]) - width) / 2.0;
    }
    return inner < 0.0 ? 0.0 : inner;
}

// Relation of a filled oval to a rectangle.
int VekOvalToArea(double *ovalPtr, double *rectPtr)
{
    if (rectPtr[0] <= ovalPtr[0] && rectPtr[2] >= ovalPtr[2] && rectPtr[1] <= ovalPtr[1] &&
        rectPtr[3] >= ovalPtr[3]) {
        return 1;
    }
    if (rectPtr[2] < ovalPtr[0] || rectPtr[0] > ovalPtr[2] || rectPtr[3] < ovalPtr[1] ||
        rectPtr[1] > ovalPtr[3]) {
        return -1;
    }
    double cx = (ovalPtr[0] + ovalPtr[2]) / 2.0, cy = (ovalPtr[1] + ovalPtr[3]) / 2.0;
    double rx = (ovalPtr[2] - ovalPtr[0]) / 2.0, ry = (ovalPtr[3] - ovalPtr[1]) / 2.0;
    // The distance of the nearest horizontal (vertical) edge from the centre,
    // 0 when the centre lies between them.
    auto gap = [](double low, double high, double centre) {
        double d = low - centre;
        if (d < 0.0) {
            d = centre - high;
            if (d < 0.0) {
                d = 0.0;
            }
        }
        return d;
    };
    double ty = gap(rectPtr[1], rectPtr[3], cy) / ry;
    ty *= ty;
    for (double side : {rectPtr[0], rectPtr[2]}) {
        double tx = (side - cx) / rx;
        if (tx * tx + ty <= 1.0) {
            return 0;
        }
    }
    double tx = gap(rectPtr[0], rectPtr[2], cx) / rx;
    tx *= tx;
    for (double side : {rectPtr[1], rectPtr[3]}) {
        double t = (side - cy) / ry;
        if (tx + t * t < 1.0) {
            return 0;
        }
    }
    return -1;
}

// Relation of a polyline drawn with a width, cap style and join style to a
// rectangle: every piece of the wide line (round caps and joins, the
// quadrilateral of each edge, bevels) must agree with the first point.
int VekThickPolyLineToArea(double *coordPtr, int numPoints, double width, int capStyle,
                           int joinStyle, double *rectPtr)
{
    double radius = width / 2.0;
    int inside = InRect(coordPtr, rectPtr) ? 1 : -1;
    bool miterToBevel = false;
    double poly[10];
    int count;
    for (count = numPoints; count >= 2; count--, coordPtr += 2) {
        bool first = count == numPoints;
        if ((capStyle == CapRound && first) || (joinStyle == JoinRound && !first)) {
            double oval[4] = {coordPtr[0] - radius, coordPtr[1] - radius, coordPtr[0] + radius,
                              coordPtr[1] + radius};
            if (VekOvalToArea(oval, rectPtr) != inside) {
                return 0;
            }
        }
        if (first) {
            VekGetButtPoints(coordPtr + 2, coordPtr, width, capStyle == CapProjecting, poly,
                             poly + 2);
        } else if (joinStyle == JoinMiter && !miterToBevel) {
            poly[0] = poly[6];
            poly[1] = poly[7];
            poly[2] = poly[4];
            poly[3] = poly[5];
        } else {
            VekGetButtPoints(coordPtr + 2, coordPtr, width, 0, poly, poly + 2);
            if (joinStyle == JoinBevel || miterToBevel) {
                poly[8] = poly[0];
                poly[9] = poly[1];
                if (VekPolygonToArea(poly, 5, rectPtr) != inside) {
                    return 0;
                }
                miterToBevel = false;
            }
        }
        if (count == 2) {
            VekGetButtPoints(coordPtr, coordPtr + 2, width, capStyle == CapProjecting, poly + 4,
                             poly + 6);
        } else if (joinStyle == JoinMiter) {
            if (VekGetMiterPoints(coordPtr, coordPtr + 2, coordPtr + 4, width, poly + 4,
                                  poly + 6) == 0) {
                miterToBevel = true;
                VekGetButtPoints(coordPtr, coordPtr + 2, width, 0, poly + 4, poly + 6);
            }
        } else {
            VekGetButtPoints(coordPtr, coordPtr + 2, width, 0, poly + 4, poly + 6);
        }
        poly[8] = poly[0];
        poly[9] = poly[1];
        if (VekPolygonToArea(poly, 5, rectPtr) != inside) {
            return 0;
        }
    }
    if (capStyle == CapRound && numPoints > 0) {
        double oval[4] = {coordPtr[0] - radius, coordPtr[1] - radius, coordPtr[0] + radius,
                          coordPtr[1] + radius};
        if (VekOvalToArea(oval, rectPtr) != inside) {
            return 0;
        }
    }
    return inside;
}

// Grows an item's box to hold a point (rounded to the nearest pixel).
void VekIncludePoint(Vek_Item *itemPtr, double *pointPtr)
{
    int x = VekCanvasTruncate(pointPtr[0] + 0.5);
    int y = VekCanvasTruncate(pointPtr[1] + 0.5);
    itemPtr->x1 = std::min(itemPtr->x1, x);
    itemPtr->x2 = std::max(itemPtr->x2, x);
    itemPtr->y1 = std::min(itemPtr->y1, y);
    itemPtr->y2 = std::max(itemPtr->y2, y);
}

// The points at t = 1/n .. 1 of the cubic Bezier piece of four control
// points, as doubles.
void VekBezierPoints(double control[], int numSteps, double *coordPtr)
{
    for (int i = 1; i <= numSteps; i++, coordPtr += 2) {
        BezierPoint(control, double(i) / numSteps, coordPtr);
    }
}

// The same points in the coordinates of the drawable being drawn.
void VekBezierScreenPoints(Vek_Canvas canvas, double control[], int numSteps, XPoint *xPointPtr)
{
    for (int i = 1; i <= numSteps; i++, xPointPtr++) {
        double point[2];
        BezierPoint(control, double(i) / numSteps, point);
        Vek_CanvasDrawableCoords(canvas, point[0], point[1], &xPointPtr->x, &xPointPtr->y);
    }
}

// A smooth curve through a point list (closed when its last point repeats
// the first), numSteps points a piece, into either or both outputs, which
// must have room for 1 + (numPoints - 1) * numSteps points.  Returns the
// number of points made.
int VekMakeBezierCurve(Vek_Canvas canvas, double *pointPtr, int numPoints, int numSteps,
                       XPoint xPoints[], double dblPoints[])
{
    if (numPoints < 1) {
        return 0;
    }
    int made = 0;
    double control[8];
    // Writes one point, or a piece's numSteps points, to the outputs.
    auto put = [&](const double *point) {
        if (xPoints != nullptr) {
            Vek_CanvasDrawableCoords(canvas, point[0], point[1], &xPoints[made].x,
                                     &xPoints[made].y);
        }
        if (dblPoints != nullptr) {
            dblPoints[2 * made] = point[0];
            dblPoints[2 * made + 1] = point[1];
        }
        made++;
    };
    auto putPiece = [&]() {
        if (xPoints != nullptr) {
            VekBezierScreenPoints(canvas, control, numSteps, xPoints + made);
        }
        if (dblPoints != nullptr) {
            VekBezierPoints(control, numSteps, dblPoints + 2 * made);
        }
        made += numSteps;
    };
    bool closed = ClosedStart(pointPtr, numPoints, control);
    if (closed) {
        put(control);
        putPiece();
    } else {
        put(pointPtr);
    }
    for (int i = 2; i < numPoints; i++, pointPtr += 2) {
        double *p0 = pointPtr, *p1 = pointPtr + 2, *p2 = pointPtr + 4;
        bool firstOpen = i == 2 && !closed, lastOpen = i == numPoints - 1 && !closed;
        for (int c = 0; c < 2; c++) {
            control[c] = firstOpen ? p0[c] : 0.5 * p0[c] + 0.5 * p1[c];
            control[2 + c] = firstOpen ? 0.333 * p0[c] + 0.667 * p1[c]
                                       : 0.167 * p0[c] + 0.833 * p1[c];
            control[4 + c] = lastOpen ? 0.667 * p1[c] + 0.333 * p2[c]
                                      : 0.833 * p1[c] + 0.167 * p2[c];
            control[6 + c] = lastOpen ? p2[c] : 0.5 * p1[c] + 0.5 * p2[c];
        }
        if ((p0[0] == p1[0] && p0[1] == p1[1]) || (p1[0] == p2[0] && p1[1] == p2[1])) {
            put(control + 6);
        } else {
            putPiece();
        }
    }
    return made;
}

// The same smooth curve as PostScript path text (moveto, then one curveto
// a piece), appended to the result.
void VekMakeBezierPostscript(Kel_Interp *interp, Vek_Canvas canvas, double *pointPtr,
                             int numPoints)
{
    if (numPoints < 1) {
        return;
    }
    // Appends each point's x and PostScript y, then the operator.
    auto put = [&](const char *op, std::initializer_list<const double *> points) {
        std::string text;
        char number[64];
        for (const double *p : points) {
            snprintf(number, sizeof number, "%.15g %.15g ", p[0], Vek_CanvasPsY(canvas, p[1]));
            text += number;
        }
        text += op;
        VekCanvasPsText(interp, canvas, text.c_str());
    };
    double control[8], end[2];
    bool closed = ClosedStart(pointPtr, numPoints, control);
    if (closed) {
        put("moveto\n", {control});
        put("curveto\n", {control + 2, control + 4, control + 6});
        end[0] = control[6];
        end[1] = control[7];
    } else {
        put("moveto\n", {pointPtr});
        end[0] = pointPtr[0];
        end[1] = pointPtr[1];
    }
    for (int i = 2; i < numPoints; i++) {
        const double *p = pointPtr + 2 * (i - 1), *next = p + 2;
        double b1[2], b2[2], newEnd[2];
        for (int c = 0; c < 2; c++) {
            b1[c] = 0.333 * end[c] + 0.667 * p[c];
            newEnd[c] = (!closed && i == numPoints - 1) ? next[c] : 0.5 * p[c] + 0.5 * next[c];
            b2[c] = 0.333 * newEnd[c] + 0.667 * p[c];
        }
        put("curveto\n", {b1, b2, newEnd});
        end[0] = newEnd[0];
        end[1] = newEnd[1];
    }
}

// The two outer points of a miter join at p2 of p1-p2 and p2-p3 drawn with
// the given width; 0 (outputs untouched) when the edges meet at less than
// 11 degrees either way, too sharp for a miter.
int VekGetMiterPoints(double p1[], double p2[], double p3[], double width, double m1[],
                      double m2[])
{
    static const float elevenDegrees = 0.19198621809482574f;
    double theta1 = Direction(p2, p1);
    double theta2 = Direction(p2, p3);
    double delta = theta1 - theta2;
    if (delta > M_PI) {
        delta -= 2.0 * M_PI;
    } else if (delta < -M_PI) {
        delta += 2.0 * M_PI;
    }
    if (delta < elevenDegrees && delta > -elevenDegrees) {
        return 0;
    }
    double dist = std::fabs(0.5 * width / std::sin(0.5 * delta));
    double theta = (theta1 + theta2) / 2.0;
    if (std::sin(theta - (theta1 + M_PI)) < 0.0) {
        theta += M_PI;
    }
    double dx = dist * std::cos(theta), dy = dist * std::sin(theta);
    m1[0] = p2[0] + dx;
    m1[1] = p2[1] + dy;
    m2[0] = p2[0] - dx;
    m2[1] = p2[1] - dy;
    return 1;
}

// The two corners of the end at p2 of the edge p1-p2 drawn with the given
// width: on the perpendicular through p2, or half the width beyond it when
// the cap projects.
void VekGetButtPoints(double p1[], double p2[], double width, int project, double m1[],
                      double m2[])
{
    double half = 0.5 * width;
    double length = std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
    if (length == 0.0) {
        m1[0] = m2[0] = p2[0];
        m1[1] = m2[1] = p2[1];
        return;
    }
    double dx = -half * (p2[1] - p1[1]) / length;
    double dy = half * (p2[0] - p1[0]) / length;
    m1[0] = p2[0] + dx;
    m1[1] = p2[1] + dy;
    m2[0] = p2[0] - dx;
    m2[1] = p2[1] - dy;
    if (project) {
        m1[0] += dy;
        m2[0] += dy;
        m1[1] -= dx;
        m2[1] -= dx;
    }
}

}  // extern "C"
