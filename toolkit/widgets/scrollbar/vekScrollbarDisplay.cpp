// The scrollbar's geometry and drawing.  Each arrow is as long as the
// scrollbar is thick (plus one pel); the field between them holds the
// slider, placed by the view's fractions and never shorter than 5 pels
// (unless the field is).  Drawing goes into a pixmap copied to the window
// in one piece: the outer relief, the trough colour, the two arrows as
// triangles and the slider, the active one in the active colour and
// relief.  A window too large for a pixmap is drawn into directly.
#include "vekScrollbar.h"
#include "vekWidgetUtil.h"
#include "vekWindowBuffer.h"

namespace {

// The window's size along and across the scrollbar.
int Along(const VekScrollbar *scrollPtr)
{
    return scrollPtr->vertical ? Vek_Height(scrollPtr->window) : Vek_Width(scrollPtr->window);
}

int Across(const VekScrollbar *scrollPtr)
{
    return scrollPtr->vertical ? Vek_Width(scrollPtr->window) : Vek_Height(scrollPtr->window);
}

// fraction x length as a pel offset, truncated toward zero; values beyond
// the field (unit-form views are not clamped) and NaN are first brought to
// just outside it, which the clamps that follow treat alike.
int Offset(double fraction, int length)
{
    double value = fraction * length;
    if (!(value >= -1.0)) {
        return -1;
    }
    if (value > length + 1.0) {
        return length + 1;
    }
    return static_cast<int>(value);
}

// A point of a polygon.
XPoint Point(int x, int y)
{
    return {static_cast<short>(x), static_cast<short>(y)};
}

// One arrow, a triangle, in the active look when it is the active element.
void DrawArrow(VekScrollbar *scrollPtr, Drawable drawable, XPoint *points, int element, int ebw)
{
    bool active = scrollPtr->activeField == element;
    Vek_Fill3DPolygon(scrollPtr->window, drawable,
                      active ? scrollPtr->activeBorder : scrollPtr->bgBorder, points, 3, ebw,
                      active ? scrollPtr->activeRelief : VEK_RELIEF_RAISED);
}

}  // namespace

