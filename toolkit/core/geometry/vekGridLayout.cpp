// The grid's layout of one master, at idle time: the size each column and
// row needs from the slaves in it (spanning slaves shared out by weight),
// the size the master asks for, the master's real size shared out among
// the columns and rows by weight, and each slave placed in its cells by its
// padding and sticky sides.
//
// Offsets are 64-bit; products of sizes and weights are worked out in 128
// bits, so no weight or size a script can give overflows.  A layout that
// moves a window can cause another layout of the same master through the
// window's events; the newer one stops the older through the abort flag,
// and the master's record is preserved while a layout runs.
#include "vekGrid.h"

#include <vector>

namespace {

// The scratch of GridResolveSlots: one entry per column (row).
struct GridLayoutEntry {
    GridRecord *binNextPtr; // spanning slaves whose last column is this one
    int64_t minSize;
    int64_t pad;
    int64_t weight;
    int64_t minOffset;
    int64_t maxOffset;
};

// a x b / c (c > 0), truncated toward zero, exact; a quotient beyond the
// 64-bit range is cut to it.
int64_t MulDiv(int64_t a, int64_t b, int64_t c)
{
    __int128 q = static_cast<__int128>(a) * b / c;
    if (q > INT64_MAX) {
        return INT64_MAX;
    }
    if (q < INT64_MIN) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(q);
}

// The integer part of a double, within a range where sums of a few such
// values cannot overflow.
int64_t IntegerPart(double value)
{
    constexpr double limit = 4e18;
    return static_cast<int64_t>(std::clamp(value, -limit, limit));
}

// The scratch entries, kept between layouts: index -1 is entries[0].
std::vector<GridLayoutEntry> entries;

// Shares the space of each run of entries whose offsets are not fixed yet
// among them by weight (equally when none of them has weight).
void ShareSpace(GridLayoutEntry *layout, int count)
{
    int start = 0;
    while (start < count) {
        if (layout[start].minOffset == layout[start].maxOffset) {
            start++;
            continue;
        }
        int end = start + 1;
        while (end < count - 1 && layout[end].minOffset != layout[end].maxOffset) {
            end++;
        }
        int64_t need = 0, totalWeight = 0;
        for (int s = start; s <= end; s++) {
            need += layout[s].minSize;
            totalWeight += layout[s].weight;
        }
        int64_t have = layout[end].maxOffset - layout[start - 1].minOffset;
        bool equal = totalWeight == 0;
        if (equal) {
            totalWeight = end - start + 1;
        }
        int64_t running = 0;
        for (int s = start; s < end; s++) {
            int64_t weight = equal ? 1 : layout[s].weight;
            running += weight;
            if (weight > 0) {
                int64_t slack = layout[s].maxOffset - layout[s].minOffset;
                int64_t share = MulDiv(totalWeight, slack, running);
                if (share < have - need) {
                    have = need + share;
                }
            }
        }
        int64_t extra = have - need;
        running = 0;
        for (int s = start; s < end; s++) {
            running += equal ? 1 : layout[s].weight;
            layout[s].minOffset +=
                IntegerPart(double(running) * double(extra) / double(totalWeight) + 0.5);
            layout[s].minSize = layout[s].minOffset - layout[s - 1].minOffset;
        }
        layout[end].minSize = layout[end].minOffset - layout[end - 1].minOffset;
        for (int s = end; s > start; s--) {
            layout[s - 1].maxOffset = layout[s].maxOffset - layout[s].minSize;
        }
    }
}

// Places one slave in its cells; false when the layout was stopped.
bool PlaceSlave(GridRecord *master, GridRecord *slave, const int *abortPtr)
{
    GridMasterInfo *info = master->masterDataPtr;
    const GridSlotInfo *columns = info->columnPtr;
    const GridSlotInfo *rows = info->rowPtr;
    int64_t x = slave->column > 0 ? columns[slave->column - 1].offset : 0;
    int64_t width = columns[slave->column + slave->numCols - 1].offset - x;
    int64_t y = slave->row > 0 ? rows[slave->row - 1].offset : 0;
    int64_t height = rows[slave->row + slave->numRows - 1].offset - y;
    x += info->startX;
    y += info->startY;
    GridAdjustForSticky(slave, &x, &y, &width, &height);

    VekWindow *window = slave->window;
    VekWindow *masterWindow = master->window;
    int wx = VekGeomClamp(x), wy = VekGeomClamp(y);
    int ww = VekGeomClamp(width), wh = VekGeomClamp(height);
    if (masterWindow == window->parent) {
        if (width <= 0 || height <= 0) {
            Vek_UnmapWindow(window);
        } else {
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
        }
    } else if (width <= 0 || height <= 0) {
        Vek_UnmaintainGeometry(window, masterWindow);
        Vek_UnmapWindow(window);
    } else {
        Vek_MaintainGeometry(window, masterWindow, wx, wy, ww, wh);
    }
    return !*abortPtr;
}

}  // namespace

