/*
 * paint.cpp -- update regions, WM_PAINT, and the calls that read and change
 * them: WinInvalidateRect/Region, WinValidateRect/Region, WinQueryUpdateRect/
 * Region, WinBeginPaint, WinEndPaint, WinUpdateWindow.
 */
#include "pm/paint/paint.h"

#include "pm/message/clock.h"
#include "pm/position/geometry.h"
#include "pm/input/input.h"
#include "pm/message/queue.h"
#include "pm/window/state.h"
#include "pm/window/window.h"
#include "pm/paint/windowps.h"

#include "gpi/screen.h"

#include <map>
#include <utility>
#include <vector>

namespace pm {

namespace {

/* The first window in painting order (parents first, lower siblings first)
 * that needs painting and that the queue and filter accept. Only subtrees in
 * the paint maps are entered, and the walk keeps its own stack. */
Window *nextToPaint(Window *root, const Queue &q, const MsgFilter &f)
{
    using Pending = std::map<uint64_t, Window *>::const_reverse_iterator;
    // A window with hmq 0 belongs to no particular queue, so whichever queue asks may take its
    // WM_PAINT.
    auto accepts = [&](const Window *w) {
        return !w->update.empty() && (w->hmq == q.hmq || w->hmq == 0) && f.accepts(w->hwnd, WM_PAINT);
    };
    if (accepts(root))
        return root;
    // Each entry is the rest of one sibling list, read in reverse key order. The iterators stay
    // good because nothing in the walk changes the paint maps.
    std::vector<std::pair<Pending, Pending>> stack;
    stack.push_back({root->children.painting().rbegin(), root->children.painting().rend()});
    while (!stack.empty()) {
        auto &[at, end] = stack.back();
        if (at == end) {
            stack.pop_back();
            continue;
        }
        // at refers into the top stack entry, so it must be advanced before the push_back below,
        // which may move the entries and leave at and end dangling.
        Window *w = (at++)->second;
        if (accepts(w))
            return w;
        stack.push_back({w->children.painting().rbegin(), w->children.painting().rend()});
    }
    return nullptr;
}

gpi::Region windowArea(const Window *w)
{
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

// A null area stands for the whole window, and window handle 0 for the desktop.
BOOL invalidateCall(HWND hwnd, const gpi::Region *area, BOOL fIncludeDescendants)
{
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
    if (area)
        setUpdate(w, gpi::Region::combine(w->update, *area, gpi::Region::Op::Diff));
    else
        clearUpdate(w);
    return TRUE;
}

} // namespace

bool takePaint(Queue &q, const MsgFilter &f, QMSG *out)
{
    Window &desktop = desktopWindow();
    // Cheap way out when nothing is pending, without starting a walk. The update region is only
    // read here, so the same window is found again on the next call until something validates it.
    if (desktop.update.empty() && !desktop.children.anyPainting())
        return false;
    Window *w = nextToPaint(&desktop, q, f);
    if (!w)
        return false;
    *out = QMSG{};
    out->hwnd = w->hwnd;
    out->msg = WM_PAINT;
    out->time = static_cast<ULONG>(nowMs());
    out->ptl = pointerPosition();
    return true;
}

// A window that is not showing collects nothing. The piece is cut to the window's rectangle, and
// notePaint follows the change because nextToPaint finds windows through the paint maps.
void addUpdate(Window *w, const gpi::Region &r)
{
    if (!isShowing(w))
        return;
    w->update.add(gpi::Region::combine(r, windowArea(w), gpi::Region::Op::And));
    notePaint(w);
}

void clearUpdate(Window *w)
{
    w->update.clear();
    notePaint(w);
}

// r is taken by value, so a region computed from w->update outlives the clearing. Going through
// addUpdate applies its clipping, and leaves a window that is not showing with an empty region.
void setUpdate(Window *w, gpi::Region r)
{
    clearUpdate(w);
    addUpdate(w, r);
}

void invalidate(Window *w, const gpi::Region &r, bool includeDescendants)
{
    /* Each window with the part of r (its own coordinates) that lies in it;
     * the walk keeps its own stack, so deep trees cost no depth of calls. */
    std::vector<std::pair<Window *, gpi::Region>> stack{{w, r}};
    std::vector<Window *> near;
    while (!stack.empty()) {
        auto [win, area] = std::move(stack.back());
        stack.pop_back();
        gpi::Region shown = toWindow(visibleRegion(win, true), win);
        // Only the part the window shows is added, but the uncut area is handed down, since each
        // child is cut by its own visible region in its turn.
        addUpdate(win, gpi::Region::combine(area, shown, gpi::Region::Op::And));
        // The style is tested at every window reached, so a WS_CLIPCHILDREN window further down
        // also ends its branch.
        if (!includeDescendants && (win->style & WS_CLIPCHILDREN))
            continue;
        // The index is asked with the bounding box, so it may return children lying in a gap of
        // the region; the empty test below drops those.
        win->children.meeting(area.box(), near);
        // Pushed in reverse, so that the first child in the index's order is popped first.
        for (auto it = near.rbegin(); it != near.rend(); ++it) {
            Window *c = *it;
            // For a child at x = 30, the span 40 to 60 of the parent becomes 10 to 30 in the
            // child.
            gpi::Region sub = area;
            sub.offset(-c->x, -c->y);
            sub &= windowArea(c);
            if (!sub.empty())
                stack.push_back({c, std::move(sub)});
        }
    }
}

// Pieces are kept apart until there are more than 16 plus the bands of the settled region: with
// 100 bands, the 117th piece triggers the union. A complicated region is thus not rebuilt for each
// small addition.
void UpdateRegion::add(gpi::Region piece)
{
    if (piece.empty())
        return;
    pieces_.push_back(std::move(piece));
    if (pieces_.size() > 16 + settled_.bands().size())
        settle();
}

// Callable on a const region because the area described stays the same; only its split between
// settled_ and pieces_ changes. Five pieces are joined as 0+1 and 2+3, then 0+2, then 0+4.
void UpdateRegion::settle() const
{
    if (pieces_.empty())
        return;
    /* Neighbours united in rounds, so that each piece takes part in log n
     * unions of regions of similar size. */
    for (size_t step = 1; step < pieces_.size(); step *= 2)
        for (size_t i = 0; i + step < pieces_.size(); i += 2 * step)
            pieces_[i] = gpi::Region::combine(pieces_[i], pieces_[i + step], gpi::Region::Op::Or);
    // The rounds have gathered the union of all pieces in pieces_[0].
    settled_ = gpi::Region::combine(settled_, pieces_[0], gpi::Region::Op::Or);
    pieces_.clear();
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
    // No region means the whole window, while a handle that leads to no region is an error,
    // reported before the window is looked up.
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
    // The rectangle is written even when nothing is pending. FALSE is returned both for that and
    // for a bad window, but only the latter sets an error.
    if (prcl)
        *prcl = pm::toRectl(w->update.region().box());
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
    // The region behind the handle was overwritten in place, so its change is announced before the
    // result is returned.
    gpi::regionChanged(hrgn);
    if (r->empty())
        return RGN_NULL;
    // One rectangle gives RGN_RECT; an L shape needs at least two and gives RGN_COMPLEX.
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
    // The caller's rectangle is in window coordinates, so it is taken before area is moved into
    // the desktop-coordinate clip.
    if (prclPaint)
        *prclPaint = pm::toRectl(area.box());
    gpi::Region clip = pm::toDesktop(std::move(area), w);
    // Without a presentation space from the caller, one for the window is returned, clipped to the
    // old update region; otherwise the caller's own gets that clip and is handed back.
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
        // Handles are looked up again at each step, because a WM_PAINT handler may destroy windows
        // later in the list.
        pm::Window *d = pm::findWindow(h);
        // Tested just before sending, so a window validated by an earlier handler is skipped.
        // There is no repeat, so a handler that never validates cannot hold the loop.
        if (d && !d->update.empty())
            pm::sendMsg(h, WM_PAINT);
    }
    return TRUE;
}
