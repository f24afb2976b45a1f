/*
 * expose.cpp -- exposure of windows after changes of the tree.
 *
 * The pels a window shows are found top-down in one pass: a child gets the
 * part of its parent's area inside its rectangle that no sibling above it
 * covers; what no child takes is the parent's own. A scoped pass keeps only
 * the pels inside the scope's area: a window whose rectangle misses the area
 * has none there and covers none of its siblings' there, so it is passed by
 * with one rectangle test (unless it lies in the changing window's subtree,
 * whose every showing window is reported, pels or none).
 */
#include "pm/expose.h"

#include "pm/geometry.h"
#include "pm/paint.h"
#include "pm/windowps.h"

#include <algorithm>

namespace pm {

namespace {

using Owned = std::vector<std::pair<Window *, gpi::Region>>;

/* Adds w's subtree to out; origin is w's lower-left corner on the desktop,
 * avail what of w can show, whole whether the scope takes in every window
 * below w. */
void collect(Window *w, POINTL origin, gpi::Region avail, bool whole, const Exposure::Scope &scope, Owned &out)
{
    std::vector<gpi::Rect> above; /* rectangles of the visible children seen so far */
    if (!w->minimized()) {
        for (Window *c : w->children) {
            if (!c->visible() || c->destroying)
                continue;
            gpi::Rect rect = childRect(origin, c);
            bool childWhole = whole || c->hwnd == scope.changing;
            if (!childWhole && gpi::intersect(rect, scope.area).empty())
                continue;
            gpi::Region own = gpi::Region::combine(avail, gpi::Region(rect), gpi::Region::Op::And);
            for (const gpi::Rect &a : above)
                if (!gpi::intersect(a, rect).empty())
                    takeAway(own, a);
            above.push_back(rect);
            collect(c, {rect.xLeft, rect.yBottom}, std::move(own), childWhole, scope, out);
        }
    }
    if (!avail.empty() && !above.empty())
        avail -= gpi::Region::fromRects(above);
    out.emplace_back(w, std::move(avail));
}

} // namespace

gpi::Rect unionBox(const gpi::Rect &a, const gpi::Rect &b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
            std::max(a.yTop, b.yTop)};
}

Owned ownedRegions(Window *root, const Exposure::Scope &scope)
{
    Owned out;
    if (!isShowing(root))
        return out;
    gpi::Region avail = clippedArea(root, false);
    if (!scope.whole)
        avail &= gpi::Region(scope.area);
    collect(root, originOf(root), std::move(avail), scope.whole, scope, out);
    return out;
}

Exposure::Exposure(Window *root) : root_(root ? root->hwnd : 0)
{
    for (auto &[w, owned] : ownedRegions(root, scope_))
        before_.emplace(w->hwnd, Shown{rectOf(w), std::move(owned)});
}

Exposure::Exposure(Window *root, HWND changing, const gpi::Rect &area)
    : root_(root ? root->hwnd : 0), scope_{false, changing, area}
{
    for (auto &[w, owned] : ownedRegions(root, scope_))
        before_.emplace(w->hwnd, Shown{rectOf(w), std::move(owned)});
}

void Exposure::commit()
{
    Window *root = findWindow(root_);
    if (!root)
        return;
    for (auto &[w, owned] : ownedRegions(root, scope_)) {
        auto it = before_.find(w->hwnd);
        gpi::Region exposed;
        if (it == before_.end() || !(it->second.rect == rectOf(w))) {
            exposed = std::move(owned);
        } else {
            exposed = gpi::Region::combine(owned, it->second.owned, gpi::Region::Op::Diff);
            before_.erase(it);
        }
        if (!exposed.empty())
            addUpdate(w, toWindow(std::move(exposed), w));
    }
    /* Windows that no longer show have nothing left to paint. */
    for (auto &[hwnd, shown] : before_)
        if (Window *w = findWindow(hwnd); w && !isShowing(w))
            clearUpdate(w);
    refreshPresentationSpaces(root, scope_.whole ? nullptr : &scope_.area, scope_.changing);
}

} // namespace pm
