/*
 * vekCanvas.h -- the canvas widget's record and what its modules and the
 * item types share.
 *
 * Item types see the canvas through Vek_Canvas (vek.h) and the utility
 * procedures; the built-in types and the canvas's own modules include this
 * header for the full record.
 *
 * Invariants:
 * - The display list runs from firstItem (lowest) through nextItem to
 *   lastItem (topmost).  Every item record is preceded by its links
 *   (VekItemLinks): the item below it and its stacking key, keys rising
 *   strictly from the lowest item to the topmost.
 * - The index (vekCanvasIndex.h) holds every item of the list by id, by
 *   place, and, for every tag that at least one item carries, the items
 *   that carry it.  Whoever changes an item's tags outside the canvas's own
 *   tag calls brackets the change with VekCanvasUnindexTags and
 *   VekCanvasIndexTags (the canvas does so around the type procedures that
 *   may set "-tags").  Whoever may have changed an item's box (after any
 *   type procedure that changes geometry, or an image or slave window that
 *   changed size) files it again with VekCanvasRefileItem, which
 *   VekCanvasItemChanged does.
 * - While a redraw is pending (VEK_CANVAS_REDRAW_PENDING) the redraw box
 *   holds the union of the areas asked for, and CanvasDisplay is scheduled
 *   once; otherwise the box is 0, 0, 0, 0.
 */
#ifndef VEKCANVAS_H
#define VEKCANVAS_H

#include "vekInt.h"

#include <cstdint>
#include <vector>

struct VekPostscriptInfo; /* the state of a "postscript" subcommand */
struct VekCanvasIndex;    /* items by id and by tag (vekCanvasIndex.cpp) */

/* The canvas widget record; fields in this order. */
struct VekCanvas {
    VekWindow *window; /* NULL once the window is being destroyed */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    Vek_Item *firstItem; /* the display list, lowest first */
    Vek_Item *lastItem;

    int borderWidth;
    Vek_3DBorder bgBorder;
    int relief;
    int highlightWidth;
    XColor *highlightBgColor;
    XColor *highlightColor;
    int inset; /* borderWidth + highlightWidth */
    GC pixmapGC;
    int width, height; /* requested size inside the inset */

    int redrawX1, redrawY1, redrawX2, redrawY2; /* pending redraw box */
    int confine;

    Vek_CanvasTextInfo textInfo;
    int insertOnTime;
    int insertOffTime;
    Kel_TimerToken insertBlinkHandler;

    int xOrigin, yOrigin;                 /* canvas point at the window's top left */
    int drawableXOrigin, drawableYOrigin; /* canvas point at the pixmap's top left */

    Vek_BindingTable bindingTable;
    Vek_Item *currentItem;
    Vek_Item *newCurrentItem;
    double closeEnough;
    XEvent pickEvent;
    int state;

    char *xScrollCmd;
    char *yScrollCmd;
    int scrollX1, scrollY1, scrollX2, scrollY2;
    char *regionString;
    int xScrollIncrement;
    int yScrollIncrement;
    int scanX, scanXOrigin, scanY, scanYOrigin;

    Vek_Item *hotItem; /* the item last found by id or created */
    Vek_Item *hotPrevItem;

    Cursor cursor;
    char *takeFocus;
    double pixelsPerMM;
    int flags;
    int nextId;
    struct VekPostscriptInfo *psInfo;

    struct VekCanvasIndex *index;
};

/* Bits of VekCanvas.flags. */
#define VEK_CANVAS_REDRAW_PENDING 0x01
#define VEK_CANVAS_REDRAW_BORDERS 0x02
#define VEK_CANVAS_REPICK_NEEDED 0x04
#define VEK_CANVAS_UPDATE_SCROLLBARS 0x20
#define VEK_CANVAS_LEFT_GRABBED_ITEM 0x40
#define VEK_CANVAS_REPICK_IN_PROGRESS 0x100

/* The margin of the off-screen pixmap around the redrawn area. */
#define VEK_CANVAS_PIXMAP_MARGIN 30

/* What the canvas keeps before every item record (a multiple of 16 bytes,
 * so the record stays aligned). */
