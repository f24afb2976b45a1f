/*
 * vekScale.h -- the scale widget's record and the calls its files share.
 * A scale picks a number between -from and -to, rounded to -resolution,
 * with a slider along a trough; it may show the value, tick values and a
 * label, follow a global variable and run -command when the value changes.
 *
 * "Along" is the direction of motion: y for a vertical scale, x for a
 * horizontal one.  Values are printed with valueFormat, made from the
 * range, the resolution and -digits (at most 17 significant digits, all a
 * double holds).
 *
 * Invariants:
 * - window is NULL once the window is being destroyed; the record is freed
 *   through Kel_EventuallyFree, so a widget command or redraw that holds it
 *   with Kel_Preserve finishes first.
 * - The variable trace is on the current -variable whenever no
 *   configuration is in progress.
 */
#ifndef VEKSCALE_H
#define VEKSCALE_H

#include "vekInt.h"

#ifdef __cplusplus
#include <string>
extern "C" {
#endif

/* Flags of a scale. */
#define VEK_SCALE_REDRAW_SLIDER 1   /* redraw the slider and the value */
#define VEK_SCALE_REDRAW_OTHER 2    /* redraw everything else */
#define VEK_SCALE_REDRAW_ALL 3
#define VEK_SCALE_INVOKE_COMMAND 0x10 /* run -command at the next redraw */
#define VEK_SCALE_SETTING_VAR 0x20  /* the scale is writing its variable */
#define VEK_SCALE_NEVER_SET 0x40    /* the value has never been set */
#define VEK_SCALE_GOT_FOCUS 0x80

/* Elements (VekScaleElement). */
#define VEK_SCALE_OUTSIDE 0
#define VEK_SCALE_TROUGH1 1
#define VEK_SCALE_SLIDER 2
#define VEK_SCALE_TROUGH2 3

/* The largest number of significant digits a value is printed with. */
#define VEK_SCALE_MAX_DIGITS 17

typedef struct VekScale {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    Vek_Uid orientUid;
    int vertical;
    int width;
    int length;
    double value;
    char *varName;
    double fromValue;
    double toValue;
    double tickInterval;
    double resolution;
    int digits;
    char valueFormat[16]; /* "%.Nf" or "%.Ne", room for any int N */
    double bigIncrement;
    char *command;
    int repeatDelay;
    int repeatInterval;
    char *label;
    int labelLength;
    Vek_Uid state;
    int borderWidth;
    Vek_3DBorder bgBorder;
    Vek_3DBorder activeBorder;
    int sliderRelief;
    XColor *troughColorPtr;
    GC troughGC;
    GC copyGC;
    XFontStruct *fontPtr;
    XColor *textColorPtr;
    GC textGC;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset;
    int sliderLength;
    int showValue;
    int horizLabelY;
    int horizValueY;
    int horizTroughY;
    int horizTickY;
    int vertTickRightX;
    int vertValueRightX;
    int vertTroughX;
    int vertLabelX;
    Cursor cursor;
    char *takeFocus;
    int flags;
} VekScale;

/* The option table. */
extern Vek_ConfigSpec vekScaleConfigSpecs[];

/* Applies option/value pairs and what follows from them. */
int VekScaleConfigure(Kel_Interp *interp, VekScale *scalePtr, int argc, char **argv, int flags);

/* Removes the variable trace (when the record goes). */
void VekScaleUntraceVariable(VekScale *scalePtr);

/* value rounded to the nearest multiple of the resolution (halves toward
 * positive infinity); unchanged with no resolution. */
double VekScaleRoundToResolution(VekScale *scalePtr, double value);

/* Makes valueFormat from the range, the resolution and -digits. */
void VekScaleComputeFormat(VekScale *scalePtr);

/* Rounds, clamps into the range and stores a value; writes the variable
 * (setVar) and asks for -command at the next redraw (invokeCommand) when
 * the value changed (or was never set). */
void VekScaleSetValue(VekScale *scalePtr, double value, int setVar, int invokeCommand);

/* The pel along the scale of the slider's centre for a value, and the
 * value at a point (the current value when the scale has no room). */
int VekScaleValueToPixel(VekScale *scalePtr, double value);
double VekScalePixelToValue(VekScale *scalePtr, int x, int y);

/* The element at a point (VEK_SCALE_*). */
int VekScaleElement(VekScale *scalePtr, int x, int y);

/* The requested size, the layout of the parts and the internal border. */
void VekScaleComputeGeometry(VekScale *scalePtr);

/* Asks for a redraw of what (VEK_SCALE_REDRAW_*) at idle time. */
void VekScaleEventuallyRedraw(VekScale *scalePtr, int what);

/* Draws the scale (the idle procedure); runs -command first when asked. */
void VekScaleDisplay(ClientData clientData);

#ifdef __cplusplus
}

/* A value printed with the value format. */
std::string VekScaleFormatValue(const VekScale *scalePtr, double value);
#endif

#endif /* VEKSCALE_H */
