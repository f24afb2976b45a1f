/*
 * vekText.h -- records and calls of the text widget, shared by its modules.
 *
 * A text is a B-tree of lines; each line is a chain of segments.  A segment
 * is a run of characters or a zero- or one-position object (a tag toggle, a
 * mark, an embedded window) standing in the character stream.  Segments are
 * polymorphic through VekTextSegType: code outside the tree tells kinds apart
 * by comparing a segment's type with the exported type records.
 *
 * Invariants every module may rely on after any tree operation returns:
 * - A text has at least two lines and every line ends with a character
 *   segment whose last character is "\n".  The last line holds exactly one
 *   character segment "\n" (only toggle-offs and marks may stand before it);
 *   it is never part of the user's text.
 * - No two character segments are adjacent and none is empty.
 * - Zero-size segments at one position stand left-gravity first.
 * - A VekTextIndex is a value: an edit may leave a copy stale.  Every index
 *   an index operation returns is normalised: its line exists and its offset
 *   names an existing character of that line.
 * - Edits go through the VekBTree* calls only; the other modules read lines,
 *   segments and types directly.
 */
#ifndef VEKTEXT_H
#define VEKTEXT_H

#include "vekInt.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VekText VekText;
typedef struct VekTextTag VekTextTag;
typedef struct VekTextLine VekTextLine;
typedef struct VekTextSegment VekTextSegment;
typedef struct VekTextSegType VekTextSegType;
typedef struct VekTextChunk VekTextChunk;
typedef struct VekBTree VekBTree;
typedef struct BTreeNode BTreeNode;       /* a node of the tree (vekTextBTreeInt.h) */
typedef struct VekTextStyle VekTextStyle; /* a shared drawing style (display engine) */
typedef struct VekTextDInfo VekTextDInfo; /* a widget's display information (display engine) */

/* ---- The tree -------------------------------------------------------------------- */

/* The handle a widget holds on its contents. */
struct VekBTree {
    BTreeNode *root; /* replaced when the root splits or shrinks */
    VekText *widget; /* the owner; the consistency check reads its tag table */
};

/* A line: a chain of segments held by a level-0 node.  The fields after
 * segments are the tree's caches of the chain, so that long lines cost no
 * walk from their start: any change of the chain clears them
 * (VekTextLineChanged) unless it keeps them true itself. */
struct VekTextLine {
    BTreeNode *parent;        /* the level-0 node that holds the line */
    VekTextLine *next;        /* next line of the same node, NULL for its last */
    VekTextSegment *segments; /* first segment; never NULL */
    VekTextSegment *finger;   /* a segment of the chain of size > 0, or NULL ... */
    int fingerOffset;         /* ... and the offset where it starts */
    int size;                 /* the line's character positions; -1 not known */
    int hasToggles;           /* 0: no toggle segment in the chain */
    VekTextSegment *splitPrev; /* what SplitSeg last gave for splitOffset, or NULL ... */
    int splitOffset;           /* ... kept true by the links of zero-size segments there */
};

/* A position: a line and a 0-based character offset counting every
 * segment's size. */
typedef struct VekTextIndex {
    VekBTree *tree;
    VekTextLine *line;
    int offset;
} VekTextIndex;

/* Room a printed index needs ("%d.%d" of two ints and the NUL). */
#define VEK_TEXT_INDEX_SPACE 32

/* ---- Segment bodies ------------------------------------------------------------------ */

/* A tag toggle: where a range of the tag starts (on) or ends (off). */
typedef struct VekTextToggle {
    VekTextTag *tag;
    int counted; /* 1 while included in the node summaries and the tag's count */
} VekTextToggle;

/* A mark. */
typedef struct VekTextMark {
    VekText *widget;
    VekTextLine *line;   /* the line holding the segment; refreshed by each cleanup */
    Kel_HashEntry *entry; /* the widget's mark table entry, key = the mark's name */
} VekTextMark;

/* An embedded window. */
typedef struct VekTextEmbWindow {
    VekText *widget;
    VekTextLine *line; /* the line holding the segment; refreshed by each cleanup */
    VekWindow *window; /* NULL: none yet, destroyed, or taken by another manager */
    char *create;      /* -create script, or NULL */
    int align;         /* VEK_TEXT_ALIGN_* */
    int padX, padY;
    int stretch;
    int chunkCount; /* display chunks currently made for the segment */
    int displayed;  /* 1 while a chunk was drawn since the last undisplay */
    int createFailed; /* 1 from a failed -create run to the idle call after it */
} VekTextEmbWindow;

