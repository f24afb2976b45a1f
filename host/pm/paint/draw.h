/*
 * draw.h -- drawing the host's own decorations (frames, buttons, boxes)
 * with the graphics calls. Colours are SYSCLR_* indices or colours of the
 * presentation space's mode; rectangles exclude their right and top edges.
 */
#ifndef PM_DRAW_H
#define PM_DRAW_H

#include "os2pm.h"

namespace pm {

void fillArea(HPS hps, RECTL r, LONG color);
/* A line of width 1 around the inside of r. */
void outline(HPS hps, RECTL r, LONG color);
/* Light top and left edges and dark bottom and right ones (or the reverse). */
void bevel(HPS hps, RECTL r, bool raised);
/* A text in one line, centred in r (or from its left edge when it does not fit). */
void centredText(HPS hps, RECTL r, const char *text, LONG color);
/* Width of a text in the PS's font. */
LONG textWidth(HPS hps, const char *text);

} // namespace pm

#endif
