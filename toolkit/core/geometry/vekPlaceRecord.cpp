// The placer's records: slaves and masters in two process-wide tables, the
// geometry-manager record by which the placer claims windows, and what the
// placer does when a slave or a master changes or goes away.
#include "vekPlace.h"

namespace {

// Both tables are keyed by the window pointer itself, so a window has at most one record in each
// and may be in both, placed in one window while others are placed in it.
Kel_HashTable slaveTable;
Kel_HashTable masterTable;
bool tablesReady = false;

void InitTables()
{
    if (!tablesReady) {
        Kel_InitHashTable(&slaveTable, KEL_ONE_WORD_KEYS);
        Kel_InitHashTable(&masterTable, KEL_ONE_WORD_KEYS);
        tablesReady = true;
    }
}

// Until the first record is made the tables are not initialised, so a lookup must answer NULL
// without touching them.
Kel_HashEntry *FindEntry(Kel_HashTable *table, VekWindow *window)
{
    if (!tablesReady) {
        return nullptr;
    }
    return Kel_FindHashEntry(table, reinterpret_cast<const char *>(window));
}

void PlaceSlaveStructureProc(ClientData clientData, XEvent *eventPtr);

// Removes the slave's record and handler and frees it; its window is no
// longer placed (nor managed by the placer: on the window's destruction a
// binding may give it to another manager, which must not hear of this).
void DeleteSlave(PlaceSlave *slave)
{
    // Unlinking comes first: it needs the slave's links, and it stops a layout that may be working
    // on this slave. That layout leaves its loop without reading the slave again, so the record
    // can be freed at once below.
    UnlinkSlave(slave);
    if (slave->window->geometryManager == &placeGeomManager &&
        slave->window->geometryData == slave) {
        Vek_ManageGeometry(slave->window, nullptr, nullptr);
    }
    Kel_DeleteHashEntry(FindEntry(&slaveTable, slave->window));
    Vek_DeleteEventHandler(slave->window, StructureNotifyMask, PlaceSlaveStructureProc, slave);
    Kel_Free(slave);
}

// A placed window was destroyed: its record goes.
void PlaceSlaveStructureProc(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type == DestroyNotify) {
        DeleteSlave(static_cast<PlaceSlave *>(clientData));
    }
}

// A slave whose size follows its request asked for a new size.
void PlaceSlaveRequestProc(ClientData clientData, VekWindow *)
{
    // One free side is enough: with only PLACE_CHILD_WIDTH set, the height still follows the
    // request. With both sides given, LayoutSlave ignores the request, so no layout is needed.
    auto *slave = static_cast<PlaceSlave *>(clientData);
    bool widthFollows = !(slave->flags & (PLACE_CHILD_WIDTH | PLACE_CHILD_REL_WIDTH));
    bool heightFollows = !(slave->flags & (PLACE_CHILD_HEIGHT | PLACE_CHILD_REL_HEIGHT));
    if ((widthFollows || heightFollows) && slave->master != nullptr) {
        PlaceScheduleLayout(slave->master);
    }
}

// Another manager took the window.
void PlaceSlaveLostProc(ClientData clientData, VekWindow *window)
{
    auto *slave = static_cast<PlaceSlave *>(clientData);
    // A slave whose master is not its parent was positioned through Vek_MaintainGeometry, which is
    // undone here. This must precede DeleteSlave, which clears slave->master.
    if (slave->master != nullptr && slave->master->window != window->parent) {
        Vek_UnmaintainGeometry(window, slave->master->window);
    }
    Vek_UnmapWindow(window);
    DeleteSlave(slave);
}

void FreeMaster(char *block)
{
    Kel_Free(block);
}

