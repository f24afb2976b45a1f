/*
 * region.h -- sets of pels as y-x banded rectangle lists.
 *
 * Coordinates are in PM orientation (y grows upwards). A rectangle includes
 * its left and bottom edges and excludes its right and top edges, so
 * (0,0,10,10) holds 100 pels and an empty rectangle has xRight <= xLeft or
 * yTop <= yBottom.
 *
 * Invariants of a Region: bands are sorted by y, do not overlap, and no band
 * is empty; inside a band the x intervals are sorted, disjoint and do not
 * touch; two vertically adjacent bands never have equal x intervals (they
 * would have been merged). Equal pel sets therefore have equal
 * representations, which makes operator== exact.
 */
#ifndef GPI_REGION_H
#define GPI_REGION_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gpi {

struct Rect {
    int32_t xLeft = 0, yBottom = 0, xRight = 0, yTop = 0;

    bool empty() const { return xRight <= xLeft || yTop <= yBottom; }
    bool operator==(const Rect &) const = default;
};

/* Intersection of two rectangles; empty when they do not meet. Inline:
 * window exposure tests it for every sibling of a changing window. */
inline Rect intersect(const Rect &a, const Rect &b)
{
    Rect r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
           std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    return r.empty() ? Rect{} : r;
}

class Region {
public:
    enum class Op { And, Or, Xor, Diff };
    enum class Overlap { Outside, Partial, Inside };

    /* One band: rows [yBottom, yTop) hold the x intervals xs[first .. first+count). */
    struct Band {
        int32_t yBottom, yTop;
        uint32_t first, count; /* count is the number of int32 values (two per interval) */
    };

    Region() = default;
    explicit Region(const Rect &r);
    static Region fromRects(std::span<const Rect> rects);

    bool empty() const { return bands_.empty(); }
    /* Smallest rectangle holding every pel; (0,0,0,0) when empty. */
    Rect box() const;
    bool contains(int32_t x, int32_t y) const;
    /* Whether a rectangle lies outside, partly inside or wholly inside. */
    Overlap rectIn(const Rect &r) const;
    /* Moves every pel; coordinates saturate at the 32-bit limits. */
    void offset(int32_t dx, int32_t dy);
    /* The pels as disjoint rectangles, bottom band first, left to right. */
    std::vector<Rect> rects() const;

    static Region combine(const Region &a, const Region &b, Op op);
    Region &operator|=(const Region &o) { return *this = combine(*this, o, Op::Or); }
    Region &operator&=(const Region &o) { return *this = combine(*this, o, Op::And); }
    Region &operator-=(const Region &o) { return *this = combine(*this, o, Op::Diff); }
    Region &operator^=(const Region &o) { return *this = combine(*this, o, Op::Xor); }
    bool operator==(const Region &o) const;

    /* The band holding row y, or nullptr. */
    const Band *bandAt(int32_t y) const;
    std::span<const int32_t> intervals(const Band &b) const {
        return {xs_.data() + b.first, b.count};
    }
    std::span<const Band> bands() const { return bands_; }

private:
    void appendBand(int32_t y0, int32_t y1, std::span<const int32_t> xs);
    void appendBands(const Region &src, size_t from, size_t to, int32_t lo, int32_t hi);

    std::vector<Band> bands_;
    std::vector<int32_t> xs_;
};

} // namespace gpi

#endif
