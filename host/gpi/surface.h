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

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gpi {

/* Zeroed pel storage that owns its block. Blocks of at least kPoolBytes
   go back to a small pool when freed and are zeroed again for the next
   request of the same size, so that a bitmap made and freed over and over
   (a widget's double buffer at each redraw) reuses warm memory instead of
   taking fresh pages from the system each time; other blocks come from
   calloc, whose fresh pages are zero without being touched. */
class PelBuffer {
public:
    static constexpr size_t kPoolBytes = 64 * 1024;

    PelBuffer() = default;
    explicit PelBuffer(size_t count);
    /* Storage of count pels mapped from the system in one piece, in large
       pages where the system has them; its pels are undefined until
       written. For a large surface whose rows are first reached one by one
       (the desktop): with small pages each row reached would cost a page
       fault of its own. */
    static PelBuffer mapped(size_t count);
    PelBuffer(PelBuffer &&other) noexcept;
    PelBuffer &operator=(PelBuffer &&other) noexcept;
    PelBuffer(const PelBuffer &) = delete;
    PelBuffer &operator=(const PelBuffer &) = delete;
    ~PelBuffer();

    uint32_t *data() { return pels_; }
    const uint32_t *data() const { return pels_; }
    size_t size() const { return count_; }
    /* Whether the storage is mapped in one piece, and that mapping: it
       holds every aligned large-page run the pels reach into. */
    bool isMapped() const { return map_ != nullptr; }
    const void *mapping() const { return map_; }
    size_t mappingBytes() const { return mapBytes_; }

private:
    uint32_t *pels_ = nullptr;
    size_t count_ = 0;
    void *map_ = nullptr; /* the mapping of mapped storage, or null */
    size_t mapBytes_ = 0;
};

struct Surface {
    int32_t width = 0, height = 0;
    bool mono = false;
    PelBuffer px;

    Surface() = default;
    /* A surface of w x h pels, all 0 (black, or clear bits). */
    Surface(int32_t w, int32_t h, bool monochrome);
    /* Makes every pel value, each row written when it is first reached
       through row() or at(), so that pages nobody reaches are never
       touched. */
    void fillLazily(uint32_t value);

    uint32_t *row(int32_t y)
    {
        if (!unfilled_.empty())
            fillRow(y);
        return px.data() + size_t(y) * size_t(width);
    }
    const uint32_t *row(int32_t y) const
    {
        if (!unfilled_.empty())
            fillRow(y);
        return px.data() + size_t(y) * size_t(width);
    }
    uint32_t at(int32_t x, int32_t y) const { return row(y)[x]; }
    /* Asks the system, in one request, for the pages of the rows of
       [y0, y1) not reached yet in mapped storage, before a drawing reaches
       them all: a fault on each fresh page costs several times more. Pel
       values are unchanged (those rows still take the lazy value when
       reached). */
    void reachRows(int32_t y0, int32_t y1) const;
    Rect bounds() const { return {0, 0, width, height}; }
    /* Mask of the bits a pel can hold: 1 or 0xFFFFFF. */
    uint32_t pelMask() const { return mono ? 1u : 0xFFFFFFu; }

private:
    /* Writes row y with the lazy value if it is not written yet. */
    void fillRow(int32_t y) const;

    /* Rows still to be written with lazyValue_ (empty when none is). */
    mutable std::vector<bool> unfilled_;
    mutable int32_t unfilledCount_ = 0;
    uint32_t lazyValue_ = 0;
};

/* The desktop framebuffer, sized from the settings on first use. The
   framebuffer starts filled with the desktop background colour. Drawing
   put off on the desktop (screen.h) runs first, so every pel is as drawn. */
Surface &screenSurface();
/* The framebuffer as it stands, drawing put off or not: for the canvas of
   a screen PS, which runs the drawing put off over its own area. */
Surface &screenPels();

} // namespace gpi

#endif
