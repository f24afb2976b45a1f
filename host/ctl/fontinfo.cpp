/*
 * fontinfo.cpp -- font metrics of the controls and their drawing helpers.
 */
#include "ctl/fontinfo.h"

#include <algorithm>

namespace ctl {

// Copies a presentation space's font metrics into a FontInfo, which the text helpers then use to
// place text without querying the font again. If the metrics query fails, the struct's defaults
// stay. Line height and average width are kept at 1 or more because callers divide by them. The
// remaining helpers draw rectangles, unpack mouse points and notify owners.
FontInfo FontInfo::of(HPS hps)
{
    FontInfo f;
    FONTMETRICS fm;
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
        f.lineHeight = std::max<LONG>(1, fm.lMaxBaselineExt);
        f.ascent = fm.lMaxAscender;
        f.descent = fm.lMaxDescender;
        f.aveWidth = std::max<LONG>(1, fm.lAveCharWidth);
    }
    if (!GpiQueryWidthTable(hps, 0, 256, f.widths.data()))
        f.widths.fill(f.aveWidth);
    return f;
}

FontInfo FontInfo::ofWindow(HWND hwnd)
{
    HPS hps = WinGetPS(hwnd);
    FontInfo f = of(hps);
    WinReleasePS(hps);
    return f;
}

LONG FontInfo::width(std::string_view s) const
{
    LONG x = 0;
    for (unsigned char c : s)
        x = advance(c, x);
    return x;
}

void drawText(HPS hps, const FontInfo &f, std::string_view s, LONG x, LONG y, LONG rowX, LONG color)
{
    GpiSetColor(hps, color);
    GpiSetBackMix(hps, BM_LEAVEALONE);
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\t') {
            // Tab stops count from the row's start: with rowX 2, x 30 and aveWidth 8, advance(28)
            // gives 64, so x becomes 66.
            x = rowX + f.advance('\t', x - rowX);
            i++;
            continue;
        }
        /* A run without tabs, in pieces the drawing call accepts. */
        size_t end = std::min(s.find('\t', i), s.size());
        // Longer runs go out in pieces of 512, each starting where the stored widths say the last
        // one ended.
        end = std::min(end, i + 512);
        POINTL at{x, y};
        GpiCharStringAt(hps, &at, LONG(end - i), const_cast<PCH>(s.data() + i));
        x += f.width(s.substr(i, end - i));
        i = end;
    }
}

void fill(HPS hps, RECTL r, LONG color)
{
    // Layouts in small windows can yield empty or inverted rectangles; these draw nothing.
    if (r.xRight > r.xLeft && r.yTop > r.yBottom)
        WinFillRect(hps, &r, color);
}

void frameRect(HPS hps, RECTL r, LONG color)
{
    fill(hps, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, color);
    fill(hps, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, color);
    fill(hps, {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, color);
    fill(hps, {r.xRight - 1, r.yBottom, r.xRight, r.yTop}, color);
}

POINTL pointOf(MPARAM mp1)
{
    // The SHORT casts keep the sign: during a captured drag the pointer can leave the window, and
    // 0xFFFF must read as -1.
    return {SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
}

bool pointIn(MPARAM mp1, const RECTL &r)
{
    POINTL p = pointOf(mp1);
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

MRESULT notifyOwner(HWND hwnd, USHORT code, MPARAM data)
{
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (!owner)
        return nullptr;
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), data);
}

} // namespace ctl
