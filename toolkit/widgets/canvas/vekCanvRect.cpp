// The "rectangle" and "oval" items: an axis-parallel box given by two
// corners, filled and outlined as a rectangle or as the ellipse inscribed
// in it.  The two types share everything but their hit tests.
#include "vekCanvShape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// Keeps the box of a rectangle or oval item and draws, prints and hit-tests it from the same four
// corners. Creation reads the corners and then runs the configure step, which turns the colours,
// stipple and width into GCs. A successful change of options or corners ends in ComputeBbox, so
// the integer box in the header stays in step with the exact corners kept as doubles. The screen
// code and hit tests ask the GCs whether there is a fill or an outline, while the PostScript code
// asks the colours. Both item types share one struct, and the address of the type record tells
// them apart.
struct RectOvalItem {
    // Has to stay the first member: AsRectOval casts a Vek_Item pointer straight to this struct.
    Vek_Item header;
    double bbox[4];   // x1 y1 x2 y2, normalised by every box computation
    int width;        // outline width, at least 1
    XColor *outlineColor; // NULL: no outline
    XColor *fillColor;    // NULL: not filled
    Pixmap fillStipple;   // None: solid fill
    GC outlineGC;         // None exactly when there is no outline colour
    GC fillGC;            // None exactly when there is no fill colour
};

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

