/*
 * tree.cpp -- questions about the window tree: WinQueryWindow,
 * WinWindowFromID, WinIsChild, WinIsWindow, the root windows, class names.
 */
#include "pm/window/state.h"
#include "pm/window/window.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

/* The sibling just below w (next) or just above it, or 0. */
HWND sibling(Window *w, bool next)
{
    // The roots have no parent and so no siblings; for them, as at either end of the list, the
    // answer is 0.
    Window *s = next ? w->place.below : w->place.above;
    return w->parent && s ? s->hwnd : 0;
}

} // namespace

} // namespace pm

extern "C" HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w) {
        pm::fail(PMERR_INVALID_HWND);
        return 0;
    }
    switch (cmd) {
    case QW_NEXT: return pm::sibling(w, true);
    case QW_PREV: return pm::sibling(w, false);
    case QW_TOP: return w->children.empty() ? 0 : w->children.top()->hwnd;
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.bottom()->hwnd;
    // The owner is kept as a handle, not a pointer, and may have been destroyed since; a stale one
    // is answered with 0.
    case QW_OWNER: return pm::findWindow(w->owner) ? w->owner : 0;
    case QW_PARENT: return w->parent ? w->parent->hwnd : 0;
    case QW_NEXTTOP:
    case QW_PREVTOP: {
        // For a button inside a frame this steps from the frame, not from the button. The roots
        // have no top-level window and give 0.
        pm::Window *top = pm::topLevelOf(w);
        return top ? pm::sibling(top, cmd == QW_NEXTTOP) : 0;
    }
    default:
        pm::fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
}

extern "C" HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    pm::Window *p = pm::findWindow(hwndParent);
    if (!p) {
        pm::fail(PMERR_INVALID_HWND);
        return 0;
    }
    // Direct children only: a grandchild with this id is not found. When siblings share an id, the
    // first one reached is returned. Finding none sets no error.
    for (pm::Window *c : p->children)
        if (c->id == id)
            return c->hwnd;
    return 0;
}

extern "C" BOOL WinIsChild(HWND hwnd, HWND hwndParent)
{
    // An unknown handle gives FALSE without setting an error.
    return pm::isDescendant(hwnd, hwndParent) ? TRUE : FALSE;
}

extern "C" BOOL WinIsWindow(HAB, HWND hwnd)
{
    return pm::findWindow(hwnd) ? TRUE : FALSE;
}

extern "C" HWND WinQueryDesktopWindow(HAB, HDC)
{
    return HWND_DESKTOP;
}

extern "C" HWND WinQueryObjectWindow(HWND)
{
    return HWND_OBJECT;
}

extern "C" LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w || !pch || cchMax <= 0) {
        pm::fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return 0;
    }
    // The check above ensures cchMax is at least 1, so the subtraction cannot wrap when converted
    // to size_t. With cchMax 10 and a name of 12 characters, 9 are copied, the terminator goes to
    // index 9 and 9 is returned.
    size_t n = std::min<size_t>(cchMax - 1, w->cls->name.size());
    memcpy(pch, w->cls->name.data(), n);
    pch[n] = '\0';
    return static_cast<LONG>(n);
}
