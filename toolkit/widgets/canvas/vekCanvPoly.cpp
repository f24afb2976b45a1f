// The "polygon" item: a closed polygon of three or more points, filled
// and/or outlined, optionally smoothed into a closed curve; and
// VekFillPolygon, which fills and outlines any point list of the canvas.
#include "vekCanvShape.h"

#include <algorithm>
#include <cstddef>

namespace {

// Keeps one closed point list per canvas item and derives everything else from it: the bounding
// box, the drawing, the hit tests and the PostScript. The functions are reached through the
// vekPolygonType table; creation stores the points, then applies the options, and deletion also
// serves as the cleanup of a failed creation. Whatever changes the points or the width must end in
// ComputeBbox, or the header's box goes stale. The smooth curve is never stored: each use computes
// it again, into a buffer sized by CurveDoubles.
struct PolygonItem {
    Vek_Item header;
    int numPoints;       // stored points, the closing point included
    int pointsAllocated; // capacity of coordPtr in points
    double *coordPtr;    // x0 y0 x1 y1 ...; the last point equals the first
    int width;           // outline width, at least 1
    XColor *outlineColor; // NULL: no outline
    GC outlineGC;         // None without outline colour
    XColor *fillColor;    // NULL: not filled
    Pixmap fillStipple;   // None: solid
    GC fillGC;            // None without fill colour
    // Nonzero makes the stored points the controls of a curve; coordPtr itself holds the same
    // points either way.
    int smooth;
    int splineSteps; // 1..100
};

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

// The defaults of -smooth, -splinesteps and -width repeat the values PolygonItemCreate stores
// before it configures, so change both places together.
Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_COLOR, VekConfigText("-fill"), nullptr, nullptr, VekConfigText("black"),
     int(offsetof(PolygonItem, fillColor)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_COLOR, VekConfigText("-outline"), nullptr, nullptr, nullptr,
     int(offsetof(PolygonItem, outlineColor)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_BOOLEAN, VekConfigText("-smooth"), nullptr, nullptr, VekConfigText("0"),
     int(offsetof(PolygonItem, smooth)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_INT, VekConfigText("-splinesteps"), nullptr, nullptr, VekConfigText("12"),
     int(offsetof(PolygonItem, splineSteps)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_BITMAP, VekConfigText("-stipple"), nullptr, nullptr, nullptr,
     int(offsetof(PolygonItem, fillStipple)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_CUSTOM, VekConfigText("-tags"), nullptr, nullptr, nullptr, 0,
     VEK_CONFIG_NULL_OK, &tagsOption},
    {VEK_CONFIG_PIXELS, VekConfigText("-width"), nullptr, nullptr, VekConfigText("1"),
     int(offsetof(PolygonItem, width)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// Valid only while header is the first member of PolygonItem, so that both pointers have the same
// address.
PolygonItem *AsPolygon(Vek_Item *itemPtr)
{
    return reinterpret_cast<PolygonItem *>(itemPtr);
}

// The header's box: every stored point, grown by half the width and one.
void ComputeBbox(PolygonItem *item)
{
    // Needs at least one stored point, since the first is read unchecked to start the box. With
    // smooth set the box still comes from the control points, not from the curve.
    Vek_Item *box = &item->header;
    box->x1 = box->x2 = VekCanvasTruncate(item->coordPtr[0]);
    box->y1 = box->y2 = VekCanvasTruncate(item->coordPtr[1]);
    for (int i = 1; i < item->numPoints; i++) {
        VekIncludePoint(box, item->coordPtr + 2 * i);
    }
    VekGrowBox(box, VekHalfWidth(item->width) + 1);
}

// The outline the hit tests use: the stored points, or the smooth curve
// through them (into buffer); returns the number of points.
int Path(PolygonItem *item, VekPointBuffer<double, 400> &buffer, double **pathPtr)
{
    // When smooth is set the caller must have sized buffer with CurveDoubles. Otherwise the result
    // points straight at the item's own list, so callers must neither change nor free it, nor use
    // it after the points are replaced.
    if (!item->smooth) {
        *pathPtr = item->coordPtr;
        return item->numPoints;
    }
    *pathPtr = buffer.data();
    return VekMakeBezierCurve(nullptr, item->coordPtr, item->numPoints, item->splineSteps,
                              nullptr, *pathPtr);
}

// Room in doubles for the smooth curve through the item's points.
size_t CurveDoubles(const PolygonItem *item)
{
    // For 5 stored points and 12 steps this is 2 * (1 + 60) = 122 doubles, or 61 points. The
    // factors are widened before multiplying, so a long list does not overflow int.
    return 2 * (1 + size_t(item->numPoints) * size_t(item->splineSteps));
}

void PolygonItemDelete(Vek_Canvas canvas, Vek_Item *itemPtr, Display *)
{
    PolygonItem *item = AsPolygon(itemPtr);
    // The display comes from the canvas because PolygonItemCreate passes a null one when it cleans
    // up.
    Display *display = canvas->display;
    delete[] item->coordPtr;
    item->coordPtr = nullptr;
    VekCanvasFreeColor(&item->fillColor);
    VekCanvasFreeBitmap(display, &item->fillStipple);
    VekCanvasFreeColor(&item->outlineColor);
    VekCanvasFreeGC(display, &item->outlineGC);
    VekCanvasFreeGC(display, &item->fillGC);
}

int PolygonItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                         char **argv, int flags)
{
    PolygonItem *item = AsPolygon(itemPtr);
    int code = Vek_ConfigureWidget(interp, Vek_CanvasVekwin(canvas), configSpecs, argc, argv,
                                   reinterpret_cast<char *>(item), flags);
    // The steps size the curve's buffers and the width grows the box: held
    // in range even after a failure.
    item->splineSteps = std::clamp(item->splineSteps, 1, 100);
    if (item->width <= 0) {
        item->width = 1;
    }
    // A failure leaves here, before the GCs and the box are brought up to date with the options.
    if (code != KEL_OK) {
        return KEL_ERROR;
    }
    XGCValues values;
    if (item->outlineColor != nullptr) {
        values.foreground = item->outlineColor->pixel;
        values.line_width = item->width;
        values.cap_style = CapRound;
        values.join_style = JoinRound;
    }
    VekCanvasColorGC(canvas, item->outlineColor, &item->outlineGC,
                     GCForeground | GCLineWidth | GCCapStyle | GCJoinStyle, &values);
    // The same values structure served the outline above; the mask names the fields that count for
    // the fill, so line settings left in it do no harm. The stipple fields join the mask only once
    // they are set.
    unsigned long mask = GCForeground;
    if (item->fillColor != nullptr) {
        values.foreground = item->fillColor->pixel;
        if (item->fillStipple != None) {
            values.stipple = item->fillStipple;
            values.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
    }
    VekCanvasColorGC(canvas, item->fillColor, &item->fillGC, mask, &values);
    // The width may have changed, and the box includes it.
    ComputeBbox(item);
    return KEL_OK;
}

// Reads or sets the points; the stored list is closed with a copy of the
// first point when it does not end on it.  A failed set keeps the old list.
int PolygonItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                      char **argv)
{
    PolygonItem *item = AsPolygon(itemPtr);
    // Without arguments the list is read back with its closing point: a triangle set from 6
    // numbers that did not end on its start returns 8.
    if (argc == 0) {
        return VekCanvasPrintCoords(interp, item->coordPtr, 2 * item->numPoints);
    }
    if (argc < 6) {
        Kel_SetResult(interp, "too few coordinates for polygon: must have at least 6",
                      KEL_STATIC);
        return KEL_ERROR;
    }
    if (argc & 1) {
        Kel_SetResult(interp, "odd number of coordinates specified for polygon", KEL_STATIC);
        return KEL_ERROR;
    }
    // Parsing goes into a separate vector, so the item is untouched until every coordinate has
    // been accepted.
    std::vector<double> values;
    if (VekCanvasParseCoords(interp, canvas, argc, argv, true, &values) != KEL_OK) {
        return KEL_ERROR;
    }
    int n = argc / 2;
    // Room is kept for one point more than was given, for the closing copy. Three points allocate
    // 8 doubles, a capacity of 4; setting four points later finds 4 <= 4 and allocates again, for
    // 5. The old contents can go first, as the new values are already in the vector.
    if (item->pointsAllocated <= n) {
        delete[] item->coordPtr;
        item->coordPtr = new double[size_t(argc) + 2];
        item->pointsAllocated = n + 1;
    }
    std::copy(values.begin(), values.end(), item->coordPtr);
    item->numPoints = n;
    // For 0 0 10 0 10 10, last points at index 4. It differs from the first point, so 0 0 goes
    // into indexes 6 and 7, the spare room, and numPoints becomes 4. The comparison is exact: an
    // end that is merely close to the start still gets a closing point.
    double *first = item->coordPtr, *last = item->coordPtr + argc - 2;
    if (last[0] != first[0] || last[1] != first[1]) {
        last[2] = first[0];
        last[3] = first[1];
        item->numPoints = n + 1;
    }
    ComputeBbox(item);
    return KEL_OK;
}

int PolygonItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                      char **argv)
{
    PolygonItem *item = AsPolygon(itemPtr);
    if (argc < 6) {
        KelAppendMessage(interp, "wrong # args: should be \"",
                         Vek_PathName(Vek_CanvasVekwin(canvas)), " create ",
                         itemPtr->itemType->name,
                         " x1 y1 x2 y2 x3 y3 ?x4 y4 ...? ?options?\"", nullptr);
        return KEL_ERROR;
    }
    // Every field that PolygonItemDelete frees must have a value before the first step that can
    // fail. The width is needed early too, as storing the points already computes a box.
    item->numPoints = 0;
    item->pointsAllocated = 0;
    item->coordPtr = nullptr;
    item->width = 1;
    item->outlineColor = nullptr;
    item->outlineGC = None;
    item->fillColor = nullptr;
    item->fillStipple = None;
    item->fillGC = None;
    item->smooth = 0;
    item->splineSteps = 12;
    int numCoords = VekCanvasCountCoords(argc, argv, false);
    // The coordinates go in before the options, because PolygonItemConfigure ends by computing the
    // box from them. If either step fails, whatever was acquired so far is released.
    if (PolygonItemCoords(interp, canvas, itemPtr, numCoords, argv) != KEL_OK ||
        PolygonItemConfigure(interp, canvas, itemPtr, argc - numCoords, argv + numCoords, 0) !=
            KEL_OK) {
        PolygonItemDelete(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

void PolygonItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display,
                        Drawable drawable, int, int, int, int)
{
    PolygonItem *item = AsPolygon(itemPtr);
    if (item->fillGC == None && item->outlineGC == None) {
        return;
    }
    // Remembered for both ends of the drawing: the stipple origin is set before the fill and put
    // back after it.
    bool stippled = item->fillStipple != None && item->fillGC != None;
    if (stippled) {
        Vek_CanvasSetStippleOrigin(canvas, item->fillGC);
    }
    if (!item->smooth) {
        VekFillPolygon(canvas, item->coordPtr, item->numPoints, display, drawable, item->fillGC,
                       item->outlineGC);
    } else {
        // CurveDoubles counts two doubles for each point, so half of it is the number of XPoints.
        VekPointBuffer<XPoint> points(CurveDoubles(item) / 2);
        int count = VekMakeBezierCurve(canvas, item->coordPtr, item->numPoints,
                                       item->splineSteps, points.data(), nullptr);
        if (item->fillGC != None) {
            XFillPolygon(display, drawable, item->fillGC, points.data(), count, Complex,
                         CoordModeOrigin);
        }
        if (item->outlineGC != None) {
            XDrawLines(display, drawable, item->outlineGC, points.data(), count,
                       CoordModeOrigin);
        }
    }
    if (stippled) {
        // Returns the GC to the origin X gives a new one, so that this drawing's offset does not
        // stay in it.
        XSetTSOrigin(display, item->fillGC, 0, 0);
    }
}

// Distance to the polygon (0 inside, filled or not), less half the width
// of an outline.
double PolygonItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    PolygonItem *item = AsPolygon(itemPtr);
    // Only the smooth curve needs room; for straight edges Path hands out the stored list and the
    // buffer stays unused.
    VekPointBuffer<double, 400> buffer(item->smooth ? CurveDoubles(item) : 0);
    double *path;
    int count = Path(item, buffer, &path);
    double d = VekPolygonToPoint(path, count, pointPtr);
    // With an outline 4 wide, a point 5 away from the path is 3 away from the item, and one 1 away
    // counts as touching, at 0 rather than -1.
    if (item->outlineColor != nullptr) {
        d -= item->width / 2.0;
        if (d < 0.0) {
            d = 0.0;
        }
    }
    return d;
}

int PolygonItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    PolygonItem *item = AsPolygon(itemPtr);
    VekPointBuffer<double, 400> buffer(item->smooth ? CurveDoubles(item) : 0);
    double *path;
    int count = Path(item, buffer, &path);
    // The results follow one convention: -1 for outside the rectangle, 0 for overlapping, 1 for
    // wholly inside.
    if (item->width <= 1) {
        return VekPolygonToArea(path, count, rectPtr);
    }
    int result = VekThickPolyLineToArea(path, count, double(item->width), CapRound, JoinRound,
                                        rectPtr);
    // A negative result means only that the stroke misses the rectangle, which may still lie in
    // the polygon's interior; the test below settles that.
    if (result >= 0) {
        return result;
    }
    // With a width of 6, the rectangle 10 10 20 20 grows to 7 7 23 23. A polygon whose stroke
    // misses the original rectangle cannot be inside it, so anything but -1 is reported as 0, an
    // overlap.
    double half = item->width / 2.0;
    double grown[4] = {rectPtr[0] - half, rectPtr[1] - half, rectPtr[2] + half,
                       rectPtr[3] + half};
    return VekPolygonToArea(path, count, grown) == -1 ? -1 : 0;
}

// The polygon's path (or smooth curve), filled by the even-odd rule, then
// stroked with round caps and joins.
int PolygonItemToPostscript(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int)
{
    PolygonItem *item = AsPolygon(itemPtr);
    // Emitted anew for the fill and for the outline, because PostScript's eofill and stroke both
    // clear the current path.
    auto path = [&] {
        if (item->smooth) {
            VekMakeBezierPostscript(interp, canvas, item->coordPtr, item->numPoints);
        } else {
            Vek_CanvasPsPath(interp, canvas, item->coordPtr, item->numPoints);
        }
    };
    // The fill comes first, as on the screen, so that the outline's inner half is not painted
    // over.
    if (item->fillColor != nullptr) {
        path();
        if (VekCanvasPsPaint(interp, canvas, item->fillColor, item->fillStipple, "eoclip ",
                             "eofill\n", item->outlineColor != nullptr) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (item->outlineColor != nullptr) {
        path();
        // Cap and join style 1 are PostScript's round ones, matching CapRound and JoinRound in the
        // outline GC.
        VekCanvasPsAppend(interp, canvas, "%d setlinewidth\n1 setlinecap\n1 setlinejoin\n",
                          item->width);
        if (VekCanvasPsPaint(interp, canvas, item->outlineColor, None, "", "stroke\n", false) !=
            KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

void PolygonItemScale(Vek_Canvas, Vek_Item *itemPtr, double originX, double originY,
                      double scaleX, double scaleY)
{
    PolygonItem *item = AsPolygon(itemPtr);
    // Around an origin of 10 with a scale of 2, a coordinate of 15 becomes 20. The closing point
    // goes through the same arithmetic as the first, so the list stays closed. The outline width
    // is not scaled.
    for (int i = 0; i < item->numPoints; i++) {
        double *p = item->coordPtr + 2 * i;
        p[0] = originX + scaleX * (p[0] - originX);
        p[1] = originY + scaleY * (p[1] - originY);
    }
    ComputeBbox(item);
}

void PolygonItemMove(Vek_Canvas, Vek_Item *itemPtr, double dx, double dy)
{
    PolygonItem *item = AsPolygon(itemPtr);
    // The closing point must move with the others, or the outline would no longer meet its start.
    for (int i = 0; i < item->numPoints; i++) {
        item->coordPtr[2 * i] += dx;
        item->coordPtr[2 * i + 1] += dy;
    }
    ComputeBbox(item);
}

}  // namespace

// Either GC may be None to skip that part. The points are converted once and shared by both
// drawings.
extern "C" void VekFillPolygon(Vek_Canvas canvas, double *coordPtr, int numPoints,
                               Display *display, Drawable drawable, GC gc, GC outlineGC)
{
    VekPointBuffer<XPoint> points{size_t(numPoints)};
    XPoint *p = points.data();
    for (int i = 0; i < numPoints; i++) {
        Vek_CanvasDrawableCoords(canvas, coordPtr[2 * i], coordPtr[2 * i + 1], &p[i].x, &p[i].y);
    }
    if (gc != None) {
        // Complex tells X that the edges may cross; a stricter shape hint would leave the result
        // undefined for such polygons.
        XFillPolygon(display, drawable, gc, p, numPoints, Complex, CoordModeOrigin);
    }
    // XDrawLines does not join the last point to the first, as XFillPolygon does, so a caller that
    // wants a closed outline must repeat the first point at the end.
    if (outlineGC != None) {
        XDrawLines(display, drawable, outlineGC, p, numPoints, CoordModeOrigin);
    }
}

// The entries are positional and must keep the member order of Vek_ItemType.
Vek_ItemType vekPolygonType = {
    "polygon",
    int(sizeof(PolygonItem)),
    PolygonItemCreate,
    configSpecs,
    PolygonItemConfigure,
    PolygonItemCoords,
    PolygonItemDelete,
    PolygonItemDisplay,
    0,
    PolygonItemToPoint,
    PolygonItemToArea,
    PolygonItemToPostscript,
    PolygonItemScale,
    PolygonItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
