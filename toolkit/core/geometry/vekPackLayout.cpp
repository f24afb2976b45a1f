// The packer's layout of one master, at idle time.  Each slave in packing
// order takes a parcel (its frame) from the side of the cavity that is left,
// and sits in it by anchor, fill and padding.  Before that, the master asks
// for the size its slaves need, unless it does not propagate.
//
// All sums are 64-bit; what windows get is clamped (vekGeomManagers.h).
// A layout that moves a window can cause another layout of the same master
// (through the window's events); the newer one stops the older through the
// abort flag, and the master's record is preserved while a layout runs.
#include "vekPack.h"

namespace {

// The space a slave needs across and along its side, padding included.
int64_t NeededWidth(const PackRecord *slave)
{
    return int64_t{slave->window->requestedWidth} + slave->doubleBw + slave->padX + slave->iPadX;
}

int64_t NeededHeight(const PackRecord *slave)
{
    return int64_t{slave->window->requestedHeight} + slave->doubleBw + slave->padY + slave->iPadY;
}

bool Horizontal(const PackRecord *slave)
{
    return slave->side == PACK_LEFT || slave->side == PACK_RIGHT;
}

// The extra width an expanding left or right slave gets: the cavity's width
// left after the slaves from this one on, shared among those that expand,
// and no more than a top or bottom slave further on leaves over.
int64_t XExpansion(const PackRecord *slave, int64_t cavityWidth)
{
    int64_t minExpand = cavityWidth;
    int64_t numExpand = 0;
    for (; slave != nullptr; slave = slave->next) {
        int64_t childWidth = NeededWidth(slave);
        if (Horizontal(slave)) {
            cavityWidth -= childWidth;
            if (slave->flags & PACK_EXPAND) {
                numExpand++;
            }
        } else {
            minExpand = std::min(minExpand, (cavityWidth - childWidth) / numExpand);
        }
    }
    minExpand = std::min(minExpand, cavityWidth / numExpand);
    return std::max<int64_t>(minExpand, 0);
}

// The same for the height of an expanding top or bottom slave.
int64_t YExpansion(const PackRecord *slave, int64_t cavityHeight)
{
    int64_t minExpand = cavityHeight;
    int64_t numExpand = 0;
    for (; slave != nullptr; slave = slave->next) {
        int64_t childHeight = NeededHeight(slave);
        if (!Horizontal(slave)) {
            cavityHeight -= childHeight;
            if (slave->flags & PACK_EXPAND) {
                numExpand++;
            }
        } else {
            minExpand = std::min(minExpand, (cavityHeight - childHeight) / numExpand);
        }
    }
    minExpand = std::min(minExpand, cavityHeight / numExpand);
    return std::max<int64_t>(minExpand, 0);
}

// Pass 1: the size the master needs for its slaves.
void NeededSize(const PackRecord *master, int64_t *widthPtr, int64_t *heightPtr)
{
    int64_t border = 2 * int64_t{master->window->internalBorder};
    int64_t width = border, height = border, maxWidth = border, maxHeight = border;
    for (const PackRecord *slave = master->slaves; slave != nullptr; slave = slave->next) {
        if (Horizontal(slave)) {
            maxHeight = std::max(maxHeight, NeededHeight(slave) + height);
            width += NeededWidth(slave);
        } else {
            maxWidth = std::max(maxWidth, NeededWidth(slave) + width);
            height += NeededHeight(slave);
        }
    }
    *widthPtr = std::max(maxWidth, width);
    *heightPtr = std::max(maxHeight, height);
}

struct Box {
    int64_t x, y, width, height;
};

// Where a box of width x height sits in frame by the anchor; borderX and
// borderY keep it off the frame's edges it is anchored to.
void Anchor(int anchor, const Box &frame, int64_t borderX, int64_t borderY, Box *box)
{
    int64_t centreX = frame.x + (frame.width - box->width) / 2;
    int64_t centreY = frame.y + (frame.height - box->height) / 2;
    int64_t left = frame.x + borderX;
    int64_t right = frame.x + frame.width - box->width - borderX;
    int64_t top = frame.y + borderY;
    int64_t bottom = frame.y + frame.height - box->height - borderY;
    switch (anchor) {
    case VEK_ANCHOR_N: box->x = centreX; box->y = top; break;
    case VEK_ANCHOR_NE: box->x = right; box->y = top; break;
    case VEK_ANCHOR_E: box->x = right; box->y = centreY; break;
    case VEK_ANCHOR_SE: box->x = right; box->y = bottom; break;
    case VEK_ANCHOR_S: box->x = centreX; box->y = bottom; break;
    case VEK_ANCHOR_SW: box->x = left; box->y = bottom; break;
    case VEK_ANCHOR_W: box->x = left; box->y = centreY; break;
    case VEK_ANCHOR_NW: box->x = left; box->y = top; break;
    case VEK_ANCHOR_CENTER: box->x = centreX; box->y = centreY; break;
    default: panic("bad frame factor in ArrangePacking");
    }
}

// Gives one slave its geometry in the master; false when the layout was
// stopped meanwhile.
bool PlaceSlave(PackRecord *master, PackRecord *slave, const Box &box, const int *abortPtr)
{
    VekWindow *window = slave->window;
    int64_t width = box.width - slave->doubleBw;
    int64_t height = box.height - slave->doubleBw;
    VekWindow *masterWindow = master->window;
    if (masterWindow == window->parent) {
        if (width <= 0 || height <= 0) {
            Vek_UnmapWindow(window);
            return true;
        }
        int x = VekGeomClamp(box.x), y = VekGeomClamp(box.y);
        int w = VekGeomClamp(width), h = VekGeomClamp(height);
        const XWindowChanges &now = window->windowChanges;
        if (x != now.x || y != now.y || w != now.width || h != now.height) {
            Vek_MoveResizeWindow(window, x, y, w, h);
        }
        if (*abortPtr) {
            return false;
        }
        if (masterWindow->flags & VEK_WIN_MAPPED) {
            Vek_MapWindow(window);
        }
    } else if (width <= 0 || height <= 0) {
        Vek_UnmaintainGeometry(window, masterWindow);
        Vek_UnmapWindow(window);
    } else {
        Vek_MaintainGeometry(window, masterWindow, VekGeomClamp(box.x), VekGeomClamp(box.y),
                             VekGeomClamp(width), VekGeomClamp(height));
    }
    return true;
}

// Pass 2: parcels cut from the cavity, and each slave placed in its own.
void ArrangeSlaves(PackRecord *master, const int *abortPtr)
{
    VekWindow *masterWindow = master->window;
    int64_t border = masterWindow->internalBorder;
    Box cavity = {border, border, masterWindow->windowChanges.width - 2 * border,
                  masterWindow->windowChanges.height - 2 * border};
    for (PackRecord *slave = master->slaves; slave != nullptr; slave = slave->next) {
        Box frame;
        if (!Horizontal(slave)) {
            frame.width = cavity.width;
            frame.height = NeededHeight(slave);
            if (slave->flags & PACK_EXPAND) {
                frame.height += YExpansion(slave, cavity.height);
            }
            cavity.height -= frame.height;
            if (cavity.height < 0) {
                frame.height += cavity.height;
                cavity.height = 0;
            }
            frame.x = cavity.x;
            if (slave->side == PACK_TOP) {
                frame.y = cavity.y;
                cavity.y += frame.height;
            } else {
                frame.y = cavity.y + cavity.height;
            }
        } else {
            frame.height = cavity.height;
            frame.width = NeededWidth(slave);
            if (slave->flags & PACK_EXPAND) {
                frame.width += XExpansion(slave, cavity.width);
            }
            cavity.width -= frame.width;
            if (cavity.width < 0) {
                frame.width += cavity.width;
                cavity.width = 0;
            }
            frame.y = cavity.y;
            if (slave->side == PACK_LEFT) {
                frame.x = cavity.x;
                cavity.x += frame.width;
            } else {
                frame.x = cavity.x + cavity.width;
            }
        }

        // The slave's box in its frame: its own size with internal padding,
        // up to the frame less the external padding (old-style slaves fill
        // their whole frame).
        bool old = (slave->flags & PACK_OLD_CONFIG) != 0;
        int64_t borderX = old ? 0 : slave->padX;
        int64_t borderY = old ? 0 : slave->padY;
        Box box;
        box.width = int64_t{slave->window->requestedWidth} + slave->doubleBw + slave->iPadX;
        if ((slave->flags & PACK_FILLX) || box.width > frame.width - borderX) {
            box.width = frame.width - borderX;
        }
        box.height = int64_t{slave->window->requestedHeight} + slave->doubleBw + slave->iPadY;
        if ((slave->flags & PACK_FILLY) || box.height > frame.height - borderY) {
            box.height = frame.height - borderY;
        }
        Anchor(slave->anchor, frame, borderX / 2, borderY / 2, &box);
        // Events of the slave may have stopped this layout, and may have
        // taken the slave (and its link to the next) away.
        if (!PlaceSlave(master, slave, box, abortPtr) || *abortPtr) {
            return;
        }
    }
}

// The master's slaves' windows.
void SlaveWindows(ClientData clientData, std::vector<VekWindow *> &out)
{
    for (PackRecord *slave = static_cast<PackRecord *>(clientData)->slaves; slave != nullptr;
         slave = slave->next) {
        out.push_back(slave->window);
    }
}

// A packed master whose layout is due and whose request may be out of date.
ClientData StaleMaster(VekWindow *window)
{
    PackRecord *master = VekPackFindRecord(window);
    if (master == nullptr || master->slaves == nullptr ||
        (master->flags & (PACK_LAYOUT_REQUESTED | PACK_REQUEST_SETTLED)) != PACK_LAYOUT_REQUESTED) {
        return nullptr;
    }
    return master;
}

// Pass 1 and the request of step 4, without the layout.
void SettleRequest(ClientData clientData)
{
    auto *master = static_cast<PackRecord *>(clientData);
    master->flags |= PACK_REQUEST_SETTLED;
    int64_t width, height;
    NeededSize(master, &width, &height);
    VekWindow *masterWindow = master->window;
    int reqWidth = VekGeomRequestSize(width);
    int reqHeight = VekGeomRequestSize(height);
    if ((reqWidth != masterWindow->requestedWidth || reqHeight != masterWindow->requestedHeight) &&
        !(master->flags & PACK_DONT_PROPAGATE)) {
        Vek_GeometryRequest(masterWindow, reqWidth, reqHeight);
    }
}

}  // namespace

