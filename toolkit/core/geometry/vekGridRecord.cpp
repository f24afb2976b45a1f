// The grid's records: one per gridded window or master in a process-wide
// table, the slot arrays of a master's columns and rows, the
// geometry-manager record by which the grid claims windows, and what the
// grid does when a gridded window or a master changes or goes away.
#include "vekGrid.h"

namespace {

// Keyed by the window's address itself (one-word keys); the value is its GridRecord. A record
// enters in GridGetRecord and leaves when its window dies.
Kel_HashTable gridTable;
// False until the first GridGetRecord sets the table up. Lookups test it first, since searching
// the table before then would read an uninitialised one.
bool gridTableReady = false;

void FreeSlots(GridSlotInfo *slots)
{
    Kel_Free(reinterpret_cast<char *>(slots));
}

GridSlotInfo *NewSlots(int count)
{
    // Kel_Alloc hands back raw memory, so the loop must give every slot its default value before
    // anyone reads it.
    auto *slots = reinterpret_cast<GridSlotInfo *>(Kel_Alloc(count * sizeof(GridSlotInfo)));
    for (int i = 0; i < count; i++) {
        slots[i] = GridSlotInfo{};
    }
    return slots;
}

// Frees the record with its master info (through Kel_EventuallyFree).
void GridDestroyRecord(char *block)
{
    auto *record = reinterpret_cast<GridRecord *>(block);
    // Windows that never needed column or row data have no master info, so there is nothing but
    // the record to free.
    if (record->masterDataPtr != nullptr) {
        FreeSlots(record->masterDataPtr->rowPtr);
        FreeSlots(record->masterDataPtr->columnPtr);
        Kel_Free(record->masterDataPtr);
    }
    Kel_Free(record);
}

// The windows of a master's slaves, in their order.
std::vector<VekWindow *> SlaveWindows(const GridRecord *master)
{
    std::vector<VekWindow *> windows;
    for (const GridRecord *slave = master->slavePtr; slave != nullptr; slave = slave->nextPtr) {
        windows.push_back(slave->window);
    }
    return windows;
}

// A slave asked for a new size: its master is laid out again.
void GridSlaveRequestProc(ClientData clientData, VekWindow *)
{
    auto *slave = static_cast<GridRecord *>(clientData);
    if (slave->master != nullptr) {
        GridScheduleLayout(slave->master);
    }
}

// Another manager took the window.
void GridSlaveLostProc(ClientData clientData, VekWindow *window)
{
    auto *slave = static_cast<GridRecord *>(clientData);
    // Maintenance applies where the master is not the window's parent. It has to end before
    // Unlink, which clears slave->master and with it the way to the old master's window.
    if (slave->master != nullptr && slave->master->window != window->parent) {
        Vek_UnmaintainGeometry(window, slave->master->window);
    }
    Unlink(slave);
    Vek_UnmapWindow(window);
}

// A gridded window or a master changed: lay out what depends on it.  A dead
// window leaves its master; its slaves stay managed without a master.
void GridStructureProc(ClientData clientData, XEvent *eventPtr)
{
    auto *record = static_cast<GridRecord *>(clientData);
    switch (eventPtr->type) {
    case ConfigureNotify:
        // The slots are shared out within the master's own size, so a new size needs a new layout.
        if (record->slavePtr != nullptr) {
            GridScheduleLayout(record);
        }
        if (record->doubleBw != 2 * record->window->windowChanges.border_width &&
            record->master != nullptr && !(record->master->flags & GRID_RELAYOUT_PENDING)) {
            record->doubleBw = 2 * record->window->windowChanges.border_width;
            GridScheduleLayout(record->master);
        }
        break;
    case MapNotify:
        // UnmapNotify took the slaves off the screen with their master; a fresh layout follows
        // when the master is mapped again.
        if (record->slavePtr != nullptr) {
            GridScheduleLayout(record);
        }
        break;
    case UnmapNotify: {
        VekWindow *masterWindow = record->window;
        // Unmapping can run bindings, and the test below compares window addresses. Holding the
        // window until the end keeps that address valid even if a binding destroys it. Slaves that
        // have moved to another master meanwhile fail the test.
        Kel_Preserve(masterWindow);
        VekGeomUnmapSlaves(SlaveWindows(record), [masterWindow](VekWindow *slave) {
            return VekGridMasterOf(slave) == masterWindow;
        });
        Kel_Release(masterWindow);
        break;
    }
    case DestroyNotify: {
        // A layout of this record may be running further up the stack; its abort flag tells it to
        // stop before its slave list is taken apart.
        GridAbortLayout(record);
        Unlink(record);
        // A binding of the dying window may give it to another manager,
        // which must not be told about this record.
        if (record->window->geometryManager == &gridGeomManager &&
            record->window->geometryData == record) {
            Vek_ManageGeometry(record->window, nullptr, nullptr);
        }
        // The slaves leave the master first and are unmapped after, unless
        // a binding of an unmapping gives one another master or manager.
        std::vector<VekWindow *> released = SlaveWindows(record);
        GridRecord *next;
        for (GridRecord *slave = record->slavePtr; slave != nullptr; slave = next) {
            // The next link is read before the slave's own links are cleared, or the walk would
            // end after one slave.
            next = slave->nextPtr;
            slave->master = nullptr;
            slave->nextPtr = nullptr;
            slave->prevPtr = nullptr;
        }
        record->slavePtr = nullptr;
        Kel_DeleteHashEntry(
            Kel_FindHashEntry(&gridTable, reinterpret_cast<const char *>(record->window)));
        // The idle call holds a bare pointer to the record and would otherwise run after the
        // record is freed.
        if (record->flags & GRID_RELAYOUT_PENDING) {
            Kel_CancelIdleCall(GridLayoutMaster, record);
        }
        // Kel_EventuallyFree puts off the freeing while a layout still holds the record, so the
        // null window is what marks it as dead until then.
        record->window = nullptr;
        Kel_EventuallyFree(record, GridDestroyRecord);
        VekGeomUnmapSlaves(released, [](VekWindow *slave) {
            return slave->geometryManager == &gridGeomManager && VekGridMasterOf(slave) == nullptr;
        });
        break;
    }
    default:
        break;
    }
}

}  // namespace