int64_t GridResolveSlots(GridRecord *master, int kind)
{
    GridMasterInfo *info = master->masterDataPtr;
    bool columns = kind == GRID_COLUMN;
    GridSlotInfo *slots = columns ? info->columnPtr : info->rowPtr;
    int count = columns ? GridColumnCount(info) : GridRowCount(info);
    int configured = columns ? info->columnMax : info->rowMax;

    entries.assign(count + 1, GridLayoutEntry{});
    GridLayoutEntry *layout = entries.data() + 1;
    for (int i = 0; i < configured; i++) {
        layout[i].minSize = slots[i].minSize;
        layout[i].weight = slots[i].weight;
        layout[i].pad = slots[i].pad;
    }

    // The slaves' sizes: a one-cell slave widens its column, a spanning
    // one waits in the list of its last column.
    for (GridRecord *slave = master->slavePtr; slave != nullptr; slave = slave->nextPtr) {
        int first = columns ? slave->column : slave->row;
        int span = columns ? slave->numCols : slave->numRows;
        int last = first + span - 1;
        slave->size = columns ? slave->window->requestedWidth + slave->padX + slave->iPadX
                              : slave->window->requestedHeight + slave->padY + slave->iPadY;
        slave->size += slave->doubleBw;
        if (span > 1) {
            slave->binNextPtr = layout[last].binNextPtr;
            layout[last].binNextPtr = slave;
        } else {
            layout[last].minSize = std::max(layout[last].minSize, slave->size + layout[last].pad);
        }
    }

    // The least end of each column, left to right.
    int64_t offset = 0;
    for (int i = 0; i < count; i++) {
        layout[i].minOffset = offset + layout[i].minSize;
        for (GridRecord *slave = layout[i].binNextPtr; slave != nullptr;
             slave = slave->binNextPtr) {
            int span = columns ? slave->numCols : slave->numRows;
            layout[i].minOffset = std::max(layout[i].minOffset,
                                           layout[i - span].minOffset + slave->size);
        }
        offset = layout[i].minOffset;
    }
    int64_t required = offset;

    // The most end of each column, right to left.
    for (int i = 0; i < count; i++) {
        layout[i].maxOffset = required;
    }
    for (int i = count - 1; i > 0; i--) {
        for (GridRecord *slave = layout[i].binNextPtr; slave != nullptr;
             slave = slave->binNextPtr) {
            int span = columns ? slave->numCols : slave->numRows;
            if (i - span >= 0) {
                layout[i - span].maxOffset =
                    std::min(layout[i - span].maxOffset, layout[i].maxOffset - slave->size);
            }
        }
        layout[i - 1].maxOffset =
            std::min(layout[i - 1].maxOffset, layout[i].maxOffset - layout[i].minSize);
    }

    ShareSpace(layout, count);
    for (int i = 0; i < count; i++) {
        slots[i].offset = layout[i].minOffset;
    }
    return required;
}

