// The point of the items placed at one point, and their anchored boxes.
#include "vekCanvItemBox.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// The nearest integer, halves away from zero, pinned to the int range.
int RoundAway(double value)
{
    // Adding half and then truncating in the cast rounds halves outward: 2.5 becomes 3.0 and gives
    // 3, while -2.5 becomes -3.0 and gives -3.
    value = value >= 0 ? value + 0.5 : value - 0.5;
    // Written as a negated test so that NaN, which fails every comparison, also ends here; casting
    // NaN or an out-of-range double to int is undefined. Pinning to half the int range leaves room
    // to add or subtract an ordinary width later without overflow.
    if (!(value > INT_MIN / 2)) {
        return INT_MIN / 2;
    }
    if (value >= INT_MAX / 2) {
        return INT_MAX / 2;
    }
    return int(value);
}

}  // namespace

int VekCanvasCreatePoint(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                         char **argv, double *xPtr, double *yPtr)
{
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"",
                         Vek_PathName(Vek_CanvasVekwin(canvas)), " create ",
                         itemPtr->itemType->name, " x y ?options?\"", nullptr);
        return KEL_ERROR;
    }
    if (Vek_CanvasGetCoord(interp, canvas, argv[0], xPtr) != KEL_OK ||
        Vek_CanvasGetCoord(interp, canvas, argv[1], yPtr) != KEL_OK) {
        return KEL_ERROR;
    }
    return KEL_OK;
}

int VekCanvasPointCoords(Kel_Interp *interp, Vek_Canvas canvas, int argc, char **argv,
                         double *xPtr, double *yPtr)
{
    if (argc == 0) {
        char x[KEL_DOUBLE_SPACE], y[KEL_DOUBLE_SPACE];
        Kel_PrintDouble(interp, *xPtr, x);
        Kel_PrintDouble(interp, *yPtr, y);
        Kel_AppendResult(interp, x, " ", y, nullptr);
        return KEL_OK;
    }
    if (argc != 2) {
        char message[80];
        snprintf(message, sizeof message, "wrong # coordinates: expected 0 or 2, got %d", argc);
        Kel_SetResult(interp, message, KEL_VOLATILE);
        return KEL_ERROR;
    }
    // Both words are parsed into locals first, so a good x followed by a bad y changes neither
    // stored value.
    double x, y;
    if (Vek_CanvasGetCoord(interp, canvas, argv[0], &x) != KEL_OK ||
        Vek_CanvasGetCoord(interp, canvas, argv[1], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    *xPtr = x;
    *yPtr = y;
    return KEL_OK;
}

void VekCanvasAnchorBox(Vek_Item *itemPtr, double x, double y, int width, int height,
                        int anchor, bool empty)
{
    int left = RoundAway(x), top = RoundAway(y);
    if (empty) {
        itemPtr->x1 = itemPtr->x2 = left;
        itemPtr->y1 = itemPtr->y2 = top;
        return;
    }
    // The anchor names the spot of the rectangle that sits on the point. With SE, a 20 x 10 box at
    // (100, 50) runs from (80, 40) to (100, 50).
    switch (anchor) {
    case VEK_ANCHOR_N:
        left -= width / 2;
        break;
    case VEK_ANCHOR_NE:
        left -= width;
        break;
    case VEK_ANCHOR_E:
        left -= width;
        top -= height / 2;
        break;
    case VEK_ANCHOR_SE:
        left -= width;
        top -= height;
        break;
    case VEK_ANCHOR_S:
        left -= width / 2;
        top -= height;
        break;
    case VEK_ANCHOR_SW:
        top -= height;
        break;
    case VEK_ANCHOR_W:
        top -= height / 2;
        break;
    case VEK_ANCHOR_NW:
        break;
    // The centre, and any value not listed above. An odd size puts the spare pixel on the right or
    // bottom: width 5 at x 10 gives 8 to 13.
    default:
        left -= width / 2;
        top -= height / 2;
        break;
    }
    itemPtr->x1 = left;
    itemPtr->y1 = top;
    itemPtr->x2 = left + width;
    itemPtr->y2 = top + height;
}

int VekCanvasBoxToArea(const Vek_Item *itemPtr, const double *rectPtr)
{
    // Touching is not overlapping: a rectangle whose right edge is 10 lies outside a box that
    // starts at 10.
    if (rectPtr[2] <= itemPtr->x1 || rectPtr[0] >= itemPtr->x2 || rectPtr[3] <= itemPtr->y1 ||
        rectPtr[1] >= itemPtr->y2) {
        return -1;
    }
    if (rectPtr[0] <= itemPtr->x1 && rectPtr[1] <= itemPtr->y1 && rectPtr[2] >= itemPtr->x2 &&
        rectPtr[3] >= itemPtr->y2) {
        return 1;
    }
    return 0;
}

double VekCanvasBoxToPoint(const Vek_Item *itemPtr, const double *pointPtr, double edge)
{
    // The gap along one axis, 0 between the edges. For a box from 10 to 20, p = 23 gives 3 with
    // edge 0 and 4 with edge 1; p = 20 gives 0 and 1.
    auto axis = [edge](double p, int low, int high) {
        if (p < low) {
            return low - p;
        }
        if (edge > 0 ? p >= high : p > high) {
            return p + edge - high;
        }
        return 0.0;
    };
    return std::hypot(axis(pointPtr[0], itemPtr->x1, itemPtr->x2),
                      axis(pointPtr[1], itemPtr->y1, itemPtr->y2));
}

int VekCanvasScaledSize(double size)
{
    // NaN fails this test too and comes out as -32767, so the cast below only sees values that
    // fit.
    if (!(size > -32767.0)) {
        return -32767;
    }
    if (size > 32767.0) {
        return 32767;
    }
    return int(size);
}