// A master changed: its slaves are laid out again, hidden with it, or left
// without a master when it goes.
void PlaceMasterStructureProc(ClientData clientData, XEvent *eventPtr)
{
    auto *master = static_cast<PlaceMaster *>(clientData);
    switch (eventPtr->type) {
    // Fractions depend on the master's size, and LayoutSlave maps a child slave only while its
    // master is mapped, so both events need a new layout.
    case ConfigureNotify:
    case MapNotify:
        if (master->slavePtr != nullptr) {
            PlaceScheduleLayout(master);
        }
        break;
    case UnmapNotify: {
        // The windows are copied out so that the walk does not depend on the list. The check
        // compares windows and never reads the master's record, which is not held here.
        std::vector<VekWindow *> slaves;
        for (PlaceSlave *slave = master->slavePtr; slave != nullptr; slave = slave->next) {
            slaves.push_back(slave->window);
        }
        VekWindow *masterWindow = master->window;
        Kel_Preserve(masterWindow);
        VekGeomUnmapSlaves(slaves, [masterWindow](VekWindow *slave) {
            return VekPlaceMasterOf(slave) == masterWindow;
        });
        Kel_Release(masterWindow);
        break;
    }
    case DestroyNotify: {
        // A layout running further up the stack must stop, since the loop below clears the links
        // it would follow.
        if (master->abortPtr != nullptr) {
            *master->abortPtr = 1;
        }
        PlaceSlave *next;
        // The slaves keep their records and table entries and lose only their master; next is
        // saved because the loop clears slave->next.
        for (PlaceSlave *slave = master->slavePtr; slave != nullptr; slave = next) {
            next = slave->next;
            slave->master = nullptr;
            slave->next = nullptr;
            slave->prev = nullptr;
        }
        master->slavePtr = nullptr;
        // The entry is looked up by master->window, so this has to happen before that field is
        // cleared.
        Kel_DeleteHashEntry(FindEntry(&masterTable, master->window));
        if (master->flags & PLACE_PARENT_RECONFIG_PENDING) {
            Kel_CancelIdleCall(PlaceLayoutMaster, master);
        }
        master->window = nullptr;
        // A running PlaceLayoutMaster still holds the record and reads it after its loop, so the
        // freeing waits for its Kel_Release.
        Kel_EventuallyFree(master, FreeMaster);
        break;
    }
    default:
        break;
    }
}

}  // namespace

// The address of this record also serves as the test that a window's geometryData is a PlaceSlave.
Vek_GeometryManager placeGeomManager = {"place", PlaceSlaveRequestProc, PlaceSlaveLostProc};

// Runs the two destroy handlers directly with a made-up event; only its type is set, as they read
// nothing else.
void VekPlaceDeadWindow(VekWindow *window)
{
    XEvent event = {};
    event.type = DestroyNotify;
    if (Kel_HashEntry *entry = FindEntry(&slaveTable, window)) {
        PlaceSlaveStructureProc(Kel_GetHashValue(entry), &event);
    }
    if (Kel_HashEntry *entry = FindEntry(&masterTable, window)) {
        PlaceMasterStructureProc(Kel_GetHashValue(entry), &event);
    }
}

PlaceSlave *PlaceFindSlave(VekWindow *window)
{
    Kel_HashEntry *entry = FindEntry(&slaveTable, window);
    return entry != nullptr ? static_cast<PlaceSlave *>(Kel_GetHashValue(entry)) : nullptr;
}

// Returns the existing record unchanged, or makes one without a master, which PlaceLinkSlave must
// then supply.
PlaceSlave *PlaceGetSlave(VekWindow *window)
{
    InitTables();
    int isNew;
    Kel_HashEntry *entry =
        Kel_CreateHashEntry(&slaveTable, reinterpret_cast<const char *>(window), &isNew);
    if (!isNew) {
        return static_cast<PlaceSlave *>(Kel_GetHashValue(entry));
    }
    auto *slave = static_cast<PlaceSlave *>(Kel_Alloc(sizeof(PlaceSlave)));
    *slave = PlaceSlave{};
    slave->window = window;
    slave->anchor = VEK_ANCHOR_NW;
    // Positions then count from inside the master's internal border: a master 200 wide with a
    // border of 5 offers 190 pels starting at 5.
    slave->borderMode = PLACE_BORDER_INSIDE;
    Kel_SetHashValue(entry, slave);
    Vek_CreateEventHandler(window, StructureNotifyMask, PlaceSlaveStructureProc, slave);
    Vek_ManageGeometry(window, &placeGeomManager, slave);
    return slave;
}

