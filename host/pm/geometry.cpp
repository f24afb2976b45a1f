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

gpi::Region clippedArea(const Window *w, bool styles)
{
    if (!isShowing(w))
        return {};
    gpi::Region r(rectOf(w));
    for (const Window *a = w; a->parent; a = a->parent) {
        const Window *p = a->parent;
        r &= gpi::Region(rectOf(p));
        if (styles && !(a->style & WS_CLIPSIBLINGS) && p->parent)
            continue;
        for (const Window *s : p->children) {
            if (s == a)
                break;
            if (s->visible() && !s->destroying)
                takeAway(r, rectOf(s));
        }
    }
    return r;
}

gpi::Region visibleRegion(const Window *w, bool styles)
{
    gpi::Region r = clippedArea(w, styles);
    if (r.empty())
        return r;
    if ((!styles || (w->style & WS_CLIPCHILDREN)) && !w->minimized())
        for (const Window *c : w->children)
            if (c->visible() && !c->destroying)
                takeAway(r, rectOf(c));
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
