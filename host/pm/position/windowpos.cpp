/*
 * windowpos.cpp -- WinSetWindowPos, WinShowWindow, WinQueryWindowPos.
 *
 * Order of one change: WM_ADJUSTWINDOWPOS (for moves and sizes without
 * SWP_NOADJUST) may change the request; the new state is applied and what
 * became visible is invalidated; then WM_WINDOWPOSCHANGED goes to the window
 * with mp1 pointing at two SWPs, the new state first and the old second
 * (WinDefWindowProc turns it into WM_SIZE and WM_MOVE); WM_SHOW follows a
 * change of visibility; activation comes last. A request that changes
 * nothing sends nothing, so a redundant SWP_MINIMIZE is harmless.
 *
 * Minimising keeps the normal position as the restore position and shows
 * the window as an icon along the bottom of its parent; maximising fills the
 * parent (a frame's border lies just outside it). While a window is
 * minimised, a move alone moves its icon; other moves and sizes of a
 * minimised or maximised window change its restore position.
 */
#include "pm/position/windowpos.h"

#include "pm/paint/expose.h"
#include "pm/input/focus.h"
#include "pm/frame/frame.h"
#include "pm/position/geometry.h"
#include "pm/window/state.h"
#include "pm/desktop/sysvalue.h"
#include "pm/window/window.h"

#include <algorithm>

