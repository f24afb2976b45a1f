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
 * rectangles before and after it: an Exposure told so looks at those two
 * rectangles alone (the area), at the changing window's subtree whole, and
 * at no window whose rectangle misses the area: the spatial index of each
 * window's children gives those that meet it, so a change among many
 * siblings costs region arithmetic for the few it meets and nothing for the
 * others.
 */
#ifndef PM_EXPOSE_H
#define PM_EXPOSE_H

#include "pm/window/window.h"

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
     * to become one) whose effect on every other window lies inside its
     * rectangles before and after the change (desktop coordinates; empty
     * for a window that appears or goes). */
    Exposure(Window *root, HWND changing, const gpi::Rect &before, const gpi::Rect &after);
    void commit();

    /* What an Exposure looks at: everything, or the changing window's
     * subtree and the windows whose rectangles meet the area (the two
     * rectangles). */
    struct Scope {
        bool whole = true;
        HWND changing = 0;
        gpi::Rect area[2];

        bool meets(const gpi::Rect &r) const
        {
            return !gpi::intersect(r, area[0]).empty() || !gpi::intersect(r, area[1]).empty();
        }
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

} // namespace pm

#endif
