// Small helpers the widgets share (vekWidgetUtil.h).
#include "vekWidgetUtil.h"

#include <algorithm>

extern "C" {

int VekWrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    Kel_AppendResult(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

int VekAnchorSide(int anchor, int vertical)
{
    if (vertical) {
        switch (anchor) {
        case VEK_ANCHOR_NW:
        case VEK_ANCHOR_N:
        case VEK_ANCHOR_NE:
            return -1;
        case VEK_ANCHOR_W:
        case VEK_ANCHOR_E:
        case VEK_ANCHOR_CENTER:
            return 0;
        default:
            return 1;
        }
    }
    switch (anchor) {
    case VEK_ANCHOR_NW:
    case VEK_ANCHOR_W:
    case VEK_ANCHOR_SW:
        return -1;
    case VEK_ANCHOR_N:
    case VEK_ANCHOR_S:
    case VEK_ANCHOR_CENTER:
        return 0;
    default:
        return 1;
    }
}

void VekReplaceGC(VekWindow *window, GC *gcPtr, unsigned long mask, XGCValues *values)
{
    GC gc = Vek_GetGC(window, mask, values);
    if (*gcPtr != nullptr) {
        Vek_FreeGC(Vek_Display(window), *gcPtr);
    }
    *gcPtr = gc;
}

void VekDrawFocusRing(VekWindow *window, Drawable drawable, int width, int focused,
                      XColor *focusColor, XColor *otherColor)
{
    if (width != 0) {
        XColor *color = focused ? focusColor : otherColor;
        Vek_DrawFocusHighlight(window, Vek_GCForColor(color, drawable), width, drawable);
    }
}

void VekHoldViewFractions(double *firstPtr, double *lastPtr)
{
    double first = *firstPtr >= 0.0 ? std::min(*firstPtr, 1.0) : 0.0;
    double last = *lastPtr >= first ? std::min(*lastPtr, 1.0) : first;
    *firstPtr = first;
    *lastPtr = last;
}

}  // extern "C"
