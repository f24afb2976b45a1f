// The "arc" item: the section of the ellipse inscribed in a box between a
// start angle and an extent, as a pieslice (closed by two radii), a chord
// (closed by the line between its ends) or an arc (the curved edge only).
// Angles are degrees counter-clockwise on the screen, 0 at the box's right
// edge; canvas y grows downward, so every computation negates them.
#include "vekCanvShape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// The header has to stay the first member, because AsArc casts between the two pointer types. The
// options write straight into the fields named in configSpecs, while outlinePtr, center1 and
// center2 are derived from them and from bbox. After a change to box, angles, width or style,
// ComputeBbox must run before the item is drawn or hit-tested.
struct ArcItem {
    Vek_Item header;
    double bbox[4]; // the ellipse's box x1 y1 x2 y2, normalised
    double start;   // [0, 360)
    double extent;  // [-360, 360]; negative runs clockwise
    double *outlinePtr; // 13 points of the straight edges, NULL until made
    // Serves as the flag that the array is allocated: ComputeOutline allocates at 0 and
    // ArcItemDelete frees at non-zero. The functions that read the polygons use fixed counts of 6
    // and 7 instead.
    int numOutlinePoints; // 0 until the outline exists, then 22
    int width;
    XColor *outlineColor;
    XColor *fillColor;
    Pixmap fillStipple;
    Pixmap outlineStipple;
    Vek_Uid style;
    GC outlineGC; // None without outline colour
    GC fillGC;    // None without fill colour and for style "arc"
    double center1[2]; // the ellipse's point at the start angle
    double center2[2]; // and at start + extent
};

// A pieslice needs the most room: 6 points for the first radius and 7 for the second, which starts
// at point 6, or outlinePtr + 12 in doubles. A chord uses points 0 to 6.
constexpr int kOutlinePoints = 13;
constexpr double kDegrees = M_PI / 180.0;

// Filled by the first ArcItemCreate. Styles are compared with these by pointer, so a style has to
// come from the same Uid table to match.
Vek_Uid arcUid, chordUid, pieSliceUid;

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

