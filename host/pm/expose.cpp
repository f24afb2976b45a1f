/*
 * expose.cpp -- exposure of windows after changes of the tree.
 *
 * The pels a window shows are found top-down in one pass: a child gets the
 * part of its parent's area inside its rectangle that no sibling above it
 * covers; what no child takes is the parent's own.
 */
#include "pm/expose.h"

#include "pm/geometry.h"
#include "pm/paint.h"
#include "pm/windowps.h"

namespace pm {

namespace {

void collect(Window *w, gpi::Region avail, std::vector<std::pair<Window *, gpi::Region>> &out)
{
    std::vector<gpi::Rect> above; /* rectangles of the visible children seen so far */
    if (!w->minimized()) {
        for (Window *c : w->children) {
            if (!c->visible() || c->destroying)
                continue;
            gpi::Rect rect = rectOf(c);
            gpi::Region own = gpi::Region::combine(avail, gpi::Region(rect), gpi::Region::Op::And);
            for (const gpi::Rect &a : above)
                if (!gpi::intersect(a, rect).empty())
                    takeAway(own, a);
            above.push_back(rect);
            collect(c, std::move(own), out);
        }
    }
    for (const gpi::Rect &a : above)
        takeAway(avail, a);
    out.emplace_back(w, std::move(avail));
}

} // namespace

std::vector<std::pair<Window *, gpi::Region>> ownedRegions(Window *root)
{
    std::vector<std::pair<Window *, gpi::Region>> out;
    if (isShowing(root))
        collect(root, clippedArea(root, false), out);
    return out;
}

Exposure::Exposure(Window *root) : root_(root ? root->hwnd : 0)
{
    for (auto &[w, owned] : ownedRegions(root))
        before_.emplace(w->hwnd, Shown{rectOf(w), std::move(owned)});
}

void Exposure::commit()
{
    Window *root = findWindow(root_);
    if (!root)
        return;
    for (auto &[w, owned] : ownedRegions(root)) {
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
    refreshPresentationSpaces(root);
}

} // namespace pm
