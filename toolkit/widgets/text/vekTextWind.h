/*
 * vekTextWind.h -- what the embedded-window files share: taking a window
 * over as the text's slave, letting it go, and the embeddability test.
 */
#ifndef VEKTEXTWIND_H
#define VEKTEXTWIND_H

#include "vekText.h"

/* 1 when window may be embedded in the text: its parent is the text's
 * window or an ancestor reached without passing a top-level, and it is
 * neither a top-level nor the text itself nor being destroyed. */
int EmbWinCanEmbed(VekText *widget, VekWindow *window);
/* Makes the segment's window (set) the text's slave: geometry manager,
 * structure handler, window-table entry. */
void EmbWinTakeOver(VekTextSegment *seg);
/* Lets the window go: no table entry, no handler, no manager, unmapped. */
void EmbWinRelease(VekTextSegment *seg, VekWindow *window);
/* The segment's position changed: its line is laid out again. */
void EmbWinChanged(VekTextSegment *seg);
/* Frees the option values of the segment's body (vekTextWindCmd.cpp). */
void VekTextEmbWindowFreeOptions(VekTextSegment *seg);

/* Chunk procedures of window chunks. */
VekTextChunkDisplayProc EmbWinDisplayProc;
VekTextChunkUndisplayProc EmbWinUndisplayProc;
VekTextChunkBboxProc EmbWinBboxProc;

#endif /* VEKTEXTWIND_H */
