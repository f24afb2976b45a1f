/*
 * vekEntry.h -- the record and the shared calls of the entry widget: one
 * line of editable text, scrolled sideways, with a selection, an insertion
 * cursor that blinks while the window has the focus, an optional text
 * variable and an optional mask character (-show).
 *
 * Invariants:
 * - window is NULL once the window is being destroyed; nothing is drawn or
 *   laid out after that, and the record is freed through Kel_EventuallyFree,
 *   so a widget command, trace or redraw that holds it with Kel_Preserve
 *   finishes first.
 * - string is never NULL and holds numChars characters and a NUL.
 * - 0 <= insertPos <= numChars; selectFirst and selectLast are both -1 (no
 *   selection) or 0 <= selectFirst <= selectLast <= numChars.
 * - 0 <= leftIndex, and leftIndex < numChars unless the text is empty.
 * - Every measurement is of the display text (displayString when -show is
 *   set, else string) with newlines taken as plain characters, counted from
 *   tabOrigin: the x of character i is tabOrigin plus the width of the
 *   characters before it, and leftX is that x for leftIndex.
 * - The trace of the text variable is on textVarName whenever no
 *   configuration is in progress.
 */
#ifndef VEKENTRY_H
#define VEKENTRY_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of an entry. */
#define VEK_ENTRY_REDRAW_PENDING 0x1
#define VEK_ENTRY_CURSOR_ON 0x4
#define VEK_ENTRY_GOT_FOCUS 0x8
#define VEK_ENTRY_UPDATE_SCROLLBAR 0x10

typedef struct VekEntry {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    int numChars;
    char *string;      /* the text, owned by the record */
    char *textVarName; /* -textvariable, or NULL */
    Vek_Uid state;     /* vekNormalUid or vekDisabledUid */
    Vek_3DBorder normalBorder;
    int borderWidth;
    int relief;
    XFontStruct *fontPtr;
    XColor *fgColorPtr;
    GC textGC; /* unselected text; also the copy to the window */
    Vek_3DBorder selBorder;
    int selBorderWidth;
    XColor *selFgColorPtr;
    GC selTextGC;
    Vek_3DBorder insertBorder;
    int insertWidth;       /* at least 1 after configuration */
    int insertBorderWidth; /* at most insertWidth / 2 after configuration */
    int insertOnTime;
    int insertOffTime; /* 0: the cursor does not blink */
    Kel_TimerToken insertBlinkHandler;
    int highlightWidth; /* never negative after configuration */
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int justify;
    int avgWidth;  /* width of "0": the unit of -width and of pages; at least 1 */
    int prefWidth; /* -width in average characters; 0 or less: the text's width */
    int inset;     /* border + highlight + 1 */
    int leftIndex; /* the first visible character */
    int leftX;     /* where it is drawn */
    int tabOrigin; /* where character 0 would be drawn */
    int insertPos;
    char *showChar;      /* -show, or NULL */
    char *displayString; /* numChars copies of showChar[0], or NULL */
    int selectFirst;
    int selectLast;
    int selectAnchor;
    int exportSelection;
    int scanMarkX;
    int scanMarkIndex;
    Cursor cursor;
    char *takeFocus;
    char *scrollCmd; /* -xscrollcommand, or NULL */
    int flags;       /* VEK_ENTRY_* */
} VekEntry;

/* The option table. */
extern Vek_ConfigSpec vekEntryConfigSpecs[];

/* The widget command. */
int VekEntryWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);

/* Applies option/value pairs (flags as for Vek_ConfigureWidget) and what
 * follows from them; the text variable stays traced also when it fails. */
int VekEntryConfigure(Kel_Interp *interp, VekEntry *entryPtr, int argc, char **argv, int flags);

/* The text variable: its trace put on and taken off, and the link made
 * at configuration (a missing variable gets the text, an existing one's
 * value becomes the text), then traced. */
void VekEntryTraceVariable(VekEntry *entryPtr);
void VekEntryUntraceVariable(VekEntry *entryPtr);
void VekEntryLinkVariable(VekEntry *entryPtr);

/* Reads an index in any of its forms into *indexPtr; a message on failure. */
int VekEntryGetIndex(Kel_Interp *interp, VekEntry *entryPtr, const char *string, int *indexPtr);

/* Editing.  Insert fails only when the text would grow too long. */
int VekEntryInsertChars(Kel_Interp *interp, VekEntry *entryPtr, int index, const char *string);
void VekEntryDeleteChars(VekEntry *entryPtr, int first, int count);
void VekEntrySetValue(VekEntry *entryPtr, const char *value);

/* The selection: the subcommand, selecting from the anchor to an index,
 * and the procedures given to the selection module. */
int VekEntrySelectionCmd(Kel_Interp *interp, VekEntry *entryPtr, int argc, char **argv);
void VekEntrySelectTo(VekEntry *entryPtr, int index);
int VekEntryFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
void VekEntryLostSelection(ClientData clientData);

/* Layout: the display text, the view's left end and the requested size. */
void VekEntryComputeGeometry(VekEntry *entryPtr);
/* The display text (string or displayString). */
const char *VekEntryDisplayText(const VekEntry *entryPtr);
/* The x at which measuring count characters from index, starting at x,
 * ends (tabs counted from the record's tab origin). */
int VekEntryMeasureFrom(const VekEntry *entryPtr, int index, int count, int x);
/* The first and last visible fractions of the text. */
void VekEntryVisibleRange(VekEntry *entryPtr, double *firstPtr, double *lastPtr);

/* Schedules a redraw at idle time, when the window is mapped and none is
 * pending. */
void VekEntryEventuallyRedraw(VekEntry *entryPtr);
/* Draws the widget now (the idle procedure); runs the scroll command first
 * when it is due. */
void VekEntryDisplay(ClientData clientData);

/* The focus came or went: the cursor is shown and blinks, or is hidden. */
void VekEntryFocusProc(VekEntry *entryPtr, int gotFocus);

#ifdef __cplusplus
}
#endif

#endif /* VEKENTRY_H */
