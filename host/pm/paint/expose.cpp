/*
 * expose.cpp -- exposure of windows after changes of the tree.
 *
 * The pels a window shows are found top-down in one pass: a child gets the
 * part of its parent's area inside its rectangle that no sibling above it
 * covers; what no child takes is the parent's own. A scoped pass keeps only
 * the pels inside the scope's area: a window whose rectangle misses the area
 * has none there and covers none of its siblings' there, so it is not looked
 * at (unless it lies in the changing window's subtree, whose every showing
 * window is reported, pels or none): the children's spatial index gives
 * those that meet the area.
 */
#include "pm/paint/expose.h"

#include "pm/position/geometry.h"
#include "pm/paint/paint.h"
#include "pm/paint/windowps.h"

#include <algorithm>
#include <iterator>

namespace pm {

namespace {

using Owned = std::vector<std::pair<Window *, gpi::Region>>;

/* One window of the walk: what of it can show, and its children still to see. */
struct Visit {
    Window *w;
    POINTL origin;              /* w's lower-left corner on the desktop */
    gpi::Region avail;          /* what of w can show */
    bool whole;                 /* whether the scope takes in every window below w */
    std::vector<Window *> kids; /* the children to look at, topmost first */
    size_t next = 0;
    std::vector<gpi::Rect> above; /* rectangles of the visible children seen so far */
};

/* The children of w that the scope can reach, topmost first: all of them,
 * or those meeting the area and the changing window. */
std::vector<Window *> kidsToVisit(const Window *w, POINTL origin, bool whole, const Exposure::Scope &scope)
{
    std::vector<Window *> kids;
    if (w->minimized())
        return kids;
    if (whole) {
        kids.reserve(w->children.size());
        for (Window *c : w->children)
            kids.push_back(c);
        return kids;
    }
    /* Those meeting either rectangle of the area, in z-order. */
    std::vector<Window *> parts[2];
    for (int i = 0; i < 2; i++) {
        const gpi::Rect &a = scope.area[i];
        w->children.meeting({a.xLeft - origin.x, a.yBottom - origin.y, a.xRight - origin.x, a.yTop - origin.y},
                            parts[i]);
    }
    std::set_union(parts[0].begin(), parts[0].end(), parts[1].begin(), parts[1].end(), std::back_inserter(kids),
                   Children::isAbove);
    Window *changing = findWindow(scope.changing);
    if (changing && changing->parent == w) {
        auto at = std::lower_bound(kids.begin(), kids.end(), changing, Children::isAbove);
        if (at == kids.end() || *at != changing)
            kids.insert(at, changing);
    }
    return kids;
}

/* Takes the rectangles of the visible children above c out of own (the
 * part of v's area inside c's rectangle). Among few of them each is tested;
 * among many the spatial index gives those meeting c's rectangle (those a
 * scoped walk has not seen miss the area, and own lies in it, so the pels
 * are the same). */
void takeAwayAbove(gpi::Region &own, const Visit &v, const Window *c, const gpi::Rect &rect)
{
    if (v.above.size() <= 16) {
        for (const gpi::Rect &a : v.above)
            if (!gpi::intersect(a, rect).empty())
                takeAway(own, a);
        return;
    }
    std::vector<Window *> near;
    v.w->children.meeting({rect.xLeft - v.origin.x, rect.yBottom - v.origin.y, rect.xRight - v.origin.x,
                           rect.yTop - v.origin.y},
                          near);
    for (const Window *s : near) {
        if (!Children::isAbove(s, c))
            break;
        if (s->visible() && !s->destroying)
            takeAway(own, childRect(v.origin, s));
    }
}

/* Adds root's subtree to out, parents after their children; avail is what
 * of root can show. The walk keeps its own stack, so deep trees cost no
 * depth of calls. */
void collect(Window *root, gpi::Region avail, bool whole, const Exposure::Scope &scope, Owned &out)
{
    std::vector<Visit> stack;
    POINTL origin = originOf(root);
    stack.push_back({root, origin, std::move(avail), whole, kidsToVisit(root, origin, whole, scope), 0, {}});
    while (!stack.empty()) {
        Visit &v = stack.back();
        if (v.next == v.kids.size()) {
            if (!v.avail.empty() && !v.above.empty())
                v.avail -= gpi::Region::fromRects(v.above);
            out.emplace_back(v.w, std::move(v.avail));
            stack.pop_back();
            continue;
        }
        Window *c = v.kids[v.next++];
        if (!c->visible() || c->destroying)
            continue;
        gpi::Rect rect = childRect(v.origin, c);
        bool childWhole = v.whole || c->hwnd == scope.changing;
        if (!childWhole && !scope.meets(rect))
            continue;
        gpi::Region own = gpi::Region::combine(v.avail, gpi::Region(rect), gpi::Region::Op::And);
        takeAwayAbove(own, v, c, rect);
        v.above.push_back(rect);
        POINTL co{rect.xLeft, rect.yBottom};
        std::vector<Window *> kids = kidsToVisit(c, co, childWhole, scope);
        stack.push_back({c, co, std::move(own), childWhole, std::move(kids), 0, {}});
    }
}

} // namespace

Owned ownedRegions(Window *root, const Exposure::Scope &scope)
{
    Owned out;
    if (!isShowing(root))
        return out;
    gpi::Region avail = clippedArea(root, false);
    if (!scope.whole)
        avail &= gpi::Region::fromRects(scope.area);
    collect(root, std::move(avail), scope.whole, scope, out);
    return out;
}

Exposure::Exposure(Window *root) : root_(root ? root->hwnd : 0)
{
    for (auto &[w, owned] : ownedRegions(root, scope_))
        before_.emplace(w->hwnd, Shown{rectOf(w), std::move(owned)});
}

Exposure::Exposure(Window *root, HWND changing, const gpi::Rect &before, const gpi::Rect &after)
    : root_(root ? root->hwnd : 0), scope_{false, changing, {before, after}}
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
    refreshPresentationSpaces(root, scope_.whole ? std::span<const gpi::Rect>{} : scope_.area, scope_.changing);
}

} // namespace pm