#define VEK_TEXT_ALIGN_BOTTOM 0
#define VEK_TEXT_ALIGN_CENTER 1
#define VEK_TEXT_ALIGN_TOP 2
#define VEK_TEXT_ALIGN_BASELINE 3

/* A segment.  A character segment's text is stored inline behind the header
 * and NUL-terminated, in a block with room for room bytes, at least size + 1
 * (more, so that text can grow in place); read the text through
 * VekTextSegChars.  A character segment holds at most
 * VEK_TEXT_MAX_CHAR_SEG characters, so an edit copies at most that many:
 * a run of characters may span several segments. */
struct VekTextSegment {
    VekTextSegType *type;
    VekTextSegment *next; /* next segment of the line, NULL for the last */
    int size;             /* character positions: characters, 0 toggle or mark, 1 window */
    int room;             /* character segments: the bytes the block has for text and NUL */
    union {
        char chars[sizeof(void *)];
        VekTextToggle toggle;
        VekTextMark mark;
        VekTextEmbWindow window;
    } body;
};

#define VEK_TEXT_SEG_SIZE(bodyType) (offsetof(VekTextSegment, body) + sizeof(bodyType))
#define VEK_TEXT_MAX_CHAR_SEG 4000

/* The characters of a character segment. */
static inline char *VekTextSegChars(VekTextSegment *seg)
{
    return (char *)seg + offsetof(VekTextSegment, body);
}

/* ---- Display chunks (laid out by the display engine) ----------------------------------- */

typedef void(VekTextChunkDisplayProc)(VekTextChunk *chunk, int x, int y, int height, int baseline,
                                      Display *display, Drawable drawable, int screenY);
typedef void(VekTextChunkUndisplayProc)(VekText *widget, VekTextChunk *chunk);
typedef int(VekTextChunkMeasureProc)(VekTextChunk *chunk, int x);
typedef void(VekTextChunkBboxProc)(VekTextChunk *chunk, int offset, int y, int lineHeight,
                                   int baseline, int *xPtr, int *yPtr, int *widthPtr,
                                   int *heightPtr);

/* One piece of a display line, made by a segment's layout procedure. */
struct VekTextChunk {
    int x;                 /* left edge in line coordinates */
    VekTextChunk *next;    /* next chunk of the display line, left to right */
    VekTextStyle *style;   /* style at the chunk's start (one reference held) */
    VekTextChunkDisplayProc *displayProc;
    VekTextChunkUndisplayProc *undisplayProc; /* or NULL */
    VekTextChunkMeasureProc *measureProc;     /* or NULL */
    VekTextChunkBboxProc *bboxProc;           /* or NULL */
    int numChars;   /* positions covered; 0 for the insertion cursor */
    int minAscent;  /* pixels needed above the baseline */
    int minDescent; /* pixels needed below it */
    int minHeight;  /* total height needed regardless of ascent and descent */
    int width;
    int breakIndex; /* the line may break after this many characters; -1 not here */
    ClientData clientData;
};

/* ---- Segment types ------------------------------------------------------------------------ */

/* Replaces the segment by two holding the first offset and the remaining
 * positions; returns the first (0 < offset < size). */
typedef VekTextSegment *(VekTextSegSplitProc)(VekTextSegment *seg, int offset);
/* 0: the segment was freed; 1: it refuses to go (the caller relinks it).
 * With wholeTreeDeleted a segment frees itself or its owner frees it. */
typedef int(VekTextSegDeleteProc)(VekTextSegment *seg, VekTextLine *line, int wholeTreeDeleted);
/* After a structural change of the line: the segment now standing in this
 * segment's place (itself, a merged replacement, or its follower). */
typedef VekTextSegment *(VekTextSegCleanupProc)(VekTextSegment *seg, VekTextLine *line);
/* Just before the segment moves from line to another line. */
typedef void(VekTextSegLineChangeProc)(VekTextSegment *seg, VekTextLine *line);
/* Lays out a display chunk: 1 chunk filled, 0 nothing fits on this display
 * line, -1 the segment makes no chunk. */
typedef int(VekTextSegLayoutProc)(VekText *widget, VekTextIndex *index, VekTextSegment *seg,
                                  int offset, int maxX, int maxChars, int noCharsYet,
                                  Vek_Uid wrapMode, VekTextChunk *chunk);
/* Consistency check of one segment; reports through panic. */
typedef void(VekTextSegCheckProc)(VekTextSegment *seg, VekTextLine *line);

