/*
 * region.cpp -- set operations on banded regions.
 *
 * Every binary operation sweeps the merged band edges of both operands: each
 * elementary row range [y0, y1) lies wholly inside or outside every band of
 * either operand, so combining the two interval lists of that range gives
 * the result's band, which is merged with the band below when equal. Only
 * the rows where both operands have bands are swept: below and above them
 * one operand alone has pels, and its bands are copied whole (or dropped),
 * so adding a small region to a large one costs little more than a copy.
 */
#include "gpi/region.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace gpi {

Region::Region(const Rect &r)
{
    if (!r.empty()) {
        const int32_t xs[] = {r.xLeft, r.xRight};
        appendBand(r.yBottom, r.yTop, xs);
    }
}

Region Region::fromRects(std::span<const Rect> rects)
{
    /* Halves united pairwise: each rectangle takes part in log n unions of
     * regions of similar size, where adding them one by one would copy the
     * growing result n times. */
    if (rects.size() <= 4) {
        Region out;
        for (const Rect &r : rects)
            out |= Region(r);
        return out;
    }
    size_t half = rects.size() / 2;
    return combine(fromRects(rects.first(half)), fromRects(rects.subspan(half)), Op::Or);
}

/* Appends a band above the last one, merging it when adjacent and equal. */
void Region::appendBand(int32_t y0, int32_t y1, std::span<const int32_t> xs)
{
    if (xs.empty() || y1 <= y0)
        return;
    if (!bands_.empty()) {
        Band &last = bands_.back();
        if (last.yTop == y0 && last.count == xs.size() &&
            std::equal(xs.begin(), xs.end(), xs_.begin() + last.first)) {
            last.yTop = y1;
            return;
        }
    }
    bands_.push_back({y0, y1, static_cast<uint32_t>(xs_.size()), static_cast<uint32_t>(xs.size())});
    xs_.insert(xs_.end(), xs.begin(), xs.end());
}

/* Appends the bands [from, to) of src cut to the rows [lo, hi): the first
 * as appendBand does, the others copied as they are (they already differ
 * from the band below them). */
void Region::appendBands(const Region &src, size_t from, size_t to, int32_t lo, int32_t hi)
{
    for (; from < to; ++from) {
        const Band &b = src.bands_[from];
        int32_t y0 = std::max(b.yBottom, lo), y1 = std::min(b.yTop, hi);
        if (y0 < y1) {
            appendBand(y0, y1, src.intervals(b));
            ++from;
            break;
        }
    }
    if (from >= to)
        return;
    const Band &first = src.bands_[from];
    const Band &last = src.bands_[to - 1];
    int64_t shift = int64_t(xs_.size()) - first.first;
    for (size_t i = from; i < to; ++i) {
        const Band &b = src.bands_[i];
        bands_.push_back({b.yBottom, b.yTop, static_cast<uint32_t>(b.first + shift), b.count});
    }
    xs_.insert(xs_.end(), src.xs_.begin() + first.first, src.xs_.begin() + last.first + last.count);
    bands_.back().yTop = std::min(bands_.back().yTop, hi);
    if (bands_.back().yTop <= bands_.back().yBottom) {
        xs_.resize(bands_.back().first);
        bands_.pop_back();
    }
}

Rect Region::box() const
{
    if (bands_.empty())
        return {};
    Rect r{std::numeric_limits<int32_t>::max(), bands_.front().yBottom,
           std::numeric_limits<int32_t>::min(), bands_.back().yTop};
    for (const Band &b : bands_) {
        r.xLeft = std::min(r.xLeft, xs_[b.first]);
        r.xRight = std::max(r.xRight, xs_[b.first + b.count - 1]);
    }
    return r;
}

const Region::Band *Region::bandAt(int32_t y) const
{
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int32_t v, const Band &b) { return v < b.yTop; });
    if (it == bands_.end() || y < it->yBottom)
        return nullptr;
    return &*it;
}

bool Region::contains(int32_t x, int32_t y) const
{
    const Band *b = bandAt(y);
    if (!b)
        return false;
    auto xs = intervals(*b);
    for (size_t i = 0; i < xs.size(); i += 2)
        if (x >= xs[i] && x < xs[i + 1])
            return true;
    return false;
}

Region::Overlap Region::rectIn(const Rect &r) const
{
    if (r.empty())
        return Overlap::Outside;
    Region inter = combine(*this, Region(r), Op::And);
    if (inter.empty())
        return Overlap::Outside;
    return inter == Region(r) ? Overlap::Inside : Overlap::Partial;
}

/* Adds d to v, saturating at the limits of int32_t. */
static int32_t saturatingAdd(int32_t v, int32_t d)
{
    int64_t s = int64_t(v) + d;
    s = std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(s);
}

void Region::offset(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    Region moved;
    std::vector<int32_t> xs;
    for (const Band &b : bands_) {
        xs.clear();
        for (int32_t x : intervals(b))
            xs.push_back(saturatingAdd(x, dx));
        /* Saturation can collapse intervals; drop the empty ones. */
        std::vector<int32_t> kept;
        for (size_t i = 0; i < xs.size(); i += 2)
            if (xs[i] < xs[i + 1]) {
                if (!kept.empty() && kept.back() >= xs[i])
                    kept.back() = xs[i + 1];
                else
                    kept.insert(kept.end(), {xs[i], xs[i + 1]});
            }
        moved.appendBand(saturatingAdd(b.yBottom, dy), saturatingAdd(b.yTop, dy), kept);
    }
    *this = std::move(moved);
}

std::vector<Rect> Region::rects() const
{
    std::vector<Rect> out;
    for (const Band &b : bands_) {
        auto xs = intervals(b);
        for (size_t i = 0; i < xs.size(); i += 2)
            out.push_back({xs[i], b.yBottom, xs[i + 1], b.yTop});
    }
    return out;
}

