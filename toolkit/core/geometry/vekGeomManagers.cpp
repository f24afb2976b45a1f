// The test that keeps a master out of its own slaves.  A window lies inside
// its parent and inside the master that lays it out; a slave placed in a
// master that lies inside the slave would make each follow the other, and
// their layouts would chase each other for ever.
#include "vekGeomManagers.h"

#include <unordered_set>
#include <vector>

namespace {

// The master that lays window out, for the managers of this library.
VekWindow *MasterOf(VekWindow *window)
{
    for (auto *masterOf : {VekPackMasterOf, VekPlaceMasterOf, VekGridMasterOf}) {
        if (VekWindow *master = masterOf(window)) {
            return master;
        }
    }
    return nullptr;
}

}  // namespace

void VekGeomDeadWindow(VekWindow *window)
{
    VekPackDeadWindow(window);
    VekGridDeadWindow(window);
    VekPlaceDeadWindow(window);
}

void VekGeomUnmapSlaves(const std::vector<VekWindow *> &slaves,
                        const std::function<bool(VekWindow *)> &stillSlave)
{
    for (VekWindow *slave : slaves) {
        Kel_Preserve(slave);
    }
    for (VekWindow *slave : slaves) {
        if (!(slave->flags & VEK_WIN_DEAD) && stillSlave(slave)) {
            Vek_UnmapWindow(slave);
        }
        Kel_Release(slave);
    }
}

extern "C" {

// Walks up from window through parents and masters, each window once; a
// top-level's parent holds nothing of its geometry, so the walk stops there.
int VekGeomInside(VekWindow *window, VekWindow *container)
{
    // Only a window with children or slaves holds others: a leaf (the
    // usual new slave) is inside nothing but itself, found without a walk.
    if (container->firstChild == nullptr && !VekPackHasSlaves(container) &&
        !VekPlaceHasSlaves(container) && !VekGridHasSlaves(container)) {
        return window == container;
    }
    std::vector<VekWindow *> pending = {window};
    std::unordered_set<VekWindow *> seen = {window};
    while (!pending.empty()) {
        VekWindow *w = pending.back();
        pending.pop_back();
        if (w == container) {
            return 1;
        }
        VekWindow *parent = (w->flags & VEK_WIN_TOP_LEVEL) ? nullptr : w->parent;
        for (VekWindow *next : {parent, MasterOf(w)}) {
            if (next != nullptr && seen.insert(next).second) {
                pending.push_back(next);
            }
        }
    }
    return 0;
}

}  // extern "C"