namespace pm {

namespace {

Placement placementOf(const Window *w)
{
    return {w->x, w->y, w->cx, w->cy};
}

/* The icon position of a window minimised among its siblings: the first
 * free place from the left along the bottom of the parent. */
Placement iconPlacement(const Window *w)
{
    LONG cx = sysValue(SV_CXICON) + 16, cy = sysValue(SV_CYICON) + 16, gap = 4;
    for (LONG slot = 0;; slot++) {
        LONG x = gap + slot * (cx + gap);
        bool taken = false;
        for (const Window *s : w->parent->children)
            if (s != w && s->minimized() && s->x == x && s->y == gap)
                taken = true;
        if (!taken)
            return {x, gap, cx, cy};
    }
}

Placement maximizedPlacement(const Window *w)
{
    SIZEL b = frameBorder(w);
    return {-b.cx, -b.cy, w->parent->cx + 2 * b.cx, w->parent->cy + 2 * b.cy};
}

/* The sibling a window lies behind, or HWND_TOP. */
HWND behindOf(const Window *w)
{
    return w->place.above ? w->place.above->hwnd : HWND_TOP;
}

/* Whether restacking w behind `behind` changes anything; false also for a
 * window that is not a sibling. */
bool zorderChanges(const Window *w, HWND behind)
{
    const Children &kids = w->parent->children;
    if (behind == w->hwnd)
        return false;
    if (behind == HWND_TOP)
        return kids.top() != w;
    if (behind == HWND_BOTTOM)
        return kids.bottom() != w;
    const Window *b = findWindow(behind);
    if (!b || b->parent != w->parent)
        return false;
    return b->place.below != w;
}

} // namespace

bool setWindowPos(SWP swp)
{
    HWND hwnd = swp.hwnd;
    Window *w = findWindow(hwnd);
    if (!w || !w->parent) {
        fail(PMERR_INVALID_HWND);
        return false;
    }
    if ((swp.fl & (SWP_MOVE | SWP_SIZE)) && !(swp.fl & SWP_NOADJUST)) {
        sendMsg(hwnd, WM_ADJUSTWINDOWPOS, &swp);
        if (!(w = findWindow(hwnd)))
            return false;
    }
    ULONG fl = swp.fl;
    const SWP old{0, w->cy, w->cx, w->y, w->x, behindOf(w), hwnd, 0, 0};
    const ULONG oldStyle = w->style;

    /* State changes and the geometry they bring. */
    bool wasMin = w->minimized(), wasMax = (w->style & WS_MAXIMIZED) != 0;
    Placement target = placementOf(w);
    bool newState = false;
    ULONG newStyle = w->style;
    bool newRestoreMax = w->restoreMaximized;
    Placement restore = (wasMin || wasMax) ? w->restore : placementOf(w);
    if ((fl & SWP_MINIMIZE) && !wasMin) {
        newStyle = (newStyle | WS_MINIMIZED) & ~WS_MAXIMIZED;
        newRestoreMax = wasMax;
        target = iconPlacement(w);
        newState = true;
    } else if ((fl & SWP_MAXIMIZE) && !(fl & SWP_MINIMIZE) && !wasMax) {
        newStyle = (newStyle | WS_MAXIMIZED) & ~WS_MINIMIZED;
        target = maximizedPlacement(w);
        newState = true;
    } else if ((fl & SWP_RESTORE) && !(fl & (SWP_MINIMIZE | SWP_MAXIMIZE)) && (wasMin || wasMax)) {
        if (wasMin && w->restoreMaximized) {
            newStyle = (newStyle | WS_MAXIMIZED) & ~WS_MINIMIZED;
            target = maximizedPlacement(w);
        } else {
            newStyle &= ~(WS_MINIMIZED | WS_MAXIMIZED);
            target = restore;
        }
        newRestoreMax = false;
        newState = true;
    }
    fl &= ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
    if (newState) {
        fl |= (newStyle & WS_MINIMIZED) ? SWP_MINIMIZE
              : (newStyle & WS_MAXIMIZED) ? SWP_MAXIMIZE : SWP_RESTORE;
        fl |= SWP_MOVE | SWP_SIZE;
    }
    /* Plain moves and sizes: of the window, or of its restore position. */
    bool iconMove = (newStyle & WS_MINIMIZED) && !newState && (swp.fl & (SWP_MOVE | SWP_SIZE)) == SWP_MOVE;
    bool special = (newStyle & (WS_MINIMIZED | WS_MAXIMIZED)) != 0 && !iconMove;
    Placement &dest = special ? restore : target;
    if (!newState || special) {
        if (swp.fl & SWP_MOVE) {
            dest.x = swp.x;
            dest.y = swp.y;
        }
        if (swp.fl & SWP_SIZE) {
            dest.cx = std::max<LONG>(0, swp.cx);
            dest.cy = std::max<LONG>(0, swp.cy);
        }
    }
    if (fl & SWP_SHOW)
        newStyle |= WS_VISIBLE;
    if (fl & SWP_HIDE)
        newStyle &= ~WS_VISIBLE;
    bool restack = (fl & SWP_ZORDER) && zorderChanges(w, swp.hwndInsertBehind);

    bool moved = target.x != w->x || target.y != w->y;
    bool sized = target.cx != w->cx || target.cy != w->cy;
    bool shownChanged = (newStyle & WS_VISIBLE) != (oldStyle & WS_VISIBLE);
    bool changed = moved || sized || restack || shownChanged || newState;
    if (changed) {
        POINTL po = originOf(w->parent);
        gpi::Rect after{po.x + target.x, po.y + target.y, po.x + target.x + target.cx, po.y + target.y + target.cy};
        Exposure ex(w->parent, hwnd, rectOf(w), after);
        placeChanged(w);
        w->x = target.x;
        w->y = target.y;
        w->cx = target.cx;
        w->cy = target.cy;
        w->parent->children.moved(w);
        w->style = newStyle;
        w->restore = restore;
        w->restoreMaximized = newRestoreMax;
        if (restack) {
            Window *parent = w->parent;
            unlinkChild(w);
            linkChild(parent, w, swp.hwndInsertBehind);
        }
        ex.commit();
        SWP aswp[2] = {{fl, w->cy, w->cx, w->y, w->x, swp.hwndInsertBehind, hwnd, 0, 0}, old};
        bool hidden = shownChanged && !(newStyle & WS_VISIBLE);
        if (hidden || (newState && (newStyle & WS_MINIMIZED)))
            windowsHidden(w); /* may call window procedures: w is not used after it */
        sendMsg(hwnd, WM_WINDOWPOSCHANGED, aswp);
        if (shownChanged)
            sendMsg(hwnd, WM_SHOW, MPFROMLONG((newStyle & WS_VISIBLE) ? TRUE : FALSE));
    } else {
        w->restore = restore;
    }
    /* A frame shown while no window is active becomes the active one, as the
     * first window of a program does. */
    Window *now = findWindow(hwnd);
    bool firstShown = now && now->frame && now->parent == &desktopWindow() && now->visible() &&
                      !(oldStyle & WS_VISIBLE) && activeWindow() == 0;
    if (((fl & SWP_ACTIVATE) || firstShown) && findWindow(hwnd))
        activateWindow(hwnd);
    else if ((fl & SWP_DEACTIVATE) && findWindow(hwnd))
        deactivateWindow(hwnd);
    return true;
}

} // namespace pm

extern "C" BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    return pm::setWindowPos({fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0}) ? TRUE : FALSE;
}

extern "C" BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    return pm::setWindowPos({ULONG(fShow ? SWP_SHOW : SWP_HIDE), 0, 0, 0, 0, 0, hwnd, 0, 0}) ? TRUE : FALSE;
}

extern "C" BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w || !pswp) {
        pm::fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return FALSE;
    }
    ULONG fl = w->visible() ? SWP_SHOW : SWP_HIDE;
    if (w->minimized())
        fl |= SWP_MINIMIZE;
    else if (w->style & WS_MAXIMIZED)
        fl |= SWP_MAXIMIZE;
    *pswp = {fl, w->cy, w->cx, w->y, w->x, w->parent ? pm::behindOf(w) : HWND_TOP, hwnd, 0, 0};
    return TRUE;
}
