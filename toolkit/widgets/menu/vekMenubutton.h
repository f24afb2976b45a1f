/*
 * vekMenubutton.h -- the menubutton's record and the calls its files
 * share.  A menubutton shows a text, bitmap or image and, with
 * -indicatoron, a small raised bar at its right edge; it keeps the name
 * of its menu, which the class bindings of the script library post.
 *
 * Invariants:
 * - window is NULL once the window is being destroyed; nothing is drawn or
 *   configured after that, and the record is freed through
 *   Kel_EventuallyFree, so a widget command or trace that holds it with
 *   Kel_Preserve finishes first.
 * - numChars is strlen(text) after every geometry computation, which runs
 *   at the end of every configuration (failed ones included) and after
 *   every change of the text variable, before anything is drawn.
 * - The text-variable trace is on the current -textvariable whenever no
 *   configuration is in progress and the menubutton shows text.
 */
#ifndef VEKMENUBUTTON_H
#define VEKMENUBUTTON_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of a menubutton. */
#define VEK_MENUBUTTON_REDRAW_PENDING 1
#define VEK_MENUBUTTON_GOT_FOCUS 4

typedef struct VekMenubutton {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    char *menuName;
    char *text;
    int numChars;
    int underline;
    char *textVarName;
    Pixmap bitmap;
    char *imageString;
    Vek_Image *image;
    Vek_Uid state;
    Vek_3DBorder normalBorder;
    Vek_3DBorder activeBorder;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset;
    XFontStruct *fontPtr;
    XColor *normalFg;
    XColor *activeFg;
    XColor *disabledFg;
    GC normalTextGC;
    GC activeTextGC;
    Pixmap gray;
    GC disabledGC;
    char *widthString;
    char *heightString;
    int width;
    int height;
    int wrapLength;
    int padX;
    int padY;
    int anchor;
    int justify;
    int textWidth;
    int textHeight;
    int indicatorOn;
    int indicatorHeight;
    int indicatorWidth;
    Cursor cursor;
    char *takeFocus;
    int flags; /* VEK_MENUBUTTON_* flags */
} VekMenubutton;

/* The option table. */
extern Vek_ConfigSpec vekMenubuttonConfigSpecs[];

/* Applies option/value pairs (flags as for Vek_ConfigureWidget) and
 * everything that follows from them. */
int VekMenubuttonConfigure(Kel_Interp *interp, VekMenubutton *mbPtr, int argc, char **argv,
                           int flags);

/* Removes the text-variable trace (when the record goes). */
void VekMenubuttonUntraceVariable(VekMenubutton *mbPtr);

/* The requested size and internal border from the content. */
void VekMenubuttonComputeGeometry(VekMenubutton *mbPtr);

/* Schedules a redraw at idle time, when the window is mapped and none is
 * pending. */
void VekMenubuttonEventuallyRedraw(VekMenubutton *mbPtr);

/* Draws the widget now (the idle procedure). */
void VekMenubuttonDisplay(ClientData clientData);

#ifdef __cplusplus
}
#endif

#endif /* VEKMENUBUTTON_H */
