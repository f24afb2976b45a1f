// Elliptical arcs, outlined or filled as chords or pie slices.
//
// The ellipse is centred in the box (x, y, width, height).  An outline has
// the box's half sizes as radii and passes through the pels of the box's
// edges (width + 1 pels across, like a rectangle's outline).  A fill is the
// inside of that outline: a hair smaller, so that it covers the pels
// between the outline's pels, as in X where a fill and the outline of the
// same box meet without a gap or overlap.  Angles are X's,
// in 64ths of a degree counter-clockwise from three o'clock; a negative
// extent runs clockwise, so it is drawn as the same arc from its other end.
// The radii are exact halves of the box, and the angles keep their 64ths.
// An outline of a whole turn is a closed curve, as in X: it has no ends, so
// neither caps nor a seam where it starts.
#include "vekOS2Draw.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kFullCircle = 360 * 64;
// Boxes are at most as large as X's 16-bit sizes.
constexpr unsigned int kMaxSize = 0xFFFF;

struct Arc {
    GC gc;
    bool fill;
    double cx, cy;         // the centre, PM coordinates of the target
    LONG width, height;    // the box
    FIXED start, sweep;    // degrees, counter-clockwise
    double startRadians;
    bool whole;            // a whole turn
};

void ArcShape(HPS hps, POINTL shift, LONG color, void *data)
{
    const auto *arc = static_cast<const Arc *>(data);
    GC gc = arc->gc;
    VekOS2PrepareShape(hps, gc, color, LINETYPE_SOLID);
    // Radii of half the box: the box's sizes at half scale, for a fill a
    // hair less than half.
    ARCPARAMS params = {arc->width, arc->height, 0, 0};
    GpiSetArcParams(hps, &params);
    const FIXED half = arc->fill ? MAKEFIXED(0, 0x7FFF) : MAKEFIXED(0, 0x8000);
    POINTL centre = {static_cast<LONG>(std::floor(arc->cx)) - shift.x,
                     static_cast<LONG>(std::floor(arc->cy)) - shift.y};
    POINTL start = {
        centre.x + static_cast<LONG>(std::lround(arc->width * 0.5 * std::cos(arc->startRadians))),
        centre.y + static_cast<LONG>(std::lround(arc->height * 0.5 * std::sin(arc->startRadians)))};
    if (!arc->fill && arc->whole) {
        GpiMove(hps, &centre);
        GpiBeginPath(hps, 1);
        GpiFullArc(hps, DRO_OUTLINE, half);
        GpiEndPath(hps);
        GpiStrokePath(hps, 1, 0);
    } else if (!arc->fill) {
        GpiMove(hps, &start);
        GpiBeginPath(hps, 1);
        GpiPartialArc(hps, &centre, half, arc->start, arc->sweep);
        GpiEndPath(hps);
        GpiStrokePath(hps, 1, 0);
    } else if (gc->arc_mode == ArcChord) {
        // The arc and the chord from its end back to its start.
        GpiMove(hps, &start);
        GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE);
        GpiPartialArc(hps, &centre, half, arc->start, arc->sweep);
        GpiEndArea(hps);
    } else {
        // From the centre along the arc and back.
        GpiMove(hps, &centre);
        GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE);
        GpiPartialArc(hps, &centre, half, arc->start, arc->sweep);
        GpiLine(hps, &centre);
        GpiEndArea(hps);
    }
}

void DrawArc(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
             unsigned int height, int angle1, int angle2, bool fill)
{
    display->request++;
    VekOS2Target target;
    if (!VekOS2BeginTarget(display, drawable, &target)) {
        return;
    }
    if (angle2 > kFullCircle) {
        angle2 = kFullCircle;
    } else if (angle2 < -kFullCircle) {
        angle2 = -kFullCircle;
    }
    long start = angle2 < 0 ? long(angle1) + angle2 : angle1;
    start %= kFullCircle;
    if (start < 0) {
        start += kFullCircle;
    }
    Arc arc;
    arc.gc = gc;
    arc.fill = fill;
    arc.width = static_cast<LONG>(width < kMaxSize ? width : kMaxSize);
    arc.height = static_cast<LONG>(height < kMaxSize ? height : kMaxSize);
    const LONG flip = fill ? target.height - 1 : VekOS2LineFlip(&target, gc);
    arc.cx = x + arc.width / 2.0;
    arc.cy = flip - y - arc.height / 2.0;
    arc.start = static_cast<FIXED>(start * 1024);
    arc.sweep = static_cast<FIXED>(std::labs(long(angle2)) * 1024);
    arc.startRadians = start / 64.0 * 3.14159265358979 / 180.0;
    arc.whole = angle2 == kFullCircle || angle2 == -kFullCircle;
    const LONG grow = VekOS2StrokeRoom(gc) + 2;
    RECTL box = {x - grow, flip - y - arc.height - grow, x + arc.width + grow,
                 flip - y + grow};
    VekOS2DrawShape(&target, gc, &box, ArcShape, &arc);
    VekOS2EndTarget(&target);
}

}  // namespace

extern "C" {

void XDrawArc(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
              unsigned int height, int angle1, int angle2)
{
    DrawArc(display, drawable, gc, x, y, width, height, angle1, angle2, false);
}

void XFillArc(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
              unsigned int height, int angle1, int angle2)
{
    DrawArc(display, drawable, gc, x, y, width, height, angle1, angle2, true);
}

}  // extern "C"