Vek_GeometryManager gridGeomManager = {"grid", GridSlaveRequestProc, GridSlaveLostProc};

GridRecord *GridFindRecord(VekWindow *window)
{
    // Without a table no window has a record yet. Unlike GridGetRecord, this never makes one, so
    // it suits mere questions about a window.
    if (!gridTableReady) {
        return nullptr;
    }
    Kel_HashEntry *entry = Kel_FindHashEntry(&gridTable, reinterpret_cast<const char *>(window));
    return entry != nullptr ? static_cast<GridRecord *>(Kel_GetHashValue(entry)) : nullptr;
}

// Runs the same clean-up as a real DestroyNotify. An event with nothing but its type filled in is
// enough, because that branch works from the record alone. Once the entry has left the table a
// further call does nothing.
void VekGridDeadWindow(VekWindow *window)
{
    Kel_HashEntry *entry = gridTableReady ? Kel_FindHashEntry(
                                                &gridTable, reinterpret_cast<const char *>(window))
                                          : nullptr;
    if (entry != nullptr) {
        XEvent event = {};
        event.type = DestroyNotify;
        GridStructureProc(Kel_GetHashValue(entry), &event);
    }
}

GridRecord *GridGetRecord(VekWindow *window)
{
    if (!gridTableReady) {
        Kel_InitHashTable(&gridTable, KEL_ONE_WORD_KEYS);
        gridTableReady = true;
    }
    int isNew;
    Kel_HashEntry *entry =
        Kel_CreateHashEntry(&gridTable, reinterpret_cast<const char *>(window), &isNew);
    // An existing record is returned untouched. The event handler is therefore created once per
    // record, and its client data is the record itself.
    if (!isNew) {
        return static_cast<GridRecord *>(Kel_GetHashValue(entry));
    }
    auto *record = static_cast<GridRecord *>(Kel_Alloc(sizeof(GridRecord)));
    *record = GridRecord{};
    record->window = window;
    // With column -1 and a span of 1, GridSetSize computes an end of 0, so a slave that has no
    // cell yet adds no columns or rows.
    record->column = record->row = -1;
    record->numCols = record->numRows = 1;
    record->doubleBw = 2 * window->windowChanges.border_width;
    Kel_SetHashValue(entry, record);
    Vek_CreateEventHandler(window, StructureNotifyMask, GridStructureProc, record);
    return record;
}

