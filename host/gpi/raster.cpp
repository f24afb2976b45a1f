/*
 * raster.cpp -- Bresenham lines with line types and an active-edge-table
 * polygon filler.
 */
#include "gpi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gpi {

uint16_t lineTypeMask(LONG type)
{
    switch (type) {
    case LINETYPE_DOT: return 0xCCCC;
    case LINETYPE_SHORTDASH: return 0xF0F0;
    case LINETYPE_DASHDOT: return 0xFF18;
    case LINETYPE_DOUBLEDOT: return 0xA0A0;
    case LINETYPE_LONGDASH: return 0xFFF0;
    case LINETYPE_DASHDOUBLEDOT: return 0xFF50;
    case LINETYPE_INVISIBLE: return 0;
    case LINETYPE_ALTERNATE: return 0xAAAA;
    // Solid and unknown types alike draw every pel.
    default: return 0xFFFF;
    }
}

/* Draws one segment pel by pel (the pel nearest the line at each step of the
   major axis), advancing the pattern step per pel. Only the steps whose
   major coordinate lies inside the clip box are visited, so very long lines
   cost no more than short ones. */
static void drawSegment(const Canvas &cv, const Ink &ink, POINTL a, POINTL b, uint16_t mask, uint32_t &step,
                        bool skipFirst)
{
    // Widened first, because the difference of two 32-bit coordinates can overflow 32 bits.
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t dm = xMajor ? dx : dy, dn = xMajor ? dy : dx;
    const int64_t m0 = xMajor ? a.x : a.y, n0 = xMajor ? a.y : a.x;
    const int64_t n = std::llabs(dm);
    const int sm = dm >= 0 ? 1 : -1;
    const Rect box = cv.clip->box();
    const int64_t lo = xMajor ? int64_t(box.xLeft) - cv.dx : int64_t(box.yBottom) - cv.dy;
    const int64_t hi = (xMajor ? int64_t(box.xRight) - cv.dx : int64_t(box.yTop) - cv.dy) - 1;
    // Turns the clip's major range into step numbers. With lo 10 and hi 19, a line rising from 5
    // visits k = 5 to 14, and one falling from 25 visits k = 6 to 15.
    int64_t kLo = sm > 0 ? lo - m0 : m0 - hi, kHi = sm > 0 ? hi - m0 : m0 - lo;
    const int64_t first = skipFirst ? 1 : 0;
    kLo = std::max(kLo, first);
    kHi = std::min(kHi, n);
    /* With a rectangular clip the pels are tested and written directly. */
    const bool rect = clipIsRect(*cv.clip);
    /* minor = n0 + sign(dn) * round(k * |dn| / n), kept as quotient q and
       remainder rem of (k * |dn| + n / 2) / n and stepped incrementally. */
    const int64_t adn = std::llabs(dn), sn = dn < 0 ? -1 : 1, den = std::max<int64_t>(n, 1);
    // Computes the state at kLo directly, in 128 bits since the product can exceed 64-bit signed
    // range. From (0,0) to (4,2), n is 4 and adn 2, so rem starts at 2 and q runs 0, 1, 1, 2, 2.
    int64_t q = 0, rem = 0;
    if (kLo <= kHi) {
        __int128 acc = __int128(kLo) * adn + den / 2;
        q = int64_t(acc / den);
        rem = int64_t(acc - __int128(q) * den);
    }
    for (int64_t k = kLo; k <= kHi; ++k) {
        if (k > kLo) {
            rem += adn;
            // One subtraction is enough: adn never exceeds den, as the major axis is the longer
            // one.
            if (rem >= den) {
                rem -= den;
                ++q;
            }
        }
        // Derived from k rather than from the pels visited, so clipping does not shift the
        // pattern.
        uint32_t s = uint32_t(step + uint64_t(k - first));
        // Step 0 tests the top bit: 0xF0F0 draws steps 0 to 3 and skips 4 to 7.
        if (mask != 0xFFFF && !(mask & (0x8000 >> (s & 15))))
            continue;
        int64_t major = m0 + sm * k;
        int64_t minor = n0 + sn * q;
        int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        if (!rect) {
            plot(cv, int32_t(x), int32_t(y), ink);
            continue;
        }
        x += cv.dx;
        y += cv.dy;
        if (x >= box.xLeft && x < box.xRight && y >= box.yBottom && y < box.yTop)
            putPel(*cv.surf, int32_t(x), int32_t(y), ink);
    }
    // Counts the whole segment, clipped or not, so the next one continues the pattern in phase.
    // Wrapping at 32 bits is harmless because the pattern repeats every 16 steps.
    step += uint32_t(n + 1 - first);
}

