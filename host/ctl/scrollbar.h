/*
 * scrollbar.h -- the scroll bars the controls draw inside themselves.
 *
 * A bar covers a range of total units of which visible show at a time,
 * starting at pos. It has an arrow at each end (a square of the bar's
 * thickness), a trough and a thumb sized after visible / total.
 */
#ifndef CTL_SCROLLBAR_H
#define CTL_SCROLLBAR_H

#include "os2pm.h"

namespace ctl {

struct ScrollBar {
    enum class Part { None, LineBack, LineForward, PageBack, PageForward, Thumb };

    RECTL rc{};             /* window coordinates; empty when there is no bar */
    bool vertical = true;   /* back is up for a vertical bar, left for a horizontal one */
    LONG total = 0, visible = 0, pos = 0;

    bool present() const { return rc.xRight > rc.xLeft && rc.yTop > rc.yBottom; }
    /* The most pos can be. */
    LONG maxPos() const { return total > visible ? total - visible : 0; }
    void paint(HPS hps) const;
    Part hit(POINTL p) const;
    /* The thumb's rectangle. */
    RECTL thumb() const;
    /* The position that puts the thumb's start at the given coordinate
     * along the bar (y for a vertical bar, x for a horizontal one). */
    LONG posAt(LONG coordinate) const;
    /* The coordinate along the bar of the thumb's start. */
    LONG thumbStart() const;
};

} // namespace ctl

#endif