void GridInitMasterInfo(GridRecord *record)
{
    // Repeated calls keep the slots already configured. New info has room for GRID_INITIAL_SLOTS
    // each way, but columnMax and rowMax start at 0, as no slot is claimed.
    if (record->masterDataPtr != nullptr) {
        return;
    }
    auto *info = static_cast<GridMasterInfo *>(Kel_Alloc(sizeof(GridMasterInfo)));
    *info = GridMasterInfo{};
    info->columnPtr = NewSlots(GRID_INITIAL_SLOTS);
    info->rowPtr = NewSlots(GRID_INITIAL_SLOTS);
    info->columnSpace = info->rowSpace = GRID_INITIAL_SLOTS;
    record->masterDataPtr = info;
}

// Refuses indices beyond the grid's last column or row: a claim or a check
// names a slot (0 to GRID_MAX_INDEX), making room asks for a number of
// slots (up to GRID_MAX_INDEX + 1).
int GridCheckSlotData(GridRecord *master, int index, int kind, int mode)
{
    int limit = mode == GRID_MAKE_ROOM ? GRID_MAX_INDEX + 1 : GRID_MAX_INDEX;
    if (index < 0 || index > limit) {
        return 1;
    }
    GridMasterInfo *info = master->masterDataPtr;
    if (mode == GRID_CHECK_ONLY) {
        if (info == nullptr) {
            return 1;
        }
        return index > (kind == GRID_COLUMN ? info->columnMax : info->rowMax) ? 1 : 0;
    }
    // From here on the call may change the master: it makes the info if needed, and the three
    // pointers below let one piece of code grow either the columns or the rows.
    GridInitMasterInfo(master);
    info = master->masterDataPtr;
    GridSlotInfo **slotsPtr = kind == GRID_COLUMN ? &info->columnPtr : &info->rowPtr;
    int *spacePtr = kind == GRID_COLUMN ? &info->columnSpace : &info->rowSpace;
    int *maxPtr = kind == GRID_COLUMN ? &info->columnMax : &info->rowMax;
    int needed = mode == GRID_CLAIM ? index + 1 : index;
    // Growth leaves some spare room. With room for 10, claiming index 10 needs 11 slots and
    // allocates 20; the old 10 are copied and the others keep their defaults. The old array is
    // freed, so pointers into it must not be kept across this call.
    if (*spacePtr < needed) {
        int space = index + 10;
        GridSlotInfo *slots = NewSlots(space);
        for (int i = 0; i < *spacePtr; i++) {
            slots[i] = (*slotsPtr)[i];
        }
        FreeSlots(*slotsPtr);
        *slotsPtr = slots;
        *spacePtr = space;
    }
    // Claiming index 10 raises the maximum to 11. Making room leaves it alone, so slots that
    // slaves merely occupy do not count as configured.
    if (mode == GRID_CLAIM && index >= *maxPtr) {
        *maxPtr = index + 1;
    }
    return 0;
}

// Recomputes how far the slaves reach: one in column 2 spanning 3 columns ends at 5, using slots 2
// to 4. The master info must exist already. The arrays are then given room up to those ends, so a
// layout can index them.
void GridSetSize(GridRecord *master)
{
    int columnEnd = 0, rowEnd = 0;
    for (GridRecord *slave = master->slavePtr; slave != nullptr; slave = slave->nextPtr) {
        columnEnd = std::max(columnEnd, slave->column + slave->numCols);
        rowEnd = std::max(rowEnd, slave->row + slave->numRows);
    }
    GridMasterInfo *info = master->masterDataPtr;
    info->columnEnd = columnEnd;
    info->rowEnd = rowEnd;
    GridCheckSlotData(master, columnEnd, GRID_COLUMN, GRID_MAKE_ROOM);
    GridCheckSlotData(master, rowEnd, GRID_ROW, GRID_MAKE_ROOM);
}

