// The placer's layout of one master, at idle time: each slave at a position
// and size given in pels, in fractions of the master's size, or (for the
// size) as it asks, anchored at one of nine points.
//
// Fractions are worked out in floating point and rounded halves away from
// zero; the results are clamped before any integer arithmetic uses them.
// Events of a slave that is moved may take slaves away: UnlinkSlave then
// stops this layout, and the master's record is preserved while it runs.
#include "vekPlace.h"

#include <cmath>

namespace {

// Rounds halves away from zero into a range where sums of a few values
// cannot overflow; not-a-number counts as 0.
int64_t Round(double value)
{
    constexpr double limit = 1e15;
    if (std::isnan(value)) {
        return 0;
    }
    value = std::clamp(value, -limit, limit);
    return static_cast<int64_t>(value > 0 ? value + 0.5 : value - 0.5);
}

// Lays out one slave; false when the layout was stopped meanwhile.
bool LayoutSlave(PlaceMaster *master, PlaceSlave *slave, const int *abortPtr)
{
    VekWindow *masterWindow = master->window;
    VekWindow *window = slave->window;
    int64_t border = 0;
    if (slave->borderMode == PLACE_BORDER_INSIDE) {
        border = masterWindow->internalBorder;
    } else if (slave->borderMode == PLACE_BORDER_OUTSIDE) {
        border = -int64_t{masterWindow->windowChanges.border_width};
    }
    int64_t usableWidth = masterWindow->windowChanges.width - 2 * border;
    int64_t usableHeight = masterWindow->windowChanges.height - 2 * border;
    double x1 = slave->relX * double(usableWidth) + double(border + slave->x);
    double y1 = slave->relY * double(usableHeight) + double(border + slave->y);
    int64_t x = Round(x1);
    int64_t y = Round(y1);

    int64_t width, height;
    int64_t doubleBw = 2 * int64_t{window->windowChanges.border_width};
    if (slave->flags & (PLACE_CHILD_WIDTH | PLACE_CHILD_REL_WIDTH)) {
        width = (slave->flags & PLACE_CHILD_WIDTH) ? slave->width : 0;
        if (slave->flags & PLACE_CHILD_REL_WIDTH) {
            width += Round(x1 + slave->relWidth * double(usableWidth)) - x;
        }
    } else {
        width = window->requestedWidth + doubleBw;
    }
    if (slave->flags & (PLACE_CHILD_HEIGHT | PLACE_CHILD_REL_HEIGHT)) {
        height = (slave->flags & PLACE_CHILD_HEIGHT) ? slave->height : 0;
        if (slave->flags & PLACE_CHILD_REL_HEIGHT) {
            height += Round(y1 + slave->relHeight * double(usableHeight)) - y;
        }
    } else {
        height = window->requestedHeight + doubleBw;
    }

    switch (slave->anchor) {
    case VEK_ANCHOR_N: x -= width / 2; break;
    case VEK_ANCHOR_NE: x -= width; break;
    case VEK_ANCHOR_E: x -= width; y -= height / 2; break;
    case VEK_ANCHOR_SE: x -= width; y -= height; break;
    case VEK_ANCHOR_S: x -= width / 2; y -= height; break;
    case VEK_ANCHOR_SW: y -= height; break;
    case VEK_ANCHOR_W: y -= height / 2; break;
    case VEK_ANCHOR_CENTER: x -= width / 2; y -= height / 2; break;
    default: break;
    }
    width = std::max<int64_t>(width - doubleBw, 1);
    height = std::max<int64_t>(height - doubleBw, 1);

    int wx = VekGeomClamp(x), wy = VekGeomClamp(y);
    int ww = VekGeomClamp(width), wh = VekGeomClamp(height);
    if (masterWindow == window->parent) {
        const XWindowChanges &now = window->windowChanges;
        if (wx != now.x || wy != now.y || ww != now.width || wh != now.height) {
            Vek_MoveResizeWindow(window, wx, wy, ww, wh);
        }
        if (*abortPtr) {
            return false;
        }
        if (masterWindow->flags & VEK_WIN_MAPPED) {
            Vek_MapWindow(window);
        }
    } else {
        Vek_MaintainGeometry(window, masterWindow, wx, wy, ww, wh);
    }
    return !*abortPtr;
}

}  // namespace

void PlaceLayoutMaster(ClientData clientData)
{
    auto *master = static_cast<PlaceMaster *>(clientData);
    std::vector<VekWindow *> slaves;
    for (PlaceSlave *slave = master->slavePtr; slave != nullptr; slave = slave->next) {
        slaves.push_back(slave->window);
    }
    VekGeomSettleRequests(slaves);
    master->flags &= ~PLACE_PARENT_RECONFIG_PENDING;
    if (master->abortPtr != nullptr) {
        *master->abortPtr = 1;
    }
    int abort = 0;
    master->abortPtr = &abort;
    Kel_Preserve(master);
    for (PlaceSlave *slave = master->slavePtr; slave != nullptr; slave = slave->next) {
        if (!LayoutSlave(master, slave, &abort)) {
            break;
        }
    }
    if (master->abortPtr == &abort) {
        master->abortPtr = nullptr;
    }
    Kel_Release(master);
}
