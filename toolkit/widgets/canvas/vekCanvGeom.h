/*
 * vekCanvGeom.h -- stateless 2-D geometry on points, segments, polylines,
 * polygons and ovals in canvas coordinates, for the canvas item types:
 * distances (picking), relations to a rectangle (area searches), wide-line
 * outlines (miter and butt points) and smooth curves (cubic Bezier pieces).
 *
 * A point is two doubles; a point list 2n doubles; a polygon a point list
 * whose last point repeats its first.  A rectangle is x1 y1 x2 y2 with
 * x1 <= x2 and y1 <= y2, its edges part of it.  Area results: -1 entirely
 * outside, 0 overlapping, 1 entirely inside.  Nothing here allocates; the
 * caller owns every array.
 */
#ifndef VEKCANVGEOM_H
#define VEKCANVGEOM_H

#include "vek.h"

#ifdef __cplusplus
extern "C" {
#endif

double VekLineToPoint(double end1Ptr[], double end2Ptr[], double pointPtr[]);
int VekLineToArea(double end1Ptr[], double end2Ptr[], double rectPtr[]);
int VekThickPolyLineToArea(double *coordPtr, int numPoints, double width, int capStyle,
                           int joinStyle, double *rectPtr);
double VekPolygonToPoint(double *polyPtr, int numPoints, double *pointPtr);
int VekPolygonToArea(double *polyPtr, int numPoints, double *rectPtr);
double VekOvalToPoint(double ovalPtr[], double width, int filled, double pointPtr[]);
int VekOvalToArea(double *ovalPtr, double *rectPtr);
void VekIncludePoint(Vek_Item *itemPtr, double *pointPtr);
void VekBezierScreenPoints(Vek_Canvas canvas, double control[], int numSteps,
                           XPoint *xPointPtr);
void VekBezierPoints(double control[], int numSteps, double *coordPtr);
int VekMakeBezierCurve(Vek_Canvas canvas, double *pointPtr, int numPoints, int numSteps,
                       XPoint xPoints[], double dblPoints[]);
void VekMakeBezierPostscript(Kel_Interp *interp, Vek_Canvas canvas, double *pointPtr,
                             int numPoints);
int VekGetMiterPoints(double p1[], double p2[], double p3[], double width, double m1[],
                      double m2[]);
void VekGetButtPoints(double p1[], double p2[], double width, int project, double m1[],
                      double m2[]);

/* Fills (fill GC) and draws (outline GC) a point list given in canvas
 * coordinates; either GC may be None. */
void VekFillPolygon(Vek_Canvas canvas, double *coordPtr, int numPoints, Display *display,
                    Drawable drawable, GC gc, GC outlineGC);

#ifdef __cplusplus
}

/* A canvas value as an item box coordinate: truncated toward zero, or
 * rounded with halves away from zero, and held within +-2^30 so that sums
 * of box values cannot overflow (NaN gives 0). */
int VekCanvasTruncate(double value);
int VekCanvasRound(double value);

/* Each side of an item's box moved outward by amount, held within the
 * same range; and half a line width rounded up, (width + 1) / 2, for any
 * int width (a width may be as large as an int). */
void VekGrowBox(Vek_Item *box, double amount);
int VekHalfWidth(int width);

/* Room for the points of a curve or path: a fixed buffer for up to 200
 * points, an allocation for more, freed with the record. */
template <typename Point, int Fixed = 200> class VekPointBuffer {
  public:
    explicit VekPointBuffer(size_t count)
        : heap(count > Fixed ? new Point[count] : nullptr)
    {
    }
    ~VekPointBuffer() { delete[] heap; }
    VekPointBuffer(const VekPointBuffer &) = delete;
    VekPointBuffer &operator=(const VekPointBuffer &) = delete;
    Point *data() { return heap != nullptr ? heap : fixed; }

  private:
    Point fixed[Fixed];
    Point *heap;
};
#endif

#endif
