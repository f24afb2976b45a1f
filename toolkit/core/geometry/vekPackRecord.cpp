// The packer's records: one per packed window or master, in a process-wide
// table; the geometry-manager record by which the packer claims windows;
// linking slaves into masters and taking them out; and what the packer
// does when a packed window or a master changes or goes away.
#include "vekPack.h"

namespace {

// Keyed by the window's address. One record serves a window in both roles, so it can be a slave in
// one master's list while its own slaves field heads another list.
Kel_HashTable packTable;
// False until VekPackGetRecord first runs. Lookups test it because the table can't be searched
// before Kel_InitHashTable has set it up.
bool packTableReady = false;

void PackRequestProc(ClientData clientData, VekWindow *window);
void PackLostSlaveProc(ClientData clientData, VekWindow *window);
void PackStructureProc(ClientData clientData, XEvent *eventPtr);

// A slave's requested size changed: its master is laid out again.
void PackRequestProc(ClientData clientData, VekWindow *)
{
    // The client data is the record that VekPackLink gave to Vek_ManageGeometry.
    auto *slave = static_cast<PackRecord *>(clientData);
    if (slave->master != nullptr) {
        VekPackRequestLayout(slave->master);
    }
}

// Another manager took the window: it leaves its master.
void PackLostSlaveProc(ClientData clientData, VekWindow *window)
{
    auto *slave = static_cast<PackRecord *>(clientData);
    // Done before VekPackUnlink, which clears slave->master: the old master's window is still
    // needed here. A slave whose master is its own parent has nothing to undo.
    if (slave->master != nullptr && slave->master->window != window->parent) {
        Vek_UnmaintainGeometry(window, slave->master->window);
    }
    VekPackUnlink(slave);
    Vek_UnmapWindow(window);
}

void FreeRecord(char *block)
{
    Kel_Free(block);
}

// The windows of a master's slaves, in packing order.
std::vector<VekWindow *> SlaveWindows(const PackRecord *master)
{
    // The result is a copy, so a caller can go on unmapping windows while the slave list itself
    // changes or is emptied.
    std::vector<VekWindow *> windows;
    for (const PackRecord *slave = master->slaves; slave != nullptr; slave = slave->next) {
        windows.push_back(slave->window);
    }
    return windows;
}

// A packed window or a master changed: lay out what depends on it.  A dead
// window leaves its master; its slaves are released and unmapped, and its
// record goes once no layout holds it.
void PackStructureProc(ClientData clientData, XEvent *eventPtr)
{
    auto *record = static_cast<PackRecord *>(clientData);
    switch (eventPtr->type) {
    case ConfigureNotify:
        if (record->slaves != nullptr) {
            VekPackRequestLayout(record);
        }
        // Configure events also report plain moves and resizes, so the master is laid out again
        // only when the border differs from the doubled width kept in the record. A border going
        // from 1 to 3 takes doubleBw from 2 to 6. While a layout of the master is already pending,
        // nothing is done here.
        if (record->master != nullptr &&
            record->doubleBw != 2 * record->window->windowChanges.border_width &&
            !(record->master->flags & PACK_LAYOUT_REQUESTED)) {
            record->doubleBw = 2 * record->window->windowChanges.border_width;
            VekPackRequestLayout(record->master);
        }
        break;
    case MapNotify:
        if (record->slaves != nullptr) {
            VekPackRequestLayout(record);
        }
        break;
    case UnmapNotify: {
        VekWindow *masterWindow = record->window;
        // Keeps the window's memory valid until Kel_Release, since the test below compares against
        // this pointer after each unmapping may have run other code.
        Kel_Preserve(masterWindow);
        // The copied list can go stale during the unmapping, so the test asks who a slave's master
        // is now instead of relying on the copy.
        VekGeomUnmapSlaves(SlaveWindows(record), [masterWindow](VekWindow *slave) {
            return VekPackMasterOf(slave) == masterWindow;
        });
        Kel_Release(masterWindow);
        break;
    }
    case DestroyNotify: {
        // Comes first, so that a layout now running for this master is told to stop before its
        // slave list is taken apart.
        VekPackAbortLayout(record);
        if (record->master != nullptr) {
            VekPackUnlink(record);
        }
        // A binding of the dying window may give it to another manager,
        // which must not be told about this record.
        if (record->window->geometryManager == &vekPackerType &&
            record->window->geometryData == record) {
            Vek_ManageGeometry(record->window, nullptr, nullptr);
        }
        // The slaves are released first and unmapped after, unless a
        // binding of an unmapping gives one another manager meanwhile.
        std::vector<VekWindow *> released = SlaveWindows(record);
        PackRecord *next;
        for (PackRecord *slave = record->slaves; slave != nullptr; slave = next) {
            // Read before slave->next is cleared below; otherwise the walk would end after the
            // first slave.
            next = slave->next;
            Vek_ManageGeometry(slave->window, nullptr, nullptr);
            slave->master = nullptr;
            slave->next = nullptr;
        }
        record->slaves = nullptr;
        // Must happen while record->window still holds the key. From here on VekPackFindRecord no
        // longer finds this record.
        Kel_DeleteHashEntry(
            Kel_FindHashEntry(&packTable, reinterpret_cast<const char *>(record->window)));
        // The idle call holds a bare pointer to the record and would otherwise run after the
        // record is freed.
        if (record->flags & PACK_LAYOUT_REQUESTED) {
            Kel_CancelIdleCall(VekPackArrange, record);
        }
        record->window = nullptr;
        Kel_EventuallyFree(record, FreeRecord);
        VekGeomUnmapSlaves(released,
                           [](VekWindow *slave) { return slave->geometryManager == nullptr; });
        break;
    }
    default:
        break;
    }
}

}  // namespace

