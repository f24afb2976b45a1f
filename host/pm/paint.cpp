/*
 * paint.cpp -- update regions, WM_PAINT, and the calls that read and change
 * them: WinInvalidateRect/Region, WinValidateRect/Region, WinQueryUpdateRect/
 * Region, WinBeginPaint, WinEndPaint, WinUpdateWindow.
 */
#include "pm/paint.h"

#include "pm/clock.h"
#include "pm/geometry.h"
#include "pm/input.h"
#include "pm/queue.h"
#include "pm/state.h"
#include "pm/window.h"
#include "pm/windowps.h"

#include "gpi/screen.h"

#include <unordered_set>

namespace pm {

namespace {

/* Windows whose update region is not empty. */
std::unordered_set<HWND> &dirty() { return persistent<std::unordered_set<HWND>>(); }

/* The first window in painting order (parents first, lower siblings first)
 * that needs painting and that the queue and filter accept. */
Window *nextToPaint(Window *w, const Queue &q, const MsgFilter &f)
{
    // Windows without a queue (hmq 0) may be painted by whichever queue asks. A window is tested
    // before its children, which gives the parent-first order.
    if (!w->update.empty() && (w->hmq == q.hmq || w->hmq == 0) && f.accepts(w->hwnd, WM_PAINT))
        return w;
    // The children are walked from the back of the list, where the lowest sibling stands.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (Window *found = nextToPaint(*it, q, f))
            return found;
    return nullptr;
}

gpi::Region windowArea(const Window *w)
{
    // Update regions are in window coordinates, so the area starts at 0,0 wherever the window
    // lies.
    return gpi::Region(gpi::Rect{0, 0, w->cx, w->cy});
}

/* Copies the region behind a region handle; false for a bad handle. */
bool regionFromHandle(HRGN hrgn, gpi::Region &out)
{
    gpi::Region *r = gpi::regionOf(hrgn);
    if (!r)
        return false;
    out = *r;
    return true;
}

BOOL invalidateCall(HWND hwnd, const gpi::Region *area, BOOL fIncludeDescendants)
{
    // Handle 0 stands for the desktop, and a null area for the whole window.
    Window *w = findWindow(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) {
        fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    invalidate(w, area ? *area : windowArea(w), fIncludeDescendants);
    return TRUE;
}

BOOL validateCall(HWND hwnd, const gpi::Region *area)
{
    Window *w = findWindow(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) {
        fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    // Validating takes the area away from what is pending: an update 100 wide validated from 0 to
    // 40 keeps 40 to 100. If nothing is left, the window also leaves the dirty set.
    if (area)
        setUpdate(w, gpi::Region::combine(w->update, *area, gpi::Region::Op::Diff));
    else
        clearUpdate(w);
    return TRUE;
}

} // namespace

// There is no remove flag because the message is made from the update region and not stored.
// Taking it leaves the region as it is, so the same window yields WM_PAINT again until
// WinBeginPaint or a validation empties the region.
bool takePaint(Queue &q, const MsgFilter &f, QMSG *out)
{
    // Saves walking the whole window tree on retrievals when nothing needs painting.
    if (dirty().empty())
        return false;
    Window *w = nextToPaint(&desktopWindow(), q, f);
    if (!w)
        return false;
    *out = QMSG{};
    out->hwnd = w->hwnd;
    out->msg = WM_PAINT;
    out->time = static_cast<ULONG>(nowMs());
    out->ptl = pointerPosition();
    return true;
}

// Together with clearUpdate this keeps the rule that a window is in the dirty set exactly when its
// update region is not empty. Code that changes w->update directly would break it, and takePaint
// could then miss the window.
void addUpdate(Window *w, const gpi::Region &r)
{
    // A window that is not showing collects no update region.
    if (!isShowing(w))
        return;
    w->update |= gpi::Region::combine(r, windowArea(w), gpi::Region::Op::And);
    if (!w->update.empty())
        dirty().insert(w->hwnd);
}

void clearUpdate(Window *w)
{
    w->update = gpi::Region{};
    dirty().erase(w->hwnd);
}

void setUpdate(Window *w, gpi::Region r)
{
    // Clearing first makes this a replacement, since addUpdate only adds; going through addUpdate
    // applies its clipping and keeps the dirty set right.
    clearUpdate(w);
    addUpdate(w, r);
}

// Adds r, in coordinates of w, to the window and then works down through its children. Each window
// keeps only what lies in its own visible region, so covered parts cause no painting.
void invalidate(Window *w, const gpi::Region &r, bool includeDescendants)
{
    gpi::Region shown = toWindow(visibleRegion(w, true), w);
    addUpdate(w, gpi::Region::combine(r, shown, gpi::Region::Op::And));
    // Without fIncludeDescendants only a WS_CLIPCHILDREN window stops here. A window lacking that
    // style can draw over its children, so they have to be repainted with it. The recursion makes
    // the same test at every level.
    if (!includeDescendants && (w->style & WS_CLIPCHILDREN))
        return;
    for (Window *c : w->children) {
        // The children get their share of r itself, not of the part clipped for the parent. For a
        // child at 30,20, an area from 10,10 to 50,50 becomes -20,-10 to 20,30, and clipping to
        // the child leaves 0,0 to 20,30 if it is that large.
        gpi::Region sub = r;
        sub.offset(-c->x, -c->y);
        sub &= windowArea(c);
        if (!sub.empty())
            invalidate(c, sub, includeDescendants);
    }
}

} // namespace pm

extern "C" BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeDescendants)
{
    if (!prcl)
        return pm::invalidateCall(hwnd, nullptr, fIncludeDescendants);
    gpi::Region r(pm::toRect(*prcl));
    return pm::invalidateCall(hwnd, &r, fIncludeDescendants);
}

extern "C" BOOL WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeDescendants)
{
    if (!hrgn)
        return pm::invalidateCall(hwnd, nullptr, fIncludeDescendants);
    gpi::Region r;
    if (!pm::regionFromHandle(hrgn, r)) {
        pm::fail(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    return pm::invalidateCall(hwnd, &r, fIncludeDescendants);
}

extern "C" BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL)
{
    if (!prcl)
        return pm::validateCall(hwnd, nullptr);
    gpi::Region r(pm::toRect(*prcl));
    return pm::validateCall(hwnd, &r);
}

extern "C" BOOL WinValidateRegion(HWND hwnd, HRGN hrgn, BOOL)
{
    if (!hrgn)
        return pm::validateCall(hwnd, nullptr);
    gpi::Region r;
    if (!pm::regionFromHandle(hrgn, r)) {
        pm::fail(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    return pm::validateCall(hwnd, &r);
}

extern "C" BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    // The rectangle is optional: with a null pointer the call only tells whether anything is
    // pending. The update region stays as it is, unlike in WinBeginPaint.
    if (prcl)
        *prcl = pm::toRectl(w->update.box());
    return w->update.empty() ? FALSE : TRUE;
}

extern "C" LONG WinQueryUpdateRegion(HWND hwnd, HRGN hrgn)
{
    pm::Window *w = pm::findWindow(hwnd);
    gpi::Region *r = gpi::regionOf(hrgn);
    if (!w || !r) {
        pm::fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return RGN_ERROR;
    }
    *r = w->update;
    // The region was overwritten through its pointer, so gpi is told that the one behind this
    // handle has changed.
    gpi::regionChanged(hrgn);
    if (r->empty())
        return RGN_NULL;
    // The result depends on how many rectangles make up the region: one is RGN_RECT, more are
    // RGN_COMPLEX.
    return r->rects().size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

extern "C" HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint)
{
    pm::Window *w = pm::findWindow(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) {
        pm::fail(PMERR_INVALID_HWND);
        return 0;
    }
    /* The update region is validated now, so that invalidations made while
     * the window paints are kept for the next WM_PAINT. */
    gpi::Region area = w->update;
    pm::clearUpdate(w);
    // The caller gets the bounding box in window coordinates, while the clip below is in desktop
    // coordinates. The box must be read first, because area is moved away in the conversion.
    if (prclPaint)
        *prclPaint = pm::toRectl(area.box());
    gpi::Region clip = pm::toDesktop(std::move(area), w);
    // Without a presentation space from the caller a window one is made with the clip; otherwise
    // the clip is applied to the caller's own.
    if (hps == 0)
        return pm::windowPS(w, &clip);
    if (!pm::beginPaintClip(hps, w->hwnd, clip)) {
        pm::fail(PMERR_INVALID_HPS);
        return 0;
    }
    return hps;
}

extern "C" BOOL WinEndPaint(HPS hps)
{
    if (!pm::endPaint(hps)) {
        pm::fail(PMERR_INVALID_HPS);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WinUpdateWindow(HWND hwnd)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    /* Parents before children; each window painted at most once. */
    for (HWND h : pm::subtree(w)) {
        // Looked up again by handle, because the window procedure of an earlier window may have
        // destroyed this one.
        pm::Window *d = pm::findWindow(h);
        // The region is tested just before sending, so painting done by earlier windows is taken
        // into account. The message is sent directly and does not wait for posted messages or
        // input.
        if (d && !d->update.empty())
            pm::sendMsg(h, WM_PAINT);
    }
    return TRUE;
}
