/*
 * surface.h -- pixel buffers: the desktop framebuffer and bitmaps.
 *
 * A surface holds 32-bit pels, row 0 at the bottom (PM orientation). Colour
 * surfaces store 0x00RRGGBB; monochrome surfaces (1 bit per pel) store 0 or 1
 * in each word, so every drawing path can treat both alike and only the
 * colour conversions differ.
 */
#ifndef GPI_SURFACE_H
#define GPI_SURFACE_H

#include "gpi/region.h"

#include <cstdint>
#include <vector>

namespace gpi {

struct Surface {
    int32_t width = 0, height = 0;
    bool mono = false;
    std::vector<uint32_t> px;

    Surface() = default;
    /* A surface of w x h pels, all 0 (black, or clear bits). */
    Surface(int32_t w, int32_t h, bool monochrome);

    uint32_t *row(int32_t y) { return px.data() + size_t(y) * size_t(width); }
    const uint32_t *row(int32_t y) const { return px.data() + size_t(y) * size_t(width); }
    uint32_t at(int32_t x, int32_t y) const { return row(y)[x]; }
    Rect bounds() const { return {0, 0, width, height}; }
    /* Mask of the bits a pel can hold: 1 or 0xFFFFFF. */
    uint32_t pelMask() const { return mono ? 1u : 0xFFFFFFu; }
};

/* The desktop framebuffer, sized from the settings on first use. The
   framebuffer starts filled with the desktop background colour. */
Surface &screenSurface();

} // namespace gpi

#endif