// Runs the normal destroy handling without waiting for the event. When the record has already left
// the table the lookup fails and nothing is done, so the clean-up can't happen twice.
void VekPackDeadWindow(VekWindow *window)
{
    Kel_HashEntry *entry = packTableReady ? Kel_FindHashEntry(
                                                &packTable, reinterpret_cast<const char *>(window))
                                          : nullptr;
    if (entry != nullptr) {
        // Only the type is filled in, as the DestroyNotify case reads nothing else from the event.
        XEvent event = {};
        event.type = DestroyNotify;
        PackStructureProc(Kel_GetHashValue(entry), &event);
    }
}

extern "C" {

Vek_GeometryManager vekPackerType = {"pack", PackRequestProc, PackLostSlaveProc};

PackRecord *VekPackGetRecord(VekWindow *window)
{
    if (!packTableReady) {
        Kel_InitHashTable(&packTable, KEL_ONE_WORD_KEYS);
        packTableReady = true;
    }
    int isNew;
    Kel_HashEntry *entry =
        Kel_CreateHashEntry(&packTable, reinterpret_cast<const char *>(window), &isNew);
    // A known window keeps its settings, links and flags; a caller that wants defaults must set
    // them itself, as PackOldPair does.
    if (!isNew) {
        return static_cast<PackRecord *>(Kel_GetHashValue(entry));
    }
    // Kel_Alloc returns raw memory, so the whole record is initialised before the fields with
    // other defaults are set.
    auto *record = static_cast<PackRecord *>(Kel_Alloc(sizeof(PackRecord)));
    *record = PackRecord{};
    record->window = window;
    record->side = PACK_TOP;
    record->anchor = VEK_ANCHOR_CENTER;
    record->doubleBw = 2 * window->windowChanges.border_width;
    Kel_SetHashValue(entry, record);
    // Reached only for a new record, so a window gets this handler once however often its record
    // is asked for.
    Vek_CreateEventHandler(window, StructureNotifyMask, PackStructureProc, record);
    return record;
}

PackRecord *VekPackFindRecord(VekWindow *window)
{
    if (!packTableReady) {
        return nullptr;
    }
    Kel_HashEntry *entry = Kel_FindHashEntry(&packTable, reinterpret_cast<const char *>(window));
    return entry != nullptr ? static_cast<PackRecord *>(Kel_GetHashValue(entry)) : nullptr;
}

int VekPackHasSlaves(VekWindow *window)
{
    PackRecord *record = VekPackFindRecord(window);
    return record != nullptr && record->slaves != nullptr;
}

VekWindow *VekPackMasterOf(VekWindow *window)
{
    // Must precede the cast: geometryData is a PackRecord only while the packer manages the
    // window.
    if (window->geometryManager != &vekPackerType) {
        return nullptr;
    }
    PackRecord *master = static_cast<PackRecord *>(window->geometryData)->master;
    return master != nullptr ? master->window : nullptr;
}

// Queues at most one idle layout per master: unlinking three slaves in a row asks three times but
// adds one call. PACK_REQUEST_SETTLED is cleared even when a layout is already pending.
void VekPackRequestLayout(PackRecord *master)
{
    master->flags &= ~PACK_REQUEST_SETTLED;
    if (!(master->flags & PACK_LAYOUT_REQUESTED)) {
        master->flags |= PACK_LAYOUT_REQUESTED;
        Kel_DoWhenIdle(VekPackArrange, master);
    }
}

void VekPackAbortLayout(PackRecord *master)
{
    if (master->abortPtr != nullptr) {
        *master->abortPtr = 1;
    }
}

// Does nothing for a slave without a master. The window stays under its geometry manager and stays
// mapped; callers such as VekPackForget see to that.
void VekPackUnlink(PackRecord *slave)
{
    PackRecord *master = slave->master;
    if (master == nullptr) {
        return;
    }
    if (master->slaves == slave) {
        master->slaves = slave->next;
    } else {
        // Finds the slave before this one: with a, b, c and b leaving, prev stops at a and a's
        // next becomes c.
        PackRecord *prev = master->slaves;
        while (prev != nullptr && prev->next != slave) {
            prev = prev->next;
        }
        // A record with a master must be in that master's list, so not finding it means the links
        // are broken.
        if (prev == nullptr) {
            panic("Unlink couldn't find previous window");
        }
        prev->next = slave->next;
    }
    // The request covers the next layout, the abort the one perhaps running now, which would
    // otherwise walk on through a changed list.
    VekPackRequestLayout(master);
    VekPackAbortLayout(master);
    slave->master = nullptr;
    slave->next = nullptr;
}

// The slave must have a master, which is read here without a test. It is read before VekPackUnlink
// clears it.
void VekPackForget(PackRecord *slave)
{
    VekWindow *window = slave->window;
    Vek_ManageGeometry(window, nullptr, nullptr);
    if (slave->master->window != window->parent) {
        Vek_UnmaintainGeometry(window, slave->master->window);
    }
    VekPackUnlink(slave);
    Vek_UnmapWindow(window);
}

int VekPackCheckMaster(Kel_Interp *interp, PackRecord *slave, PackRecord *master)
{
    const char *slaveName = slave->window->pathName;
    const char *masterName = master->window->pathName;
    // Climbs from the master to the slave's parent. For slave .a.b, master .a.c.d passes by way of
    // .a.c and .a. The parent is compared before the top-level test, so a parent that is itself a
    // top-level is accepted.
    for (VekWindow *w = master->window; w != slave->window->parent; w = w->parent) {
        if (w == nullptr || (w->flags & VEK_WIN_TOP_LEVEL)) {
            KelAppendMessage(interp, "can't pack ", slaveName, " inside ", masterName, nullptr);
            return KEL_ERROR;
        }
    }
    // The slave lies directly below its own parent and so passes the climb above; it needs this
    // separate test.
    if (master == slave) {
        KelAppendMessage(interp, "can't pack ", slaveName, " inside itself", nullptr);
        return KEL_ERROR;
    }
    if (VekGeomInside(master->window, slave->window)) {
        KelAppendMessage(interp, "can't pack ", slaveName, " inside ", masterName, ": ",
                         masterName, " is inside ", slaveName, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// The slave must be in no list, because its master and next are overwritten, and prev must belong
// to this master. With a, c and prev a, the order becomes a, slave, c. No layout is requested
// here: that is left to the caller.
void VekPackLink(PackRecord *slave, PackRecord *master, PackRecord *prev)
{
    slave->master = master;
    if (prev == nullptr) {
        slave->next = master->slaves;
        master->slaves = slave;
    } else {
        slave->next = prev->next;
        prev->next = slave;
    }
    Vek_ManageGeometry(slave->window, &vekPackerType, slave);
}

int VekPackGetPad(Kel_Interp *interp, VekWindow *window, const char *string, int *padPtr)
{
    if (Vek_GetPixels(interp, window, string, padPtr) != KEL_OK || *padPtr < 0) {
        // Drops whatever Vek_GetPixels reported, so an unreadable distance and a negative one give
        // the same message. Zero is accepted.
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "bad pad value \"", string,
                         "\": must be positive screen distance", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

}  // extern "C"
