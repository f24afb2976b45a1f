/*
 * windowps.cpp -- WinGetPS, WinReleasePS, WinGetScreenPS and the tracking of
 * the presentation spaces handed out for windows.
 */
#include "pm/paint/windowps.h"

#include "pm/position/geometry.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

#include "gpi/screen.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pm {

namespace {

// Each screen PS handed out gets a record in one shared list, and its visible region is worked out
// again whenever the window or its paint limit changes. windowPS and WinGetScreenPS add records,
// beginPaintClip and endPaint set and lift the paint limit, and refreshPresentationSpaces goes
// through the list after a change of the tree. Window PSs take their region from drawable().
// Records hold window handles, not pointers, so a window that has died is noticed at the next
// lookup.
struct TrackedPS {
    HPS hps;
    HWND hwnd;                          /* 0 for the screen PS, or when the window died */
    bool madeForPaint;                  /* made by WinBeginPaint, released by WinEndPaint */
    std::optional<gpi::Region> paintClip;
};

std::vector<TrackedPS> &tracked() { return persistent<std::vector<TrackedPS>>(); }

TrackedPS *findTracked(HPS hps)
{
    for (TrackedPS &t : tracked())
        if (t.hps == hps)
            return &t;
    return nullptr;
}

/* What a tracked PS of a window may draw on now. */
gpi::Region drawable(const TrackedPS &t, Window *w)
{
    gpi::Region vis = w ? visibleRegion(w, true) : gpi::Region{};
    if (t.paintClip)
        vis &= *t.paintClip;
    return vis;
}

} // namespace

HPS windowPS(Window *w, const gpi::Region *paintClip)
{
    TrackedPS t{0, w->hwnd, paintClip != nullptr, std::nullopt};
    if (paintClip)
        t.paintClip = *paintClip;
    // The PS is created before it is recorded, so a failed creation leaves nothing in the list.
    t.hps = gpi::createScreenPS(originOf(w), drawable(t, w));
    if (t.hps)
        tracked().push_back(std::move(t));
    return t.hps;
}

bool beginPaintClip(HPS hps, HWND hwnd, const gpi::Region &paintClip)
{
    TrackedPS *t = findTracked(hps);
    if (!t || t->hwnd != hwnd)
        return false;
    t->paintClip = paintClip;
    gpi::setScreenPSVisible(hps, drawable(*t, findWindow(hwnd)));
    return true;
}

bool endPaint(HPS hps)
{
    TrackedPS *t = findTracked(hps);
    if (!t)
        return false;
    if (t->madeForPaint) {
        gpi::destroyScreenPS(hps);
        // Erasing leaves t dangling, so nothing may use it after this line.
        std::erase_if(tracked(), [hps](const TrackedPS &x) { return x.hps == hps; });
        return true;
    }
    // A PS that was not made for painting lives on; it only gets back the full region of its
    // window as that is now.
    t->paintClip.reset();
    gpi::setScreenPSVisible(hps, drawable(*t, findWindow(t->hwnd)));
    return true;
}

void refreshPresentationSpaces(Window *root, std::span<const gpi::Rect> areas, HWND changing)
{
    for (TrackedPS &t : tracked()) {
        if (t.hwnd == 0)
            continue;
        Window *w = findWindow(t.hwnd);
        // A dead window passes this test whatever root is, because its place in the tree can no
        // longer be asked for.
        if (w && w != root && !isDescendant(t.hwnd, root->hwnd))
            continue;
        if (w && !areas.empty() && t.hwnd != changing && !isDescendant(t.hwnd, changing) &&
            std::none_of(areas.begin(), areas.end(),
                         [r = rectOf(w)](const gpi::Rect &a) { return !gpi::intersect(r, a).empty(); }))
            continue;
        // With the handle at 0 later refreshes skip the record, which stays so that the PS can
        // still be released.
        if (!w || w->destroying)
            t.hwnd = 0; /* the window is gone: the PS draws nowhere until released */
        else
            gpi::setScreenPSOrigin(t.hps, originOf(w));
        gpi::setScreenPSVisible(t.hps, drawable(t, t.hwnd ? w : nullptr));
    }
}

} // namespace pm

extern "C" HPS WinGetPS(HWND hwnd)
{
    pm::Window *w = pm::findWindow(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) {
        pm::fail(PMERR_INVALID_HWND);
        return 0;
    }
    return pm::windowPS(w, nullptr);
}

extern "C" HPS WinGetScreenPS(HWND)
{
    SIZEL s = gpi::screenSize();
    HPS hps = gpi::createScreenPS({0, 0}, gpi::Region({0, 0, s.cx, s.cy}));
    // Handle 0 keeps refreshPresentationSpaces away, so the region stays the whole screen.
    if (hps)
        pm::tracked().push_back({hps, 0, false, std::nullopt});
    return hps;
}

extern "C" BOOL WinReleasePS(HPS hps)
{
    auto &all = pm::tracked();
    auto it = std::find_if(all.begin(), all.end(), [hps](const auto &t) { return t.hps == hps; });
    if (it == all.end()) {
        pm::fail(PMERR_INVALID_HPS);
        return FALSE;
    }
    all.erase(it);
    gpi::destroyScreenPS(hps);
    return TRUE;
}
