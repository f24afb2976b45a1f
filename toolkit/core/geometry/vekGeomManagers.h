// vekGeomManagers.h -- what the packer, the placer and the grid share: the
// test that keeps a master out of its own slaves, the limits within which
// their layouts hand out sizes and positions, and the settling of their
// slaves' requests before a layout (vekGeomSettle.cpp).
//
// The managers compute in 64 bits; what they give to windows and requests
// is clamped here, so that neither their own sums nor the arithmetic that
// the window code does with the results can overflow.
#ifndef VEKGEOMMANAGERS_H
#define VEKGEOMMANAGERS_H

#include "vekInt.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// Positions and sizes given to windows lie within +-VEK_GEOM_LIMIT pels.
constexpr int64_t VEK_GEOM_LIMIT = int64_t{1} << 24;

// A position or size for a window, within the limit.
inline int VekGeomClamp(int64_t value)
{
    return static_cast<int>(std::clamp(value, -VEK_GEOM_LIMIT, VEK_GEOM_LIMIT));
}

// Holds each of a widget's pixel sizes (borders, highlight rings, padding)
// within the limit, so that the sums and multiples its layout and drawing
// work out cannot overflow.
inline void VekGeomClampSizes(std::initializer_list<int *> sizes)
{
    for (int *size : sizes) {
        *size = VekGeomClamp(*size);
    }
}

// A requested size as Vek_GeometryRequest will store it (1 to INT_MAX), so
// that a layout compares its wish with what the master really holds.
inline int VekGeomRequestSize(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, 1, INT_MAX));
}

// What a manager that propagates sizes (the packer, the grid) offers for
// settling requests: a master whose layout is due at idle time and whose
// request may be out of date ("stale": its slaves or their requests changed
// since it last asked) can ask for its size at once.
struct VekGeomSettler {
    // The window's record as a stale master, else NULL.
    ClientData (*stale)(VekWindow *window);
    // Appends the windows of the master's slaves.
    void (*slaves)(ClientData master, std::vector<VekWindow *> &out);
    // Works out the size the master needs from its slaves' requests, asks
    // for it when it differs and the master propagates, and marks the
    // master no longer stale.  Its layout stays due.
    void (*request)(ClientData master);
};
extern const VekGeomSettler vekPackSettler;
extern const VekGeomSettler vekGridSettler;

// Before a master lays out these slaves: every stale master among them, and
// below them, asks for its size, each after its own stale slaves.
void VekGeomSettleRequests(const std::vector<VekWindow *> &slaves);

// Unmaps the slaves of a master, each only while stillSlave says it is one
// when its turn comes: each unmapping runs the bindings of an UnmapNotify,
// which may destroy, unmanage or move any of them, or the master.  The
// windows are held meanwhile.
void VekGeomUnmapSlaves(const std::vector<VekWindow *> &slaves,
                        const std::function<bool(VekWindow *)> &stillSlave);

// A window's destruction ends: each manager drops a record of it that
// still exists (made by a binding of its DestroyNotify, after the manager's
// own handler saw it), as that DestroyNotify would have.
void VekGeomDeadWindow(VekWindow *window);
void VekPackDeadWindow(VekWindow *window);
void VekGridDeadWindow(VekWindow *window);
void VekPlaceDeadWindow(VekWindow *window);

extern "C" {

// True when window is container or lies inside it: reached from window by
// parents and by the masters of the packer, placer and grid.  Making
// container a slave of window would then make a loop of layouts.
int VekGeomInside(VekWindow *window, VekWindow *container);

// The master window of a window that the packer (placer, grid) manages,
// else NULL.
VekWindow *VekPackMasterOf(VekWindow *window);
VekWindow *VekPlaceMasterOf(VekWindow *window);
VekWindow *VekGridMasterOf(VekWindow *window);

// 1 when the packer (placer, grid) lays out slaves in window, else 0.
int VekPackHasSlaves(VekWindow *window);
int VekPlaceHasSlaves(VekWindow *window);
int VekGridHasSlaves(VekWindow *window);
}

#endif
