// The "line" item: an open polyline of two or more points, optionally
// smoothed into a curve, with a width, cap and join styles, a stipple and
// arrowheads at either end.  While an arrowhead exists its polygon holds
// the end point the user gave (its tip), and the line's own end point is
// pulled back into the head so that the wide line's corners stay inside it.
#include "vekCanvShape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace {

// The header has to stay first: the canvas passes a Vek_Item pointer and AsLine casts it straight
// to this struct. The three arrays are owned by the item, allocated with new[] and released in
// LineItemDelete. Option values are written into the fields through the offsets in configSpecs.
struct LineItem {
    Vek_Item header;
    Vek_Canvas canvas; // for the arrow shape's distances
    int numPoints;
    double *coordPtr; // x0 y0 x1 y1 ...; ends with an arrowhead pulled back
    int width;
    XColor *fg; // NULL: the line is neither drawn nor printed
    Pixmap fillStipple;
    int capStyle;
    int joinStyle;
    GC gc; // None without a colour
    Vek_Uid arrow;
    // Set together by -arrowshape; the option table records only the offset of the first, and
    // ParseArrowShape fills all three.
    float arrowShapeA, arrowShapeB, arrowShapeC;
    double *firstArrowPtr; // 6 points, tip first and last; NULL for none
    double *lastArrowPtr;
    int smooth;
    int splineSteps; // 1..100
};

constexpr int kArrowPoints = 6;

// Shared by all line items and filled in by the first create. Arrow values are compared with these
// by pointer, not by text, so the arrow field must hold a Vek_Uid.
Vek_Uid noneUid, firstUid, lastUid, bothUid;

int ParseArrowShape(ClientData, Kel_Interp *interp, VekWindow *, char *value, char *widgRec,
                    int offset);
char *PrintArrowShape(ClientData, VekWindow *, char *widgRec, int offset,
                      Kel_FreeProc **freeProcPtr);

Vek_CustomOption arrowShapeOption = {ParseArrowShape, PrintArrowShape, nullptr};
Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

