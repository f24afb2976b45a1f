/*
 * vekMessage.h -- the message widget's record and the calls its files
 * share: a read-only block of text that chooses its own line width, from
 * -width or from a target aspect ratio, breaking lines at words and
 * newlines, and draws straight into its window.
 *
 * Invariants:
 * - window is NULL once the window is being destroyed; the record is freed
 *   through Kel_EventuallyFree, so a widget command or configuration that
 *   holds it with Kel_Preserve finishes first.
 * - numChars is strlen(string) after every configuration (failed ones
 *   included) and every change of the text variable, before the text is
 *   laid out or drawn.
 * - The text-variable trace is on the current -textvariable whenever no
 *   configuration is in progress.
 */
#ifndef VEKMESSAGE_H
#define VEKMESSAGE_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of a message. */
#define VEK_MESSAGE_REDRAW_PENDING 1
#define VEK_MESSAGE_GOT_FOCUS 4

typedef struct VekMessage {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    char *string;
    int numChars;
    char *textVarName;
    Vek_3DBorder border;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset;
    XFontStruct *fontPtr;
    XColor *fgColorPtr;
    GC textGC;
    int padX; /* -1 in the option: half the font's ascent */
    int padY; /* -1 in the option: a quarter of the font's ascent */
    int anchor;
    int width; /* 0 or less: chosen by the aspect ratio */
    int aspect;
    int msgWidth;
    int msgHeight;
    int justify;
    Cursor cursor;
    char *takeFocus;
    int flags;
} VekMessage;

/* The size of the text laid out at the widths the aspect search tries; the
 * requested size and internal border follow. */
void VekMessageComputeGeometry(VekMessage *msgPtr);

/* Draws the widget (the idle procedure). */
void VekMessageDisplay(ClientData clientData);

/* Schedules a redraw when the window is mapped and none is pending. */
void VekMessageEventuallyRedraw(VekMessage *msgPtr);

#ifdef __cplusplus
}
#endif

#endif /* VEKMESSAGE_H */