/* The class of a segment; every procedure slot may be NULL. */
struct VekTextSegType {
    const char *name;
    int leftGravity; /* 1: a zero-size segment stays left of text inserted at it */
    VekTextSegSplitProc *splitProc;
    VekTextSegDeleteProc *deleteProc;
    VekTextSegCleanupProc *cleanupProc;
    VekTextSegLineChangeProc *lineChangeProc;
    VekTextSegLayoutProc *layoutProc;
    VekTextSegCheckProc *checkProc;
};

extern VekTextSegType vekTextCharType;      /* "character" */
extern VekTextSegType vekTextToggleOnType;  /* "toggleOn", right gravity */
extern VekTextSegType vekTextToggleOffType; /* "toggleOff", left gravity */
extern VekTextSegType vekTextRightMarkType; /* "mark", right gravity */
extern VekTextSegType vekTextLeftMarkType;  /* "mark", left gravity */

/* The layout procedures of characters and of marks (the display engine). */
VekTextSegLayoutProc VekTextCharLayoutProc;
VekTextSegLayoutProc VekTextMarkLayoutProc;

/* Non-zero: every edit of a tree ends with a full consistency check. */
extern int vekBTreeDebug;

/* ---- Tab stops ------------------------------------------------------------------------------ */

#define VEK_TEXT_TAB_LEFT 0
#define VEK_TEXT_TAB_RIGHT 1
#define VEK_TEXT_TAB_CENTER 2
#define VEK_TEXT_TAB_NUMERIC 3

typedef struct VekTextTab {
    int location; /* pixels */
    int alignment;
} VekTextTab;

/* Parsed tab stops: count, then count stops (allocated for their number). */
typedef struct VekTextTabArray {
    int numTabs;
    VekTextTab tabs[1];
} VekTextTabArray;

/* ---- Tags ------------------------------------------------------------------------------------ */

/* A tag: a named set of character ranges with display options.  An option
 * is set when its value (or string) is not NULL. */
struct VekTextTag {
    char *name;          /* the key of the tag's entry in the widget's tag table */
    int priority;        /* 0 .. number of tags - 1; larger wins */
    BTreeNode *tagRoot;  /* lowest node holding every toggle of the tag; NULL without toggles */
    int toggleCount;     /* counted toggles of the tag in the whole text; even at rest */
    Vek_3DBorder border; /* -background */
    char *bdString;      /* -borderwidth */
    int borderWidth;
    char *reliefString; /* -relief */
    int relief;
    Pixmap bgStipple; /* -bgstipple */
    XColor *fgColor;  /* -foreground */
    XFontStruct *fontPtr;
    Pixmap fgStipple; /* -fgstipple */
    char *justifyString;
    int justify;
    char *lMargin1String;
    int lMargin1;
    char *lMargin2String;
    int lMargin2;
    char *offsetString;
    int offset;
    char *overstrikeString;
    int overstrike;
    char *rMarginString;
    int rMargin;
    char *spacing1String;
    int spacing1;
    char *spacing2String;
    int spacing2;
    char *spacing3String;
    int spacing3;
    char *tabString;
    VekTextTabArray *tabArray;
    char *underlineString;
    int underline;
    Vek_Uid wrapMode;
    int affectsDisplay;
};

/* ---- The widget --------------------------------------------------------------------------- */

/* Bits of VekText.flags. */
#define VEK_TEXT_GOT_SELECTION 1    /* owns the PRIMARY selection */
#define VEK_TEXT_INSERT_ON 2        /* insertion cursor shown (blink phase on) */
#define VEK_TEXT_GOT_FOCUS 4
#define VEK_TEXT_BUTTON_DOWN 8
#define VEK_TEXT_UPDATE_SCROLLBARS 16

