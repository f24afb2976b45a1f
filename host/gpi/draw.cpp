/*
 * draw.cpp -- lines, boxes, arcs, areas, paths and polygons.
 *
 * Outside a path or area bracket, lines and arcs draw at once as one-pel
 * lines in the line colour, mix and type. Inside a bracket they add to its
 * figures: an area fills them at GpiEndArea, a path is kept at GpiEndPath
 * and stroked (with geometric width, ends and joins) or filled later.
 */
#include "os2gpi.h"

#include "gpi/objects.h"
#include "gpi/paint.h"
#include "gpi/raster.h"
#include "gpi/stroke.h"

#include <algorithm>
#include <cmath>

using namespace gpi;

namespace {

PointD toD(POINTL p) { return {double(p.x), double(p.y)}; }

POINTL roundPoint(PointD p)
{
    return {LONG(std::lround(std::clamp(p.x, -2e9, 2e9))), LONG(std::lround(std::clamp(p.y, -2e9, 2e9)))};
}

Bracket *openBracket(PresSpace &ps)
{
    if (ps.path.open)
        return &ps.path;
    if (ps.area.open)
        return &ps.area;
    return nullptr;
}

/* Adds the points to the bracket's open figure, starting one at from; with
   curve, the points between the first and the last of them lie on one
   curve. */
void bracketAdd(Bracket &b, PointD from, const std::vector<PointD> &to, bool curve)
{
    if (!b.figureOpen || b.figs.empty()) {
        b.figs.push_back({{from}, false});
        b.figureOpen = true;
    }
    Figure &f = b.figs.back();
    if (curve) {
        f.smooth.resize(f.pts.size(), false);
        for (size_t i = 0; i < to.size(); ++i)
            f.smooth.push_back(i > 0 && i + 1 < to.size());
    }
    f.pts.insert(f.pts.end(), to.begin(), to.end());
}

/* Draws a chain of one-pel lines with the line bundle; skipFirst leaves
   out the first pel (drawn already as the end of the previous line). */
void drawLines(PresSpace &ps, const std::vector<POINTL> &pts, bool closed, bool skipFirst = false)
{
    uint16_t mask = lineTypeMask(ps.attrs.line.type);
    Canvas cv;
    Ink ink;
    if (mask == 0 || !canvasOf(ps, cv) || !lineInk(ps, *cv.surf, ink))
        return;
    drawPolyline(cv, ink, pts, closed, mask, ps.styleStep, skipFirst);
}

/* Draws points from the current position: into the open bracket, or as
   lines at once. The current position becomes the last point. curve: the
   points are those of an arc (see bracketAdd). */
void lineTo(PresSpace &ps, const std::vector<PointD> &pts, bool curve = false)
{
    if (pts.empty())
        return;
    if (Bracket *b = openBracket(ps)) {
        bracketAdd(*b, toD(ps.attrs.pos), pts, curve);
    } else {
        Figure f{{toD(ps.attrs.pos)}, false};
        f.pts.insert(f.pts.end(), pts.begin(), pts.end());
        drawLines(ps, toPels(f), false, ps.lineChained);
        ps.lineChained = true;
    }
    ps.attrs.pos = roundPoint(pts.back());
}

void fillWithArea(PresSpace &ps, const Figures &figs, bool winding, const LONG *color = nullptr)
{
    ps.lineChained = false;
    Canvas cv;
    Ink ink;
    if (canvasOf(ps, cv) && areaInk(ps, *cv.surf, cv, ink, color))
        fillFigures(cv, ink, figs, winding);
}

void outlineFigures(PresSpace &ps, const Figures &figs)
{
    for (const Figure &f : figs)
        drawLines(ps, toPels(f), f.closed);
}

/* The outline of a box with corner ellipses of axes (rx*2, ry*2), grown by
   grow on every side. */
Figure boxOutline(double x0, double y0, double x1, double y1, double rx, double ry, double grow)
{
    x0 -= grow;
    y0 -= grow;
    x1 += grow;
    y1 += grow;
    if (rx <= 0 || ry <= 0)
        return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true};
    Figure f{{}, true};
    auto corner = [&](double cx, double cy, double start) {
        auto pts = arcPoints({cx, cy}, rx, ry, 0, 0, start, 90);
        f.pts.insert(f.pts.end(), pts.begin(), pts.end());
    };
    corner(x1 - rx, y0 + ry, 270);
    corner(x1 - rx, y1 - ry, 0);
    corner(x0 + rx, y1 - ry, 90);
    corner(x0 + rx, y0 + ry, 180);
    return f;
}

