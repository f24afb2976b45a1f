// The view: its origin with scroll increments and confinement to the
// scroll region, the fractions told to scrollbars, and the subcommands
// xview, yview, scan, canvasx and canvasy.
#include "vekCanvas.h"
#include "vekWidgetUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Origins lie within +-10^9 pels.
constexpr int kOriginLimit = 1000000000;

// Moves x so that x + inset is a multiple of the increment (the nearest
// one, halves towards the larger distance from zero).
int AlignToIncrement(int x, int inset, int increment)
{
    int half = increment / 2;
    if (x >= 0) {
        x += half;
        return x - (x + inset) % increment;
    }
    int flipped = -x + half;
    return -(flipped - (flipped - inset) % increment);
}

// Confines one axis of the view: low and high are how far the view's edges
// lie inside the region (negative: sticking out).  Returns the new origin.
int Confine(int origin, int low, int high, int increment)
{
    auto roundDown = [increment](int delta) {
        return increment > 0 ? delta - delta % increment : delta;
    };
    if (low < 0 && high > 0) {
        return origin + roundDown(std::min(high, -low));
    }
    if (high < 0 && low > 0) {
        return origin - roundDown(std::min(low, -high));
    }
    return origin;
}

}  // namespace

// Changes the view, applying the scroll increments and confinement, and
// asks to redraw the old and the new view.
void VekCanvasSetOrigin(VekCanvas *canvas, int xOrigin, int yOrigin)
{
    if (canvas->window == nullptr) {
        return;
    }
    if (canvas->xScrollIncrement > 0) {
        xOrigin = AlignToIncrement(xOrigin, canvas->inset, canvas->xScrollIncrement);
    }
    if (canvas->yScrollIncrement > 0) {
        yOrigin = AlignToIncrement(yOrigin, canvas->inset, canvas->yScrollIncrement);
    }
    if (canvas->confine && canvas->regionString != nullptr) {
        int width = Vek_Width(canvas->window), height = Vek_Height(canvas->window);
        int inset = canvas->inset;
        xOrigin = Confine(xOrigin, xOrigin + inset - canvas->scrollX1,
                          canvas->scrollX2 - (xOrigin + width - inset), canvas->xScrollIncrement);
        yOrigin = Confine(yOrigin, yOrigin + inset - canvas->scrollY1,
                          canvas->scrollY2 - (yOrigin + height - inset), canvas->yScrollIncrement);
    }
    // Within the range the view commands already pin origins to.
    xOrigin = std::clamp(xOrigin, -kOriginLimit, kOriginLimit);
    yOrigin = std::clamp(yOrigin, -kOriginLimit, kOriginLimit);
    if (xOrigin == canvas->xOrigin && yOrigin == canvas->yOrigin) {
        return;
    }
    VekCanvasRedrawView(canvas);
    canvas->xOrigin = xOrigin;
    canvas->yOrigin = yOrigin;
    canvas->flags |= VEK_CANVAS_UPDATE_SCROLLBARS;
    VekCanvasRedrawView(canvas);
}

// "%g %g" of the visible part screen1..screen2 of object1..object2, held
// within 0 to 1 (a view scrolled past the region shows its end).
void VekCanvasPrintScrollFractions(int screen1, int screen2, int object1, int object2,
                                   char *buffer)
{
    double range = double(object2) - double(object1);
    double f1 = 0.0, f2 = 1.0;
    if (range > 0) {
        f1 = (screen1 - object1) / range;
        f2 = (screen2 - object1) / range;
        VekHoldViewFractions(&f1, &f2);
    }
    snprintf(buffer, 200, "%g %g", f1, f2);
}

// The multiple of spacing nearest to coord (halves away from zero), or
// coord itself for a spacing of 0 or less.
double VekCanvasGridAlign(double coord, double spacing)
{
    if (spacing <= 0.0) {
        return coord;
    }
    if (coord < 0) {
        return -(spacing * std::trunc(-coord / spacing + 0.5));
    }
    return spacing * std::trunc(coord / spacing + 0.5);
}