PlaceMaster *PlaceFindMaster(VekWindow *window)
{
    Kel_HashEntry *entry = FindEntry(&masterTable, window);
    return entry != nullptr ? static_cast<PlaceMaster *>(Kel_GetHashValue(entry)) : nullptr;
}

// The record stays when its last slave leaves; it goes when the window is destroyed.
PlaceMaster *PlaceGetMaster(VekWindow *window)
{
    InitTables();
    int isNew;
    Kel_HashEntry *entry =
        Kel_CreateHashEntry(&masterTable, reinterpret_cast<const char *>(window), &isNew);
    if (!isNew) {
        return static_cast<PlaceMaster *>(Kel_GetHashValue(entry));
    }
    auto *master = static_cast<PlaceMaster *>(Kel_Alloc(sizeof(PlaceMaster)));
    *master = PlaceMaster{};
    master->window = window;
    Kel_SetHashValue(entry, master);
    Vek_CreateEventHandler(window, StructureNotifyMask, PlaceMasterStructureProc, master);
    return master;
}

void UnlinkSlave(PlaceSlave *slave)
{
    PlaceMaster *master = slave->master;
    if (master == nullptr) {
        return;
    }
    if (master->slavePtr == slave) {
        master->slavePtr = slave->next;
    } else {
        // Only the head may have no prev, so a mismatch here means a broken list. Taking B out of
        // A, B, C leaves A->next as C and C->prev as A.
        PlaceSlave *prev = slave->prev;
        if (prev == nullptr || prev->next != slave) {
            panic("UnlinkSlave couldn't find slave to unlink");
        }
        prev->next = slave->next;
    }
    if (slave->next != nullptr) {
        slave->next->prev = slave->prev;
    }
    // A running layout may hold the slave: it stops, and the others are
    // laid out by a layout of their own.
    if (master->abortPtr != nullptr) {
        *master->abortPtr = 1;
        // The running layout cleared the pending flag before its loop, so this does queue a fresh
        // one.
        PlaceScheduleLayout(master);
    }
    slave->master = nullptr;
    slave->next = nullptr;
    slave->prev = nullptr;
}

// The slave must be unlinked already, since its old links are overwritten. It becomes the head, so
// the newest slave is laid out first.
void PlaceLinkSlave(PlaceSlave *slave, PlaceMaster *master)
{
    slave->master = master;
    slave->next = master->slavePtr;
    slave->prev = nullptr;
    if (slave->next != nullptr) {
        slave->next->prev = slave;
    }
    master->slavePtr = slave;
}

void PlaceForgetSlave(PlaceSlave *slave)
{
    // DeleteSlave frees the record, so the window is kept here for the calls after it.
    VekWindow *window = slave->window;
    if (slave->master != nullptr && slave->master->window != window->parent) {
        Vek_UnmaintainGeometry(window, slave->master->window);
    }
    DeleteSlave(slave);
    Vek_ManageGeometry(window, nullptr, nullptr);
    Vek_UnmapWindow(window);
}

void PlaceScheduleLayout(PlaceMaster *master)
{
    // The flag merges requests: three changes before the next idle time give one layout.
    // PlaceLayoutMaster clears it as it starts.
    if (!(master->flags & PLACE_PARENT_RECONFIG_PENDING)) {
        master->flags |= PLACE_PARENT_RECONFIG_PENDING;
        Kel_DoWhenIdle(PlaceLayoutMaster, master);
    }
}

extern "C" int VekPlaceHasSlaves(VekWindow *window)
{
    PlaceMaster *master = PlaceFindMaster(window);
    return master != nullptr && master->slavePtr != nullptr;
}

extern "C" VekWindow *VekPlaceMasterOf(VekWindow *window)
{
    // The cast below is valid only for windows the placer manages. NULL also results for a placed
    // window whose master is gone.
    if (window->geometryManager != &placeGeomManager) {
        return nullptr;
    }
    PlaceMaster *master = static_cast<PlaceSlave *>(window->geometryData)->master;
    return master != nullptr ? master->window : nullptr;
}
