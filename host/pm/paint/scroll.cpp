/*
 * scroll.cpp -- WinScrollWindow and WinFillRect.
 *
 * Scrolling copies the pels of the scrolled area that the window shows to
 * their new place, as far as the new place is shown too; what the copy
 * leaves behind is "uncovered": it is added to the caller's region, given as
 * a rectangle, and invalidated only with SW_INVALIDATERGN. Pending update
 * regions inside the area move with the pels.
 */
#include "pm/position/geometry.h"
#include "pm/paint/paint.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

#include "gpi/screen.h"

static_assert(NULLREGION == RGN_NULL, "os2pm.h names the empty result of WinScrollWindow");

extern "C" LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PRECTL prclScroll, PRECTL prclClip,
                                HRGN hrgnUpdate, PRECTL prclUpdate, ULONG fs)
{
    using gpi::Region;
    pm::Window *w = pm::findWindow(hwnd);
    Region *caller = hrgnUpdate ? gpi::regionOf(hrgnUpdate) : nullptr;
    if (!w || (hrgnUpdate && !caller)) {
        pm::fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return RGN_ERROR;
    }
    /* The area in window coordinates. */
    Region area(prclScroll ? pm::toRect(*prclScroll) : gpi::Rect{0, 0, w->cx, w->cy});
    area &= Region(gpi::Rect{0, 0, w->cx, w->cy});
    if (prclClip)
        area &= Region(pm::toRect(*prclClip));
    Region shown = pm::toWindow(pm::visibleRegion(w, true), w);
    Region visibleArea = Region::combine(area, shown, Region::Op::And);
    Region dest = visibleArea;
    dest.offset(dx, dy);
    dest &= visibleArea;
    gpi::copyScreenArea(pm::toDesktop(dest, w), dx, dy);
    Region uncovered = Region::combine(visibleArea, dest, Region::Op::Diff);

    Region moving = Region::combine(w->update, area, Region::Op::And);
    if (!moving.empty()) {
        moving.offset(dx, dy);
        moving &= area;
        pm::setUpdate(w, Region::combine(w->update, area, Region::Op::Diff));
        pm::addUpdate(w, moving);
    }
    if (fs & SW_INVALIDATERGN)
        pm::addUpdate(w, uncovered);
    if (caller) {
        *caller |= uncovered;
        gpi::regionChanged(hrgnUpdate);
    }
    if (prclUpdate)
        *prclUpdate = pm::toRectl(uncovered.box());
    if (uncovered.empty())
        return RGN_NULL;
    return uncovered.rects().size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

extern "C" BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor)
{
    if (!prcl || !gpi::fillRect(hps, *prcl, lColor)) {
        pm::fail(PMERR_INVALID_HPS);
        return FALSE;
    }
    return TRUE;
}