// The defaults for arrow, arrow shape, cap, join, smoothing, steps and width repeat the values
// LineItemCreate stores before configuring; change the two together.
Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_UID, VekConfigText("-arrow"), nullptr, nullptr, VekConfigText("none"),
     int(offsetof(LineItem, arrow)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_CUSTOM, VekConfigText("-arrowshape"), nullptr, nullptr, VekConfigText("8 10 3"),
     int(offsetof(LineItem, arrowShapeA)), VEK_CONFIG_DONT_SET_DEFAULT, &arrowShapeOption},
    {VEK_CONFIG_CAP_STYLE, VekConfigText("-capstyle"), nullptr, nullptr, VekConfigText("butt"),
     int(offsetof(LineItem, capStyle)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_COLOR, VekConfigText("-fill"), nullptr, nullptr, VekConfigText("black"),
     int(offsetof(LineItem, fg)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_JOIN_STYLE, VekConfigText("-joinstyle"), nullptr, nullptr,
     VekConfigText("round"), int(offsetof(LineItem, joinStyle)), VEK_CONFIG_DONT_SET_DEFAULT,
     nullptr},
    {VEK_CONFIG_BOOLEAN, VekConfigText("-smooth"), nullptr, nullptr, VekConfigText("0"),
     int(offsetof(LineItem, smooth)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_INT, VekConfigText("-splinesteps"), nullptr, nullptr, VekConfigText("12"),
     int(offsetof(LineItem, splineSteps)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_BITMAP, VekConfigText("-stipple"), nullptr, nullptr, nullptr,
     int(offsetof(LineItem, fillStipple)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_CUSTOM, VekConfigText("-tags"), nullptr, nullptr, nullptr, 0,
     VEK_CONFIG_NULL_OK, &tagsOption},
    {VEK_CONFIG_PIXELS, VekConfigText("-width"), nullptr, nullptr, VekConfigText("1"),
     int(offsetof(LineItem, width)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

LineItem *AsLine(Vek_Item *itemPtr)
{
    return reinterpret_cast<LineItem *>(itemPtr);
}

// Needs at least one point. With three points it returns coordPtr + 4, the x of the third.
double *LastPoint(LineItem *line)
{
    return line->coordPtr + 2 * (line->numPoints - 1);
}

// Whether the arrowhead at the first (last) end is wanted.
bool WantsFirst(const LineItem *line)
{
    return line->arrow == firstUid || line->arrow == bothUid;
}

bool WantsLast(const LineItem *line)
{
    return line->arrow == lastUid || line->arrow == bothUid;
}

// Drops an arrowhead: its tip becomes the line's end point again.
void DropArrow(double **arrowPtr, double *end)
{
    // Without copying the tip back, the line would stay short by the head's backup distance. The
    // end passed in must belong to the same end of the line as the head, and its coordinates must
    // not have been replaced since the head was made.
    if (*arrowPtr != nullptr) {
        end[0] = (*arrowPtr)[0];
        end[1] = (*arrowPtr)[1];
        delete[] *arrowPtr;
        *arrowPtr = nullptr;
    }
}

// The dimensions of an arrowhead on a line of the item's width.
struct HeadShape {
    double a, b, c; // tip to neck, tip to wing (along the line), wing off the centre
    double frac;    // where the shaft's edge meets the wing, from the neck
    double backup;  // how far the line's end is pulled back from the tip
};

HeadShape ShapeOf(const LineItem *line)
{
    // For width 2 and shape 8 10 3, leaving out the 0.001 terms: c = 3 + 1 = 4, frac = 1 / 4 =
    // 0.25 and backup = 0.25 * 10 + 8 * 0.75 / 2 = 5.5. The small term in c also keeps the
    // division for frac defined when the shape's third number and the width are both 0.
    HeadShape s;
    s.a = line->arrowShapeA + 0.001;
    s.b = line->arrowShapeB + 0.001;
    s.c = line->arrowShapeC + line->width / 2.0 + 0.001;
    s.frac = (line->width / 2.0) / s.c;
    // The shaft's edges meet the head at frac * b + (1 - frac) * a from the tip, 8.5 in the
    // example above. Halving the neck's share makes the line stop nearer the tip, at 5.5, so its
    // square end overlaps the head and leaves no gap.
    s.backup = s.frac * s.b + s.a * (1.0 - s.frac) / 2.0;
    return s;
}

// Fills the head polygon whose tip is poly[0..1], pointing away from
// neighbour, and pulls the line's end back into it.
void MakeHead(double *poly, const double *neighbour, double *end, const HeadShape &s)
{
    // The direction runs from the neighbour to the tip. If the two coincide, cosine and sine are
    // set to 0 instead of dividing by zero; the whole polygon then collapses onto the tip and the
    // line's end stays there.
    double dx = poly[0] - neighbour[0], dy = poly[1] - neighbour[1];
    double length = std::hypot(dx, dy);
    double cosine = length == 0.0 ? 0.0 : dx / length;
    double sine = length == 0.0 ? 0.0 : dy / length;
    double neckX = poly[0] - s.a * cosine, neckY = poly[1] - s.a * sine;
    // The points run tip, wing, shaft edge, shaft edge, other wing, tip. With the tip at (100, 0),
    // the neighbour at (0, 0) and the shape worked out in ShapeOf, the wings are (90, -4) and (90,
    // 4), the second found by stepping 2c across from the first.
    poly[2] = poly[0] - s.b * cosine + s.c * sine;
    poly[3] = poly[1] - s.b * sine - s.c * cosine;
    poly[8] = poly[2] - 2.0 * s.c * sine;
    poly[9] = poly[3] + 2.0 * s.c * cosine;
    // A blend of wing and neck by frac. In the same example the neck is (92, 0), so these points
    // are (91.5, -1) and (91.5, 1), exactly half the line width off the centre.
    poly[4] = poly[2] * s.frac + neckX * (1.0 - s.frac);
    poly[5] = poly[3] * s.frac + neckY * (1.0 - s.frac);
    poly[6] = poly[8] * s.frac + neckX * (1.0 - s.frac);
    poly[7] = poly[9] * s.frac + neckY * (1.0 - s.frac);
    poly[10] = poly[0];
    poly[11] = poly[1];
    // Only the line's own end moves, to (94.5, 0) in the example; the tip in poly stays where the
    // user put it.
    end[0] = poly[0] - s.backup * cosine;
    end[1] = poly[1] - s.backup * sine;
}

// A head's polygon, made with its tip at the given end when it is new.
double *HeadAt(double **arrowPtr, const double *end)
{
    // An existing head keeps its tip, because the line's end has already been pulled back. Taking
    // the tip from that end again would shorten the line on each configure. A new array gets only
    // its tip here; MakeHead needs that and fills in the rest.
    if (*arrowPtr == nullptr) {
        *arrowPtr = new double[2 * kArrowPoints];
        (*arrowPtr)[0] = end[0];
        (*arrowPtr)[1] = end[1];
    }
    return *arrowPtr;
}

// Builds the arrowheads the -arrow option asks for.
void ComputeArrows(LineItem *line)
{
    // The tests below exclude only the opposite end, so with "none" both heads would be built;
    // callers check for noneUid first.
    HeadShape shape = ShapeOf(line);
    if (line->arrow != lastUid) {
        double *poly = HeadAt(&line->firstArrowPtr, line->coordPtr);
        MakeHead(poly, line->coordPtr + 2, line->coordPtr, shape);
    }
    if (line->arrow != firstUid) {
        double *end = LastPoint(line);
        double *poly = HeadAt(&line->lastArrowPtr, end);
        // On a two-point line with both heads, this neighbour is the first end after its own
        // pull-back. A line of width 2 from (0, 0) to (100, 0) with the default shape ends up
        // running from 5.5 to 94.5.
        MakeHead(poly, end - 2, end, shape);
    }
}

// Calls fn on each arrowhead polygon the -arrow option keeps.
template <typename Fn> void EachArrow(LineItem *line, Fn fn)
{
    // The null test covers a head that was never built or has been dropped, so fn always gets a
    // full polygon of kArrowPoints points.
    if (line->firstArrowPtr != nullptr && line->arrow != lastUid) {
        fn(line->firstArrowPtr);
    }
    if (line->lastArrowPtr != nullptr && line->arrow != firstUid) {
        fn(line->lastArrowPtr);
    }
}

// The header's box: every point grown by the full width, the miter points
// of sharp joins, the arrowheads, and one more.
void ComputeBbox(LineItem *line)
{
    Vek_Item *box = &line->header;
    double *coords = line->coordPtr;
    // The box starts from the first point, so the line must already have its coordinates.
    box->x1 = box->x2 = VekCanvasTruncate(coords[0]);
    box->y1 = box->y2 = VekCanvasTruncate(coords[1]);
    for (int i = 1; i < line->numPoints; i++) {
        VekIncludePoint(box, coords + 2 * i);
    }
    // A width of 0 still counts as one pixel. Growing by the full width, not half, also covers
    // projecting caps, whose corners reach about 0.71 of the width from the end point.
    int w = std::max(line->width, 1);
    VekGrowBox(box, w);
    if (line->joinStyle == JoinMiter) {
        // Visits each inner point with its two neighbours, so a two-point line has none. The miter
        // points are included only when VekGetMiterPoints reports success; the hit test treats the
        // other case as a bevel.
        for (int i = 0; i + 2 < line->numPoints; i++) {
            double m1[2], m2[2];
            if (VekGetMiterPoints(coords + 2 * i, coords + 2 * i + 2, coords + 2 * i + 4, w, m1,
                                  m2)) {
                VekIncludePoint(box, m1);
                VekIncludePoint(box, m2);
            }
        }
    }
    // Included after the box has grown by the line width, since the polygons already hold the full
    // outline of the heads.
    EachArrow(line, [box](double *poly) {
        for (int i = 0; i < kArrowPoints; i++) {
            VekIncludePoint(box, poly + 2 * i);
        }
    });
    VekGrowBox(box, 1);
}

// Whether the line is drawn as a curve.
bool Curved(const LineItem *line)
{
    // With only two points there is nothing to bend, so the line is drawn and tested as a straight
    // one even when smooth is set.
    return line->smooth && line->numPoints > 2;
}

// Room in points for the curve through the line's points.
size_t CurvePoints(const LineItem *line)
{
    // Three points at 12 steps give 1 + 3 * 12 = 37. Buffers of doubles need twice this, as each
    // point takes an x and a y. It relies on the clamp of splineSteps in LineItemConfigure.
    return 1 + size_t(line->numPoints) * size_t(line->splineSteps);
}

// The points the hit tests follow: the line's own or the curve's (made in
// buffer); returns their number.
int Path(LineItem *line, VekPointBuffer<double, 400> &buffer, double **pathPtr)
{
    // The result points either into the item or into the caller's buffer, so it is good only while
    // both stay unchanged. For a curve the caller must have sized the buffer to 2 * CurvePoints;
    // for a straight line the buffer is not touched.
    if (!Curved(line)) {
        *pathPtr = line->coordPtr;
        return line->numPoints;
    }
    *pathPtr = buffer.data();
    return VekMakeBezierCurve(nullptr, line->coordPtr, line->numPoints, line->splineSteps,
                              nullptr, *pathPtr);
}

int ParseArrowShape(ClientData, Kel_Interp *interp, VekWindow *, char *value, char *widgRec,
                    int offset)
{
    // The function writes three fields but is told of one, so a table entry with another offset
    // would store the shape in the wrong place.
    if (offset != int(offsetof(LineItem, arrowShapeA))) {
        panic("ParseArrowShape received bogus offset");
    }
    LineItem *line = reinterpret_cast<LineItem *>(widgRec);
    int argc;
    char **argv = nullptr;
    double a, b, c;
    // The order of the tests matters: argv is indexed only after the split has succeeded with
    // exactly three words. The distances are read through line->canvas, which is why
    // LineItemCreate sets that field before configuring.
    bool good = Kel_SplitList(interp, value, &argc, &argv) == KEL_OK && argc == 3 &&
                Vek_CanvasGetCoord(interp, line->canvas, argv[0], &a) == KEL_OK &&
                Vek_CanvasGetCoord(interp, line->canvas, argv[1], &b) == KEL_OK &&
                Vek_CanvasGetCoord(interp, line->canvas, argv[2], &c) == KEL_OK;
    if (argv != nullptr) {
        Kel_Free(argv);
    }
    if (!good) {
        // Discards whatever the split or a coordinate parse left in the result, so each kind of
        // bad value gets the same message.
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "bad arrow shape \"", value,
                         "\": must be list with three numbers", nullptr);
        return KEL_ERROR;
    }
    // Stored only once all three numbers have parsed; a value such as "8 10 x" leaves the old
    // shape whole.
    line->arrowShapeA = float(a);
    line->arrowShapeB = float(b);
    line->arrowShapeC = float(c);
    return KEL_OK;
}

char *PrintArrowShape(ClientData, VekWindow *, char *widgRec, int, Kel_FreeProc **freeProcPtr)
{
    LineItem *line = reinterpret_cast<LineItem *>(widgRec);
    // Three numbers of five significant digits fit easily in 120 bytes. KEL_DYNAMIC hands the
    // string to the receiver to free.
    char *buffer = static_cast<char *>(Kel_Alloc(120));
    snprintf(buffer, 120, "%.5g %.5g %.5g", double(line->arrowShapeA),
             double(line->arrowShapeB), double(line->arrowShapeC));
    *freeProcPtr = KEL_DYNAMIC;
    return buffer;
}

// Also the cleanup for a create that fails halfway, so each pointer may still be null. That call
// passes a null Display, which is why the display is taken from the canvas here.
void LineItemDelete(Vek_Canvas canvas, Vek_Item *itemPtr, Display *)
{
    LineItem *line = AsLine(itemPtr);
    Display *display = canvas->display;
    delete[] line->coordPtr;
    line->coordPtr = nullptr;
    VekCanvasFreeColor(&line->fg);
    VekCanvasFreeBitmap(display, &line->fillStipple);
    VekCanvasFreeGC(display, &line->gc);
    delete[] line->firstArrowPtr;
    line->firstArrowPtr = nullptr;
    delete[] line->lastArrowPtr;
    line->lastArrowPtr = nullptr;
}

// Reads the points (the given ends, tips of arrowheads included) or sets
// them; a failed set keeps the old points.
int LineItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                   char **argv)
{
    LineItem *line = AsLine(itemPtr);
    if (argc == 0) {
        int count = 2 * line->numPoints;
        // Works on a copy, because the stored ends may be pulled back. A line to (100, 0) whose
        // stored end is 94.5 is reported with its tip, 100.
        std::vector<double> values(line->coordPtr, line->coordPtr + count);
        if (line->firstArrowPtr != nullptr) {
            values[0] = line->firstArrowPtr[0];
            values[1] = line->firstArrowPtr[1];
        }
        if (line->lastArrowPtr != nullptr) {
            values[size_t(count) - 2] = line->lastArrowPtr[0];
            values[size_t(count) - 1] = line->lastArrowPtr[1];
        }
        return VekCanvasPrintCoords(interp, values.data(), count);
    }
    if (argc < 4) {
        Kel_SetResult(interp, "too few coordinates for line: must have at least 4",
                      KEL_STATIC);
        return KEL_ERROR;
    }
    if (argc & 1) {
        Kel_SetResult(interp, "odd number of coordinates specified for line", KEL_STATIC);
        return KEL_ERROR;
    }
    // Parsed into a temporary, so a bad word is found before the item's points are touched.
    std::vector<double> values;
    if (VekCanvasParseCoords(interp, canvas, argc, argv, true, &values) != KEL_OK) {
        return KEL_ERROR;
    }
    // The array is reused while the number of points stays the same. A new item starts with
    // numPoints at 0, which no accepted argc gives, so its first set always allocates.
    if (line->numPoints != argc / 2) {
        delete[] line->coordPtr;
        line->coordPtr = new double[size_t(argc)];
        line->numPoints = argc / 2;
    }
    std::copy(values.begin(), values.end(), line->coordPtr);
    // Deleted directly rather than through DropArrow: the new coordinates are already the user's
    // ends, and DropArrow would overwrite them with the old tips.
    delete[] line->firstArrowPtr;
    line->firstArrowPtr = nullptr;
    delete[] line->lastArrowPtr;
    line->lastArrowPtr = nullptr;
    // During create the arrow is still noneUid, so the heads are first built when the options are
    // applied.
    if (line->arrow != noneUid) {
        ComputeArrows(line);
    }
    ComputeBbox(line);
    return KEL_OK;
}

int LineItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                      char **argv, int flags)
{
    LineItem *line = AsLine(itemPtr);
    int code = Vek_ConfigureWidget(interp, Vek_CanvasVekwin(canvas), configSpecs, argc, argv,
                                   reinterpret_cast<char *>(line), flags);
    // The steps size the curve's buffers: held in range even after a failure.
    line->splineSteps = std::clamp(line->splineSteps, 1, 100);
    // A failed option returns before the GC, the heads and the box are brought up to date.
    if (code != KEL_OK) {
        return KEL_ERROR;
    }
    XGCValues values;
    unsigned long mask = 0;
    if (line->fg != nullptr) {
        if (line->width < 0) {
            line->width = 1;
        }
        values.foreground = line->fg->pixel;
        values.join_style = line->joinStyle;
        values.line_width = line->width;
        mask = GCForeground | GCJoinStyle | GCLineWidth;
        if (line->fillStipple != None) {
            values.stipple = line->fillStipple;
            values.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
        // The cap style is asked for only on a line without heads. A projecting cap would push a
        // pulled-back end forward by half the width: 5.5 from the tip would become 4.5 at width 2.
        if (line->arrow == noneUid) {
            values.cap_style = line->capStyle;
            mask |= GCCapStyle;
        }
    }
    VekCanvasColorGC(canvas, line->fg, &line->gc, mask, &values);
    // Heads that are no longer asked for go before the rest are rebuilt, so their ends return to
    // the user's points. Going from "both" to "first", for example, restores the last end here,
    // and ComputeArrows then rebuilds only the first head around its kept tip.
    if (!WantsFirst(line)) {
        DropArrow(&line->firstArrowPtr, line->coordPtr);
    }
    if (!WantsLast(line)) {
        DropArrow(&line->lastArrowPtr, LastPoint(line));
    }
    if (line->arrow != noneUid) {
        // Reached with a word that is none of the four. Both heads have been dropped by now, so
        // resetting the option to none agrees with the points.
        if (!WantsFirst(line) && !WantsLast(line)) {
            KelAppendMessage(interp, "bad arrow spec \"", line->arrow,
                             "\": must be none, first, last, or both", nullptr);
            line->arrow = noneUid;
            return KEL_ERROR;
        }
        ComputeArrows(line);
    }
    ComputeBbox(line);
    return KEL_OK;
}

int LineItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                   char **argv)
{
    LineItem *line = AsLine(itemPtr);
    // Nothing has been set in the item yet, so this return does no cleanup.
    if (argc <= 3) {
        KelAppendMessage(interp, "wrong # args: should be \"",
                         Vek_PathName(Vek_CanvasVekwin(canvas)), " create ",
                         itemPtr->itemType->name, " x1 y1 x2 y2 ?x3 y3 ...? ?options?\"",
                         nullptr);
        return KEL_ERROR;
    }
    // Has to come before the arrow field is set and before any comparison with these names.
    if (noneUid == nullptr) {
        noneUid = Vek_GetUid("none");
        firstUid = Vek_GetUid("first");
        lastUid = Vek_GetUid("last");
        bothUid = Vek_GetUid("both");
    }
    // Every field gets a value before anything can fail, because LineItemDelete looks at all the
    // pointers. The starting numPoints and the null coordPtr also let LineItemCoords treat its
    // first set like any later one.
    line->canvas = canvas;
    line->numPoints = 0;
    line->coordPtr = nullptr;
    line->width = 1;
    line->fg = nullptr;
    line->fillStipple = None;
    line->capStyle = CapButt;
    line->joinStyle = JoinRound;
    line->gc = None;
    line->arrow = noneUid;
    line->arrowShapeA = 8.0f;
    line->arrowShapeB = 10.0f;
    line->arrowShapeC = 3.0f;
    line->firstArrowPtr = nullptr;
    line->lastArrowPtr = nullptr;
    line->smooth = 0;
    line->splineSteps = 12;
    // Splits the words into leading coordinates and the options after them: "0 0 100 0 -width 3"
    // gives numCoords 4 and leaves two words for the options.
    int numCoords = VekCanvasCountCoords(argc, argv, true);
    // The coordinates must come first: LineItemConfigure looks up the last point, may build heads
    // on the ends and computes the box, all of which need points.
    if (LineItemCoords(interp, canvas, itemPtr, numCoords, argv) != KEL_OK ||
        LineItemConfigure(interp, canvas, itemPtr, argc - numCoords, argv + numCoords, 0) !=
            KEL_OK) {
        LineItemDelete(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

void LineItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display, Drawable drawable,
                     int, int, int, int)
{
    LineItem *line = AsLine(itemPtr);
    // The GC is None for a line without a colour, and the heads use the same GC, so nothing at all
    // is drawn.
    if (line->gc == None) {
        return;
    }
    VekPointBuffer<XPoint> points(Curved(line) ? CurvePoints(line) : size_t(line->numPoints));
    XPoint *p = points.data();
    int count;
    if (Curved(line)) {
        // Passing the canvas and an XPoint array gives points ready for the drawable. The hit
        // tests pass a null canvas and a double array instead and stay in canvas coordinates.
        count = VekMakeBezierCurve(canvas, line->coordPtr, line->numPoints, line->splineSteps, p,
                                   nullptr);
    } else {
        count = line->numPoints;
        for (int i = 0; i < count; i++) {
            Vek_CanvasDrawableCoords(canvas, line->coordPtr[2 * i], line->coordPtr[2 * i + 1],
                                     &p[i].x, &p[i].y);
        }
    }
    if (line->fillStipple != None) {
        Vek_CanvasSetStippleOrigin(canvas, line->gc);
    }
    XDrawLines(display, drawable, line->gc, p, count, CoordModeOrigin);
    // Filled with the line's own GC after the line, covering the ends that were pulled back into
    // them.
    if (line->firstArrowPtr != nullptr) {
        VekFillPolygon(canvas, line->firstArrowPtr, kArrowPoints, display, drawable, line->gc,
                       None);
    }
    if (line->lastArrowPtr != nullptr) {
        VekFillPolygon(canvas, line->lastArrowPtr, kArrowPoints, display, drawable, line->gc,
                       None);
    }
    // Undoes the stipple origin set before drawing, so this canvas's offset does not linger in the
    // GC.
    if (line->fillStipple != None) {
        XSetTSOrigin(display, line->gc, 0, 0);
    }
}

// Distance to the wide line: round caps and joins, the quadrilateral of
// every segment with its miter or bevel, and the arrowheads.
double LineItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    // Walks the segments of the path, keeping the smallest distance seen and returning 0 at the
    // first hit. poly is the closed outline of the current segment: points 0 and 1 are the corners
    // at its start, 2 and 3 those at its end, and the fifth repeats the first. The end corners
    // survive into the next pass, where the join is built from them.
    LineItem *line = AsLine(itemPtr);
    VekPointBuffer<double, 400> buffer(Curved(line) ? 2 * CurvePoints(line) : 0);
    double *coordPtr;
    int numPoints = Path(line, buffer, &coordPtr);
    double width = line->width, best = 1.0e36;
    // Set when a miter join turns out too sharp, so that the next pass closes that corner with a
    // bevel.
    bool miterToBevel = false;
    double poly[10];
    // Takes a candidate distance; true when the point is on the line.
    auto on = [&best](double d) {
        best = std::min(best, d);
        return d <= 0.0;
    };
    int count;
    // count is the number of points left, coordPtr the start of the current segment. Three points
    // give passes with count 3 and 2, after which coordPtr stands on the last point.
    for (count = numPoints; count >= 2; count--, coordPtr += 2) {
        bool first = count == numPoints;
        // A disc of half the width around the point: the cap at the first point, the join at later
        // ones. At width 4, a pointer 3 away from the centre is at distance 1.
        if ((line->capStyle == CapRound && first) || (line->joinStyle == JoinRound && !first)) {
            if (on(std::hypot(coordPtr[0] - pointPtr[0], coordPtr[1] - pointPtr[1]) -
                   width / 2.0)) {
                return 0.0;
            }
        }
        if (first) {
            VekGetButtPoints(coordPtr + 2, coordPtr, width, line->capStyle == CapProjecting, poly,
                             poly + 2);
        } else if (line->joinStyle == JoinMiter && !miterToBevel) {
            // Neighbouring segments share the two miter corners. They are taken over from the
            // previous end in swapped order, since the outline goes round the other way at a
            // start.
            poly[0] = poly[6];
            poly[1] = poly[7];
            poly[2] = poly[4];
            poly[3] = poly[5];
        } else {
            // Overwrites only the start corners. Points 2 and 3 still belong to the end of the
            // previous segment, so the four together outline the bevel that fills the join; it has
            // to be tested before they are replaced below.
            VekGetButtPoints(coordPtr + 2, coordPtr, width, 0, poly, poly + 2);
            if (line->joinStyle == JoinBevel || miterToBevel) {
                poly[8] = poly[0];
                poly[9] = poly[1];
                if (on(VekPolygonToPoint(poly, 5, pointPtr))) {
                    return 0.0;
                }
                miterToBevel = false;
            }
        }
        // The last segment has no join at its end, so its corners come from the cap style.
        if (count == 2) {
            VekGetButtPoints(coordPtr, coordPtr + 2, width, line->capStyle == CapProjecting,
                             poly + 4, poly + 6);
        } else if (line->joinStyle == JoinMiter) {
            // A result of 0 means no usable miter: this segment is squared off and the next pass
            // adds the bevel.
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
        if (on(VekPolygonToPoint(poly, 5, pointPtr))) {
            return 0.0;
        }
    }
    // coordPtr was advanced past the last segment's start, so this is the round cap at the final
    // point.
    if (line->capStyle == CapRound &&
        on(std::hypot(coordPtr[0] - pointPtr[0], coordPtr[1] - pointPtr[1]) - width / 2.0)) {
        return 0.0;
    }
    bool hit = false;
    // Once one head is hit the other is skipped; otherwise each head's distance is still folded
    // into best.
    EachArrow(line, [&](double *arrow) {
        hit = hit || on(VekPolygonToPoint(arrow, kArrowPoints, pointPtr));
    });
    return hit ? 0.0 : best;
}

int LineItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    LineItem *line = AsLine(itemPtr);
    VekPointBuffer<double, 400> buffer(Curved(line) ? 2 * CurvePoints(line) : 0);
    double *path;
    int count = Path(line, buffer, &path);
    // Gives -1 for outside, 0 for overlapping and 1 for inside, like the other area tests.
    int result = VekThickPolyLineToArea(path, count, double(line->width), line->capStyle,
                                        line->joinStyle, rectPtr);
    if (result == 0) {
        return 0;
    }
    EachArrow(line, [&](double *arrow) {
        // The item is wholly inside or outside only if the heads agree with the line. A line
        // inside the rectangle with a head crossing its edge gives 0.
        if (VekPolygonToArea(arrow, kArrowPoints, rectPtr) != result) {
            result = 0;
        }
    });
    return result;
}

// The line's path (or curve) stroked with its width, caps and joins, then
// the arrowheads filled.  A line without colour prints nothing.
int LineItemToPostscript(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int)
{
    LineItem *line = AsLine(itemPtr);
    if (line->fg == nullptr) {
        return KEL_OK;
    }
    // A plain curve is written as a PostScript curve. A stippled one is first turned into the same
    // points the hit tests follow and written as a path of straight pieces.
    if (!line->smooth || line->numPoints == 2) {
        Vek_CanvasPsPath(interp, canvas, line->coordPtr, line->numPoints);
    } else if (line->fillStipple == None) {
        VekMakeBezierPostscript(interp, canvas, line->coordPtr, line->numPoints);
    } else {
        VekPointBuffer<double, 400> buffer(2 * CurvePoints(line));
        int count = VekMakeBezierCurve(nullptr, line->coordPtr, line->numPoints,
                                       line->splineSteps, nullptr, buffer.data());
        Vek_CanvasPsPath(interp, canvas, buffer.data(), count);
    }
    // PostScript numbers these itself: caps are 0 butt, 1 round, 2 projecting, and joins 0 miter,
    // 1 round, 2 bevel.
    int cap = line->capStyle == CapRound ? 1 : (line->capStyle == CapProjecting ? 2 : 0);
    int join = line->joinStyle == JoinRound ? 1 : (line->joinStyle == JoinBevel ? 2 : 0);
    VekCanvasPsAppend(interp, canvas, "%d setlinewidth\n%d setlinecap\n%d setlinejoin\n",
                      line->width, cap, join);
    if (VekCanvasPsPaint(interp, canvas, line->fg, line->fillStipple, "StrokeClip ", "stroke\n",
                         false) != KEL_OK) {
        return KEL_ERROR;
    }
    for (double *arrow : {line->firstArrowPtr, line->lastArrowPtr}) {
        if (arrow == nullptr) {
            continue;
        }
        // Without a stipple the colour set for the stroke is still in force, so filling the path
        // is enough.
        if (line->fillStipple == None) {
            Vek_CanvasPsPath(interp, canvas, arrow, kArrowPoints);
            VekCanvasPsText(interp, canvas, "fill\n");
            continue;
        }
        // The stroke's clip is undone; the colour is set again with it.
        VekCanvasPsText(interp, canvas, "grestore gsave\n");
        Vek_CanvasPsPath(interp, canvas, arrow, kArrowPoints);
        if (VekCanvasPsPaint(interp, canvas, line->fg, line->fillStipple, "clip ", "fill\n",
                             false) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// Scales the given points (the heads keep their size and are made again).
void LineItemScale(Vek_Canvas, Vek_Item *itemPtr, double originX, double originY, double scaleX,
                   double scaleY)
{
    LineItem *line = AsLine(itemPtr);
    // The tips must be back in the line before scaling, or the pulled-back ends would be scaled
    // instead. Doubling a line from (0, 0) to (100, 0) about the origin moves the tip to 200, and
    // a new backup of 5.5 puts the end at 194.5; doubling the old end would have given 189.
    DropArrow(&line->firstArrowPtr, line->coordPtr);
    DropArrow(&line->lastArrowPtr, LastPoint(line));
    for (int i = 0; i < line->numPoints; i++) {
        double *p = line->coordPtr + 2 * i;
        p[0] = originX + scaleX * (p[0] - originX);
        p[1] = originY + scaleY * (p[1] - originY);
    }
    if (line->arrow != noneUid) {
        ComputeArrows(line);
    }
    ComputeBbox(line);
}

void LineItemMove(Vek_Canvas, Vek_Item *itemPtr, double dx, double dy)
{
    LineItem *line = AsLine(itemPtr);
    // Shifts n points, that is 2n numbers.
    auto shift = [dx, dy](double *p, int n) {
        for (int i = 0; i < n; i++) {
            p[2 * i] += dx;
            p[2 * i + 1] += dy;
        }
    };
    // A move changes neither direction nor size, so the heads are shifted with the line instead of
    // being rebuilt, and each tip keeps its distance from the pulled-back end.
    shift(line->coordPtr, line->numPoints);
    if (line->firstArrowPtr != nullptr) {
        shift(line->firstArrowPtr, kArrowPoints);
    }
    if (line->lastArrowPtr != nullptr) {
        shift(line->lastArrowPtr, kArrowPoints);
    }
    ComputeBbox(line);
}

}  // namespace

// The entries are matched by position, so their order must follow Vek_ItemType. The size covers
// the whole LineItem, because LineItemCreate fills in memory it is given and does not allocate the
// item. Null entries are procedures this item does not supply.
Vek_ItemType vekLineType = {
    "line",
    int(sizeof(LineItem)),
    LineItemCreate,
    configSpecs,
    LineItemConfigure,
    LineItemCoords,
    LineItemDelete,
    LineItemDisplay,
    0,
    LineItemToPoint,
    LineItemToArea,
    LineItemToPostscript,
    LineItemScale,
    LineItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
