/*
 * expose.h -- what becomes visible when windows move, appear or disappear.
 *
 * An Exposure notes, before a change, the pels each showing window of a
 * subtree shows; commit() compares with the state after the change and adds
 * what each window newly shows to its update region. A window whose
 * rectangle moved or changed size is invalid as a whole. Presentation spaces
 * of the subtree then follow the new positions and visible regions.
 *
 * A change of one window (made, moved, sized, restacked, shown, hidden or
 * destroyed) can change what other windows show only inside the window's
 * rectangles before and after it: an Exposure told so looks at that area
 * alone, at the changing window's subtree whole, and at no window whose
 * rectangle misses the area, so a change among many siblings costs a test
 * of each sibling's rectangle and region arithmetic only for those it meets.
 */
#ifndef PM_EXPOSE_H
#define PM_EXPOSE_H

#include "pm/window.h"

#include "gpi/region.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace pm {

class Exposure {
public:
    /* root: the window whose subtree the change can affect (the parent of
     * the window that changes). */
    explicit Exposure(Window *root);
    /* For a change of the window `changing` (a child of root, or one about
     * to become one) whose effect on every other window lies inside `area`
     * (desktop coordinates: the window's rectangle before and after). */
    Exposure(Window *root, HWND changing, const gpi::Rect &area);
    void commit();

    /* What an Exposure looks at: everything, or the changing window's
     * subtree and the windows whose rectangles meet the area. */
    struct Scope {
        bool whole = true;
        HWND changing = 0;
        gpi::Rect area;
    };

private:
    struct Shown {
        gpi::Rect rect;
        gpi::Region owned;
    };
    HWND root_;
    Scope scope_;
    std::unordered_map<HWND, Shown> before_;
};

/* For each showing window of root's subtree that the scope takes in, the
 * pels it shows itself (desktop coordinates; inside the area unless the
 * scope is whole), parents after their children. */
std::vector<std::pair<Window *, gpi::Region>> ownedRegions(Window *root, const Exposure::Scope &scope);

/* The smallest rectangle holding both; an empty one adds nothing. */
gpi::Rect unionBox(const gpi::Rect &a, const gpi::Rect &b);

} // namespace pm

#endif
