/*
 * point.cpp -- positions of windows and points: WinQueryWindowRect,
 * WinMapWindowPoints, WinWindowFromPoint, WinIsWindowVisible,
 * WinIsWindowShowing, WinSetParent, WinSetOwner, WinEnableWindow.
 */
#include "pm/paint/expose.h"
#include "pm/position/geometry.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

#include <vector>

namespace pm {

namespace {

/* The deepest visible window at p (coordinates of w), searching w's
 * children topmost first; w itself when no child holds p. */
HWND windowAt(Window *w, POINTL p, bool descend)
{
    std::vector<Window *> near;
    for (;;) {
        Window *hit = nullptr;
        if (!w->minimized()) {
            // The point is asked for as a rectangle of one pel, since right and top edges are
            // exclusive: (5,7) becomes {5,7,6,8}.
            w->children.meeting({p.x, p.y, p.x + 1, p.y + 1}, near);
            for (Window *c : near)
                if (c->visible() && !c->destroying) {
                    // The children come topmost first, so the first one that is visible and not
                    // being destroyed hides the rest.
                    hit = c;
                    break;
                }
        }
        if (!hit)
            return w->hwnd;
        if (!descend)
            return hit->hwnd;
        // The next round needs the point in the child's coordinates: (50,40) in a child at (30,10)
        // becomes (20,30).
        p = {p.x - hit->x, p.y - hit->y};
        w = hit;
    }
}

} // namespace

} // namespace pm

extern "C" BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w || !prcl) {
        pm::fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return FALSE;
    }
    *prcl = {0, 0, w->cx, w->cy};
    return TRUE;
}

extern "C" BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt)
{
    pm::Window *from = pm::findWindow(hwndFrom ? hwndFrom : HWND_DESKTOP);
    pm::Window *to = pm::findWindow(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!from || !to || (!prgptl && cwpt > 0)) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    // Both origins are desktop positions, so their difference maps every point: from (100,50) to
    // (30,20), the point (5,5) becomes (75,35).
    POINTL a = pm::originOf(from), b = pm::originOf(to);
    for (LONG i = 0; i < cwpt; i++) {
        prgptl[i].x += a.x - b.x;
        prgptl[i].y += a.y - b.y;
    }
    return TRUE;
}

extern "C" HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren)
{
    pm::Window *w = pm::findWindow(hwnd ? hwnd : HWND_DESKTOP);
    if (!w || !pptl) {
        pm::fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return 0;
    }
    // A window 100 wide holds x from 0 to 99; a point outside gives 0, not the window.
    if (pptl->x < 0 || pptl->y < 0 || pptl->x >= w->cx || pptl->y >= w->cy)
        return 0;
    return pm::windowAt(w, *pptl, fChildren);
}

extern "C" BOOL WinIsWindowVisible(HWND hwnd)
{
    pm::Window *w = pm::findWindow(hwnd);
    for (; w; w = w->parent)
        if (!w->visible())
            return FALSE;
    // The loop ends with w null both for a bad handle and after a fully visible chain; the second
    // lookup tells them apart.
    return pm::findWindow(hwnd) ? TRUE : FALSE;
}

extern "C" BOOL WinIsWindowShowing(HWND hwnd)
{
    pm::Window *w = pm::findWindow(hwnd);
    return w && !pm::visibleRegion(w, true).empty() ? TRUE : FALSE;
}

extern "C" BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL)
{
    pm::Window *w = pm::findWindow(hwnd);
    pm::Window *np = pm::findWindow(hwndNewParent ? hwndNewParent : HWND_DESKTOP);
    // The root cannot be moved, and a window cannot go under itself or its own descendant, which
    // would close the parent chain into a loop.
    if (!w || !w->parent || !np || np == w || pm::isDescendant(np->hwnd, hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    // Returning here leaves the z-order alone, whereas a real change of parent puts the window on
    // top.
    if (np == w->parent)
        return TRUE;
    {
        // The exposure covers the whole desktop because the old and new parents may lie anywhere
        // in it. It is built before the tree changes and committed after, as in setWindowPos.
        pm::Exposure ex(&pm::desktopWindow());
        pm::unlinkChild(w);
        pm::linkChild(np, w, HWND_TOP);
        ex.commit();
    }
    return TRUE;
}

extern "C" BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w || (hwndNewOwner && !pm::findWindow(hwndNewOwner))) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    w->owner = hwndNewOwner;
    return TRUE;
}

extern "C" BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    ULONG style = fEnable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    // WM_ENABLE goes out only on a real change. The style is stored first, so the window procedure
    // sees the new state, and w is not touched after the send, as the procedure may destroy the
    // window.
    if (style != w->style) {
        w->style = style;
        pm::sendMsg(hwnd, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE));
    }
    return TRUE;
}

extern "C" BOOL WinIsWindowEnabled(HWND hwnd)
{
    pm::Window *w = pm::findWindow(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
