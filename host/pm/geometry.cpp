/*
 * geometry.cpp -- desktop positions and visible regions of windows.
 */
#include "pm/geometry.h"

#include <algorithm>

namespace pm {

POINTL originOf(const Window *w)
{
    POINTL p{0, 0};
    for (; w && w->parent; w = w->parent) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

gpi::Rect rectOf(const Window *w)
{
    POINTL o = originOf(w);
    return {o.x, o.y, o.x + w->cx, o.y + w->cy};
}

bool isShowing(const Window *w)
{
    if (!w || !w->visible() || w->destroying)
        return false;
    for (const Window *p = w->parent; p; p = p->parent)
        if (!p->visible() || p->minimized() || p->destroying)
            return false;
    /* Object windows and the object root are never shown. */
    const Window *root = w;
    while (root->parent)
        root = root->parent;
    return root->hwnd == HWND_DESKTOP;
}

void takeAway(gpi::Region &r, const gpi::Rect &rect)
{
    if (!r.empty() && !gpi::intersect(r.box(), rect).empty())
        r -= gpi::Region(rect);
}

namespace {

/* Takes out of r, whose pels lie in box, the rectangles of the visible
 * children of p (lower-left corner at origin) down to but not including
 * `stop`; only rectangles that meet the box cost region arithmetic. */
void takeAwayChildren(gpi::Region &r, const gpi::Rect &box, const Window *p, POINTL origin, const Window *stop)
{
    for (const Window *s : p->children) {
        if (s == stop)
            break;
        if (!s->visible() || s->destroying)
            continue;
        gpi::Rect sr = childRect(origin, s);
        if (!gpi::intersect(sr, box).empty())
            takeAway(r, sr);
    }
}

} // namespace

gpi::Region clippedArea(const Window *w, bool styles)
{
    if (!isShowing(w))
        return {};
    gpi::Rect box = rectOf(w);
    for (const Window *p = w->parent; p; p = p->parent)
        box = gpi::intersect(box, rectOf(p));
    gpi::Region r(box);
    for (const Window *a = w; a->parent && !r.empty(); a = a->parent) {
        const Window *p = a->parent;
        if (styles && !(a->style & WS_CLIPSIBLINGS) && p->parent)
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
