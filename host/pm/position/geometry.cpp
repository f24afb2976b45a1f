/*
 * geometry.cpp -- desktop positions and visible regions of windows.
 */
#include "pm/position/geometry.h"

#include <algorithm>
#include <vector>

namespace pm {

namespace {

/* The window's DesktopPlace for the tree as it is: the stale ones from the
 * window up to the first ancestor with a valid one are worked out top down. */
const DesktopPlace &placeOf(const Window *w)
{
    if (w->desktop.valid)
        return w->desktop;
    std::vector<const Window *> path;
    for (const Window *a = w; a && !a->desktop.valid; a = a->parent)
        path.push_back(a);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const Window *x = *it;
        DesktopPlace &d = x->desktop;
        if (const Window *p = x->parent) {
            const DesktopPlace &pd = p->desktop;
            d.origin = {pd.origin.x + x->x, pd.origin.y + x->y};
            d.clip = gpi::intersect({d.origin.x, d.origin.y, d.origin.x + x->cx, d.origin.y + x->cy}, pd.clip);
            d.showing = x->visible() && !x->destroying && pd.showing && !p->minimized();
        } else {
            /* A root, or a window out of the tree. */
            d.origin = {0, 0};
            d.clip = {0, 0, x->cx, x->cy};
            d.showing = x->visible() && !x->destroying && x->hwnd == HWND_DESKTOP;
        }
        d.valid = true;
    }
    return w->desktop;
}

} // namespace

void placeChanged(Window *w)
{
    if (!w->desktop.valid)
        return;
    std::vector<Window *> stack{w};
    while (!stack.empty()) {
        Window *x = stack.back();
        stack.pop_back();
        x->desktop.valid = false;
        for (Window *c : x->children)
            if (c->desktop.valid)
                stack.push_back(c);
    }
}

POINTL originOf(const Window *w)
{
    return w ? placeOf(w).origin : POINTL{0, 0};
}

gpi::Rect rectOf(const Window *w)
{
    POINTL o = originOf(w);
    return {o.x, o.y, o.x + w->cx, o.y + w->cy};
}

bool isShowing(const Window *w)
{
    return w && placeOf(w).showing;
}

void takeAway(gpi::Region &r, const gpi::Rect &rect)
{
    if (!r.empty() && !gpi::intersect(r.box(), rect).empty())
        r -= gpi::Region(rect);
}

namespace {

/* Takes out of r, whose pels lie in box, the rectangles of the visible
 * children of p (lower-left corner at origin) above `stop` (all of them when
 * stop is nullptr); only the children whose rectangles meet the box are
 * looked at, and they cost region arithmetic. */
void takeAwayChildren(gpi::Region &r, const gpi::Rect &box, const Window *p, POINTL origin, const Window *stop)
{
    std::vector<Window *> near;
    std::vector<gpi::Rect> rects;
    p->children.meeting({box.xLeft - origin.x, box.yBottom - origin.y, box.xRight - origin.x, box.yTop - origin.y},
                        near);
    rects.clear();
    for (const Window *s : near) {
        if (stop && !Children::isAbove(s, stop))
            break;
        if (!s->visible() || s->destroying)
            continue;
        gpi::Rect sr = childRect(origin, s);
        if (!gpi::intersect(sr, box).empty())
            rects.push_back(sr);
    }
    /* Many rectangles are united first (in pairs of halves), so that the
     * region is not rebuilt once per rectangle. */
    if (rects.size() > 8) {
        r -= gpi::Region::fromRects(rects);
        return;
    }
    for (const gpi::Rect &sr : rects)
        takeAway(r, sr);
}

} // namespace

gpi::Region clippedArea(const Window *w, bool styles)
{
    if (!isShowing(w))
        return {};
    gpi::Rect box = placeOf(w).clip;
    gpi::Region r(box);
    /* Only levels where the window on the way has siblings take anything away. */
    for (const Window *a = w; a->parent && !r.empty(); a = a->parent) {
        const Window *p = a->parent;
        if (p->children.size() < 2 || (styles && !(a->style & WS_CLIPSIBLINGS) && p->parent))
            continue;
        takeAwayChildren(r, box, p, originOf(p), a);
    }
    return r;
}

gpi::Region visibleRegion(const Window *w, bool styles)
{
    gpi::Region r = clippedArea(w, styles);
    if (r.empty())
        return r;
    if ((!styles || (w->style & WS_CLIPCHILDREN)) && !w->minimized())
        takeAwayChildren(r, r.box(), w, originOf(w), nullptr);
    return r;
}

gpi::Region toWindow(gpi::Region r, const Window *w)
{
    POINTL o = originOf(w);
    r.offset(-o.x, -o.y);
    return r;
}

gpi::Region toDesktop(gpi::Region r, const Window *w)
{
    POINTL o = originOf(w);
    r.offset(o.x, o.y);
    return r;
}

} // namespace pm