PresSpace *drawingPS(HPS hps) { return findPS(hps); }

} // namespace

extern "C" {

BOOL GpiMove(HPS hps, PPOINTL pptlPoint)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !pptlPoint)
        return FALSE;
    ps->attrs.pos = *pptlPoint;
    ps->lineChained = false;
    if (Bracket *b = openBracket(*ps)) {
        if (b == &ps->area && b->figureOpen && !b->figs.empty())
            b->figs.back().closed = true;
        b->figureOpen = false;
    } else {
        ps->styleStep = 0;
    }
    return TRUE;
}

BOOL GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint) { return GpiMove(hps, pptlPoint); }

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !pptlPoint)
        return FALSE;
    *pptlPoint = ps->attrs.pos;
    return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptlEndPoint)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !pptlEndPoint)
        return GPI_ERROR;
    lineTo(*ps, {toD(*pptlEndPoint)});
    return GPI_OK;
}

LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !aptlPoints))
        return GPI_ERROR;
    std::vector<PointD> pts;
    pts.reserve(size_t(lCount));
    for (LONG i = 0; i < lCount; ++i)
        pts.push_back(toD(aptlPoints[i]));
    lineTo(*ps, pts);
    return GPI_OK;
}

LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL || lHRound < 0 || lVRound < 0)
        return GPI_ERROR;
    POINTL a = ps->attrs.pos, b = *pptlPoint;
    double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    if (lVRound == 0)
        lVRound = lHRound;
    if (lHRound == 0)
        lHRound = lVRound;
    double rx = std::min(lHRound / 2.0, (x1 - x0) / 2), ry = std::min(lVRound / 2.0, (y1 - y0) / 2);
    if (Bracket *br = openBracket(*ps)) {
        if (br->figureOpen && !br->figs.empty() && br == &ps->area)
            br->figs.back().closed = true;
        br->figs.push_back(boxOutline(x0, y0, x1, y1, rx, ry, 0));
        br->figureOpen = false;
        return GPI_OK;
    }
    if (lControl & DRO_FILL) {
        /* Filled boxes include their boundary pels, like outlined ones. */
        fillWithArea(*ps, {boxOutline(x0, y0, x1, y1, rx, ry, 0.5)}, false);
    }
    if (lControl & DRO_OUTLINE) {
        uint32_t saved = ps->styleStep;
        ps->styleStep = 0;
        outlineFigures(*ps, {boxOutline(x0, y0, x1, y1, rx, ry, 0)});
        ps->styleStep = saved;
    }
    return GPI_OK;
}

BOOL GpiSetArcParams(HPS hps, PARCPARAMS parcpArcParams)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !parcpArcParams)
        return FALSE;
    ps->attrs.arc = *parcpArcParams;
    return TRUE;
}

BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !parcpArcParams)
        return FALSE;
    *parcpArcParams = ps->attrs.arc;
    return TRUE;
}

LONG GpiPartialArc(HPS hps, PPOINTL pptlCenter, FIXED fxMultiplier, FIXED fxStartAngle, FIXED fxSweepAngle)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !pptlCenter || fxMultiplier < 0 || fxStartAngle < 0 || fxSweepAngle < 0)
        return GPI_ERROR;
    double m = fxMultiplier / 65536.0;
    const ARCPARAMS &ap = ps->attrs.arc;
    auto pts = arcPoints(toD(*pptlCenter), ap.lP * m, ap.lQ * m, ap.lR * m, ap.lS * m, fxStartAngle / 65536.0,
                         fxSweepAngle / 65536.0);
    lineTo(*ps, pts, true);
    return GPI_OK;
}

/* A whole ellipse around the current position, which stays where it is. In
   an area or path it is a closed figure of its own, a curve all round (no
   corner where it starts); outside, it is outlined and/or filled at once. */
