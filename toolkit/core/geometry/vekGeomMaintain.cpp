// Keeping a slave window placed relative to a master that is not its
// parent: the slave follows the master and the master's ancestors (up to
// the slave's parent) as they move, map and unmap.
//
// Invariants: one MasterRecord per master with slaves, in a process-wide
// table keyed by the master window; its event handler sits on every window
// from the master up to (not including) ancestor, and each of its slaves
// carries SlaveEventProc.  A record and its table entry go with its last
// slave.
#include "vekInt.h"

#include <vector>

namespace {

struct MaintainSlave {
    VekWindow *slave;
    VekWindow *master;
    int x, y, width, height; // relative to the master
    MaintainSlave *next;
};

struct MasterRecord {
    VekWindow *ancestor; // lowest ancestor of the master not carrying
                         // MasterEventProc (the master itself at first)
    int checkScheduled;
    MaintainSlave *slaves;
};

Kel_HashTable masterTable;
bool masterTableReady = false;

void MasterEventProc(ClientData clientData, XEvent *eventPtr);
void SlaveEventProc(ClientData clientData, XEvent *eventPtr);
void CheckSlaves(ClientData clientData);

Kel_HashEntry *FindMaster(VekWindow *master)
{
    if (!masterTableReady) {
        return nullptr;
    }
    return Kel_FindHashEntry(&masterTable, reinterpret_cast<const char *>(master));
}

// The record of slave kept relative to master, or NULL when it is not (any
// more).
MaintainSlave *FindSlave(VekWindow *slave, VekWindow *master)
{
    Kel_HashEntry *entry = FindMaster(master);
    if (entry == nullptr) {
        return nullptr;
    }
    auto *record = static_cast<MasterRecord *>(Kel_GetHashValue(entry));
    MaintainSlave *info = record->slaves;
    while (info != nullptr && info->slave != slave) {
        info = info->next;
    }
    return info;
}

// Where the slave belongs, in its parent's coordinates, and whether it is
// to be shown: every window from the master up to (not including) the
// slave's parent must be mapped.
bool SlavePosition(const MaintainSlave *info, int *xPtr, int *yPtr)
{
    int x = info->x;
    int y = info->y;
    bool shown = true;
    VekWindow *parent = info->slave->parent;
    for (VekWindow *w = info->master; w != parent && w != nullptr; w = w->parent) {
        x += w->windowChanges.x + w->windowChanges.border_width;
        y += w->windowChanges.y + w->windowChanges.border_width;
        if (!(w->flags & VEK_WIN_MAPPED)) {
            shown = false;
        }
    }
    *xPtr = x;
    *yPtr = y;
    return shown;
}

// Moves (and with a size, also resizes) the slave to (x, y) of its parent
// when it is elsewhere, then shows or hides it.  The move's ConfigureNotify
// runs bindings that may destroy either window or end the maintenance: the
// records are held, and only a slave still kept relative to master is
// shown or hidden.
void PlaceSlave(MaintainSlave *info, int x, int y, bool resize, bool shown)
{
    VekWindow *slave = info->slave;
    VekWindow *master = info->master;
    const XWindowChanges &now = slave->windowChanges;
    bool moves = x != now.x || y != now.y;
    bool sizes = resize && (info->width != now.width || info->height != now.height);
    Kel_Preserve(slave);
    Kel_Preserve(master);
    if (resize && (moves || sizes)) {
        Vek_MoveResizeWindow(slave, x, y, info->width, info->height);
    } else if (moves) {
        Vek_MoveWindow(slave, x, y);
    }
    if (FindSlave(slave, master) != nullptr) {
        if (shown) {
            Vek_MapWindow(slave);
        } else {
            Vek_UnmapWindow(slave);
        }
    }
    Kel_Release(master);
    Kel_Release(slave);
}

// Schedules one check of the record's slaves at idle time.
void ScheduleCheck(MasterRecord *record)
{
    if (!record->checkScheduled) {
        record->checkScheduled = 1;
        Kel_DoWhenIdle(CheckSlaves, record);
    }
}

// The master or one of its ancestors moved, was resized, mapped, unmapped or
// destroyed.
void MasterEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *record = static_cast<MasterRecord *>(clientData);
    switch (eventPtr->type) {
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
        ScheduleCheck(record);
        break;
    case DestroyNotify: {
        // Each call may free the record with its last slave, and the
        // unmapping runs bindings that may end other slaves' maintenance:
        // the record is looked up again each time.
        VekWindow *master = record->slaves->master;
        for (Kel_HashEntry *entry = FindMaster(master); entry != nullptr;
             entry = FindMaster(master)) {
            record = static_cast<MasterRecord *>(Kel_GetHashValue(entry));
            Vek_UnmaintainGeometry(record->slaves->slave, master);
        }
        break;
    }
    default:
        break;
    }
}

