/*
 * deferred.cpp -- drawing on the desktop put off until its pels are wanted.
 *
 * Invariant: no pel of a pending drawing's area has been drawn on or read
 * since the drawing was given, so running it later leaves every pel as
 * running it at once would have.
 */
#include "gpi/screen.h"

#include "gpi/settings.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gpi {

namespace {

/* At most this many drawings wait, so that the test each screen drawing
   makes against them stays short: one more runs them all first. */
constexpr size_t kMostPending = 8;

struct Deferred {
    Region area;
    std::function<void()> draw;
};

/* Never destroyed: windows may still draw from exit handlers that run after
   static destructors. */
std::vector<Deferred> &pending()
{
    static auto *list = new std::vector<Deferred>;
    return *list;
}

/* The box around every pending area (meaningless when none is pending). */
Rect &pendingBox()
{
    static Rect box;
    return box;
}

} // namespace

void deferScreenDrawing(const Region &area, std::function<void()> draw)
{
    if (settings().palette) {
        draw();
        return;
    }
    if (pending().size() >= kMostPending)
        runDeferredDrawing();
    const Rect box = area.box();
    Rect &all = pendingBox();
    if (pending().empty())
        all = box;
    else
        all = {std::min(all.xLeft, box.xLeft), std::min(all.yBottom, box.yBottom),
               std::max(all.xRight, box.xRight), std::max(all.yTop, box.yTop)};
    pending().push_back({area, std::move(draw)});
}

void runDeferredDrawing()
{
    /* Taken first: the drawings reach the desktop through screen PSs of
       their own, which must find nothing pending. */
    while (!pending().empty()) {
        std::vector<Deferred> now = std::move(pending());
        pending().clear();
        for (Deferred &d : now)
            d.draw();
    }
}

bool runDeferredDrawingOver(const Region &area)
{
    if (pending().empty() || intersect(pendingBox(), area.box()).empty())
        return false;
    for (const Deferred &d : pending()) {
        if (!Region::combine(d.area, area, Region::Op::And).empty()) {
            runDeferredDrawing();
            return true;
        }
    }
    return false;
}

} // namespace gpi
