/*
 * expose.h -- what becomes visible when windows move, appear or disappear.
 *
 * An Exposure notes, before a change, the pels each showing window of a
 * subtree shows; commit() compares with the state after the change and adds
 * what each window newly shows to its update region. A window whose
 * rectangle moved or changed size is invalid as a whole. Presentation spaces
 * of the subtree then follow the new positions and visible regions.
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
    void commit();

private:
    struct Shown {
        gpi::Rect rect;
        gpi::Region owned;
    };
    HWND root_;
    std::unordered_map<HWND, Shown> before_;
};

/* For each showing window of root's subtree, the pels it shows itself
 * (desktop coordinates), parents after their children. */
std::vector<std::pair<Window *, gpi::Region>> ownedRegions(Window *root);

} // namespace pm

#endif