extern "C" {

void VekScrollbarEventuallyRedraw(VekScrollbar *scrollPtr)
{
    if (scrollPtr->window != nullptr && Vek_IsMapped(scrollPtr->window) &&
        !(scrollPtr->flags & VEK_SCROLLBAR_REDRAW_PENDING)) {
        scrollPtr->flags |= VEK_SCROLLBAR_REDRAW_PENDING;
        Kel_DoWhenIdle(VekScrollbarDisplay, scrollPtr);
    }
}

void VekScrollbarComputeGeometry(VekScrollbar *scrollPtr)
{
    if (scrollPtr->highlightWidth < 0) {
        scrollPtr->highlightWidth = 0;
    }
    const int inset = scrollPtr->highlightWidth + scrollPtr->borderWidth;
    scrollPtr->inset = inset;
    scrollPtr->arrowLength = Across(scrollPtr) - 2 * inset + 1;
    int fieldLength = Along(scrollPtr) - 2 * (scrollPtr->arrowLength + inset);
    if (fieldLength < 0) {
        fieldLength = 0;
    }
    int first = Offset(scrollPtr->firstFraction, fieldLength);
    int last = Offset(scrollPtr->lastFraction, fieldLength);
    if (first > fieldLength - 2 * scrollPtr->borderWidth) {
        first = fieldLength - 2 * scrollPtr->borderWidth;
    }
    if (first < 0) {
        first = 0;
    }
    if (last < first + 5) {
        last = first + 5;
    }
    if (last > fieldLength) {
        last = fieldLength;
    }
    scrollPtr->sliderFirst = first + scrollPtr->arrowLength + inset;
    scrollPtr->sliderLast = last + scrollPtr->arrowLength + inset;

    // The length asked for holds the two arrows as long as they are at the
    // thickness asked for, whatever size the window has now.
    const int thickness = scrollPtr->width + 2 * inset;
    const int length = 2 * (scrollPtr->width + 1 + scrollPtr->borderWidth + inset);
    if (scrollPtr->vertical) {
        Vek_GeometryRequest(scrollPtr->window, thickness, length);
    } else {
        Vek_GeometryRequest(scrollPtr->window, length, thickness);
    }
    // A manager may place the window at once (a canvas window item), and
    // a binding of its ConfigureNotify may destroy the widget.
    if (scrollPtr->window != nullptr) {
        Vek_SetInternalBorder(scrollPtr->window, inset);
    }
}

int VekScrollbarPosition(VekScrollbar *scrollPtr, int x, int y)
{
    const int along = scrollPtr->vertical ? y : x;
    const int across = scrollPtr->vertical ? x : y;
    const int length = Along(scrollPtr);
    const int inset = scrollPtr->inset;
    if (across < inset || across >= Across(scrollPtr) - inset || along < inset ||
        along >= length - inset) {
        return VEK_SCROLLBAR_OUTSIDE;
    }
    if (along < inset + scrollPtr->arrowLength) {
        return VEK_SCROLLBAR_ARROW1;
    }
    if (along < scrollPtr->sliderFirst) {
        return VEK_SCROLLBAR_TROUGH1;
    }
    if (along < scrollPtr->sliderLast) {
        return VEK_SCROLLBAR_SLIDER;
    }
    if (along < length - (scrollPtr->arrowLength + inset)) {
        return VEK_SCROLLBAR_TROUGH2;
    }
    return VEK_SCROLLBAR_ARROW2;
}

// Idle time: draws the whole scrollbar into a pixmap and copies it over.
void VekScrollbarDisplay(ClientData clientData)
{
    auto *scrollPtr = static_cast<VekScrollbar *>(clientData);
    VekWindow *window = scrollPtr->window;
    if (window == nullptr || !Vek_IsMapped(window)) {
        scrollPtr->flags &= ~VEK_SCROLLBAR_REDRAW_PENDING;
        return;
    }
    Display *display = scrollPtr->display;
    const int W = Vek_Width(window), H = Vek_Height(window);
    const int inset = scrollPtr->inset;
    const int thickness = Across(scrollPtr) - 2 * inset;
    const int ebw = scrollPtr->elementBorderWidth < 0 ? scrollPtr->borderWidth
                                                      : scrollPtr->elementBorderWidth;
    const int arrow = scrollPtr->arrowLength;
    VekWindowBuffer buffer(window, W, H);
    const Drawable drawable = buffer.drawable();

    const int hw = scrollPtr->highlightWidth;
    VekDrawFocusRing(window, drawable, hw, scrollPtr->flags & VEK_SCROLLBAR_GOT_FOCUS,
                     scrollPtr->highlightColorPtr, scrollPtr->highlightBgColorPtr);
    Vek_Draw3DRectangle(window, drawable, scrollPtr->bgBorder, hw, hw, W - 2 * hw, H - 2 * hw,
                        scrollPtr->borderWidth, scrollPtr->relief);
    XFillRectangle(display, drawable, scrollPtr->troughGC, inset, inset,
                   static_cast<unsigned>(W - 2 * inset), static_cast<unsigned>(H - 2 * inset));

    XPoint first[3], second[3];
    if (scrollPtr->vertical) {
        first[0] = Point(inset - 1, arrow + inset - 1);
        first[1] = Point(thickness + inset, arrow + inset - 1);
        first[2] = Point(inset + thickness / 2, inset - 1);
        second[0] = Point(inset, H - arrow - inset + 1);
        second[1] = Point(inset + thickness / 2, H - inset);
        second[2] = Point(thickness + inset, H - arrow - inset + 1);
    } else {
        first[0] = Point(arrow + inset - 1, inset - 1);
        first[1] = Point(inset, inset + thickness / 2);
        first[2] = Point(arrow + inset - 1, thickness + inset);
        second[0] = Point(W - arrow - inset + 1, inset - 1);
        second[1] = Point(W - arrow - inset + 1, thickness + inset);
        second[2] = Point(W - inset, inset + thickness / 2);
    }
    DrawArrow(scrollPtr, drawable, first, VEK_SCROLLBAR_ARROW1, ebw);
    DrawArrow(scrollPtr, drawable, second, VEK_SCROLLBAR_ARROW2, ebw);

    bool active = scrollPtr->activeField == VEK_SCROLLBAR_SLIDER;
    Vek_3DBorder border = active ? scrollPtr->activeBorder : scrollPtr->bgBorder;
    int relief = active ? scrollPtr->activeRelief : VEK_RELIEF_RAISED;
    int sliderLength = scrollPtr->sliderLast - scrollPtr->sliderFirst;
    if (scrollPtr->vertical) {
        Vek_Fill3DRectangle(window, drawable, border, inset, scrollPtr->sliderFirst, thickness,
                            sliderLength, ebw, relief);
    } else {
        Vek_Fill3DRectangle(window, drawable, border, scrollPtr->sliderFirst, inset, sliderLength,
                            thickness, ebw, relief);
    }

    buffer.Show(scrollPtr->copyGC);
    scrollPtr->flags &= ~VEK_SCROLLBAR_REDRAW_PENDING;
}

}  // extern "C"
