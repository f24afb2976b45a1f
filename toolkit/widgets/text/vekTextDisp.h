/*
 * vekTextDisp.h -- the records and calls the display engine's files share:
 * styles, display lines, the display information of a widget, and the
 * layout and cache calls behind drawing, scrolling and position queries.
 *
 * Coordinates of a display line ("line coordinates") start at the left
 * edge of the text area before horizontal scrolling and at the line's top.
 */
#ifndef VEKTEXTDISP_H
#define VEKTEXTDISP_H

#include "vekText.h"

#include <stdint.h>

/* The attributes tags give a character: 19 words, so that the style table
 * can key on the whole array.  Integers are stored as whole words. */
typedef struct VekTextStyleValues {
    Vek_3DBorder border; /* background, or NULL */
    intptr_t borderWidth;
    intptr_t relief;
    Pixmap bgStipple;
    XColor *fgColor;
    XFontStruct *fontPtr;
    Pixmap fgStipple;
    intptr_t justify;
    intptr_t lMargin1; /* first display line of a text line */
    intptr_t lMargin2; /* the other display lines */
    intptr_t offset;   /* baseline raised by this many pixels */
    intptr_t overstrike;
    intptr_t rMargin;
    intptr_t spacing1;
    intptr_t spacing2;
    intptr_t spacing3;
    VekTextTabArray *tabArrayPtr;
    intptr_t underline;
    Vek_Uid wrapMode;
} VekTextStyleValues;

#define VEK_TEXT_STYLE_WORDS 19

/* A shared drawing style: every chunk holds one reference. */
struct VekTextStyle {
    int refCount;
    GC bgGC; /* NULL without a background border */
    GC fgGC;
    VekTextStyleValues *values; /* the key of the style's table entry */
    Kel_HashEntry *entry;
};

/* One display line. */
typedef struct DLine DLine;
struct DLine {
    VekTextIndex index; /* first position shown */
    int count;          /* positions covered */
    int y;              /* window y of the top */
    int oldY;           /* window y where drawn now; -1 must be drawn */
    int height;         /* spaces above and below included */
    int baseline;       /* from the top */
    int spaceAbove;
    int spaceBelow;
    int length; /* right end of the last chunk, after justification */
    VekTextChunk *chunks;
    DLine *next;
    int flags; /* DLINE_* */
};

#define DLINE_HAS_3D_BORDER 1
#define DLINE_NEW_LAYOUT 2
#define DLINE_TOP_LINE 4
#define DLINE_BOTTOM_LINE 8

/* A widget's display information. */
struct VekTextDInfo {
    Kel_HashTable styleTable; /* keys of 19 words */
    DLine *dLines;            /* the cache, top of the view first */
    GC copyGC;                /* pixmap to window; no graphics exposures */
    GC scrollGC;              /* scrolling by copy; graphics exposures */
    int x, y;                 /* text area */
    int maxX, maxY;           /* exclusive; always above x and y */
    int topOfEof;
    int newCharOffset;   /* horizontal view asked for, in character widths */
    int curPixelOffset;  /* horizontal view in force, in pixels */
    int maxLength;       /* longest cached line */
    double xScrollFirst, xScrollLast;
    double yScrollFirst, yScrollLast;
    int scanMarkChar, scanMarkX, scanTotalScroll, scanMarkY;
    int dLinesInvalidated;
    int flags;                 /* DINFO_* */
    Kel_DString relayoutTrace; /* debugging: indices laid out, not yet in vek_textRelayout */
};

#define DINFO_OUT_OF_DATE 1
#define DINFO_REDRAW_PENDING 2
#define DINFO_REDRAW_BORDERS 4
#define DINFO_REPICK_NEEDED 8

/* Styles (vekTextDispStyle.cpp). */
VekTextStyle *AcquireStyle(VekText *widget, VekTextIndex *index);
void ReleaseStyle(VekText *widget, VekTextStyle *style);

/* Line layout and tab stops (vekTextDispLayout.cpp, vekTextDispTabs.cpp). */
DLine *LayoutDLine(VekText *widget, const VekTextIndex *index);
void PlaceAfterTab(VekText *widget, VekTextTabArray *tabArray, int tabNumber,
                   VekTextChunk *tabChunk);
int EstimateTabWidth(VekText *widget, VekTextTabArray *tabArray, int tabNumber, int x, int maxX);
#ifdef __cplusplus
#include <vector>
std::vector<DLine *> LayoutTextLine(VekText *widget, VekTextLine *line, int stopOffset);
void FreeMeasuredLines(VekText *widget, std::vector<DLine *> &lines);
#endif
/* Frees one chunk: its undisplay procedure, its style, the record. */
void VekTextFreeChunk(VekText *widget, VekTextChunk *chunk);

/* Character chunks (vekTextDispChars.cpp): the client data holds the number
 * of characters to draw (a final newline is never drawn) and a copy of the
 * chunk's characters.  The record is allocated to hold them all, past the
 * declared size of chars: they are reached through VekTextCharInfoChars,
 * never through the array, whose declared bound the sanitizers' bounds
 * checks hold them to. */
typedef struct VekTextCharInfo {
    int numChars; /* to draw */
    char chars[4];
} VekTextCharInfo;
static inline char *VekTextCharInfoChars(VekTextCharInfo *ci)
{
    return (char *)ci + offsetof(VekTextCharInfo, chars);
}
VekTextChunkDisplayProc CharDisplayProc;

/* The cache (vekTextDispInfo.cpp). */
void UpdateDisplayInfo(VekText *widget);
DLine *FindDLine(DLine *first, const VekTextIndex *index);
void DiscardDLines(VekText *widget, DLine *first, DLine *stop, int unlink);
/* Sets the DINFO_* bits and queues the idle redisplay unless it is queued. */
void VekTextScheduleRedisplay(VekText *widget, int flags);
/* Brings the cache up to date when it is out of date. */
void VekTextUpdateIfNeeded(VekText *widget);
/* With debugging on, a layout lists the indices it lays out, and the
 * redisplay appends those of its own layout to vek_textRelayout one by one
 * once the cache is whole: the variable's traces run scripts, which may
 * change the text or destroy the widget, and must not run in the middle of
 * a layout.  Stops when the widget is destroyed; lists only while
 * debugging is on.  1 when it appended anything. */
int VekTextListRelayout(VekText *widget);

/* Fractions of the view (vekTextDispReport.cpp): report 0 leaves them in
 * the result, 1 runs the scroll command when they changed. */
void ReportXView(Kel_Interp *interp, VekText *widget, int report);
void ReportYView(Kel_Interp *interp, VekText *widget, int report);

/* The view (vekTextDispView.cpp). */
void BackUpByPixels(VekText *widget, const VekTextIndex *src, int distance, VekTextIndex *dst);
void ScrollDisplayLines(VekText *widget, int n);

/* The idle redisplay (vekTextDispRedisplay.cpp). */
void RedisplayText(ClientData clientData);
void MarkDamagedLines(VekText *widget, Region region);
void PaintLineBackground(VekText *widget, DLine *line, DLine *above, DLine *below, Pixmap pixmap,
                         int topRow);

/* The text area's width, the room the layout has. */
static inline int VekTextAreaWidth(const VekText *widget)
{
    return widget->dInfoPtr->maxX - widget->dInfoPtr->x;
}

/* Ascent plus descent of the widget's font. */
static inline int VekTextLineHeight(const VekText *widget)
{
    return widget->fontPtr->ascent + widget->fontPtr->descent;
}

#endif /* VEKTEXTDISP_H */
