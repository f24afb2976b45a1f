/*
 * destroy.cpp -- WinDestroyWindow and the silent end of a queue's windows.
 *
 * The window disappears from the screen first; then WM_DESTROY goes to it
 * and to each descendant, parents first, while the whole subtree is still
 * in place; then the subtree leaves the tree together with everything the
 * queue keeps for it, and its switch-list entries. Windows made during
 * WM_DESTROY inside the subtree go with it.
 */
#include "pm/window/destroy.h"

#include "pm/paint/expose.h"
#include "pm/position/geometry.h"
#include "pm/input/focus.h"
#include "pm/paint/paint.h"
#include "pm/message/queue.h"
#include "pm/window/state.h"
#include "pm/desktop/switchlist.h"
#include "pm/window/window.h"

namespace pm {

namespace {

void removeSubtree(HWND hwnd)
{
    Window *w = findWindow(hwnd);
    if (!w)
        return;
    std::vector<HWND> all = subtree(w);
    unlinkChild(w);
    for (HWND h : all) {
        clearUpdate(findWindow(h));
        forgetWindow(h);
        discard(h);
        /* Whatever the window's procedure did with WM_DESTROY. */
        removeSwitchEntriesOf(h);
    }
}

} // namespace

void destroyTree(HWND hwnd, bool notify)
{
    Window *w = findWindow(hwnd);
    if (!w)
        return;
    windowsGoing(w, notify);
    if (!(w = findWindow(hwnd)))
        return;
    /* Windows already being destroyed by an outer call got their WM_DESTROY there. */
    std::vector<HWND> fresh;
    Exposure ex(w->parent, hwnd, rectOf(w), {});
    for (HWND h : subtree(w)) {
        Window *d = findWindow(h);
        if (!d->destroying) {
            d->destroying = true;
            placeChanged(d);
            fresh.push_back(h);
        }
    }
    ex.commit();
    if (notify)
        for (HWND h : fresh)
            sendMsg(h, WM_DESTROY);
    removeSubtree(hwnd);
}

void destroyQueueWindows(HMQ hmq)
{
    for (Window *root : {&desktopWindow(), &objectWindow()}) {
        std::vector<HWND> doomed;
        for (Window *c : root->children)
            if (c->hmq == hmq)
                doomed.push_back(c->hwnd);
        for (HWND h : doomed)
            destroyTree(h, false);
    }
}

} // namespace pm

extern "C" BOOL WinDestroyWindow(HWND hwnd)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w || !w->parent) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    if (!w->destroying)
        pm::destroyTree(hwnd, true);
    return TRUE;
}
