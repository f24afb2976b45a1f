// vekGeomManagers.h -- what the packer, the placer and the grid share: the
// test that keeps a master out of its own slaves, and the limits within
// which their layouts hand out sizes and positions.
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
#include <initializer_list>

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
}

#endif