const VekGeomSettler vekPackSettler = {StaleMaster, SlaveWindows, SettleRequest};

extern "C" {

void VekPackArrange(ClientData clientData)
{
    auto *master = static_cast<PackRecord *>(clientData);
    if (master->slaves != nullptr) {
        std::vector<VekWindow *> slaves;
        SlaveWindows(master, slaves);
        VekGeomSettleRequests(slaves);
    }
    master->flags &= ~(PACK_LAYOUT_REQUESTED | PACK_REQUEST_SETTLED);
    if (master->slaves == nullptr) {
        return;
    }
    VekPackAbortLayout(master);
    int abort = 0;
    master->abortPtr = &abort;
    Kel_Preserve(master);

    int64_t width, height;
    NeededSize(master, &width, &height);
    VekWindow *masterWindow = master->window;
    int reqWidth = VekGeomRequestSize(width);
    int reqHeight = VekGeomRequestSize(height);
    if ((reqWidth != masterWindow->requestedWidth || reqHeight != masterWindow->requestedHeight) &&
        !(master->flags & PACK_DONT_PROPAGATE)) {
        Vek_GeometryRequest(masterWindow, reqWidth, reqHeight);
        VekPackRequestLayout(master);
    } else {
        ArrangeSlaves(master, &abort);
    }
    if (master->abortPtr == &abort) {
        master->abortPtr = nullptr;
    }
    Kel_Release(master);
}

}  // extern "C"
