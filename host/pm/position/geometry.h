/*
 * geometry.h -- where windows are on the desktop and what of them can be seen.
 *
 * Desktop coordinates have their origin at the bottom-left corner of the
 * screen. A window is showing when it and all its ancestors are visible, no
 * ancestor is minimised (a minimised window shows as an icon, without its
 * children) and it is not being destroyed.
 *
 * A window's origin, its rectangle cut to its ancestors' and whether it is
 * showing are worked out once and kept in its DesktopPlace until it or an
 * ancestor changes: code that changes a window's parent, position, size,
 * style or destruction calls placeChanged() on it, which marks the kept
 * answers of its subtree stale. A window's answer is worked out from its
 * parent's, so a deep tree costs a walk up only through stale windows.
 * Invariant: a window with a valid DesktopPlace has a parent with one, so
 * marking stops at windows already stale.
 */
#ifndef PM_GEOMETRY_H
#define PM_GEOMETRY_H

#include "pm/window/window.h"

#include "gpi/region.h"

namespace pm {

/* Marks the DesktopPlace of w and its descendants stale. */
void placeChanged(Window *w);

/* The window's lower-left corner in desktop coordinates. */
POINTL originOf(const Window *w);

/* The window's rectangle in desktop coordinates. */
gpi::Rect rectOf(const Window *w);

/* The rectangle of a child of a window whose lower-left corner is at origin
 * (desktop coordinates), without walking up to the desktop again. */
inline gpi::Rect childRect(POINTL origin, const Window *c)
{
    return {origin.x + c->x, origin.y + c->y, origin.x + c->x + c->cx, origin.y + c->y + c->cy};
}

bool isShowing(const Window *w);

/* The window's rectangle clipped to its ancestors and less the visible
 * windows above it (with styles, as visibleRegion decides), children kept. */
gpi::Region clippedArea(const Window *w, bool styles);

/* The part of the window one can see, in desktop coordinates: clipped to
 * every ancestor, less the visible windows above it. With styles, siblings
 * above are taken off only for WS_CLIPSIBLINGS (and always among top-level
 * windows) and children only for WS_CLIPCHILDREN, as drawing through a
 * presentation space does; without, both are always taken off, which gives
 * the pels the window itself shows. */
gpi::Region visibleRegion(const Window *w, bool styles);

/* Takes a rectangle out of a region (quickly when they do not meet). */
void takeAway(gpi::Region &r, const gpi::Rect &rect);

/* A region moved between desktop and window coordinates. */
gpi::Region toWindow(gpi::Region r, const Window *w);
gpi::Region toDesktop(gpi::Region r, const Window *w);

inline gpi::Rect toRect(const RECTL &r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }
inline RECTL toRectl(const gpi::Rect &r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }

} // namespace pm

#endif