// The default strings of -extent, -start, -style and -width repeat the values ArcItemCreate
// assigns (90, 0, pieslice and 1), so change both places together.
Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_DOUBLE, VekConfigText("-extent"), nullptr, nullptr, VekConfigText("90"),
     int(offsetof(ArcItem, extent)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_COLOR, VekConfigText("-fill"), nullptr, nullptr, nullptr,
     int(offsetof(ArcItem, fillColor)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_COLOR, VekConfigText("-outline"), nullptr, nullptr, VekConfigText("black"),
     int(offsetof(ArcItem, outlineColor)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_BITMAP, VekConfigText("-outlinestipple"), nullptr, nullptr, nullptr,
     int(offsetof(ArcItem, outlineStipple)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_DOUBLE, VekConfigText("-start"), nullptr, nullptr, VekConfigText("0"),
     int(offsetof(ArcItem, start)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_BITMAP, VekConfigText("-stipple"), nullptr, nullptr, nullptr,
     int(offsetof(ArcItem, fillStipple)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_UID, VekConfigText("-style"), nullptr, nullptr, VekConfigText("pieslice"),
     int(offsetof(ArcItem, style)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_CUSTOM, VekConfigText("-tags"), nullptr, nullptr, nullptr, 0,
     VEK_CONFIG_NULL_OK, &tagsOption},
    {VEK_CONFIG_PIXELS, VekConfigText("-width"), nullptr, nullptr, VekConfigText("1"),
     int(offsetof(ArcItem, width)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

ArcItem *AsArc(Vek_Item *itemPtr)
{
    return reinterpret_cast<ArcItem *>(itemPtr);
}

// Whether an angle (degrees) lies between start and start + extent.
bool AngleInExtent(double angle, double start, double extent)
{
    // The difference is reduced to [0, 360) before comparing. With start 350 and angle 10 it goes
    // from -340 to 20, which an extent of 30 covers.
    double d = angle - start;
    d -= std::trunc(d / 360.0) * 360.0;
    if (d < 0.0) {
        d += 360.0;
    }
    // For a clockwise arc the same direction is counted backwards from the start: with start 0,
    // extent -90 and angle 300, d - 360 is -60, which lies within -90.
    return d <= extent || (extent < 0.0 && d - 360.0 >= extent);
}

// Whether the direction of (x, y), in the space where the ellipse is the
// unit circle, lies within the arc's angles.
bool ArcAngleInRange(double x, double y, double start, double extent)
{
    if (x == 0.0 && y == 0.0) {
        return true;
    }
    // atan2 works with y as given, which grows downward, so its result is negated: the top of the
    // circle, (0, -1), gives -90 and becomes 90. The factor turns radians into degrees.
    double d = -std::atan2(y, x) * 57.29577951308232 - start;
    // These loops end only for finite angles, which NormaliseAngles guarantees for the stored
    // start.
    while (d > 360.0) {
        d -= 360.0;
    }
    while (d < 0.0) {
        d += 360.0;
    }
    return extent >= 0 ? d <= extent : d - 360.0 >= extent;
}

// Whether the horizontal edge x1..x2 at y crosses the arc's curve (of radii
// rx, ry about the origin).
bool ArcCrossesHorizontalLine(double x1, double x2, double y, double rx, double ry, double start,
                              double extent)
{
    // Dividing by the radius moves the problem to the unit circle. With rx 10, ry 5 and y 3, ty is
    // 0.6 and tx 0.8, so the line meets the ellipse at x = 8 and x = -8. A negative rest means
    // that the line passes above or below the ellipse.
    double ty = y / ry;
    double rest = 1.0 - ty * ty;
    if (rest < 0.0) {
        return false;
    }
    double tx = std::sqrt(rest), x = tx * rx;
    return (x1 <= x && x <= x2 && ArcAngleInRange(tx, ty, start, extent)) ||
           (x1 <= -x && -x <= x2 && ArcAngleInRange(-tx, ty, start, extent));
}

// The same method with the axes exchanged. The bounds are strict here but inclusive in
// ArcCrossesHorizontalLine, so a crossing exactly at a rectangle's corner is left to the
// horizontal edges.
bool ArcCrossesVerticalLine(double x, double y1, double y2, double rx, double ry, double start,
                            double extent)
{
    double tx = x / rx;
    double rest = 1.0 - tx * tx;
    if (rest < 0.0) {
        return false;
    }
    double ty = std::sqrt(rest), y = ty * ry;
    return (y1 < y && y < y2 && ArcAngleInRange(tx, ty, start, extent)) ||
           (y1 < -y && -y < y2 && ArcAngleInRange(tx, -ty, start, extent));
}

// The end points of the arc and the polygons of its straight edges.
void ComputeOutline(ArcItem *arc)
{
    // Allocated once, at the size of the largest layout, and then reused, so that a later change
    // of style or geometry needs no new memory. ArcItemDelete releases it.
    if (arc->numOutlinePoints == 0) {
        arc->outlinePtr = new double[2 * kOutlinePoints];
        arc->numOutlinePoints = 22;
    }
    double *b = arc->bbox;
    double w = b[2] - b[0], h = b[3] - b[1];
    double vertex[2] = {(b[0] + b[2]) / 2.0, (b[1] + b[3]) / 2.0};
    // Both angles are negated for the downward y axis. For the box 0 0 200 100 with start 0 and
    // extent 90, center1 is (200, 50) at the right edge and center2 is (100, 0) at the top.
    double angle1 = -arc->start * kDegrees;
    double angle2 = angle1 - arc->extent * kDegrees;
    arc->center1[0] = vertex[0] + std::cos(angle1) * w / 2.0;
    arc->center1[1] = vertex[1] + std::sin(angle1) * h / 2.0;
    arc->center2[0] = vertex[0] + std::cos(angle2) * w / 2.0;
    arc->center2[1] = vertex[1] + std::sin(angle2) * h / 2.0;
    // The end points are needed for every style, the polygons only where there are straight edges.
    // For style "arc" the array may hold old points, and the drawing and hit-testing code doesn't
    // read it then.
    if (arc->style == arcUid) {
        return;
    }
    // The corner half the width outside the ellipse along its normal.
    double hw = arc->width / 2.0;
    auto outer = [&](const double *end, double angle, double *corner) {
        // The normal of an ellipse isn't the direction from its centre: at angle t it points along
        // (h cos t, w sin t). With w 200, h 100 and t at 45 degrees that is about 63 degrees. The
        // zero check covers a box whose size gives no direction at that point.
        double sx = w * std::sin(angle), cy = h * std::cos(angle);
        double normal = (sx == 0.0 && cy == 0.0) ? 0.0 : std::atan2(sx, cy);
        corner[0] = end[0] + std::cos(normal) * hw;
        corner[1] = end[1] + std::sin(normal) * hw;
    };
    double *o = arc->outlinePtr;
    auto point = [o](int i) { return o + 2 * i; };
    // Writes the point from, shifted by the vector from b to a. This carries a corner from one end
    // of a straight edge to the other without computing the width offset again.
    auto offset = [](double *to, const double *from, const double *a, const double *b) {
        to[0] = from[0] + (a[0] - b[0]);
        to[1] = from[1] + (a[1] - b[1]);
    };
    // One closed polygon round the chord. Points 5 and 1 come from VekGetButtPoints, and shifting
    // them from center1 to center2 gives 4 and 2. Points 0 and 3 are the outer corners that meet
    // the curved outline, and point 6 repeats point 0 to close the shape.
    if (arc->style == chordUid) {
        outer(arc->center1, angle1, point(0));
        point(6)[0] = point(0)[0];
        point(6)[1] = point(0)[1];
        VekGetButtPoints(arc->center2, arc->center1, double(arc->width), 0, point(5), point(1));
        offset(point(2), point(1), arc->center2, arc->center1);
        outer(arc->center2, angle2, point(3));
        offset(point(4), point(5), arc->center2, arc->center1);
    } else {
        // Two closed polygons, one for each radius. The first is points 0 to 5, with 5 repeating
        // 0; the second is points 6 to 12, with 12 repeating 6. Points 3 and 10 are the outer
        // corners at the curve.
        VekGetButtPoints(arc->center1, vertex, double(arc->width), 0, point(0), point(1));
        offset(point(2), point(1), arc->center1, vertex);
        outer(arc->center1, angle1, point(3));
        offset(point(4), point(0), arc->center1, vertex);
        point(5)[0] = point(0)[0];
        point(5)[1] = point(0)[1];
        VekGetButtPoints(arc->center2, vertex, double(arc->width), 0, point(6), point(8));
        // The second polygon takes in one corner of the first at the centre, so that no notch
        // stays open where the radii meet. The side of that corner depends on the sweep: extents
        // of 90 and -270 take point 1, extents of 270 and -90 take point 0.
        const double *joint = (arc->extent > 180.0 || (arc->extent < 0.0 && arc->extent > -180.0))
                                  ? point(0)
                                  : point(1);
        point(7)[0] = joint[0];
        point(7)[1] = joint[1];
        offset(point(9), point(8), arc->center2, vertex);
        outer(arc->center2, angle2, point(10));
        offset(point(11), point(6), arc->center2, vertex);
        point(12)[0] = point(6)[0];
        point(12)[1] = point(6)[1];
    }
}

// Normalises the box, makes the outline and sets the header's box: the end
// points, the centre (unless style "arc"), the extreme points the arc passes,
// grown by half the outline and one.
void ComputeBbox(ArcItem *arc)
{
    // The corners are put in order before ComputeOutline, which takes width and height as plain
    // differences, and for the other functions, which rely on x1 <= x2 and y1 <= y2.
    double *b = arc->bbox;
    if (b[1] > b[3]) {
        std::swap(b[1], b[3]);
    }
    if (b[0] > b[2]) {
        std::swap(b[0], b[2]);
    }
    ComputeOutline(arc);
    Vek_Item *box = &arc->header;
    // The box starts as the single point center1 and from then on only grows, so nothing of an
    // earlier geometry remains in it.
    box->x1 = box->x2 = VekCanvasTruncate(arc->center1[0]);
    box->y1 = box->y2 = VekCanvasTruncate(arc->center1[1]);
    VekIncludePoint(box, arc->center2);
    double vertex[2] = {(b[0] + b[2]) / 2.0, (b[1] + b[3]) / 2.0};
    if (arc->style != arcUid) {
        VekIncludePoint(box, vertex);
    }
    // Listed as right, top, left, bottom, so that entry i lies at 90 * i degrees. The loop depends
    // on this order.
    const double extremes[4][2] = {
        {b[2], vertex[1]}, {vertex[0], b[1]}, {b[0], vertex[1]}, {vertex[0], b[3]}};
    for (int i = 0; i < 4; i++) {
        double t = 90.0 * i - arc->start;
        if (t < 0.0) {
            t += 360.0;
        }
        // The first test serves positive extents and the second negative ones. With start 45 and
        // extent 90, the top has t = 45 and is included; with extent -90, the right point has t =
        // 315, and -45 > -90 includes it.
        if (t < arc->extent || t - 360.0 > arc->extent) {
            double p[2] = {extremes[i][0], extremes[i][1]};
            VekIncludePoint(box, p);
        }
    }
    // The outline is centred on the ellipse, so half of it lies outside. The extra unit leaves
    // room for the rounding to whole pixels, also when there is no outline.
    VekGrowBox(box, arc->outlineColor != nullptr ? VekHalfWidth(arc->width) + 1 : 1);
}

// Start in [0, 360); extent without whole turns, except that a whole
// non-zero number of turns stays one full turn (a full ellipse).
void NormaliseAngles(ArcItem *arc)
{
    // A NaN or an infinity would pass through the arithmetic below, and an infinite angle would
    // keep the loops in ArcAngleInRange running for ever.
    if (!std::isfinite(arc->start)) {
        arc->start = 0.0;
    }
    if (!std::isfinite(arc->extent)) {
        arc->extent = 0.0;
    }
    // trunc cuts towards zero and so keeps the sign: -450 becomes -90 here, and the step below
    // makes it 270.
    arc->start -= std::trunc(arc->start / 360.0) * 360.0;
    if (arc->start < 0.0) {
        arc->start += 360.0;
    }
    // An extent of 450 becomes 90, and -720 has no rest but two turns, so it becomes -360. An
    // extent of 0 has no turns and stays an empty arc.
    double turns = std::trunc(arc->extent / 360.0);
    double rest = arc->extent - turns * 360.0;
    arc->extent = (rest == 0.0 && turns != 0.0) ? std::copysign(360.0, turns) : rest;
}

// Also called by ArcItemCreate when its options fail. The display is taken from the canvas and the
// parameter is ignored, which is why that call can pass a null pointer.
void ArcItemDelete(Vek_Canvas canvas, Vek_Item *itemPtr, Display *)
{
    ArcItem *arc = AsArc(itemPtr);
    Display *display = canvas->display;
    if (arc->numOutlinePoints != 0) {
        delete[] arc->outlinePtr;
        arc->outlinePtr = nullptr;
        arc->numOutlinePoints = 0;
    }
    VekCanvasFreeColor(&arc->outlineColor);
    VekCanvasFreeColor(&arc->fillColor);
    VekCanvasFreeBitmap(display, &arc->fillStipple);
    VekCanvasFreeBitmap(display, &arc->outlineStipple);
    VekCanvasFreeGC(display, &arc->outlineGC);
    VekCanvasFreeGC(display, &arc->fillGC);
}

// Applies options.  A bad style is reported after the item was brought in
// line with the other options under the style "pieslice", so that no GC or
// box stays behind the options in force.
int ArcItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                     char **argv, int flags)
{
    ArcItem *arc = AsArc(itemPtr);
    int code = Vek_ConfigureWidget(interp, Vek_CanvasVekwin(canvas), configSpecs, argc, argv,
                                   reinterpret_cast<char *>(arc), flags);
    // Done before the result is checked, so that start and extent are in their ranges on the error
    // return too, whatever the option call left in them.
    NormaliseAngles(arc);
    // The width grows the box: held at 0 or more even after a failure.
    if (arc->width < 0) {
        arc->width = 1;
    }
    if (code != KEL_OK) {
        return KEL_ERROR;
    }
    if (arc->style != arcUid && arc->style != chordUid && arc->style != pieSliceUid) {
        // The message must be built before the style is replaced, because it quotes the rejected
        // value.
        KelAppendMessage(interp, "bad -style option \"", arc->style,
                         "\": must be arc, chord, or pieslice", nullptr);
        arc->style = pieSliceUid;
        code = KEL_ERROR;
    }
    XGCValues values;
    unsigned long mask = GCForeground | GCLineWidth | GCCapStyle;
    if (arc->outlineColor != nullptr) {
        values.foreground = arc->outlineColor->pixel;
        values.line_width = arc->width;
        values.cap_style = CapButt;
        if (arc->outlineStipple != None) {
            values.stipple = arc->outlineStipple;
            values.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
    }
    // Without an outline colour, values is still unset here; the null colour is what tells the
    // helper that no GC is wanted.
    VekCanvasColorGC(canvas, arc->outlineColor, &arc->outlineGC, mask, &values);
    // Style "arc" has no area to fill, so it is treated as having no fill colour. The fillColor
    // field itself is kept and takes effect again when the style changes.
    XColor *fill = arc->style == arcUid ? nullptr : arc->fillColor;
    // The mask starts afresh because values may still hold the outline's stipple; with the old
    // bits left in, the fill would be drawn with it.
    mask = GCForeground | GCArcMode;
    if (fill != nullptr) {
        values.foreground = fill->pixel;
        // The arc mode makes XFillArc close the area by the line between the ends or by the two
        // radii, so the GC must be remade when the style changes.
        values.arc_mode = arc->style == chordUid ? ArcChord : ArcPieSlice;
        if (arc->fillStipple != None) {
            values.stipple = arc->fillStipple;
            values.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
    }
    VekCanvasColorGC(canvas, fill, &arc->fillGC, mask, &values);
    // Runs last, because the item's box depends on the style, width and outline colour settled
    // above.
    ComputeBbox(arc);
    return code;
}

int ArcItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                  char **argv)
{
    ArcItem *arc = AsArc(itemPtr);
    if (argc <= 3) {
        KelAppendMessage(interp, "wrong # args: should be \"",
                         Vek_PathName(Vek_CanvasVekwin(canvas)), " create ",
                         itemPtr->itemType->name, " x1 y1 x2 y2 ?options?\"", nullptr);
        return KEL_ERROR;
    }
    // The Uids have to exist before the style is assigned below; later items find them already
    // set.
    if (arcUid == nullptr) {
        arcUid = Vek_GetUid("arc");
        chordUid = Vek_GetUid("chord");
        pieSliceUid = Vek_GetUid("pieslice");
    }
    // The pointers, GCs and the outline flag get their empty values before any step that can fail,
    // because ComputeOutline and ArcItemDelete decide by them what to allocate or release.
    arc->start = 0.0;
    arc->extent = 90.0;
    arc->outlinePtr = nullptr;
    arc->numOutlinePoints = 0;
    arc->width = 1;
    arc->outlineColor = nullptr;
    arc->fillColor = nullptr;
    arc->fillStipple = None;
    arc->outlineStipple = None;
    arc->style = pieSliceUid;
    arc->outlineGC = None;
    arc->fillGC = None;
    for (int i = 0; i < 4; i++) {
        // A bad coordinate can return directly, since the item holds no resources yet.
        if (Vek_CanvasGetCoord(interp, canvas, argv[i], &arc->bbox[i]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    // The options follow the four coordinates. An unknown style is also an error here, so the new
    // item is given up even though ArcItemConfigure fell back to "pieslice".
    if (ArcItemConfigure(interp, canvas, itemPtr, argc - 4, argv + 4, 0) != KEL_OK) {
        ArcItemDelete(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Reads or sets the ellipse's box; a failed set keeps the old box.
int ArcItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                  char **argv)
{
    ArcItem *arc = AsArc(itemPtr);
    int code = VekCanvasBoxCoords(interp, canvas, argc, argv, arc->bbox);
    if (code == KEL_OK && argc == 4) {
        // After a set, the end points, polygons and header box still describe the old ellipse
        // until they are recomputed.
        ComputeBbox(arc);
    }
    return code;
}

// An angle in the 64ths of a degree of the drawing calls.
int Angle64(double degrees)
{
    // Adding a half before the cut to int rounds a positive angle to the nearest unit: 30.01
    // degrees is 1920.64 units and gives 1921.
    return int(degrees * 64 + 0.5);
}

void ArcItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display, Drawable drawable,
                    int, int, int, int)
{
    ArcItem *arc = AsArc(itemPtr);
    short x1, y1, x2, y2;
    Vek_CanvasDrawableCoords(canvas, arc->bbox[0], arc->bbox[1], &x1, &y1);
    Vek_CanvasDrawableCoords(canvas, arc->bbox[2], arc->bbox[3], &x2, &y2);
    // Keeps the drawn box at least one pixel wide and high, so that a tiny ellipse stays visible
    // and the unsigned differences below can't wrap round.
    if (x2 <= x1) {
        x2 = short(x1 + 1);
    }
    if (y2 <= y1) {
        y2 = short(y1 + 1);
    }
    unsigned width = unsigned(x2 - x1), height = unsigned(y2 - y1);
    int start = Angle64(arc->start), extent = Angle64(arc->extent);
    // The rounded extent is tested, so an arc too short for one unit draws no curve: 0.005 degrees
    // is 0.32 units and becomes 0. The fill comes before the outline, which has to lie on top.
    if (arc->fillGC != None && extent != 0) {
        if (arc->fillStipple != None) {
            Vek_CanvasSetStippleOrigin(canvas, arc->fillGC);
        }
        XFillArc(display, drawable, arc->fillGC, x1, y1, width, height, start, extent);
        if (arc->fillStipple != None) {
            // The stipple origin is a setting of the GC itself and would otherwise stay in force
            // for later drawing with it.
            XSetTSOrigin(display, arc->fillGC, 0, 0);
        }
    }
    if (arc->outlineGC == None) {
        return;
    }
    if (arc->outlineStipple != None) {
        Vek_CanvasSetStippleOrigin(canvas, arc->outlineGC);
    }
    if (extent != 0) {
        XDrawArc(display, drawable, arc->outlineGC, x1, y1, width, height, start, extent);
    }
    // Up to a width of 2 plain lines are enough. Wider edges are filled as the polygons from
    // ComputeOutline, whose corners join the curved outline and each other.
    if (arc->width <= 2) {
        short ax, ay, bx, by;
        Vek_CanvasDrawableCoords(canvas, arc->center1[0], arc->center1[1], &ax, &ay);
        Vek_CanvasDrawableCoords(canvas, arc->center2[0], arc->center2[1], &bx, &by);
        if (arc->style == chordUid) {
            XDrawLine(display, drawable, arc->outlineGC, ax, ay, bx, by);
        } else if (arc->style == pieSliceUid) {
            short vx, vy;
            Vek_CanvasDrawableCoords(canvas, (arc->bbox[0] + arc->bbox[2]) / 2.0,
                                     (arc->bbox[1] + arc->bbox[3]) / 2.0, &vx, &vy);
            XDrawLine(display, drawable, arc->outlineGC, vx, vy, ax, ay);
            XDrawLine(display, drawable, arc->outlineGC, vx, vy, bx, by);
        }
    } else if (arc->style == chordUid) {
        VekFillPolygon(canvas, arc->outlinePtr, 7, display, drawable, arc->outlineGC, None);
    } else if (arc->style == pieSliceUid) {
        // The second polygon starts at point 6, which is 12 doubles into the array.
        VekFillPolygon(canvas, arc->outlinePtr, 6, display, drawable, arc->outlineGC, None);
        VekFillPolygon(canvas, arc->outlinePtr + 12, 7, display, drawable, arc->outlineGC, None);
    }
    if (arc->outlineStipple != None) {
        XSetTSOrigin(display, arc->outlineGC, 0, 0);
    }
}

double ArcItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    ArcItem *arc = AsArc(itemPtr);
    double *b = arc->bbox;
    double vertex[2] = {(b[0] + b[2]) / 2.0, (b[1] + b[3]) / 2.0};
    // Dividing by the box's size turns the ellipse into a circle, where start and extent are
    // measured. In the box 0 0 200 100, the point (150, 25) gives -0.25 and 0.25 and so 45
    // degrees, though on the screen its direction from the centre is about 27.
    double t1 = (pointPtr[1] - vertex[1]) / (b[3] - b[1]);
    double t2 = (pointPtr[0] - vertex[0]) / (b[2] - b[0]);
    double angle = (t1 == 0.0 && t2 == 0.0) ? 0.0 : -std::atan2(t1, t2) * 180.0 / M_PI;
    bool inRange = AngleInExtent(angle, arc->start, arc->extent);

    if (arc->style == arcUid) {
        // Within the sweep the curve is the nearest part, measured as a hollow oval. Elsewhere the
        // nearer of the two end points gives the distance.
        if (inRange) {
            return VekOvalToPoint(b, double(arc->width), 0, pointPtr);
        }
        return std::min(std::hypot(pointPtr[0] - arc->center1[0], pointPtr[1] - arc->center1[1]),
                        std::hypot(pointPtr[0] - arc->center2[0], pointPtr[1] - arc->center2[1]));
    }
    // An item without an outline counts as filled even when it has no fill either, so its inside
    // can still be hit.
    bool filled = arc->fillGC != None || arc->outlineGC == None;
    double w = arc->outlineGC == None ? 0.0 : double(arc->width);
    double best;
    if (arc->style == pieSliceUid) {
        if (w > 1.0) {
            best = std::min(VekPolygonToPoint(arc->outlinePtr, 6, pointPtr),
                            VekPolygonToPoint(arc->outlinePtr + 12, 7, pointPtr));
        } else {
            best = std::min(VekLineToPoint(vertex, arc->center1, pointPtr),
                            VekLineToPoint(vertex, arc->center2, pointPtr));
        }
        // The oval's distance counts only within the sweep, because the full ellipse would
        // otherwise attract points in the part that was cut out.
        if (inRange) {
            best = std::min(best, VekOvalToPoint(b, w, filled, pointPtr));
        }
        return best;
    }
    if (w > 1.0) {
        best = VekPolygonToPoint(arc->outlinePtr, 7, pointPtr);
    } else {
        best = VekLineToPoint(arc->center1, arc->center2, pointPtr);
    }
    // The centre and the two end points, closed by repeating the centre. This triangle is the
    // difference between the pieslice and the chord shape: the chord leaves it out up to 180
    // degrees and includes it above.
    double triangle[8] = {vertex[0],         vertex[1],         arc->center1[0], arc->center1[1],
                          arc->center2[0],   arc->center2[1],   vertex[0],       vertex[1]};
    double p = VekPolygonToPoint(triangle, 4, pointPtr);
    if (inRange) {
        // For an extent of 90 in the box 0 0 200 200, the point (120, 80) lies within the sweep
        // but inside the triangle, beyond the chord. The oval is therefore skipped and the
        // distance to the chord, about 42, is returned.
        if (std::fabs(arc->extent) > 180.0 || p > 0.0) {
            best = std::min(best, VekOvalToPoint(b, w, filled, pointPtr));
        }
    } else if (std::fabs(arc->extent) > 180.0 && filled) {
        // With start 0 and extent 270 in the box 0 0 200 200, the point (120, 120) is outside the
        // sweep but inside the triangle, which belongs to the shape, so the distance is 0.
        best = std::min(best, p);
    }
    return best;
}

// Returns 1 if the item lies wholly in the rectangle, 0 if they overlap and -1 if they are apart.
// The cheap test of some points comes first, then the straight edges, then the curve, and last a
// single point of the rectangle.
int ArcItemToArea(Vek_Canvas canvas, Vek_Item *itemPtr, double *rectPtr)
{
    ArcItem *arc = AsArc(itemPtr);
    double *b = arc->bbox;
    bool filled = arc->fillGC != None || arc->outlineGC == None;
    double w = arc->outlineGC == None ? 0.0 : double(arc->width);
    double vx = (b[0] + b[2]) / 2.0, vy = (b[1] + b[3]) / 2.0;
    // The ellipse tests expect coordinates about the centre, so they use this shifted copy. The
    // polygon and line tests use the stored canvas coordinates and need the unshifted rectPtr.
    double rect[4] = {rectPtr[0] - vx, rectPtr[1] - vy, rectPtr[2] - vx, rectPtr[3] - vy};
    double rx = (b[2] - vx) + w / 2.0, ry = (b[3] - vy) + w / 2.0;

    // Points of the item: inside or outside the rectangle all together?
    double points[7][2];
    int n = 0;
    double angle1 = -arc->start * kDegrees, angle2 = angle1 - arc->extent * kDegrees;
    points[n][0] = rx * std::cos(angle1);
    points[n++][1] = ry * std::sin(angle1);
    points[n][0] = rx * std::cos(angle2);
    points[n++][1] = ry * std::sin(angle2);
    // From 180 degrees up the centre needs no entry: a rectangle that contains the ends and the
    // extreme points then contains the centre too. The array has room for two ends, the centre and
    // four extremes.
    if (arc->style == pieSliceUid && arc->extent < 180.0) {
        points[n][0] = 0.0;
        points[n++][1] = 0.0;
    }
    const double extremes[4][2] = {{rx, 0.0}, {0.0, -ry}, {-rx, 0.0}, {0.0, ry}};
    for (int i = 0; i < 4; i++) {
        double t = 90.0 * i - arc->start;
        if (t < 0.0) {
            t += 360.0;
        }
        if (t < arc->extent || t - 360.0 > arc->extent) {
            points[n][0] = extremes[i][0];
            points[n++][1] = extremes[i][1];
        }
    }
    auto inside = [&rect](const double *p) {
        return rect[0] < p[0] && p[0] < rect[2] && rect[1] < p[1] && p[1] < rect[3];
    };
    // If some points are inside and others outside, the edge of the rectangle must cut the item.
    // All inside means that it is enclosed, while all outside decides nothing yet, as an edge may
    // still pass through the rectangle.
    bool firstInside = inside(points[0]);
    for (int i = 1; i < n; i++) {
        if (inside(points[i]) != firstInside) {
            return 0;
        }
    }
    if (firstInside) {
        return 1;
    }

    // The straight edges.
    double vertex[2] = {vx, vy};
    if (arc->style == pieSliceUid) {
        if (w >= 1.0) {
            // Any answer but -1 means that the edge touches the rectangle, and as the item isn't
            // enclosed, that is an overlap.
            if (VekPolygonToArea(arc->outlinePtr, 6, rectPtr) != -1 ||
                VekPolygonToArea(arc->outlinePtr + 12, 7, rectPtr) != -1) {
                return 0;
            }
        } else if (VekLineToArea(vertex, arc->center1, rectPtr) != -1 ||
                   VekLineToArea(vertex, arc->center2, rectPtr) != -1) {
            return 0;
        }
    } else if (arc->style == chordUid) {
        if (w >= 1.0) {
            if (VekPolygonToArea(arc->outlinePtr, 7, rectPtr) != -1) {
                return 0;
            }
        } else if (VekLineToArea(arc->center1, arc->center2, rectPtr) != -1) {
            return 0;
        }
    }

    // The curved edge, and the inner edge of a hollow item's outline band.
    auto crosses = [&](double radiusX, double radiusY) {
        return ArcCrossesHorizontalLine(rect[0], rect[2], rect[3], radiusX, radiusY, arc->start,
                                        arc->extent) ||
               ArcCrossesHorizontalLine(rect[0], rect[2], rect[1], radiusX, radiusY, arc->start,
                                        arc->extent) ||
               ArcCrossesVerticalLine(rect[0], rect[1], rect[3], radiusX, radiusY, arc->start,
                                      arc->extent) ||
               ArcCrossesVerticalLine(rect[2], rect[1], rect[3], radiusX, radiusY, arc->start,
                                      arc->extent);
    };
    if (crosses(rx, ry)) {
        return 0;
    }
    // The radii already include half the width, so taking off the whole width gives the inner
    // edge: a radius of 100 with width 10 has its edges at 105 and 95. A rectangle in the hollow
    // may cross only the inner one.
    if (w > 1.0 && !filled && crosses(rx - w, ry - w)) {
        return 0;
    }
    // Nothing crosses: the rectangle lies wholly in the item or outside it.
    return ArcItemToPoint(canvas, itemPtr, rectPtr) == 0.0 ? 0 : -1;
}

// The fill (pieslice or chord) and the curved outline in the unit circle
// scaled into the box, then the straight edges as filled polygons.
int ArcItemToPostscript(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int)
{
    ArcItem *arc = AsArc(itemPtr);
    const double *b = arc->bbox;
    double ya = Vek_CanvasPsY(canvas, b[1]), yb = Vek_CanvasPsY(canvas, b[3]);
    // PostScript's y axis points upward, so the angles are used here without negation. Its arc
    // operator runs counter-clockwise from the first angle to the second, hence the swap: start 30
    // with extent -90 is written as -60 to 30.
    double ang1 = arc->start, ang2 = arc->start + arc->extent;
    if (ang2 < ang1) {
        std::swap(ang1, ang2);
    }
    // The current matrix is left on the PostScript stack, and the setmatrix in the text written
    // after it takes it off again. Restoring it before the stroke keeps the line width from being
    // stretched with the ellipse.
    auto transform = [&] {
        VekCanvasPsAppend(interp, canvas,
                          "matrix currentmatrix\n%.15g %.15g translate %.15g %.15g scale\n",
                          (b[0] + b[2]) / 2, (ya + yb) / 2, (b[2] - b[0]) / 2, (ya - yb) / 2);
    };
    if (arc->fillGC != None) {
        transform();
        VekCanvasPsAppend(interp, canvas,
                          arc->style == chordUid
                              ? "0 0 1 %.15g %.15g arc closepath\nsetmatrix\n"
                              : "0 0 moveto 0 0 1 %.15g %.15g arc closepath\nsetmatrix\n",
                          ang1, ang2);
        if (VekCanvasPsPaint(interp, canvas, arc->fillColor, arc->fillStipple, "clip ", "fill\n",
                             arc->outlineGC != None) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (arc->outlineGC == None) {
        return KEL_OK;
    }
    transform();
    VekCanvasPsAppend(interp, canvas, "0 0 1 %.15g %.15g arc\nsetmatrix\n", ang1, ang2);
    // Cap 0 is the butt cap, matching the CapButt of the screen's GC.
    VekCanvasPsAppend(interp, canvas, "%d setlinewidth\n0 setlinecap\n", arc->width);
    if (VekCanvasPsPaint(interp, canvas, arc->outlineColor, arc->outlineStipple, "StrokeClip ",
                         "stroke\n", false) != KEL_OK) {
        return KEL_ERROR;
    }
    if (arc->style == arcUid) {
        return KEL_OK;
    }
    // The straight edges: one polygon for a chord, one for each radius.
    auto edge = [&](double *points, int count) {
        // Drops the clip and path of the painting before it, so that each polygon starts from the
        // saved state, and saves that state again for the next one.
        VekCanvasPsText(interp, canvas, "grestore gsave\n");
        Vek_CanvasPsPath(interp, canvas, points, count);
        return VekCanvasPsPaint(interp, canvas, arc->outlineColor, arc->outlineStipple, "clip ",
                                "fill\n", false);
    };
    if (arc->style == chordUid) {
        return edge(arc->outlinePtr, 7);
    }
    if (edge(arc->outlinePtr, 6) != KEL_OK) {
        return KEL_ERROR;
    }
    return edge(arc->outlinePtr + 12, 7);
}

// Only the box is scaled; the angles and the outline's width stay as they are. A negative factor
// exchanges the corners, and ComputeBbox puts them in order again.
void ArcItemScale(Vek_Canvas, Vek_Item *itemPtr, double originX, double originY, double scaleX,
                  double scaleY)
{
    ArcItem *arc = AsArc(itemPtr);
    double *b = arc->bbox;
    b[0] = originX + scaleX * (b[0] - originX);
    b[1] = originY + scaleY * (b[1] - originY);
    b[2] = originX + scaleX * (b[2] - originX);
    b[3] = originY + scaleY * (b[3] - originY);
    ComputeBbox(arc);
}

void ArcItemMove(Vek_Canvas, Vek_Item *itemPtr, double dx, double dy)
{
    ArcItem *arc = AsArc(itemPtr);
    arc->bbox[0] += dx;
    arc->bbox[1] += dy;
    arc->bbox[2] += dx;
    arc->bbox[3] += dy;
    // The end points and polygons are stored in canvas coordinates, so they have to follow the
    // box.
    ComputeBbox(arc);
}

}  // namespace

// The entries are matched by position, so their order must follow Vek_ItemType. The size is that
// of the whole ArcItem, since the functions use the record behind the Vek_Item pointer as one.
Vek_ItemType vekArcType = {
    "arc",
    int(sizeof(ArcItem)),
    ArcItemCreate,
    configSpecs,
    ArcItemConfigure,
    ArcItemCoords,
    ArcItemDelete,
    ArcItemDisplay,
    0,
    ArcItemToPoint,
    ArcItemToArea,
    ArcItemToPostscript,
    ArcItemScale,
    ArcItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
