/*
 * stroke.cpp -- wide lines as polygons: a rectangle per segment, a join
 * polygon at every inner vertex and an end polygon at each open end.
 */
#include "gpi/stroke.h"

#include "gpi/raster.h"

#include <algorithm>
#include <cmath>

namespace gpi {

namespace {

constexpr double kPi = 3.14159265358979323846;
/* Mitre joins longer than this many half widths become bevels. */
constexpr double kMitreLimit = 10.0;

double signedArea(const std::vector<PointD> &pts)
{
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const PointD &p = pts[i], &q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

/* Adds a polygon, turned counter-clockwise. */
void addPolygon(Figures &out, std::vector<PointD> pts)
{
    if (pts.size() < 3)
        return;
    if (signedArea(pts) < 0)
        std::reverse(pts.begin(), pts.end());
    out.push_back({std::move(pts), true});
}

void addCircle(Figures &out, PointD c, double radius)
{
    auto pts = arcPoints(c, radius, radius, 0, 0, 0, 360);
    if (!pts.empty())
        pts.pop_back();
    addPolygon(out, std::move(pts));
}

/* Points to stroke through, each with whether a curve runs on through it
   (no line join there). */
struct Run {
    std::vector<PointD> pts;
    std::vector<bool> smooth;
};

bool same(PointD a, PointD b) { return a.x == b.x && a.y == b.y; }

/* Drops points equal to their predecessor; a point that stands for a
   corner too is a corner. */
Run dedupe(const Figure &f)
{
    Run run;
    for (size_t i = 0; i < f.pts.size(); ++i) {
        bool smooth = i < f.smooth.size() && f.smooth[i];
        if (!run.pts.empty() && same(run.pts.back(), f.pts[i])) {
            run.smooth.back() = run.smooth.back() && smooth;
            continue;
        }
        run.pts.push_back(f.pts[i]);
        run.smooth.push_back(smooth);
    }
    if (f.closed && run.pts.size() > 1 && same(run.pts.back(), run.pts.front())) {
        run.smooth.front() = run.smooth.front() && run.smooth.back();
        run.pts.pop_back();
        run.smooth.pop_back();
    }
    return run;
}

/* Unit normal (left of the direction a -> b). */
PointD normal(PointD a, PointD b)
{
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    return {-dy / len, dx / len};
}

void addJoin(Figures &out, PointD prev, PointD v, PointD next, double hw, LONG join)
{
    PointD n1 = normal(prev, v), n2 = normal(v, next);
    double cross = (v.x - prev.x) * (next.y - v.y) - (v.y - prev.y) * (next.x - v.x);
    if (std::fabs(cross) < 1e-12 && n1.x * n2.x + n1.y * n2.y > 0)
        return; /* straight on: the segments meet without a gap */
    if (join == LINEJOIN_ROUND) {
        addCircle(out, v, hw);
        return;
    }
    /* The outer side is to the right of a left turn, and the other way round. */
    double side = cross > 0 ? -1 : 1;
    PointD a{v.x + side * n1.x * hw, v.y + side * n1.y * hw};
    PointD b{v.x + side * n2.x * hw, v.y + side * n2.y * hw};
    if (join == LINEJOIN_MITRE || join == LINEJOIN_DEFAULT) {
        PointD mid{n1.x + n2.x, n1.y + n2.y};
        double len2 = mid.x * mid.x + mid.y * mid.y;
        if (len2 > 1e-12) {
            /* The mitre tip lies along the bisector at hw / cos(half angle). */
            double scale = 2.0 / len2;
            PointD tip{v.x + side * mid.x * scale * hw, v.y + side * mid.y * scale * hw};
            if (std::hypot(tip.x - v.x, tip.y - v.y) <= kMitreLimit * hw) {
                addPolygon(out, {v, a, tip, b});
                return;
            }
        }
    }
    addPolygon(out, {v, a, b});
}

/* Strokes one run of points. Where a curve runs on, the segments meet in
   a bevel, which keeps within half the width of the curve; a mitre would
   reach a hair beyond it and, where the curve's extreme point lies on a
   pel's edge, paint a lone pel there. */
void strokeRun(Figures &out, const Run &run, bool closed, double hw, LONG end, LONG join)
{
    const std::vector<PointD> &pts = run.pts;
    if (pts.size() == 1) {
        PointD p = pts[0];
        if (end == LINEEND_ROUND)
            addCircle(out, p, hw);
        else if (end == LINEEND_SQUARE)
            addPolygon(out, {{p.x - hw, p.y - hw}, {p.x + hw, p.y - hw}, {p.x + hw, p.y + hw}, {p.x - hw, p.y + hw}});
        return;
    }
    size_t segs = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
        PointD a = pts[i], b = pts[(i + 1) % pts.size()];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        PointD u{dx / len, dy / len}, n{-u.y, u.x};
        if (!closed && end == LINEEND_SQUARE) {
            if (i == 0)
                a = {a.x - u.x * hw, a.y - u.y * hw};
            if (i + 1 == segs)
                b = {b.x + u.x * hw, b.y + u.y * hw};
        }
        addPolygon(out, {{a.x + n.x * hw, a.y + n.y * hw},
                         {a.x - n.x * hw, a.y - n.y * hw},
                         {b.x - n.x * hw, b.y - n.y * hw},
                         {b.x + n.x * hw, b.y + n.y * hw}});
    }
    size_t n = pts.size();
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
        addJoin(out, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], hw, run.smooth[i] ? LINEJOIN_BEVEL : join);
    if (!closed && end == LINEEND_ROUND) {
        addCircle(out, pts.front(), hw);
        addCircle(out, pts.back(), hw);
    }
}

/* Splits a figure into the runs where the line type's pattern is on. */
std::vector<Run> dashRuns(const Run &fig, bool closed, uint16_t mask, double unit)
{
    const std::vector<PointD> &pts = fig.pts;
    std::vector<Run> runs;
    Run cur;
    double pos = 0; /* distance along the pattern */
    auto on = [&](double d) { return (mask & (0x8000 >> (int(std::floor(d / unit)) & 15))) != 0; };
    size_t segs = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
        PointD a = pts[i], b = pts[(i + 1) % pts.size()];
        double len = std::hypot(b.x - a.x, b.y - a.y), t = 0;
        while (t < len) {
            double cellEnd = (std::floor(pos / unit) + 1) * unit;
            if (cellEnd - pos < 1e-9) /* rounding left pos at a cell's end */
                cellEnd += unit;
            double stepLen = std::min(cellEnd - pos, len - t);
            PointD p{a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
            PointD q{a.x + (b.x - a.x) * (t + stepLen) / len, a.y + (b.y - a.y) * (t + stepLen) / len};
            if (on(pos + stepLen / 2)) {
                if (cur.pts.empty()) {
                    cur.pts.push_back(p);
                    cur.smooth.push_back(t == 0 && fig.smooth[i]);
                }
                cur.pts.push_back(q);
                /* A step ending at the segment's end ends at the next point. */
                cur.smooth.push_back(t + stepLen >= len && fig.smooth[(i + 1) % pts.size()]);
            } else if (!cur.pts.empty()) {
                runs.push_back(std::move(cur));
                cur = Run{};
            }
            pos += stepLen;
            t += stepLen;
        }
    }
    if (!cur.pts.empty())
        runs.push_back(std::move(cur));
    return runs;
}

} // namespace

