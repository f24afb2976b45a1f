/*
 * scrollbar.cpp -- drawing and hit-testing the controls' scroll bars.
 *
 * Along a vertical bar the coordinate that matters is the distance from the
 * top (back) end, so the thumb's "start" is its top edge; for a horizontal
 * bar it is its left edge.
 */
#include "ctl/scrollbar.h"

#include "ctl/fontinfo.h"

#include <algorithm>

namespace ctl {

namespace {

LONG thickness(const ScrollBar &b)
{
    return b.vertical ? b.rc.xRight - b.rc.xLeft : b.rc.yTop - b.rc.yBottom;
}

LONG length(const ScrollBar &b)
{
    return b.vertical ? b.rc.yTop - b.rc.yBottom : b.rc.xRight - b.rc.xLeft;
}

/* Length of the trough between the arrows, and of the thumb in it. */
LONG troughLength(const ScrollBar &b)
{
    return std::max<LONG>(0, length(b) - 2 * thickness(b));
}

LONG thumbLength(const ScrollBar &b)
{
    LONG trough = troughLength(b);
    if (b.total <= 0 || b.visible >= b.total)
        return trough;
    LONG len = LONG(int64_t(trough) * b.visible / b.total);
    return std::min(trough, std::max<LONG>(len, std::min<LONG>(trough, 8)));
}

/* A rectangle of the bar from distance a to b along it (from the back end). */
RECTL span(const ScrollBar &bar, LONG a, LONG b)
{
    const RECTL &r = bar.rc;
    if (bar.vertical)
        return {r.xLeft, r.yTop - b, r.xRight, r.yTop - a};
    return {r.xLeft + a, r.yBottom, r.xLeft + b, r.yTop};
}

void arrow(HPS hps, RECTL r, bool vertical, bool back)
{
    fill(hps, r, SYSCLR_BUTTONMIDDLE);
    frameRect(hps, r, SYSCLR_BUTTONDARK);
    /* A small triangle of lines pointing back or forward. */
    LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    LONG n = std::max<LONG>(1, (std::min(r.xRight - r.xLeft, r.yTop - r.yBottom)) / 4);
    for (LONG i = 0; i < n; i++) {
        LONG d = back ? i : n - 1 - i;
        if (vertical)
            fill(hps, {cx - d, cy + n / 2 - i, cx + d + 1, cy + n / 2 - i + 1}, SYSCLR_WINDOWTEXT);
        else
            fill(hps, {cx - n / 2 + i, cy - d, cx - n / 2 + i + 1, cy + d + 1}, SYSCLR_WINDOWTEXT);
    }
}

} // namespace

LONG ScrollBar::thumbStart() const
{
    LONG room = troughLength(*this) - thumbLength(*this);
    LONG max = maxPos();
    LONG off = max > 0 ? LONG(int64_t(room) * std::clamp<LONG>(pos, 0, max) / max) : 0;
    return thickness(*this) + off;
}

RECTL ScrollBar::thumb() const
{
    LONG s = thumbStart();
    return span(*this, s, s + thumbLength(*this));
}

LONG ScrollBar::posAt(LONG coordinate) const
{
    LONG room = troughLength(*this) - thumbLength(*this);
    if (room <= 0)
        return 0;
    LONG off = std::clamp<LONG>(coordinate - thickness(*this), 0, room);
    return LONG((int64_t(off) * maxPos() + room / 2) / room);
}

void ScrollBar::paint(HPS hps) const
{
    if (!present())
        return;
    LONG t = thickness(*this), len = length(*this);
    fill(hps, rc, SYSCLR_SCROLLBAR);
    arrow(hps, span(*this, 0, t), vertical, true);
    arrow(hps, span(*this, len - t, len), vertical, false);
    RECTL th = thumb();
    fill(hps, th, SYSCLR_BUTTONMIDDLE);
    frameRect(hps, th, SYSCLR_BUTTONDARK);
}

ScrollBar::Part ScrollBar::hit(POINTL p) const
{
    if (!present() || p.x < rc.xLeft || p.x >= rc.xRight || p.y < rc.yBottom || p.y >= rc.yTop)
        return Part::None;
    LONG d = vertical ? rc.yTop - 1 - p.y : p.x - rc.xLeft;
    LONG t = thickness(*this), len = length(*this);
    if (d < t)
        return Part::LineBack;
    if (d >= len - t)
        return Part::LineForward;
    LONG s = thumbStart();
    if (d < s)
        return Part::PageBack;
    if (d >= s + thumbLength(*this))
        return Part::PageForward;
    return Part::Thumb;
}

} // namespace ctl
