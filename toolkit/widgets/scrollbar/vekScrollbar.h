/*
 * vekScrollbar.h -- the scrollbar widget's record and the calls its files
 * share.  A scrollbar shows which part of a document its client displays
 * (a slider in a trough between two arrows) and answers questions about
 * its geometry; the class bindings do the scrolling through -command.
 *
 * Along the scrollbar (y when vertical, x when horizontal) lie, from one
 * end: the inset, arrow 1, trough 1, the slider, trough 2, arrow 2 and the
 * inset.  Elements are numbered 1 arrow1, 2 trough1, 3 slider, 4 trough2,
 * 5 arrow2, and 0 for none.
 *
 * Invariant: window is NULL once the window is being destroyed; the record
 * is freed through Kel_EventuallyFree.
 */
#ifndef VEKSCROLLBAR_H
#define VEKSCROLLBAR_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Elements. */
#define VEK_SCROLLBAR_OUTSIDE 0
#define VEK_SCROLLBAR_ARROW1 1
#define VEK_SCROLLBAR_TROUGH1 2
#define VEK_SCROLLBAR_SLIDER 3
#define VEK_SCROLLBAR_TROUGH2 4
#define VEK_SCROLLBAR_ARROW2 5

/* Flags of a scrollbar. */
#define VEK_SCROLLBAR_REDRAW_PENDING 1
#define VEK_SCROLLBAR_NEW_FORM 2 /* the last set gave fractions */
#define VEK_SCROLLBAR_GOT_FOCUS 4

typedef struct VekScrollbar {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    Vek_Uid orientUid;
    int vertical;
    int width;
    char *command;
    int repeatDelay;
    int repeatInterval;
    int jump;
    int borderWidth;
    Vek_3DBorder bgBorder;
    Vek_3DBorder activeBorder;
    XColor *troughColorPtr;
    GC troughGC;
    GC copyGC;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset;
    int elementBorderWidth; /* below 0: the border width */
    int arrowLength;
    int sliderFirst;
    int sliderLast;
    int activeField;
    int activeRelief;
    int totalUnits;
    int windowUnits;
    int firstUnit;
    int lastUnit;
    double firstFraction;
    double lastFraction;
    Cursor cursor;
    char *takeFocus;
    int flags;
} VekScrollbar;

/* The arrows' length and the slider's place from the window's size and the
 * view; the requested size and internal border follow. */
void VekScrollbarComputeGeometry(VekScrollbar *scrollPtr);

/* The element under a point of the window (VEK_SCROLLBAR_*). */
int VekScrollbarPosition(VekScrollbar *scrollPtr, int x, int y);

/* Draws the widget (the idle procedure). */
void VekScrollbarDisplay(ClientData clientData);

/* Schedules a redraw when the window is mapped and none is pending. */
void VekScrollbarEventuallyRedraw(VekScrollbar *scrollPtr);

#ifdef __cplusplus
}
#endif

#endif /* VEKSCROLLBAR_H */