// xview ?moveto fraction | scroll n units|pages?, and yview.
int VekCanvasViewCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    bool vertical = argv[1][0] == 'y';
    int size = vertical ? Vek_Height(canvas->window) : Vek_Width(canvas->window);
    int origin = vertical ? canvas->yOrigin : canvas->xOrigin;
    int region1 = vertical ? canvas->scrollY1 : canvas->scrollX1;
    int region2 = vertical ? canvas->scrollY2 : canvas->scrollX2;
    int increment = vertical ? canvas->yScrollIncrement : canvas->xScrollIncrement;
    if (argc == 2) {
        char buffer[200];
        VekCanvasPrintScrollFractions(origin + canvas->inset, origin + size - canvas->inset,
                                      region1, region2, buffer);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
        return KEL_OK;
    }
    double fraction;
    int count;
    double newOrigin;
    switch (Vek_GetScrollInfo(interp, argc, argv, &fraction, &count)) {
    case VEK_SCROLL_MOVETO:
        newOrigin = region1 - canvas->inset +
                    std::trunc(fraction * (double(region2) - region1) + 0.5);
        break;
    case VEK_SCROLL_PAGES:
        newOrigin = std::trunc(origin + count * 0.9 * (size - 2 * canvas->inset));
        break;
    case VEK_SCROLL_UNITS:
        if (increment > 0) {
            newOrigin = origin + double(count) * increment;
        } else {
            newOrigin = std::trunc(origin + count * 0.1 * (size - 2 * canvas->inset));
        }
        break;
    default:
        return KEL_ERROR;
    }
    // Views far outside the int range are pinned to its ends.
    if (std::isnan(newOrigin)) {
        return KEL_OK;
    }
    newOrigin = std::clamp(newOrigin, -double(kOriginLimit), double(kOriginLimit));
    if (vertical) {
        VekCanvasSetOrigin(canvas, canvas->xOrigin, int(newOrigin));
    } else {
        VekCanvasSetOrigin(canvas, int(newOrigin), canvas->yOrigin);
    }
    return KEL_OK;
}

// scan mark|dragto x y
int VekCanvasScanCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 5) {
        return VekCanvasWrongArgs(interp, argv[0], " scan mark|dragto x y\"");
    }
    int x, y;
    if (Kel_GetInt(interp, argv[3], &x) != KEL_OK || Kel_GetInt(interp, argv[4], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    size_t length = strlen(argv[2]);
    if (length > 0 && strncmp(argv[2], "mark", length) == 0) {
        canvas->scanX = x;
        canvas->scanXOrigin = canvas->xOrigin;
        canvas->scanY = y;
        canvas->scanYOrigin = canvas->yOrigin;
        return KEL_OK;
    }
    if (length > 0 && strncmp(argv[2], "dragto", length) == 0) {
        // In 64 bits, pinned to a range any view fits in.
        long long newX = canvas->scanXOrigin - 10LL * (x - (long long)canvas->scanX);
        long long newY = canvas->scanYOrigin - 10LL * (y - (long long)canvas->scanY);
        VekCanvasSetOrigin(canvas, int(std::clamp<long long>(newX, -kOriginLimit, kOriginLimit)),
                           int(std::clamp<long long>(newY, -kOriginLimit, kOriginLimit)));
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad scan option \"", argv[2], "\": must be mark or dragto",
                     nullptr);
    return KEL_ERROR;
}

// canvasx screenx ?gridspacing?, canvasy screeny ?gridspacing?
int VekCanvasCoordCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    bool vertical = argv[1][6] == 'y';
    if (argc < 3 || argc > 4) {
        return VekCanvasWrongArgs(interp, argv[0],
                                  vertical ? " canvasy screeny ?gridspacing?\""
                                           : " canvasx screenx ?gridspacing?\"");
    }
    int screen;
    if (Vek_GetPixels(interp, canvas->window, argv[2], &screen) != KEL_OK) {
        return KEL_ERROR;
    }
    double spacing = 0.0;
    if (argc == 4 && Vek_CanvasGetCoord(interp, canvas, argv[3], &spacing) != KEL_OK) {
        return KEL_ERROR;
    }
    double coord = double(screen) + (vertical ? canvas->yOrigin : canvas->xOrigin);
    char buffer[KEL_DOUBLE_SPACE];
    Kel_PrintDouble(interp, VekCanvasGridAlign(coord, spacing), buffer);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_OK;
}