// The options are written straight into RectOvalItem through these offsets. The -width default is
// flagged as not to be set, so RectOvalItemCreate stores the matching 1 itself.
Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_COLOR, VekConfigText("-fill"), nullptr, nullptr, nullptr,
     int(offsetof(RectOvalItem, fillColor)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_COLOR, VekConfigText("-outline"), nullptr, nullptr, VekConfigText("black"),
     int(offsetof(RectOvalItem, outlineColor)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_BITMAP, VekConfigText("-stipple"), nullptr, nullptr, nullptr,
     int(offsetof(RectOvalItem, fillStipple)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_CUSTOM, VekConfigText("-tags"), nullptr, nullptr, nullptr, 0,
     VEK_CONFIG_NULL_OK, &tagsOption},
    {VEK_CONFIG_PIXELS, VekConfigText("-width"), nullptr, nullptr, VekConfigText("1"),
     int(offsetof(RectOvalItem, width)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

RectOvalItem *AsRectOval(Vek_Item *itemPtr)
{
    return reinterpret_cast<RectOvalItem *>(itemPtr);
}

// Half the outline width, 0 without an outline.
double HalfWidth(const RectOvalItem *item)
{
    // An outline is centred on the box edge, so half of it lies outside the corners and half
    // inside. The hit tests add this value for the outer edge and subtract it for the inner one.
    return item->outlineGC != None ? item->width / 2.0 : 0.0;
}

// Normalises the corners and sets the header's box: the corners rounded,
// at least one unit apart, grown by half the outline width.
void ComputeBbox(RectOvalItem *item)
{
    // The corners themselves are only reordered; rounding and the minimum size go to the header
    // alone. Corners 10 10 10 40 keep their zero width in bbox, while the header's x2 is rounded
    // from 11.
    double *b = item->bbox;
    if (b[1] > b[3]) {
        std::swap(b[1], b[3]);
    }
    if (b[0] > b[2]) {
        std::swap(b[0], b[2]);
    }
    item->header.x1 = VekCanvasRound(b[0]);
    item->header.y1 = VekCanvasRound(b[1]);
    item->header.x2 = VekCanvasRound(std::max(b[2], b[0] + 1));
    item->header.y2 = VekCanvasRound(std::max(b[3], b[1] + 1));
    VekGrowBox(&item->header, item->outlineColor != nullptr ? VekHalfWidth(item->width) : 0);
}

void RectOvalItemDelete(Vek_Canvas canvas, Vek_Item *itemPtr, Display *)
{
    // Takes the display from the canvas and ignores the parameter, which is why RectOvalItemCreate
    // can pass nullptr. It can run on a partly configured item, because creation sets the colours,
    // stipple and GCs to null or None first.
    RectOvalItem *item = AsRectOval(itemPtr);
    Display *display = canvas->display;
    VekCanvasFreeColor(&item->outlineColor);
    VekCanvasFreeColor(&item->fillColor);
    VekCanvasFreeBitmap(display, &item->fillStipple);
    VekCanvasFreeGC(display, &item->outlineGC);
    VekCanvasFreeGC(display, &item->fillGC);
}

int RectOvalItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                          char **argv, int flags)
{
    // Runs for a new item as well as for later option changes. The colours, stipple and width must
    // be parsed first, since the GCs and then the box are derived from them.
    RectOvalItem *item = AsRectOval(itemPtr);
    int code = Vek_ConfigureWidget(interp, Vek_CanvasVekwin(canvas), configSpecs, argc, argv,
                                   reinterpret_cast<char *>(item), flags);
    // The width grows the box: held at 1 or more even after a failure.
    if (item->width <= 0) {
        item->width = 1;
    }
    if (code != KEL_OK) {
        return KEL_ERROR;
    }
    // Starts out uninitialised and serves both GCs; the masks name which fields count. A stipple
    // therefore adds its two bits to the fill mask only after its fields are set, and the line
    // fields left from the outline do not matter to the fill.
    XGCValues values;
    if (item->outlineColor != nullptr) {
        values.foreground = item->outlineColor->pixel;
        values.line_width = item->width;
        values.cap_style = CapProjecting;
    }
    VekCanvasColorGC(canvas, item->outlineColor, &item->outlineGC,
                     GCForeground | GCLineWidth | GCCapStyle, &values);
    unsigned long mask = GCForeground;
    if (item->fillColor != nullptr) {
        values.foreground = item->fillColor->pixel;
        if (item->fillStipple != None) {
            values.stipple = item->fillStipple;
            // Only the set bits of the stipple are painted; what lies beneath shows through the
            // clear ones.
            values.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
    }
    VekCanvasColorGC(canvas, item->fillColor, &item->fillGC, mask, &values);
    ComputeBbox(item);
    return KEL_OK;
}

int RectOvalItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                       char **argv)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    if (argc < 4) {
        KelAppendMessage(interp, "wrong # args: should be \"",
                         Vek_PathName(Vek_CanvasVekwin(canvas)), " create ",
                         itemPtr->itemType->name, " x1 y1 x2 y2 ?options?\"", nullptr);
        return KEL_ERROR;
    }
    // These are set before anything can fail. A bad coordinate can then return at once with
    // nothing to free, and a failed configure can hand the item to RectOvalItemDelete.
    item->width = 1;
    item->outlineColor = nullptr;
    item->fillColor = nullptr;
    item->fillStipple = None;
    item->outlineGC = None;
    item->fillGC = None;
    for (int i = 0; i < 4; i++) {
        if (Vek_CanvasGetCoord(interp, canvas, argv[i], &item->bbox[i]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    // The first four arguments are the corners, so the options start at the fifth.
    if (RectOvalItemConfigure(interp, canvas, itemPtr, argc - 4, argv + 4, 0) != KEL_OK) {
        RectOvalItemDelete(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Reads or sets the two corners; a failed set keeps the old corners.
int RectOvalItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                       char **argv)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    int code = VekCanvasBoxCoords(interp, canvas, argc, argv, item->bbox);
    // A call that only reads the corners also succeeds, but changes nothing, so the box is
    // recomputed only after four new values.
    if (code == KEL_OK && argc == 4) {
        ComputeBbox(item);
    }
    return code;
}

void RectOvalItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display,
                         Drawable drawable, int, int, int, int)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    bool rectangle = itemPtr->itemType == &vekRectangleType;
    short x1, y1, x2, y2;
    Vek_CanvasDrawableCoords(canvas, item->bbox[0], item->bbox[1], &x1, &y1);
    Vek_CanvasDrawableCoords(canvas, item->bbox[2], item->bbox[3], &x2, &y2);
    // Corners that fall on the same pixel, or a zero-sized box, still draw at least one pixel wide
    // and high. The bbox is not changed by this.
    if (x2 <= x1) {
        x2 = short(x1 + 1);
    }
    if (y2 <= y1) {
        y2 = short(y1 + 1);
    }
    unsigned width = unsigned(x2 - x1), height = unsigned(y2 - y1);
    if (item->fillGC != None) {
        // The stipple origin is moved for this fill and put back to 0, 0 afterwards, so the GC
        // does not keep an offset that belongs to one drawing. The outline is drawn after the
        // fill, so its inner half covers the fill's edge.
        if (item->fillStipple != None) {
            Vek_CanvasSetStippleOrigin(canvas, item->fillGC);
        }
        if (rectangle) {
            XFillRectangle(display, drawable, item->fillGC, x1, y1, width, height);
        } else {
            // X measures arc angles in 64ths of a degree, so 360 * 64 is the full ellipse.
            XFillArc(display, drawable, item->fillGC, x1, y1, width, height, 0, 360 * 64);
        }
        if (item->fillStipple != None) {
            XSetTSOrigin(display, item->fillGC, 0, 0);
        }
    }
    if (item->outlineGC != None) {
        if (rectangle) {
            XDrawRectangle(display, drawable, item->outlineGC, x1, y1, width, height);
        } else {
            XDrawArc(display, drawable, item->outlineGC, x1, y1, width, height, 0, 360 * 64);
        }
    }
}

// Distance to a rectangle: 0 on its outline band and, when it is filled or
// has no outline, inside it; a hollow one is measured inside to the band.
double RectItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    double inc = HalfWidth(item);
    double x1 = item->bbox[0] - inc, y1 = item->bbox[1] - inc;
    double x2 = item->bbox[2] + inc, y2 = item->bbox[3] + inc;
    double px = pointPtr[0], py = pointPtr[1];
    if (px >= x1 && px < x2 && py >= y1 && py < y2) {
        if (item->fillGC != None || item->outlineGC == None) {
            return 0.0;
        }
        // The nearest outer edge less the full outline width gives the distance to the band. With
        // corners 10 10 50 40 and width 4 the outer box is 8 8 52 42: point 30,25 is 17 from the
        // top and bottom, giving 13, while 9,25 gives 1 - 4 and so 0.
        double d = std::min({px - x1, x2 - px, py - y1, y2 - py}) - item->width;
        return d < 0.0 ? 0.0 : d;
    }
    // At most one side applies on each axis. With the outer box 8 8 52 42, point 55,46 is 3 to the
    // right and 4 below, so the distance is 5.
    double xDiff = px < x1 ? x1 - px : (px > x2 ? px - x2 : 0.0);
    double yDiff = py < y1 ? y1 - py : (py > y2 ? py - y2 : 0.0);
    return std::hypot(xDiff, yDiff);
}

int RectItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    // Returns -1 when the item is outside the area, 1 when it is wholly inside and 0 when they
    // overlap. The area's corners must be in order, and edges that merely touch count as outside.
    RectOvalItem *item = AsRectOval(itemPtr);
    double hw = HalfWidth(item);
    const double *b = item->bbox;
    if (b[0] - hw >= rectPtr[2] || b[2] + hw <= rectPtr[0] || b[1] - hw >= rectPtr[3] ||
        b[3] + hw <= rectPtr[1]) {
        return -1;
    }
    // An area lying wholly in the hole of a hollow rectangle misses it. Corners 10 10 50 40 with
    // width 4 leave a hole from 12 12 to 48 38, so area 15 15 30 30 gives -1. An item with neither
    // fill nor outline does not take this path and is treated as solid.
    if (item->fillGC == None && item->outlineGC != None && b[0] + hw <= rectPtr[0] &&
        b[1] + hw <= rectPtr[1] && b[2] - hw >= rectPtr[2] && b[3] - hw >= rectPtr[3]) {
        return -1;
    }
    if (b[0] - hw >= rectPtr[0] && b[1] - hw >= rectPtr[1] && b[2] + hw <= rectPtr[2] &&
        b[3] + hw <= rectPtr[3]) {
        return 1;
    }
    return 0;
}

double OvalItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    // Without an outline the oval is measured as filled with width 0, even when it has no fill
    // colour, just as RectItemToPoint treats its inside as a hit.
    if (item->outlineGC == None) {
        return VekOvalToPoint(item->bbox, 0.0, 1, pointPtr);
    }
    return VekOvalToPoint(item->bbox, double(item->width), item->fillGC != None, pointPtr);
}

// The filled oval grown by half the outline; a hollow oval whose hole holds
// the whole area is outside it.
int OvalItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    double hw = HalfWidth(item);
    const double *b = item->bbox;
    double oval[4] = {b[0] - hw, b[1] - hw, b[2] + hw, b[3] + hw};
    int result = VekOvalToArea(oval, rectPtr);
    if (result != 0 || item->outlineGC == None || item->fillGC != None) {
        return result;
    }
    // The hole is the ellipse inside the outline's inner edge. An ellipse is convex, so an area
    // whose four corners are in it lies in it entirely. Box 0 0 40 20 with width 2 has centre
    // 20,10 and inner radii 19 and 9; for area 15 8 25 12 each corner sums to about 0.12, below 1,
    // so the result is -1.
    double cx = (b[0] + b[2]) / 2.0, cy = (b[1] + b[3]) / 2.0;
    double rx = (b[2] - b[0]) / 2.0 - hw, ry = (b[3] - b[1]) / 2.0 - hw;
    auto square = [](double v) { return v * v; };
    double a = square((rectPtr[0] - cx) / rx), bb = square((rectPtr[1] - cy) / ry);
    double c = square((rectPtr[2] - cx) / rx), d = square((rectPtr[3] - cy) / ry);
    if (a + bb < 1.0 && a + d < 1.0 && c + bb < 1.0 && c + d < 1.0) {
        return -1;
    }
    return result;
}

