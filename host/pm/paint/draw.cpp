/*
 * draw.cpp -- the drawing helpers of the host's decorations.
 */
#include "pm/paint/draw.h"

#include "os2gpi.h"

#include <cstring>

namespace pm {

// Drawing of frames, buttons and centred labels in a presentation space. Edges are one-pel strips
// that all pass through fillArea, which drops an empty or inverted rectangle before it reaches
// WinFillRect. Text is measured with GpiQueryTextBox first and placed from that box.
void fillArea(HPS hps, RECTL r, LONG color)
{
    if (r.xRight > r.xLeft && r.yTop > r.yBottom)
        WinFillRect(hps, &r, color);
}

void outline(HPS hps, RECTL r, LONG color)
{
    fillArea(hps, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, color);
    fillArea(hps, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, color);
    fillArea(hps, {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, color);
    fillArea(hps, {r.xRight - 1, r.yBottom, r.xRight, r.yTop}, color);
}

void bevel(HPS hps, RECTL r, bool raised)
{
    LONG light = raised ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
    LONG dark = raised ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
    // The order settles the corners: the dark bottom strip is drawn over the lower end of the left
    // one, and the right strip stops at yTop - 1 so the top right corner keeps the light colour.
    fillArea(hps, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, light);
    fillArea(hps, {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, light);
    fillArea(hps, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, dark);
    fillArea(hps, {r.xRight - 1, r.yBottom, r.xRight, r.yTop - 1}, dark);
}

LONG textWidth(HPS hps, const char *text)
{
    POINTL box[TXTBOX_COUNT];
    LONG n = LONG(strlen(text));
    if (n == 0 || !GpiQueryTextBox(hps, n, const_cast<PCH>(text), TXTBOX_COUNT, box))
        return 0;
    return box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
}

void centredText(HPS hps, RECTL r, const char *text, LONG color)
{
    LONG n = LONG(strlen(text));
    POINTL box[TXTBOX_COUNT];
    if (n == 0 || !GpiQueryTextBox(hps, n, const_cast<PCH>(text), TXTBOX_COUNT, box))
        return;
    LONG width = box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x;
    LONG ascent = box[TXTBOX_TOPLEFT].y, descent = -box[TXTBOX_BOTTOMLEFT].y;
    LONG room = r.xRight - r.xLeft;
    // A width of 40 in a room of 100 starts 30 pels in. For a height of 20, ascent 9 and descent
    // 3, the baseline is (20 - 12) / 2 + 3 = 7 above yBottom.
    POINTL at{width < room ? r.xLeft + (room - width) / 2 : r.xLeft + 2,
              r.yBottom + (r.yTop - r.yBottom - ascent - descent) / 2 + descent};
    GpiSetColor(hps, color);
    GpiSetBackMix(hps, BM_LEAVEALONE);
    GpiCharStringAt(hps, &at, n, const_cast<PCH>(text));
}

} // namespace pm