std::vector<PointD> arcPoints(PointD centre, double p, double q, double r, double s, double start, double sweep)
{
    double radius = std::max({std::fabs(p), std::fabs(q), std::fabs(r), std::fabs(s)});
    double step = radius > 0.2 ? 2 * std::acos(1 - 0.2 / radius) : kPi / 2;
    double total = std::fabs(sweep) * kPi / 180;
    size_t n = size_t(std::clamp(std::ceil(total / step), 1.0, 100000.0));
    std::vector<PointD> pts;
    pts.reserve(n + 1);
    for (size_t i = 0; i <= n; ++i) {
        double t = (start + sweep * double(i) / double(n)) * kPi / 180;
        double c = std::cos(t), sn = std::sin(t);
        pts.push_back({centre.x + p * c + r * sn, centre.y + s * c + q * sn});
    }
    return pts;
}

Figures strokeOutline(const Figures &figs, double width, LONG end, LONG join, LONG type)
{
    Figures out;
    double hw = width / 2;
    uint16_t mask = lineTypeMask(type);
    if (mask == 0)
        return out;
    for (const Figure &f : figs) {
        Run run = dedupe(f);
        if (run.pts.empty())
            continue;
        bool closed = f.closed && run.pts.size() > 2;
        if (mask == 0xFFFF || run.pts.size() == 1) {
            strokeRun(out, run, closed, hw, end, join);
            continue;
        }
        for (const Run &dash : dashRuns(run, closed, mask, std::max(width, 1.0)))
            strokeRun(out, dash, false, hw, end, join);
    }
    return out;
}

} // namespace gpi