// The box as a PostScript path (a rectangle, or the unit circle scaled into
// the box), filled and then stroked.
int RectOvalItemToPostscript(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    const double *b = item->bbox;
    // The flip makes ya, from the top edge, the larger value, so yb - ya runs down the page and ya
    // - yb is a positive height. If the printed area ends at y 100, corners 10 20 50 40 give ya 80
    // and yb 60: the path starts at 10 80 and goes 40 right, 20 down and 40 back.
    double ya = Vek_CanvasPsY(canvas, b[1]), yb = Vek_CanvasPsY(canvas, b[3]);
    auto path = [&] {
        if (itemPtr->itemType == &vekRectangleType) {
            VekCanvasPsAppend(interp, canvas,
                              "%.15g %.15g moveto %.15g 0 rlineto 0 %.15g rlineto %.15g 0 rlineto "
                              "closepath\n",
                              b[0], ya, b[2] - b[0], yb - ya, b[0] - b[2]);
        } else {
            // The old matrix waits on the operand stack and is restored once the path is built, so
            // the stroke is not stretched along with the circle. Moving to 1 0, where the arc
            // begins, keeps a stray line out of the path.
            VekCanvasPsAppend(interp, canvas,
                              "matrix currentmatrix\n%.15g %.15g translate %.15g %.15g scale 1 0 "
                              "moveto 0 0 1 0 360 arc\nsetmatrix\n",
                              (b[0] + b[2]) / 2, (ya + yb) / 2, (b[2] - b[0]) / 2, (ya - yb) / 2);
        }
    };
    if (item->fillColor != nullptr) {
        path();
        if (VekCanvasPsPaint(interp, canvas, item->fillColor, item->fillStipple, "clip ", "fill\n",
                             item->outlineColor != nullptr) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (item->outlineColor != nullptr) {
        // Built again because PostScript's fill clears the current path.
        path();
        // Join 0 gives mitred corners and cap 2 projecting ends, like the CapProjecting of the
        // screen GC. The outline is painted without a stipple, which applies to the fill only.
        VekCanvasPsAppend(interp, canvas, "%d setlinewidth 0 setlinejoin 2 setlinecap\n",
                          item->width);
        if (VekCanvasPsPaint(interp, canvas, item->outlineColor, None, "", "stroke\n", false) !=
            KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

void RectOvalItemScale(Vek_Canvas, Vek_Item *itemPtr, double originX, double originY,
                       double scaleX, double scaleY)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    double *b = item->bbox;
    // Only the corners scale; the outline width stays. A negative factor reverses them: with
    // origin 0 and scaleX -1, x from 10 to 50 becomes -10 and -50, which ComputeBbox puts back in
    // order.
    b[0] = originX + scaleX * (b[0] - originX);
    b[1] = originY + scaleY * (b[1] - originY);
    b[2] = originX + scaleX * (b[2] - originX);
    b[3] = originY + scaleY * (b[3] - originY);
    ComputeBbox(item);
}

void RectOvalItemMove(Vek_Canvas, Vek_Item *itemPtr, double dx, double dy)
{
    RectOvalItem *item = AsRectOval(itemPtr);
    // The exact corners move and the header is rounded from them afresh, so small moves add up
    // without rounding drift: two moves of 0.4 from 10 give 10.8, which rounds to 11.
    item->bbox[0] += dx;
    item->bbox[1] += dy;
    item->bbox[2] += dx;
    item->bbox[3] += dy;
    ComputeBbox(item);
}

}  // namespace

// Display and PostScript output compare an item's type with this record's address to choose
// straight sides, so a copy of the record would draw as an oval.
Vek_ItemType vekRectangleType = {
    "rectangle",
    int(sizeof(RectOvalItem)),
    RectOvalItemCreate,
    configSpecs,
    RectOvalItemConfigure,
    RectOvalItemCoords,
    RectOvalItemDelete,
    RectOvalItemDisplay,
    0,
    RectItemToPoint,
    RectItemToArea,
    RectOvalItemToPostscript,
    RectOvalItemScale,
    RectOvalItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Must differ from the rectangle's record only in its name and two hit tests; a change to a shared
// procedure affects both types.
Vek_ItemType vekOvalType = {
    "oval",
    int(sizeof(RectOvalItem)),
    RectOvalItemCreate,
    configSpecs,
    RectOvalItemConfigure,
    RectOvalItemCoords,
    RectOvalItemDelete,
    RectOvalItemDisplay,
    0,
    OvalItemToPoint,
    OvalItemToArea,
    RectOvalItemToPostscript,
    RectOvalItemScale,
    RectOvalItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
