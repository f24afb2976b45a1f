/*
 * mlepaint.cpp -- how the MLE shows its text: the areas of the window,
 * scrolling, and painting rows, selection, cursor and scroll bars.
 *
 * The window holds, inside an optional border, the vertical scroll bar at
 * the right, the horizontal one at the bottom, and the text area with a
 * small margin. Rows are drawn from the top of the text area down, the top
 * row being the one that holds `firstChar`.
 */
#include "ctl/mle.h"

#include <algorithm>

namespace ctl {

namespace {

constexpr LONG margin = 2;

/* r made smaller by d on every side, never inside out. */
RECTL inset(RECTL r, LONG d)
{
    r = {r.xLeft + d, r.yBottom + d, r.xRight - d, r.yTop - d};
    r.xRight = std::max(r.xRight, r.xLeft);
    r.yTop = std::max(r.yTop, r.yBottom);
    return r;
}

} // namespace

Mle::Geometry Mle::geometry()
{
    Geometry g;
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    r = inset(r, (style & MLS_BORDER) ? 1 : 0);
    LONG cxv = (style & MLS_VSCROLL) ? WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) : 0;
    LONG cyh = (style & MLS_HSCROLL) ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0;
    cxv = std::min(cxv, r.xRight - r.xLeft);
    cyh = std::min(cyh, r.yTop - r.yBottom);
    if (cxv > 0)
        g.v.rc = {r.xRight - cxv, r.yBottom + cyh, r.xRight, r.yTop};
    if (cyh > 0) {
        g.h.rc = {r.xLeft, r.yBottom, r.xRight - cxv, r.yBottom + cyh};
        g.h.vertical = false;
    }
    g.text = inset({r.xLeft, r.yBottom + cyh, r.xRight - cxv, r.yTop}, margin);
    return g;
}

void Mle::setScrollRanges(Geometry &g)
{
    g.v.total = layout.totalRows();
    g.v.visible = std::max<LONG>(1, (g.text.yTop - g.text.yBottom) / font.lineHeight);
    g.v.pos = layout.index(topRow());
    g.h.total = layout.widestLine();
    g.h.visible = g.text.xRight - g.text.xLeft;
    g.h.pos = xScroll;
}

LONG Mle::visibleRows()
{
    RECTL t = geometry().text;
    return std::max<LONG>(1, (t.yTop - t.yBottom) / font.lineHeight);
}

void Mle::relayout()
{
    RECTL t = geometry().text;
    layout.setWidth(std::max<LONG>(1, t.xRight - t.xLeft), (style & MLS_WORDWRAP) != 0);
    if (style & MLS_WORDWRAP)
        xScroll = 0;
}

RowPos Mle::topRow()
{
    return layout.rowOf(firstChar);
}

void Mle::setTopRow(RowPos r)
{
    LONG start = layout.rowStart(r);
    if (start != firstChar) {
        firstChar = start;
        redraw();
    }
}

void Mle::showCursor()
{
    RowPos top = topRow(), at = layout.rowOf(cursor);
    LONG rows = visibleRows();
    if (at < top)
        setTopRow(at);
    else if (layout.distance(top, at) >= rows)
        setTopRow(layout.step(at, -(rows - 1)));
    else
        firstChar = layout.rowStart(top);
    if (!(style & MLS_WORDWRAP)) {
        Geometry g = geometry();
        LONG x = layout.xOf(at, cursor), w = g.text.xRight - g.text.xLeft;
        LONG old = xScroll;
        if (x < xScroll)
            xScroll = std::max<LONG>(0, x - w / 4);
        else if (x >= xScroll + w)
            xScroll = x - w + std::max<LONG>(1, w / 4);
        if (xScroll != old)
            redraw();
    }
}

void Mle::redraw()
{
    if (refreshOff == 0)
        WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Mle::paint()
{
    RECTL upd;
    HPS hps = WinBeginPaint(hwnd, 0, &upd);
    if (refreshOff > 0) {
        WinEndPaint(hps);
        return;
    }
    relayout();
    Geometry g = geometry();
    setScrollRanges(g);
    RECTL all{};
    WinQueryWindowRect(hwnd, &all);
    fill(hps, all, SYSCLR_WINDOW);

    bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    LONG lo = selMin(), hi = selMax();
    std::string_view t = text.view();
    RowPos r = topRow();
    LONG x0 = g.text.xLeft - xScroll;
    for (LONG top = g.text.yTop; top > g.text.yBottom; top -= font.lineHeight) {
        LONG s = layout.rowStart(r), e = layout.rowEnd(r);
        LONG base = top - font.ascent;
        /* The row in up to three pieces: before, inside and after the selection. */
        LONG cuts[4] = {s, std::clamp(lo, s, e), std::clamp(hi, s, e), e};
        for (int k = 0; k < 3; k++) {
            LONG a = cuts[k], b = cuts[k + 1];
            if (a >= b)
                continue;
            LONG xa = x0 + layout.xOf(r, a), xb = x0 + layout.xOf(r, b);
            bool selected = k == 1;
            if (selected)
                fill(hps, {xa, top - font.lineHeight, xb, top}, SYSCLR_HILITEBACKGROUND);
            drawText(hps, font, t.substr(size_t(a), size_t(b - a)), xa, base, x0,
                     selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT);
        }
        if (focused && layout.rowOf(cursor) == r) {
            LONG cx = x0 + layout.xOf(r, cursor);
            fill(hps, {cx, top - font.lineHeight, cx + (overwrite ? font.aveWidth : 2), top},
                 SYSCLR_WINDOWTEXT);
        }
        RowPos next = layout.step(r, 1);
        if (next == r)
            break;
        r = next;
    }
    /* Border, margins and bars go over whatever text ran into them. */
    RECTL inner = inset(all, (style & MLS_BORDER) ? 1 : 0);
    fill(hps, {inner.xLeft, inner.yBottom, g.text.xLeft, inner.yTop}, SYSCLR_WINDOW);
    fill(hps, {g.text.xRight, inner.yBottom, inner.xRight, inner.yTop}, SYSCLR_WINDOW);
    fill(hps, {inner.xLeft, inner.yBottom, inner.xRight, g.text.yBottom}, SYSCLR_WINDOW);
    if (style & MLS_BORDER)
        frameRect(hps, all, SYSCLR_WINDOWFRAME);
    g.v.paint(hps);
    g.h.paint(hps);
    if (g.v.present() && g.h.present())
        fill(hps, {g.v.rc.xLeft, g.h.rc.yBottom, g.v.rc.xRight, g.h.rc.yTop}, SYSCLR_BUTTONMIDDLE);
    WinEndPaint(hps);
}

} // namespace ctl
