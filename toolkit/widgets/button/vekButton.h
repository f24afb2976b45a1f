/*
 * vekButton.h -- the record and the shared calls of the button family:
 * label, button, checkbutton and radiobutton share one record, one option
 * table and one set of procedures, told apart by their type.
 *
 * Invariants:
 * - window is NULL once the window is being destroyed; nothing is drawn or
 *   configured after that, and the record is freed through
 *   Kel_EventuallyFree, so a widget command or trace that holds it with
 *   Kel_Preserve finishes first.
 * - numChars is strlen(text) after every geometry computation, which runs
 *   at the end of every configuration (failed ones included) and after
 *   every change of the text variable, before anything is drawn.
 * - The variable traces are on the current -variable and -textvariable
 *   names whenever no configuration is in progress.
 */
#ifndef VEKBUTTON_H
#define VEKBUTTON_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The four classes, in the order of the class table. */
#define VEK_BUTTON_LABEL 0
#define VEK_BUTTON_BUTTON 1
#define VEK_BUTTON_CHECK 2
#define VEK_BUTTON_RADIO 3

/* Flags of a button. */
#define VEK_BUTTON_REDRAW_PENDING 1
#define VEK_BUTTON_SELECTED 2
#define VEK_BUTTON_GOT_FOCUS 4

typedef struct VekButton {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    int type; /* VEK_BUTTON_* */

    char *text;
    int numChars;
    int underline;
    char *textVarName;
    Pixmap bitmap;
    char *imageString;
    Vek_Image *image;
    char *selectImageString;
    Vek_Image *selectImage;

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
    GC copyGC;
    char *widthString;
    char *heightString;
    int width;
    int height;
    int wrapLength;
    int padX;
    int padY;
    int anchor;
    int justify;
    int indicatorOn;
    Vek_3DBorder selectBorder;
    int textWidth;
    int textHeight;
    int indicatorSpace;
    int indicatorDiameter;

    char *selVarName;
    char *onValue;
    char *offValue;
    Cursor cursor;
    char *takeFocus;
    char *command;
    int flags; /* VEK_BUTTON_* flags */
} VekButton;

/* The widget command of every widget of the family. */
int VekButtonWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);

/* The class bit of each type, the option rows it sees. */
int VekButtonClassBit(int type);

/* The option table of all four classes. */
extern Vek_ConfigSpec vekButtonConfigSpecs[];

/* Applies option/value pairs (flags as for Vek_ConfigureWidget, the class
 * bit added here) and everything that follows from them. */
int VekButtonConfigure(Kel_Interp *interp, VekButton *butPtr, int argc, char **argv, int flags);

/* Kel_SetVar on copies of name and value: the traces it runs may destroy
 * the widget, which frees the fields they came from. */
const char *VekButtonSetVar(Kel_Interp *interp, const char *name, const char *value, int flags);

/* Removes the variable traces (when the record goes). */
void VekButtonUntraceVariables(VekButton *butPtr);

/* The requested size and internal border from the content. */
void VekButtonComputeGeometry(VekButton *butPtr);

/* Schedules a redraw at idle time, when the window is mapped and none is
 * pending. */
void VekButtonEventuallyRedraw(VekButton *butPtr);

/* Draws the widget now (the idle procedure). */
void VekButtonDisplay(ClientData clientData);

#ifdef __cplusplus
}
#endif

#endif /* VEKBUTTON_H */