int64_t GridAdjustOffsets(int64_t size, int count, GridSlotInfo *slots)
{
    auto widthOf = [slots](int i) {
        return slots[i].offset - (i > 0 ? slots[i - 1].offset : 0);
    };
    int64_t diff = size - slots[count - 1].offset;
    if (diff == 0) {
        return 0;
    }
    int64_t totalWeight = 0;
    for (int i = 0; i < count; i++) {
        totalWeight += slots[i].weight;
    }
    if (totalWeight == 0) {
        return diff > 0 ? diff / 2 : 0;
    }
    if (diff > 0) {
        int64_t running = 0;
        for (int i = 0; i < count; i++) {
            running += slots[i].weight;
            slots[i].offset += MulDiv(diff, running, totalWeight);
        }
        return 0;
    }

    // Too small: weighted slots give up space down to their minimum sizes.
    int64_t minimum = 0;
    for (int i = 0; i < count; i++) {
        minimum += slots[i].weight > 0 ? slots[i].minSize : widthOf(i);
    }
    if (minimum >= size) {
        for (int i = 0; i < count; i++) {
            slots[i].temp = slots[i].weight > 0 ? slots[i].minSize : widthOf(i);
        }
        int64_t offset = 0;
        for (int i = 0; i < count; i++) {
            offset += slots[i].temp;
            slots[i].offset = offset;
        }
        return 0;
    }
    do {
        totalWeight = 0;
        for (int i = 0; i < count; i++) {
            slots[i].temp = widthOf(i) > slots[i].minSize ? slots[i].weight : 0;
            totalWeight += slots[i].temp;
        }
        if (totalWeight == 0) {
            return 0;
        }
        int64_t step = diff;
        for (int i = 0; i < count; i++) {
            if (slots[i].temp != 0) {
                int64_t limit = MulDiv(slots[i].minSize - widthOf(i), totalWeight, slots[i].temp);
                step = std::max(step, limit);
            }
        }
        int64_t running = 0;
        for (int i = 0; i < count; i++) {
            running += slots[i].temp;
            slots[i].offset += MulDiv(step, running, totalWeight);
        }
        diff -= step;
    } while (diff < 0);
    return 0;
}

void GridAdjustForSticky(const GridRecord *slave, int64_t *xPtr, int64_t *yPtr,
                         int64_t *widthPtr, int64_t *heightPtr)
{
    *xPtr += slave->padX / 2;
    *widthPtr -= slave->padX;
    *yPtr += slave->padY / 2;
    *heightPtr -= slave->padY;
    int64_t wantedWidth = slave->window->requestedWidth + slave->iPadX;
    int64_t wantedHeight = slave->window->requestedHeight + slave->iPadY;
    int64_t diffX = 0, diffY = 0;
    if (*widthPtr > wantedWidth) {
        diffX = *widthPtr - wantedWidth;
        *widthPtr = wantedWidth;
    }
    if (*heightPtr > wantedHeight) {
        diffY = *heightPtr - wantedHeight;
        *heightPtr = wantedHeight;
    }
    int sticky = slave->sticky;
    if ((sticky & GRID_STICK_EAST) && (sticky & GRID_STICK_WEST)) {
        *widthPtr += diffX;
    }
    if ((sticky & GRID_STICK_NORTH) && (sticky & GRID_STICK_SOUTH)) {
        *heightPtr += diffY;
    }
    if (!(sticky & GRID_STICK_WEST)) {
        *xPtr += (sticky & GRID_STICK_EAST) ? diffX : diffX / 2;
    }
    if (!(sticky & GRID_STICK_NORTH)) {
        *yPtr += (sticky & GRID_STICK_SOUTH) ? diffY : diffY / 2;
    }
}

