/*
 * screen.cpp -- screen presentation spaces and the services the window
 * manager builds on.
 */
#include "gpi/screen.h"

#include "gpi/color.h"
#include "gpi/objects.h"
#include "gpi/paint.h"
#include "gpi/pspace.h"
#include "gpi/settings.h"

#include <algorithm>

namespace gpi {

SIZEL screenSize()
{
    /* From the settings, as the framebuffer is sized: asking for the size
       does not make the framebuffer. */
    const Settings &s = settings();
    return {s.width, s.height};
}

/* The screen PS behind a handle, or nullptr. */
static PresSpace *screenPS(HPS hps)
{
    PresSpace *ps = findPS(hps);
    return ps && ps->screen ? ps : nullptr;
}

HPS createScreenPS(POINTL origin, const Region &visible)
{
    PresSpace &ps = addPS();
    ps.screen = true;
    ps.micro = true;
    ps.origin = origin;
    ps.visible = visible;
    resetPS(ps);
    return ps.handle;
}

bool screenPSPlace(HPS hps, POINTL *origin, Region *visible)
{
    PresSpace *ps = screenPS(hps);
    if (!ps)
        return false;
    *origin = ps->origin;
    *visible = ps->visible;
    return true;
}

bool setScreenPSOrigin(HPS hps, POINTL origin)
{
    PresSpace *ps = screenPS(hps);
    if (!ps)
        return false;
    ps->origin = origin;
    invalidateClip(*ps);
    return true;
}

bool setScreenPSVisible(HPS hps, const Region &visible)
{
    PresSpace *ps = screenPS(hps);
    if (!ps)
        return false;
    ps->visible = visible;
    invalidateClip(*ps);
    return true;
}

bool resetScreenPS(HPS hps)
{
    PresSpace *ps = screenPS(hps);
    if (!ps)
        return false;
    resetPS(*ps);
    return true;
}

bool destroyScreenPS(HPS hps)
{
    PresSpace *ps = screenPS(hps);
    if (!ps)
        return false;
    destroyPS(*ps);
    return true;
}

uint32_t resolveColor(HPS hps, LONG color)
{
    PresSpace *ps = findPS(hps);
    return ps ? resolveColor(*ps, color, false) : 0;
}

bool fillRect(HPS hps, const RECTL &rc, LONG color)
{
    PresSpace *ps = findPS(hps);
    Canvas cv;
    if (!ps || !canvasOf(*ps, cv))
        return ps != nullptr;
    Ink ink;
    if (!areaInk(*ps, *cv.surf, cv, ink, &color))
        return true;
    if (rc.xLeft < rc.xRight && rc.yBottom < rc.yTop) {
        /* The rows the rectangle reaches within the clip, asked for at once. */
        const Rect clipBox = cv.clip->box();
        const int64_t y0 = std::max<int64_t>(int64_t(rc.yBottom) + cv.dy, clipBox.yBottom);
        const int64_t y1 = std::min<int64_t>(int64_t(rc.yTop) + cv.dy, clipBox.yTop);
        if (y0 < y1)
            cv.surf->reachRows(int32_t(y0), int32_t(y1));
    }
    for (int32_t y = rc.yBottom; y < rc.yTop; ++y)
        fillSpan(cv, y, rc.xLeft, rc.xRight, ink);
    return true;
}

void copyScreenArea(const Region &area, int32_t dx, int32_t dy)
{
    Surface &s = screenSurface();
    Region dst = Region::combine(area, Region(s.bounds()), Region::Op::And);
    if (dst.empty())
        return;
    Rect box = dst.box();
    /* Snapshot the source pels of the box so overlapping moves read old values. */
    int32_t w = box.xRight - box.xLeft;
    /* Pels whose source lies off the screen keep their own value. */
    std::vector<uint32_t> old(size_t(w) * size_t(box.yTop - box.yBottom));
    for (int32_t y = box.yBottom; y < box.yTop; ++y)
        for (int32_t x = box.xLeft; x < box.xRight; ++x) {
            int32_t sx = x - dx, sy = y - dy;
            bool inside = sx >= 0 && sx < s.width && sy >= 0 && sy < s.height;
            old[size_t(y - box.yBottom) * size_t(w) + size_t(x - box.xLeft)] = s.at(inside ? sx : x, inside ? sy : y);
        }
    for (const Rect &r : dst.rects())
        for (int32_t y = r.yBottom; y < r.yTop; ++y) {
            uint32_t *row = s.row(y);
            const uint32_t *from = old.data() + size_t(y - box.yBottom) * size_t(w);
            for (int32_t x = r.xLeft; x < r.xRight; ++x)
                row[x] = from[x - box.xLeft];
        }
}

Region *regionOf(HRGN hrgn)
{
    RegionObj *r = findRegion(hrgn);
    return r ? &r->rgn : nullptr;
}

void regionChanged(HRGN hrgn)
{
    if (RegionObj *r = findRegion(hrgn))
        touchRegion(*r);
}

} // namespace gpi