struct alignas(16) VekItemLinks {
    Vek_Item *prevItem; /* the item below, NULL for the lowest */
    uint64_t order;     /* stacking key, rising towards the top */
    int boxX1, boxY1, boxX2, boxY2; /* the box the index files the item under */
    uint64_t cellKey;   /* the grid cell holding the item ... */
    int level;          /* ... at this level of the grid */
    uint32_t cellSlot;  /* its place in the cell */
    uint32_t unionSlot; /* its place in the union of boxes */
};

/* The state of one tag search (kept by the caller).  The first five fields
 * walk the display list; a search for a rare tag instead goes through the
 * items the index names for it, in stacking order. */
struct VekTagSearch {
    VekCanvas *canvas;
    Vek_Uid tag;           /* NULL for "all" */
    Vek_Item *prevItem;    /* the item before currentItem (NULL: none) */
    Vek_Item *currentItem; /* the last item returned */
    int searchOver;        /* 1 when no further item can match */

    std::vector<Vek_Item *> matches; /* a rare tag's items, lowest first */
    std::vector<int> matchIds;       /* their ids, to tell deleted ones */
    size_t nextMatch;
    int listed; /* 1 when the search goes through matches */
};

/* ---- Registry (vekCanvasTypes.cpp) -------------------------------------- */

extern Vek_Uid vekCanvasAllUid;     /* "all" */
extern Vek_Uid vekCanvasCurrentUid; /* "current" */
void VekCanvasInitTypes(void);

/* ---- Items and the index (vekCanvasItems.cpp, vekCanvasIndex.cpp) ------- */

Vek_Item *VekCanvasAllocItem(Vek_ItemType *typePtr);
void VekCanvasFreeItem(Vek_Item *itemPtr);
VekItemLinks *VekCanvasLinks(Vek_Item *itemPtr);
void VekCanvasAppendItem(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasUnlinkItem(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasInsertChain(VekCanvas *canvas, Vek_Item *after, Vek_Item *first, Vek_Item *last,
                          bool lowered);
void VekCanvasNewIndex(VekCanvas *canvas);
void VekCanvasFreeIndex(VekCanvas *canvas);
void VekCanvasIndexItem(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasUnindexItem(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasIndexTags(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasUnindexTags(VekCanvas *canvas, Vek_Item *itemPtr);
Vek_Item *VekCanvasFindId(VekCanvas *canvas, int id);
void VekCanvasRefileItem(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasItemsNear(VekCanvas *canvas, int x1, int y1, int x2, int y2,
                        std::vector<Vek_Item *> *items);
/* An item near an area with a box that holds the box it is filed under. */
struct VekNearItem {
    Vek_Item *item;
    int64_t x1, y1, x2, y2;
};
void VekCanvasBoxesNear(VekCanvas *canvas, int x1, int y1, int x2, int y2,
                        std::vector<VekNearItem> *items);
/* Asks for the cache lines of an item's record that a search reads (its
 * header and the first fields of its type's part) ahead of reading them. */
inline void VekCanvasPrefetchItem(const Vek_Item *itemPtr)
{
    const char *record = reinterpret_cast<const char *>(itemPtr);
    for (int line = 0; line < 3; line++) {
        __builtin_prefetch(record + 64 * line);
    }
}
void VekCanvasAlwaysRedrawItems(VekCanvas *canvas, std::vector<Vek_Item *> *items);
void VekCanvasSortByOrder(std::vector<Vek_Item *> *items);
uint64_t VekCanvasGeneration(VekCanvas *canvas);
bool VekCanvasBoxOfAll(VekCanvas *canvas, int box[4]);
void VekCanvasIndexTag(VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag);
void VekCanvasUnindexTag(VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag);
void VekCanvasTaggedItems(VekCanvas *canvas, Vek_Uid tag, std::vector<Vek_Item *> *items);
size_t VekCanvasTaggedCount(VekCanvas *canvas, Vek_Uid tag);
int VekCanvasNumItems(VekCanvas *canvas);
bool VekCanvasItemAlive(VekCanvas *canvas, Vek_Item *itemPtr, int id);
void VekCanvasDeleteItem(VekCanvas *canvas, Vek_Item *itemPtr);

/* ---- Tags and searches (vekCanvasTags.cpp, vekCanvasFind.cpp) ------------ */

bool VekCanvasParseId(const char *word, int *idPtr);
Vek_Item *VekCanvasStartTagSearch(VekCanvas *canvas, const char *word, VekTagSearch *search);
Vek_Item *VekCanvasNextItem(VekTagSearch *search);
/* With a tag, gives it to the item (once); with none, appends the item's id
 * to the result as a list element.  KEL_ERROR when the item's tags or the
 * result, as a list, would pass the largest length of a string ("string too
 * long" in the result when interp is not NULL). */
int VekCanvasAddTagOrId(Kel_Interp *interp, VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag);
/* Whether count tags, and extra when it is not NULL, make a list within the
 * largest length of a string. */
bool VekCanvasTagsFit(int count, const char *const *tags, const char *extra);
bool VekCanvasHasTag(const Vek_Item *itemPtr, Vek_Uid tag);
void VekCanvasRemoveTag(VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag, bool firstOnly);
int VekCanvasFindItems(Kel_Interp *interp, VekCanvas *canvas, int argc, char **argv,
                       const char *newTag, const char *cmdName, const char *option);

/* ---- Redraw and scrolling (vekCanvasRedraw.cpp, vekCanvasView.cpp) ------- */

void VekCanvasDisplay(ClientData clientData);
void VekCanvasRedrawItem(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasItemChanged(VekCanvas *canvas, Vek_Item *itemPtr);
void VekCanvasRedrawView(VekCanvas *canvas);
void VekCanvasSetOrigin(VekCanvas *canvas, int xOrigin, int yOrigin);
void VekCanvasUpdateScrollbars(VekCanvas *canvas);
void VekCanvasPrintScrollFractions(int screen1, int screen2, int object1, int object2,
                                   char *buffer);
double VekCanvasGridAlign(double coord, double spacing);
int VekCanvasViewCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);
int VekCanvasScanCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);
int VekCanvasCoordCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);

/* ---- Events, picking and bindings (vekCanvasBind.cpp) -------------------- */

void VekCanvasBindProc(ClientData clientData, XEvent *eventPtr);
void VekCanvasPickCurrentItem(VekCanvas *canvas, XEvent *eventPtr);
Vek_Item *VekCanvasFindClosest(VekCanvas *canvas, double coords[2]);
int VekCanvasBindCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);

/* ---- Focus, text editing and selection (vekCanvasFocus.cpp, vekCanvasText.cpp) */

void VekCanvasFocusProc(VekCanvas *canvas, int gotFocus);
int VekCanvasFocusCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);
int VekCanvasTextCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);
int VekCanvasSelectCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);
int VekCanvasFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
/* Whether more characters fit in a text item (of vekTextType) within the
 * largest length of a string (vekCanvText.cpp). */