// A maintained slave was destroyed: its maintenance ends.
void SlaveEventProc(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type == DestroyNotify) {
        auto *info = static_cast<MaintainSlave *>(clientData);
        Vek_UnmaintainGeometry(info->slave, info->master);
    }
}

// Idle time: moves each slave to where its master now is and shows or hides
// it by its ancestors; sizes are left alone.  The bindings each move runs
// may end the maintenance of any slave, and the record with its last, so
// the slaves are listed first and each is looked up again before its turn.
void CheckSlaves(ClientData clientData)
{
    auto *record = static_cast<MasterRecord *>(clientData);
    record->checkScheduled = 0;
    VekWindow *master = record->slaves->master;
    std::vector<VekWindow *> slaves;
    for (MaintainSlave *info = record->slaves; info != nullptr; info = info->next) {
        slaves.push_back(info->slave);
        Kel_Preserve(info->slave);
    }
    Kel_Preserve(master);
    for (VekWindow *slave : slaves) {
        MaintainSlave *info = FindSlave(slave, master);
        if (info != nullptr) {
            int x, y;
            bool shown = SlavePosition(info, &x, &y);
            PlaceSlave(info, x, y, false, shown);
        }
        Kel_Release(slave);
    }
    Kel_Release(master);
}

}  // namespace

extern "C" {

// Keeps slave at (x, y) of master with the given size, following master
// and its ancestors up to slave's parent.
void Vek_MaintainGeometry(VekWindow *slave, VekWindow *master, int x, int y, int width,
                          int height)
{
    if (!masterTableReady) {
        Kel_InitHashTable(&masterTable, KEL_ONE_WORD_KEYS);
        masterTableReady = true;
    }
    int isNew;
    Kel_HashEntry *entry =
        Kel_CreateHashEntry(&masterTable, reinterpret_cast<const char *>(master), &isNew);
    MasterRecord *record;
    if (isNew) {
        record = static_cast<MasterRecord *>(Kel_Alloc(sizeof(MasterRecord)));
        record->ancestor = master;
        record->checkScheduled = 0;
        record->slaves = nullptr;
        Kel_SetHashValue(entry, record);
    } else {
        record = static_cast<MasterRecord *>(Kel_GetHashValue(entry));
    }

    MaintainSlave *info = record->slaves;
    while (info != nullptr && info->slave != slave) {
        info = info->next;
    }
    if (info == nullptr) {
        info = static_cast<MaintainSlave *>(Kel_Alloc(sizeof(MaintainSlave)));
        info->slave = slave;
        info->master = master;
        info->next = record->slaves;
        record->slaves = info;
        Vek_CreateEventHandler(slave, StructureNotifyMask, SlaveEventProc, info);
        // The master's handler goes on every window from the master up to
        // (not including) the slave's parent that does not carry it yet.
        for (VekWindow *w = master; w != nullptr && w != slave->parent; w = w->parent) {
            if (w == record->ancestor) {
                Vek_CreateEventHandler(w, StructureNotifyMask, MasterEventProc, record);
                record->ancestor = w->parent;
            }
        }
    }
    info->x = x;
    info->y = y;
    info->width = width;
    info->height = height;

    int slaveX, slaveY;
    bool shown = SlavePosition(info, &slaveX, &slaveY);
    PlaceSlave(info, slaveX, slaveY, true, shown);
}

// Ends the maintenance of slave relative to master; the slave is unmapped
// (unless it is being destroyed).
void Vek_UnmaintainGeometry(VekWindow *slave, VekWindow *master)
{
    if (!(slave->flags & VEK_WIN_DEAD)) {
        Vek_UnmapWindow(slave);
    }
    Kel_HashEntry *entry = FindMaster(master);
    if (entry == nullptr) {
        return;
    }
    auto *record = static_cast<MasterRecord *>(Kel_GetHashValue(entry));
    MaintainSlave **link = &record->slaves;
    while (*link != nullptr && (*link)->slave != slave) {
        link = &(*link)->next;
    }
    MaintainSlave *info = *link;
    if (info == nullptr) {
        return;
    }
    *link = info->next;
    Vek_DeleteEventHandler(slave, StructureNotifyMask, SlaveEventProc, info);
    Kel_Free(info);
    if (record->slaves != nullptr) {
        return;
    }
    for (VekWindow *w = master; w != nullptr && w != record->ancestor; w = w->parent) {
        Vek_DeleteEventHandler(w, StructureNotifyMask, MasterEventProc, record);
    }
    if (record->checkScheduled) {
        Kel_CancelIdleCall(CheckSlaves, record);
    }
    Kel_DeleteHashEntry(entry);
    Kel_Free(record);
}

}  // extern "C"