struct VekText {
    VekWindow *window; /* NULL once the window is being destroyed */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    VekBTree *tree;
    size_t contentSize;     /* positions before the last line ("get 1.0 end" and a position
                             * per embedded window); never above the largest length */
    Kel_HashTable tagTable; /* tag name -> VekTextTag */
    int numTags;
    Kel_HashTable markTable;   /* mark name -> mark segment */
    Kel_HashTable windowTable; /* embedded window path -> window segment */
    Vek_Uid state;             /* "normal" or "disabled" */
    Vek_3DBorder border;       /* -background */
    int borderWidth;
    int padX, padY;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    Cursor cursor;
    XColor *fgColor;
    XFontStruct *fontPtr;
    int charWidth; /* width of "0" in the font, at least 1 */
    int spacing1, spacing2, spacing3;
    char *tabOptionString; /* NULL when empty */
    VekTextTabArray *tabArrayPtr;
    Vek_Uid wrapMode; /* "char", "none" or "word" */
    int width;        /* characters */
    int height;       /* lines */
    int setGrid;
    int prevWidth, prevHeight; /* window size at the last relayout */
    VekTextIndex topIndex;     /* first character shown */
    VekTextDInfo *dInfoPtr;
    VekTextTag *selTagPtr;
    Vek_3DBorder selBorder;  /* shared with the "sel" tag */
    char *selBdString;       /* shared with the "sel" tag */
    XColor *selFgColorPtr;   /* shared with the "sel" tag */
    int exportSelection;
    VekTextIndex selIndex;   /* where the next piece of a PRIMARY transfer goes on */
    int abortSelections;
    VekTextSegment *insertMarkPtr;
    Vek_3DBorder insertBorder;
    int insertWidth;
    int insertBorderWidth;
    int insertOnTime, insertOffTime; /* milliseconds */
    Kel_TimerToken insertBlinkHandler; /* 0 when none is pending */
    Vek_BindingTable bindingTable;     /* tag bindings, NULL until the first */
    VekTextSegment *currentMarkPtr;
    XEvent pickEvent;
    int numCurTags;
    VekTextTag **curTagArrayPtr;
    char *takeFocus;
    char *xScrollCmd;
    char *yScrollCmd;
    int flags; /* VEK_TEXT_* bits */
};

/* ---- The B-tree (vekTextBTree*.cpp) ------------------------------------------------------ */

VekBTree *VekBTreeCreate(VekText *widget);
void VekBTreeDestroy(VekBTree *tree);
void VekBTreeInsertChars(VekTextIndex *index, const char *string);
void VekBTreeDeleteChars(VekTextIndex *index1, VekTextIndex *index2);
VekTextLine *VekBTreeFindLine(VekBTree *tree, int lineIndex);
VekTextLine *VekBTreeNextLine(VekTextLine *line);
VekTextLine *VekBTreePreviousLine(VekTextLine *line);
int VekBTreeLineIndex(VekTextLine *line);
void VekBTreeLinkSegment(VekTextSegment *seg, VekTextIndex *index);
void VekBTreeUnlinkSegment(VekBTree *tree, VekTextSegment *seg, VekTextLine *line);
int VekBTreeNumLines(VekBTree *tree);
int VekBTreeCharsInLine(VekTextLine *line);
/* The chain of line changed: its finger, size and split point are forgotten. */
void VekTextLineChanged(VekTextLine *line);
/* Where a walk of line's chain for offset may start: its finger when that
 * starts before offset (or at it, with atOrBefore), else its first segment;
 * *startPtr gets the offset of the segment returned. */
VekTextSegment *VekTextWalkStart(VekTextLine *line, int offset, int atOrBefore, int *startPtr);
/* Remembers seg, starting at offset, as line's finger (when it has a size). */
void VekTextSetFinger(VekTextLine *line, VekTextSegment *seg, int offset);
void VekBTreeCheck(VekBTree *tree);

/* ---- Tag toggles (vekTextToggle.cpp, vekTextTagSearch.cpp, vekTextTagQuery.cpp) --------- */

/* A toggle search in progress. */
typedef struct VekTextSearch {
    VekTextIndex current;   /* line scanned; after a hit, the toggle's position */
    VekTextSegment *toggle; /* found by the last step; NULL when the search is over */
    VekTextSegment *next;   /* forward: where the scan resumes; backward: where it stops */
    VekTextSegment *stop;   /* the segment that ends the search */
    VekTextTag *tag;        /* searched for; after a hit, the found toggle's tag */
    int linesLeft;          /* lines the search may still visit; <= 0 over */
    int allTags;            /* every toggle matches (no search of the system sets it) */
} VekTextSearch;

void VekBTreeTag(VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag, int add);
void VekBTreeStartSearch(VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag,
                         VekTextSearch *search);
void VekBTreeStartSearchBack(VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag,
                             VekTextSearch *search);
int VekBTreeNextTag(VekTextSearch *search);
int VekBTreePrevTag(VekTextSearch *search);
int VekBTreeCharTagged(VekTextIndex *index, VekTextTag *tag);
VekTextTag **VekBTreeGetTags(VekTextIndex *index, int *countPtr);

/* ---- Indices (vekTextIndex.cpp, vekTextIndexParse.cpp) ---------------------------------- */

VekTextIndex *VekTextMakeIndex(VekBTree *tree, int lineIndex, int offset, VekTextIndex *indexPtr);
VekTextSegment *VekTextIndexToSeg(const VekTextIndex *index, int *offsetPtr);
int VekTextSegToOffset(const VekTextSegment *seg, const VekTextLine *line);
int VekTextGetIndex(Kel_Interp *interp, VekText *widget, const char *string,
                    VekTextIndex *indexPtr);