bool VekCanvasTextItemRoom(Vek_Item *item, size_t more);

/* ---- PostScript output (vekCanvPs.cpp) ----------------------------------- */

int VekCanvPostscriptCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv);
/* Appends text to the document in the result of the canvas's running
 * "postscript" call (nothing in its prepass).  Text that would make the
 * document pass the largest length of a string is left out, as is all
 * that follows it, and the call fails with "string too long"
 * (vekCanvPsUtil.cpp). */
void VekCanvasPsText(Kel_Interp *interp, Vek_Canvas canvas, const char *text);

/* ---- The widget (vekCanvas.cpp, vekCanvasCmd.cpp) ------------------------ */

Vek_ConfigSpec *VekCanvasOptions(void);
int VekCanvasConfigure(Kel_Interp *interp, VekCanvas *canvas, int argc, char **argv, int flags);
int VekCanvasWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int VekCanvasWrongArgs(Kel_Interp *interp, const char *command, const char *usage);
bool VekCanvasNames(const char *word, const char *name, size_t minLength);

/* ---- The built-in item types of this folder ------------------------------ */

extern Vek_ItemType vekImageType;  /* vekCanvImg.cpp */
extern Vek_ItemType vekWindowType; /* vekCanvWind.cpp */
extern Vek_ItemType vekRectangleType; /* vekCanvRect.cpp */
extern Vek_ItemType vekOvalType;      /* vekCanvRect.cpp */
extern Vek_ItemType vekLineType;      /* vekCanvLine.cpp */
extern Vek_ItemType vekPolygonType;   /* vekCanvPoly.cpp */
extern Vek_ItemType vekArcType;       /* vekCanvArc.cpp */
extern Vek_ItemType vekTextType;      /* vekCanvText.cpp */
extern Vek_ItemType vekBitmapType;    /* vekCanvBmap.cpp */

#endif
