/*
 * fontinfo.h -- the widths and metrics of the font the controls draw with,
 * and the small drawing helpers they share.
 */
#ifndef CTL_FONTINFO_H
#define CTL_FONTINFO_H

#include "os2gpi.h"
#include "os2pm.h"

#include <array>
#include <string_view>

namespace ctl {

struct FontInfo {
    std::array<LONG, 256> widths{};
    LONG lineHeight = 16;   /* distance between baselines */
    LONG ascent = 12;       /* baseline above the bottom of a line */
    LONG descent = 4;
    LONG aveWidth = 8;

    /* The metrics of hps's current font. */
    static FontInfo of(HPS hps);
    /* The metrics of the font a window's presentation space starts with. */
    static FontInfo ofWindow(HWND hwnd);

    LONG tabWidth() const { return 8 * aveWidth; }
    /* Where the next character starts after c drawn at x (x counted from
     * the start of the row, which tabs need). */
    LONG advance(unsigned char c, LONG x) const
    {
        return c == '\t' ? (x / tabWidth() + 1) * tabWidth() : x + widths[c];
    }
    /* Width of a text drawn from x = 0. */
    LONG width(std::string_view s) const;
};

/* Draws s with its left end at x and its baseline at y; tabs advance to
 * the next tab stop counted from rowX, the row's start. */
void drawText(HPS hps, const FontInfo &f, std::string_view s, LONG x, LONG y, LONG rowX, LONG color);

/* Fills a rectangle (excluding its right and top edges) with a colour. */
void fill(HPS hps, RECTL r, LONG color);
/* A line of width 1 around the inside of r. */
void frameRect(HPS hps, RECTL r, LONG color);

/* Whether the point of a mouse message's mp1 lies inside r. */
bool pointIn(MPARAM mp1, const RECTL &r);
/* The point of a mouse message's mp1 (window coordinates). */
POINTL pointOf(MPARAM mp1);

/* Sends WM_CONTROL (id, code) with data to the control's owner; its answer. */
MRESULT notifyOwner(HWND hwnd, USHORT code, MPARAM data);

} // namespace ctl

#endif