LONG GpiFullArc(HPS hps, LONG flControl, FIXED fxMultiplier)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || fxMultiplier < 0 || flControl < DRO_FILL || flControl > DRO_OUTLINEFILL)
        return GPI_ERROR;
    double m = fxMultiplier / 65536.0;
    const ARCPARAMS &ap = ps->attrs.arc;
    Figure f{arcPoints(toD(ps->attrs.pos), ap.lP * m, ap.lQ * m, ap.lR * m, ap.lS * m, 0, 360), true};
    f.pts.pop_back(); /* the end is the start again */
    f.smooth.assign(f.pts.size(), true);
    if (Bracket *b = openBracket(*ps)) {
        if (b->figureOpen && !b->figs.empty() && b == &ps->area)
            b->figs.back().closed = true;
        b->figs.push_back(std::move(f));
        b->figureOpen = false;
        return GPI_OK;
    }
    if (flControl & DRO_FILL)
        fillWithArea(*ps, {f}, false);
    if (flControl & DRO_OUTLINE) {
        uint32_t saved = ps->styleStep;
        ps->styleStep = 0;
        outlineFigures(*ps, {f});
        ps->styleStep = saved;
    }
    return GPI_OK;
}

BOOL GpiBeginArea(HPS hps, ULONG flOptions)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || ps->area.open || ps->path.open)
        return FALSE;
    ps->area = Bracket{true, false, flOptions, {}};
    return TRUE;
}

LONG GpiEndArea(HPS hps)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !ps->area.open)
        return GPI_ERROR;
    Bracket area = std::move(ps->area);
    ps->area = Bracket{};
    for (Figure &f : area.figs)
        f.closed = true;
    fillWithArea(*ps, area.figs, area.options & BA_WINDING);
    if (area.options & BA_BOUNDARY)
        outlineFigures(*ps, area.figs);
    return GPI_OK;
}

LONG GpiPolygons(HPS hps, ULONG ulCount, PPOLYGON paplgn, ULONG flOptions, ULONG flModel)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || (ulCount > 0 && !paplgn))
        return GPI_ERROR;
    Figures figs;
    for (ULONG i = 0; i < ulCount; ++i) {
        if (paplgn[i].ulPoints > 0 && !paplgn[i].aPointl)
            return GPI_ERROR;
        Figure f{{}, true};
        if (i == 0)
            f.pts.push_back(toD(ps->attrs.pos)); /* the first polygon starts at the current position */
        for (ULONG k = 0; k < paplgn[i].ulPoints; ++k)
            f.pts.push_back(toD(paplgn[i].aPointl[k]));
        figs.push_back(std::move(f));
    }
    fillWithArea(*ps, figs, flOptions & POLYGON_WINDING);
    if (flOptions & POLYGON_BOUNDARY)
        outlineFigures(*ps, figs);
    return GPI_OK;
}

BOOL GpiBeginPath(HPS hps, LONG lPath)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || lPath != 1 || ps->path.open || ps->area.open)
        return FALSE;
    ps->path = Bracket{true, false, 0, {}};
    return TRUE;
}

BOOL GpiEndPath(HPS hps)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !ps->path.open)
        return FALSE;
    ps->savedPath = std::move(ps->path.figs);
    ps->path = Bracket{};
    return TRUE;
}

BOOL GpiCloseFigure(HPS hps)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || !ps->path.open)
        return FALSE;
    if (ps->path.figureOpen && !ps->path.figs.empty()) {
        ps->path.figs.back().closed = true;
        const PointD &start = ps->path.figs.back().pts.front();
        ps->attrs.pos = roundPoint(start);
    }
    ps->path.figureOpen = false;
    return TRUE;
}

LONG GpiStrokePath(HPS hps, LONG lPath, ULONG flOptions)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || lPath != 1 || ps->path.open)
        return GPI_ERROR;
    Figures figs = std::move(ps->savedPath);
    ps->savedPath.clear();
    const LineAttrs &la = ps->attrs.line;
    if (la.geomWidth <= 1) {
        ps->styleStep = 0;
        outlineFigures(*ps, figs);
        return GPI_OK;
    }
    Figures outline = strokeOutline(figs, la.geomWidth, la.end, la.join, la.type);
    fillWithArea(*ps, outline, true, &la.color);
    return GPI_OK;
}

LONG GpiFillPath(HPS hps, LONG lPath, ULONG flOptions)
{
    PresSpace *ps = drawingPS(hps);
    if (!ps || lPath != 1 || ps->path.open)
        return GPI_ERROR;
    Figures figs = std::move(ps->savedPath);
    ps->savedPath.clear();
    fillWithArea(*ps, figs, flOptions & FPATH_WINDING);
    return GPI_OK;
}

} // extern "C"