void drawPolyline(const Canvas &cv, const Ink &ink, const std::vector<POINTL> &pts, bool closed, uint16_t mask,
                  uint32_t &step, bool skipFirst)
{
    // An invisible line returns here without advancing step.
    if (pts.empty() || mask == 0)
        return;
    // A lone point becomes a zero-length segment: one pel, if the mask has it set, and one pattern
    // step.
    if (pts.size() == 1) {
        if (!skipFirst)
            drawSegment(cv, ink, pts[0], pts[0], mask, step, false);
        return;
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        drawSegment(cv, ink, pts[i], pts[i + 1], mask, step, i == 0 ? skipFirst : true);
    // When the last point already equals the first, the chain is closed and no extra segment is
    // drawn.
    if (closed && (pts.back().x != pts.front().x || pts.back().y != pts.front().y))
        drawSegment(cv, ink, pts.back(), pts.front(), mask, step, true);
}

std::vector<POINTL> toPels(const Figure &f)
{
    std::vector<POINTL> out;
    out.reserve(f.pts.size());
    for (const PointD &p : f.pts) {
        // Clamping before rounding keeps the result within 32 bits.
        POINTL q{LONG(std::lround(std::clamp(p.x, -2e9, 2e9))), LONG(std::lround(std::clamp(p.y, -2e9, 2e9)))};
        // Only consecutive repeats go; a figure that shrinks to one pel keeps one point, which
        // drawPolyline still draws.
        if (out.empty() || out.back().x != q.x || out.back().y != q.y)
            out.push_back(q);
    }
    return out;
}

namespace {

struct Edge {
    double yTop, yBottom; /* yBottom < yTop */
    double x, slope;      /* x at yBottom; dx per unit of y */
    // 1 if the figure runs upwards along this edge, -1 if downwards; the winding rule sums these.
    int dir;
};

} // namespace

void fillFigures(const Canvas &cv, const Ink &ink, const Figures &figs, bool winding)
{
    std::vector<Edge> edges;
    for (const Figure &f : figs) {
        size_t n = f.pts.size();
        // Figures of fewer than three points enclose nothing; the modulo below joins the last
        // point to the first.
        for (size_t i = 0; i < n && n > 2; ++i) {
            PointD a = f.pts[i], b = f.pts[(i + 1) % n];
            // A horizontal edge would divide by zero in the slope, and the rows are bounded by the
            // other edges anyway.
            if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y))
                continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y)
                std::swap(a, b);
            edges.push_back({b.y, a.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
        }
    }
    if (edges.empty())
        return;
    // Ordered by lower end, so next only ever moves forward during the sweep.
    std::sort(edges.begin(), edges.end(), [](const Edge &l, const Edge &r) { return l.yBottom < r.yBottom; });

    /* Rows to scan: those of the figures inside the clip's box. */
    double lo = edges.front().yBottom, hi = lo;
    for (const Edge &e : edges)
        hi = std::max(hi, e.yTop);
    Rect box = cv.clip->box();
    // Rows from the lowest point up to, but excluding, the highest: 0 to 10 gives rows 0 to 9.
    double rowLo = std::max(std::ceil(lo), double(box.yBottom) - cv.dy);
    double rowHi = std::min(std::ceil(hi) - 1, double(box.yTop) - cv.dy - 1);
    if (rowLo > rowHi)
        return;

    struct Crossing {
        double x;
        int dir;
    };
    std::vector<const Edge *> active;
    std::vector<Crossing> xs;
    size_t next = 0;
    for (double y = rowLo; y <= rowHi; ++y) {
        // If the clip cuts off lower rows, the first pass takes in every edge begun below; those
        // already ended are dropped next. An edge counts for yBottom <= y < yTop, so a vertex
        // joining two rising edges is crossed once.
        while (next < edges.size() && edges[next].yBottom <= y)
            active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge *e) { return e->yTop <= y; });
        xs.clear();
        for (const Edge *e : active)
            if (e->yBottom <= y)
                xs.push_back({e->x + (y - e->yBottom) * e->slope, e->dir});
        std::sort(xs.begin(), xs.end(), [](const Crossing &l, const Crossing &r) { return l.x < r.x; });
        int count = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // For two nested squares drawn in the same direction the winding count runs 1, 2, 1
            // and fills the middle; the alternate rule sees 1, 2, 3 and leaves it open.
            count += winding ? xs[i].dir : 1;
            bool inside = winding ? count != 0 : (count & 1);
            if (!inside)
                continue;
            // Rounding both ends up includes a pel exactly on the left crossing and excludes one
            // on the right: 2.3 to 5 fills pels 3 and 4.
            double a = std::ceil(xs[i].x), b = std::ceil(xs[i + 1].x);
            a = std::max(a, -2e9);
            b = std::min(b, 2e9);
            if (a < b)
                fillSpan(cv, int32_t(y), int32_t(a), int32_t(b), ink);
        }
    }
}

} // namespace gpi
