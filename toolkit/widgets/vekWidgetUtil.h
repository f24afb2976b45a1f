/*
 * vekWidgetUtil.h -- small helpers the widgets share: option-table
 * literals, the wrong-arguments message, the sides of an anchor, GCs
 * replaced without a gap, the focus ring, and views' fractions.
 */
#ifndef VEKWIDGETUTIL_H
#define VEKWIDGETUTIL_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Appends "wrong # args: should be \"" command usage to the result; usage
 * ends with the closing quote.  Returns KEL_ERROR. */
int VekWrongArgs(Kel_Interp *interp, const char *command, const char *usage);

/* Where an anchor puts content along one axis: -1 at the start (left or
 * top), 0 in the middle, 1 at the end (right or bottom). */
int VekAnchorSide(int anchor, int vertical);

/* Gets a GC for the values on the window and only then releases the one
 * *gcPtr held (if any), so the old one is never freed before a new one
 * exists. */
void VekReplaceGC(VekWindow *window, GC *gcPtr, unsigned long mask, XGCValues *values);

/* Draws the focus-highlight ring of the given width (nothing for 0) along
 * the inside of the window's edge: in focusColor while the widget has the
 * focus, else in otherColor. */
void VekDrawFocusRing(VekWindow *window, Drawable drawable, int width, int focused,
                      XColor *focusColor, XColor *otherColor);

/* Holds a view's pair of fractions within 0 to 1 with first <= last (a
 * first that is not a number becomes 0), whatever the window's size made
 * of them: an unmapped or tiny window, or borders wider than the window,
 * leave a view of no width that can lie past the content's end. */
void VekHoldViewFractions(double *firstPtr, double *lastPtr);

#ifdef __cplusplus
}

/* A literal as the char * that option-table rows hold. */
inline char *VekConfigText(const char *text)
{
    return const_cast<char *>(text);
}
#endif

#endif /* VEKWIDGETUTIL_H */
