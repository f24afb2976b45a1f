/*
 * focus.cpp -- WinSetFocus, WinQueryFocus, WinQueryActiveWindow,
 * WinSetCapture, WinQueryCapture, and activation.
 *
 * Order of a focus change: the focus moves first (so queries made from the
 * messages see the new state); the old focus window gets WM_FOCUSCHANGE and
 * WM_SETFOCUS (mp2 FALSE); when the top-level window changes, the old one
 * gets WM_ACTIVATE FALSE, the new one is brought to the top and gets
 * WM_ACTIVATE TRUE; then the new focus window gets WM_FOCUSCHANGE and
 * WM_SETFOCUS (mp2 TRUE), unless a procedure has moved the focus again in
 * the meantime. mp1 of WM_SETFOCUS and WM_FOCUSCHANGE is the other window.
 */
#include "pm/input/focus.h"

#include "pm/frame/frame.h"
#include "pm/position/geometry.h"
#include "pm/window/state.h"
#include "pm/window/window.h"
#include "pm/position/windowpos.h"

namespace pm {

namespace {

struct FocusState {
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
};

FocusState &state() { return persistent<FocusState>(); }

HWND topOf(HWND hwnd)
{
    Window *top = topLevelOf(findWindow(hwnd));
    return top ? top->hwnd : 0;
}

bool inSubtree(HWND hwnd, HWND root, bool includeRoot)
{
    return hwnd != 0 && ((includeRoot && hwnd == root) || isDescendant(hwnd, root));
}

/* The visible top-level window below `after` in z-order (from the top when
 * after is 0) that can take the activation, or 0. */
HWND nextTopLevel(HWND after)
{
    bool seen = after == 0;
    for (Window *c : desktopWindow().children) {
        if (!seen) {
            seen = c->hwnd == after;
            continue;
        }
        if (c->visible() && !c->destroying && !(c->style & WS_DISABLED))
            return c->hwnd;
    }
    return 0;
}

/* Where the focus goes when a frame is activated. */
HWND focusTarget(Window *top)
{
    HWND saved = top->focusSave;
    if (saved && inSubtree(saved, top->hwnd, true) && isShowing(findWindow(saved)))
        return saved;
    if (HWND client = WinWindowFromID(top->hwnd, FID_CLIENT))
        return client;
    return top->hwnd;
}

void activationChange(HWND oldFocus, HWND oldTop, HWND newTop)
{
    FocusState &s = state();
    if (Window *o = findWindow(oldTop)) {
        if (inSubtree(oldFocus, oldTop, true))
            o->focusSave = oldFocus;
        sendMsg(oldTop, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(oldTop));
        frameActivated(oldTop, false);
    }
    s.active = newTop;
    if (findWindow(newTop)) {
        setWindowPos({SWP_ZORDER, 0, 0, 0, 0, HWND_TOP, newTop, 0, 0});
        sendMsg(newTop, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(newTop));
        frameActivated(newTop, true);
    }
}

} // namespace

HWND focusWindow() { return state().focus; }
HWND activeWindow() { return state().active; }
HWND captureWindow() { return state().capture; }

bool setFocus(HWND hwnd)
{
    FocusState &s = state();
    HWND old = s.focus;
    if (old == hwnd)
        return true;
    HWND oldTop = s.active, newTop = topOf(hwnd);
    s.focus = hwnd;
    if (findWindow(old)) {
        sendMsg(old, WM_FOCUSCHANGE, MPFROMHWND(hwnd), MPFROM2SHORT(FALSE, 0));
        sendMsg(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMLONG(FALSE));
    }
    if (s.focus != hwnd)
        return true;
    if (oldTop != newTop)
        activationChange(old, oldTop, newTop);
    if (s.focus == hwnd && findWindow(hwnd)) {
        sendMsg(hwnd, WM_FOCUSCHANGE, MPFROMHWND(old), MPFROM2SHORT(TRUE, 0));
        if (s.focus == hwnd)
            sendMsg(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMLONG(TRUE));
    }
    return true;
}

void activateWindow(HWND hwnd)
{
    Window *top = topLevelOf(findWindow(hwnd));
    if (!top || top->parent != &desktopWindow())
        return;
    HWND topHwnd = top->hwnd;
    if (state().active == topHwnd && inSubtree(state().focus, topHwnd, true)) {
        setWindowPos({SWP_ZORDER, 0, 0, 0, 0, HWND_TOP, topHwnd, 0, 0});
        return;
    }
    setFocus(focusTarget(top));
}

void deactivateWindow(HWND hwnd)
{
    HWND top = topOf(hwnd);
    if (!top || state().active != top)
        return;
    HWND next = nextTopLevel(top);
    if (next && next != top)
        activateWindow(next);
    else
        setFocus(0);
}

void windowsHidden(Window *w)
{
    FocusState &s = state();
    HWND hwnd = w->hwnd;
    bool hidden = !w->visible();
    if (inSubtree(s.capture, hwnd, hidden))
        s.capture = 0;
    if (!inSubtree(s.focus, hwnd, hidden))
        return;
    if (!hidden) {
        setFocus(hwnd); /* a minimised frame keeps the focus itself */
    } else if (w->parent && w->parent->parent) {
        setFocus(w->parent->hwnd);
    } else {
        HWND next = nextTopLevel(0);
        if (next && next != hwnd)
            activateWindow(next);
        else
            setFocus(0);
    }
}

void windowsGoing(Window *w, bool notify)
{
    FocusState &s = state();
    HWND hwnd = w->hwnd;
    if (inSubtree(s.capture, hwnd, true))
        s.capture = 0;
    if (!notify) {
        if (inSubtree(s.focus, hwnd, true))
            s.focus = 0;
        if (inSubtree(s.active, hwnd, true))
            s.active = 0;
        return;
    }
    if (inSubtree(s.focus, hwnd, true)) {
        Window *p = w->parent;
        if (p && p->parent && !p->destroying) {
            setFocus(p->hwnd);
        } else {
            HWND next = nextTopLevel(0);
            while (next && (next == hwnd || findWindow(next)->destroying))
                next = nextTopLevel(next);
            if (next)
                activateWindow(next);
            else
                setFocus(0);
        }
    }
    if (inSubtree(s.active, hwnd, true))
        s.active = topOf(s.focus);
}

} // namespace pm

extern "C" BOOL WinSetFocus(HWND, HWND hwndSetFocus)
{
    if (hwndSetFocus == HWND_DESKTOP || hwndSetFocus == 0)
        return pm::setFocus(0) ? TRUE : FALSE;
    pm::Window *w = pm::findWindow(hwndSetFocus);
    if (!w || w->destroying) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    return pm::setFocus(hwndSetFocus) ? TRUE : FALSE;
}

extern "C" HWND WinQueryFocus(HWND)
{
    return pm::state().focus;
}

extern "C" HWND WinQueryActiveWindow(HWND)
{
    return pm::state().active;
}

extern "C" BOOL WinSetActiveWindow(HWND, HWND hwnd)
{
    if (!pm::findWindow(hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    pm::activateWindow(hwnd);
    return TRUE;
}

extern "C" BOOL WinSetCapture(HWND, HWND hwnd)
{
    if (hwnd != 0 && !pm::findWindow(hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    pm::state().capture = hwnd == HWND_DESKTOP ? 0 : hwnd;
    return TRUE;
}

extern "C" HWND WinQueryCapture(HWND)
{
    return pm::state().capture;
}