void VekTextPrintIndex(const VekTextIndex *index, char *string);
int VekTextIndexCmp(const VekTextIndex *index1, const VekTextIndex *index2);
void VekTextIndexForwChars(const VekTextIndex *src, long count, VekTextIndex *dst);
void VekTextIndexBackChars(const VekTextIndex *src, long count, VekTextIndex *dst);

/* ---- Marks (vekTextMark.cpp, vekTextMarkCmd.cpp) ----------------------------------------- */

VekTextSegment *VekTextSetMark(VekText *widget, const char *name, VekTextIndex *index);
void VekTextMarkSegToIndex(VekText *widget, VekTextSegment *markPtr, VekTextIndex *indexPtr);
int VekTextMarkNameToIndex(VekText *widget, const char *name, VekTextIndex *indexPtr);
int VekTextMarkCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
/* Draws the insertion cursor, the chunk the "insert" mark lays out; written
 * with the display engine. */
void VekTextInsertDisplayProc(VekTextChunk *chunk, int x, int y, int height, int baseline,
                              Display *display, Drawable drawable, int screenY);

/* ---- The widget (vekTextWidget*.cpp, vekTextCmd*.cpp) ---------------------------------- */

/* Library-wide words, interned by the first "text" command. */
extern Vek_Uid vekTextCharUid, vekTextDisabledUid, vekTextNoneUid, vekTextNormalUid,
    vekTextWordUid;

/* Parses a -tabs list; NULL (and a message) on error, free with Kel_Free. */
VekTextTabArray *VekTextGetTabs(Kel_Interp *interp, VekWindow *window, const char *string);
/* The PRIMARY selection was taken by another owner. */
void VekTextLostSelection(ClientData clientData);

/* ---- Tags (vekTextTag*.cpp) --------------------------------------------------------------- */

VekTextTag *VekTextCreateTag(VekText *widget, const char *name);
void VekTextFreeTag(VekText *widget, VekTextTag *tag);
int VekTextTagCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
/* Event handler for key, button, crossing and motion events: tag bindings. */
void VekTextBindProc(ClientData clientData, XEvent *eventPtr);
/* Moves the mark "current" and the current tags to the character under the
 * point of the event, with Leave and Enter for the tags left and entered. */
void VekTextPickCurrent(VekText *widget, XEvent *eventPtr);

/* ---- The display engine (vekTextDisp*.cpp, vekTextWind*.cpp) ---------------------------- */

/* Non-zero: the display engine traces its redisplay (set by "debug"). */
extern int vekTextDebug;

void VekTextCreateDInfo(VekText *widget); /* sets widget->dInfoPtr */
void VekTextFreeDInfo(VekText *widget);
/* The characters from index1 up to index2 change (before the edit). */
void VekTextChanged(VekText *widget, VekTextIndex *index1, VekTextIndex *index2);
/* The look of tag's characters between the indices (NULL: the whole text)
 * changes: withTag 1 the ranges that have the tag, 0 those without it. */
void VekTextRedrawTag(VekText *widget, VekTextIndex *index1, VekTextIndex *index2,
                      VekTextTag *tag, int withTag);
void VekTextRedrawRegion(VekText *widget, int x, int y, int width, int height);
void VekTextEventuallyRepick(VekText *widget);
void VekTextRelayoutWindow(VekText *widget);
void VekTextSetYView(VekText *widget, VekTextIndex *index, int pickPlace);
/* The position nearest to the window point x, y. */
void VekTextPixelIndex(VekText *widget, int x, int y, VekTextIndex *indexPtr);
/* 0 and the character's box, or -1 when it is not shown. */
int VekTextCharBbox(VekText *widget, VekTextIndex *index, int *xPtr, int *yPtr, int *widthPtr,
                    int *heightPtr);
/* 0 and the display line's box and baseline, or -1 when it is not shown. */
int VekTextDLineInfo(VekText *widget, VekTextIndex *index, int *xPtr, int *yPtr, int *widthPtr,
                     int *heightPtr, int *basePtr);
/* Subcommands; argv[0] is the widget's path, argv[1] the subcommand. */
int VekTextSeeCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
int VekTextXviewCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
int VekTextYviewCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
int VekTextScanCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
int VekTextWindowCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
/* The type of embedded-window segments. */
extern VekTextSegType vekTextWindowType;
/* 1 and the embedded window's position when the text holds the window
 * name, else 0. */
int VekTextWindowIndex(VekText *widget, const char *name, VekTextIndex *indexPtr);

#ifdef __cplusplus
}
#endif

#endif /* VEKTEXT_H */