namespace {

// The master's slaves' windows.
void SlaveWindows(ClientData clientData, std::vector<VekWindow *> &out)
{
    for (GridRecord *slave = static_cast<GridRecord *>(clientData)->slavePtr; slave != nullptr;
         slave = slave->nextPtr) {
        out.push_back(slave->window);
    }
}

// A grid master whose layout is due and whose request may be out of date.
ClientData StaleMaster(VekWindow *window)
{
    GridRecord *master = GridFindRecord(window);
    if (master == nullptr || master->slavePtr == nullptr || master->masterDataPtr == nullptr ||
        (master->flags & (GRID_RELAYOUT_PENDING | GRID_REQUEST_SETTLED)) != GRID_RELAYOUT_PENDING) {
        return nullptr;
    }
    return master;
}

// Steps 3 to 5 without the layout, the slots' offsets left as the last
// layout set them (the bbox and location subcommands read them).
void SettleRequest(ClientData clientData)
{
    auto *master = static_cast<GridRecord *>(clientData);
    master->flags |= GRID_REQUEST_SETTLED;
    GridSetSize(master);
    GridMasterInfo *info = master->masterDataPtr;
    std::vector<int64_t> offsets;
    int columns = GridColumnCount(info), rows = GridRowCount(info);
    for (int i = 0; i < columns; i++) {
        offsets.push_back(info->columnPtr[i].offset);
    }
    for (int i = 0; i < rows; i++) {
        offsets.push_back(info->rowPtr[i].offset);
    }
    VekWindow *masterWindow = master->window;
    int64_t border = masterWindow->internalBorder;
    int reqWidth = VekGeomRequestSize(GridResolveSlots(master, GRID_COLUMN) + 2 * border);
    int reqHeight = VekGeomRequestSize(GridResolveSlots(master, GRID_ROW) + 2 * border);
    for (int i = 0; i < columns; i++) {
        info->columnPtr[i].offset = offsets[i];
    }
    for (int i = 0; i < rows; i++) {
        info->rowPtr[i].offset = offsets[columns + i];
    }
    if ((reqWidth != masterWindow->requestedWidth || reqHeight != masterWindow->requestedHeight) &&
        !(master->flags & GRID_DONT_PROPAGATE)) {
        Vek_GeometryRequest(masterWindow, reqWidth, reqHeight);
    }
}

}  // namespace

const VekGeomSettler vekGridSettler = {StaleMaster, SlaveWindows, SettleRequest};

void GridLayoutMaster(ClientData clientData)
{
    auto *master = static_cast<GridRecord *>(clientData);
    if (master->slavePtr != nullptr) {
        std::vector<VekWindow *> slaves;
        SlaveWindows(master, slaves);
        VekGeomSettleRequests(slaves);
    }
    master->flags &= ~(GRID_RELAYOUT_PENDING | GRID_REQUEST_SETTLED);
    GridMasterInfo *info = master->masterDataPtr;
    if (master->slavePtr == nullptr || info == nullptr) {
        return;
    }
    GridAbortLayout(master);
    int abort = 0;
    master->abortPtr = &abort;
    Kel_Preserve(master);

    GridSetSize(master);
    VekWindow *masterWindow = master->window;
    int64_t border = masterWindow->internalBorder;
    int reqWidth = VekGeomRequestSize(GridResolveSlots(master, GRID_COLUMN) + 2 * border);
    int reqHeight = VekGeomRequestSize(GridResolveSlots(master, GRID_ROW) + 2 * border);
    if ((reqWidth != masterWindow->requestedWidth || reqHeight != masterWindow->requestedHeight) &&
        !(master->flags & GRID_DONT_PROPAGATE)) {
        // The slaves are placed once the master has the size it asked for.
        Vek_GeometryRequest(masterWindow, reqWidth, reqHeight);
        GridScheduleLayout(master);
    } else {
        info->startX = border + GridAdjustOffsets(masterWindow->windowChanges.width - 2 * border,
                                                  GridColumnCount(info), info->columnPtr);
        info->startY = border + GridAdjustOffsets(masterWindow->windowChanges.height - 2 * border,
                                                  GridRowCount(info), info->rowPtr);
        for (GridRecord *slave = master->slavePtr; slave != nullptr; slave = slave->nextPtr) {
            if (!PlaceSlave(master, slave, &abort)) {
                break;
            }
        }
    }
    if (master->abortPtr == &abort) {
        master->abortPtr = nullptr;
    }
    Kel_Release(master);
}