int GridColumnCount(const GridMasterInfo *info)
{
    // Configured slots count even when empty, and occupied ones even when not configured: an end
    // of 3 and a maximum of 5 give 5 columns.
    return std::max(info->columnEnd, info->columnMax);
}

int GridRowCount(const GridMasterInfo *info)
{
    return std::max(info->rowEnd, info->rowMax);
}

GridSlotInfo GridSlot(const GridMasterInfo *info, int kind, int index)
{
    int max = kind == GRID_COLUMN ? info->columnMax : info->rowMax;
    // Slots past the configured ones read as defaults, so callers can run up to GridColumnCount or
    // GridRowCount, which may exceed the maximum. The result is a copy; writing to it does not
    // change the grid.
    if (index >= max) {
        return GridSlotInfo{};
    }
    return (kind == GRID_COLUMN ? info->columnPtr : info->rowPtr)[index];
}

void Unlink(GridRecord *slave)
{
    GridRecord *master = slave->master;
    if (master == nullptr) {
        return;
    }
    // The first slave has no predecessor, so the master's head pointer moves on instead. Taking B
    // out of A, B, C makes A point to C and C back to A. A predecessor that does not point to the
    // slave means a broken list, hence the panic.
    if (master->slavePtr == slave) {
        master->slavePtr = slave->nextPtr;
    } else {
        GridRecord *prev = slave->prevPtr;
        if (prev == nullptr || prev->nextPtr != slave) {
            panic("Unlink couldn't find previous window");
        }
        prev->nextPtr = slave->nextPtr;
    }
    if (slave->nextPtr != nullptr) {
        slave->nextPtr->prevPtr = slave->prevPtr;
    }
    // The old master needs a new layout to close the gap, and one already running must stop, since
    // it may be walking through the links cleared below.
    GridScheduleLayout(master);
    GridAbortLayout(master);
    slave->master = nullptr;
    slave->nextPtr = nullptr;
    slave->prevPtr = nullptr;
}

// Puts the slave at the head, so linking A and then B gives the list B, A. The slave must be out
// of any other list first, as its old links are overwritten; scheduling a layout is left to the
// caller.
void GridLinkSlave(GridRecord *slave, GridRecord *master)
{
    slave->master = master;
    slave->nextPtr = master->slavePtr;
    slave->prevPtr = nullptr;
    if (slave->nextPtr != nullptr) {
        slave->nextPtr->prevPtr = slave;
    }
    master->slavePtr = slave;
}

void GridScheduleLayout(GridRecord *master)
{
    // Cleared even when a layout is pending already, since a size request settled earlier may no
    // longer fit what has changed.
    master->flags &= ~GRID_REQUEST_SETTLED;
    // The flag keeps a burst of changes down to one idle call, and the destroy case relies on it
    // to know whether there is a call to cancel.
    if (!(master->flags & GRID_RELAYOUT_PENDING)) {
        master->flags |= GRID_RELAYOUT_PENDING;
        Kel_DoWhenIdle(GridLayoutMaster, master);
    }
}

void GridAbortLayout(GridRecord *master)
{
    if (master->abortPtr != nullptr) {
        *master->abortPtr = 1;
    }
}

extern "C" int VekGridHasSlaves(VekWindow *window)
{
    GridRecord *record = GridFindRecord(window);
    return record != nullptr && record->slavePtr != nullptr;
}

extern "C" VekWindow *VekGridMasterOf(VekWindow *window)
{
    // geometryData is a GridRecord only while the grid manages the window, so this test must come
    // before the cast.
    if (window->geometryManager != &gridGeomManager) {
        return nullptr;
    }
    GridRecord *master = static_cast<GridRecord *>(window->geometryData)->master;
    return master != nullptr ? master->window : nullptr;
}
