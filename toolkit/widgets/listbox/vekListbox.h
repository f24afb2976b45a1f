/*
 * vekListbox.h -- the records and the shared calls of the listbox widget: a
 * list of one-line elements, scrolled by whole lines and by pels, with any
 * number of selected elements, an active element and a selection anchor.
 *
 * Invariants:
 * - window is NULL once the window is being destroyed; the record is freed
 *   through Kel_EventuallyFree, so a widget command or redraw that holds it
 *   with Kel_Preserve finishes first.
 * - numSelected is the number of elements whose selected flag is 1.
 * - caches->widthCounts counts the elements of each pixel width, so
 *   maxWidth (its largest key, or 0) never needs a walk over the elements.
 * - The record is standard-layout, so the offsets of its option table are
 *   valid: what it keeps in C++ containers lies in caches, which is made
 *   and freed with it.
 * - 0 <= topIndex <= max(0, element count - fullLines) after every change
 *   of the view; xOffset is a multiple of xScrollUnit (at least 1).
 * - changeCount grows with every change of the elements or the selection.
 */
#ifndef VEKLISTBOX_H
#define VEKLISTBOX_H

#include "vekInt.h"
#include "vekListboxElements.h"

#include <cstdint>
#include <map>
#include <string>

/* One element: one allocation, the text stored after the fields. */
struct ListboxElement {
    int textLength;
    int lBearing;   /* left bearing of the text's extents */
    int pixelWidth; /* right bearing less left bearing */
    int selected;   /* 1 or 0 */
    char text[1];   /* textLength characters and a NUL */
};

/* What a listbox keeps in C++ containers: the number of elements of each
 * pixel width, and the text of the exported selection during a transfer. */
struct VekListboxCaches {
    std::map<int, int> widthCounts;
    std::string selectionText;
};

/* Flags of a listbox. */
#define VEK_LISTBOX_REDRAW_PENDING 0x1
#define VEK_LISTBOX_UPDATE_V_SCROLLBAR 0x2
#define VEK_LISTBOX_UPDATE_H_SCROLLBAR 0x4
#define VEK_LISTBOX_GOT_FOCUS 0x8

struct VekListbox {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    VekListboxElements elements;
    Vek_3DBorder normalBorder;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset; /* highlight + border */
    XFontStruct *fontPtr;
    XColor *fgColorPtr;
    GC textGC; /* unselected text; also the copy to the window */
    Vek_3DBorder selBorder;
    int selBorderWidth;
    XColor *selFgColorPtr;
    GC selTextGC;
    int width;      /* -width in characters; 0 or less: the widest element */
    int height;     /* -height in lines; 0 or less: every element */
    int lineHeight; /* at least 1 */
    int topIndex;
    int fullLines;
    int partialLine;
    int setGrid;
    int maxWidth;
    int xScrollUnit; /* width of "0", at least 1 */
    int xOffset;
    Vek_Uid selectMode; /* kept for the bindings */
    int numSelected;
    int selectAnchor;
    int exportSelection;
    int active;
    int scanMarkX;
    int scanMarkY;
    int scanMarkXOffset;
    int scanMarkYIndex;
    Cursor cursor;
    char *takeFocus;
    char *yScrollCmd;
    char *xScrollCmd;
    int flags; /* VEK_LISTBOX_* */

    VekListboxCaches *caches;
    uint64_t changeCount;
    uint64_t selectionStamp; /* changeCount when caches->selectionText was made */
};

/* The option table. */
extern Vek_ConfigSpec vekListboxConfigSpecs[];

extern "C" {

/* The widget command. */
int VekListboxWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);

/* Applies option/value pairs (flags as for Vek_ConfigureWidget) and what
 * follows from them. */
int VekListboxConfigure(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv,
                        int flags);

/* The requested size from the elements and options (the elements are
 * measured again when the font changed), and the grid when asked. */
void VekListboxComputeGeometry(VekListbox *listPtr, int fontChanged, int updateGrid);

/* Reads an index: with endIsSize "end" is the element count (a position),
 * else the last element; held within the list. */
int VekListboxGetIndex(Kel_Interp *interp, VekListbox *listPtr, const char *string,
                       int endIsSize, int *indexPtr);

/* The elements: inserting, deleting (first..last inclusive), selecting or
 * deselecting first..last, and the selection given to other windows. */
void VekListboxInsert(VekListbox *listPtr, int index, int count, char **strings);
void VekListboxDeleteRange(VekListbox *listPtr, int first, int last);
void VekListboxSelect(VekListbox *listPtr, int first, int last, int select);
void VekListboxMeasure(VekListbox *listPtr, ListboxElement *elPtr);
int VekListboxFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
void VekListboxLostSelection(ClientData clientData);

/* The view: the top line, the horizontal offset, the element at a y,
 * making an element visible, scanning, the xview and yview subcommands,
 * and the scroll commands. */
void VekListboxChangeView(VekListbox *listPtr, long long index);
void VekListboxChangeOffset(VekListbox *listPtr, long long offset);
int VekListboxNearest(VekListbox *listPtr, long long y);
void VekListboxSee(VekListbox *listPtr, int index);
void VekListboxScanTo(VekListbox *listPtr, int x, int y);
int VekListboxXView(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv);
int VekListboxYView(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv);
void VekListboxUpdateVScrollbar(VekListbox *listPtr);
void VekListboxUpdateHScrollbar(VekListbox *listPtr);

/* Schedules a redraw at idle time, when the window is mapped and none is
 * pending. */
void VekListboxEventuallyRedraw(VekListbox *listPtr);
/* The idle procedure: runs the scroll commands that are due, then draws. */
void VekListboxDisplay(ClientData clientData);

}  // extern "C"

#endif /* VEKLISTBOX_H */