bool Region::operator==(const Region &o) const
{
    if (bands_.size() != o.bands_.size())
        return false;
    for (size_t i = 0; i < bands_.size(); ++i) {
        const Band &a = bands_[i], &b = o.bands_[i];
        if (a.yBottom != b.yBottom || a.yTop != b.yTop || a.count != b.count)
            return false;
        auto xa = intervals(a), xb = o.intervals(b);
        if (!std::equal(xa.begin(), xa.end(), xb.begin()))
            return false;
    }
    return true;
}

/* Combines two sorted interval lists with a boolean operation into out. */
static void combineIntervals(std::span<const int32_t> a, std::span<const int32_t> b, Region::Op op,
                             std::vector<int32_t> &out)
{
    out.clear();
    size_t ia = 0, ib = 0;
    bool inA = false, inB = false, inOut = false;
    while (ia < a.size() || ib < b.size()) {
        int32_t x;
        if (ib >= b.size() || (ia < a.size() && a[ia] <= b[ib]))
            x = a[ia];
        else
            x = b[ib];
        /* Consume every edge at x from both lists. */
        while (ia < a.size() && a[ia] == x) {
            inA = !inA;
            ++ia;
        }
        while (ib < b.size() && b[ib] == x) {
            inB = !inB;
            ++ib;
        }
        bool now = false;
        switch (op) {
        case Region::Op::And: now = inA && inB; break;
        case Region::Op::Or: now = inA || inB; break;
        case Region::Op::Xor: now = inA != inB; break;
        case Region::Op::Diff: now = inA && !inB; break;
        }
        if (now != inOut) {
            out.push_back(x);
            inOut = now;
        }
    }
}

Region Region::combine(const Region &a, const Region &b, Op op)
{
    /* Shortcuts keep the common cases cheap. */
    if (op == Op::And && (a.empty() || b.empty()))
        return {};
    if ((op == Op::Or || op == Op::Xor) && b.empty())
        return a;
    if ((op == Op::Or || op == Op::Xor) && a.empty())
        return b;
    if (op == Op::Diff && (a.empty() || b.empty()))
        return a;

    /* Rows [lo, hi) hold bands of both; outside them only one operand has
     * pels, which the result keeps (Or, Xor; Diff only a's) or drops (And). */
    int32_t lo = std::max(a.bands_.front().yBottom, b.bands_.front().yBottom);
    int32_t hi = std::min(a.bands_.back().yTop, b.bands_.back().yTop);
    auto keeps = [op, &a](const Region &r) { return op == Op::Or || op == Op::Xor || (op == Op::Diff && &r == &a); };
    /* The first band of r ending above y, and the first starting at or above y. */
    auto endingAbove = [](const Region &r, int32_t y) {
        return size_t(std::upper_bound(r.bands_.begin(), r.bands_.end(), y,
                                       [](int32_t v, const Band &band) { return v < band.yTop; }) -
                      r.bands_.begin());
    };
    auto startingFrom = [](const Region &r, int32_t y) {
        return size_t(std::lower_bound(r.bands_.begin(), r.bands_.end(), y,
                                       [](const Band &band, int32_t v) { return band.yBottom < v; }) -
                      r.bands_.begin());
    };

    Region out;
    const Region &lower = a.bands_.front().yBottom <= b.bands_.front().yBottom ? a : b;
    if (lo >= hi) {
        /* No row holds bands of both: the kept operands follow one another. */
        const Region &upper = &lower == &a ? b : a;
        for (const Region *r : {&lower, &upper})
            if (keeps(*r))
                out.appendBands(*r, 0, r->bands_.size(), std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max());
        return out;
    }
    if (keeps(lower))
        out.appendBands(lower, 0, startingFrom(lower, lo), std::numeric_limits<int32_t>::min(), lo);

    /* The sweep over [lo, hi): the band edges of both, merged in order. */
    size_t a0 = endingAbove(a, lo), a1 = startingFrom(a, hi);
    size_t b0 = endingAbove(b, lo), b1 = startingFrom(b, hi);
    std::vector<int32_t> ys{lo, hi};
    ys.reserve(2 * (a1 - a0 + b1 - b0) + 2);
    for (const auto &[r, from, to] : {std::tuple{&a, a0, a1}, std::tuple{&b, b0, b1}})
        for (size_t i = from; i < to; ++i) {
            const Band &band = r->bands_[i];
            if (band.yBottom > lo)
                ys.push_back(band.yBottom);
            if (band.yTop < hi)
                ys.push_back(band.yTop);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<int32_t> xs;
    size_t ia = a0, ib = b0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int32_t y0 = ys[i], y1 = ys[i + 1];
        while (ia < a.bands_.size() && a.bands_[ia].yTop <= y0)
            ++ia;
        while (ib < b.bands_.size() && b.bands_[ib].yTop <= y0)
            ++ib;
        std::span<const int32_t> xa, xb;
        if (ia < a.bands_.size() && a.bands_[ia].yBottom <= y0)
            xa = a.intervals(a.bands_[ia]);
        if (ib < b.bands_.size() && b.bands_[ib].yBottom <= y0)
            xb = b.intervals(b.bands_[ib]);
        combineIntervals(xa, xb, op, xs);
        out.appendBand(y0, y1, xs);
    }

    const Region &higher = a.bands_.back().yTop >= b.bands_.back().yTop ? a : b;
    if (keeps(higher))
        out.appendBands(higher, endingAbove(higher, hi), higher.bands_.size(), hi,
                        std::numeric_limits<int32_t>::max());
    return out;
}

} // namespace gpi
