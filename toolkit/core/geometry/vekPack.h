// vekPack.h -- the packer's records and the calls between its files: the
// records and their events (vekPackRecord.cpp), the layout
// (vekPackLayout.cpp), the pack command (vekPackCmd.cpp) and its older
// list-of-words forms (vekPackOld.cpp).
//
// Invariants:
// - One PackRecord per window that was packed or is a master, in a
//   process-wide table keyed by the window, with PackStructureProc on its
//   window; the record outlives its window while a layout holds it.
// - A packed slave is in exactly one master's list (master set), and its
//   geometry manager is the packer; a slave's master window is its parent
//   or lies below the parent, never inside the slave.
// - Paddings are the totals of both sides, in 64 bits: a layout adds them
//   to requested sizes without overflow.
#ifndef VEKPACK_H
#define VEKPACK_H

#include "vekGeomManagers.h"

extern "C" {

// Sides.
#define PACK_TOP 0
#define PACK_BOTTOM 1
#define PACK_LEFT 2
#define PACK_RIGHT 3

// Flags of a PackRecord.
#define PACK_LAYOUT_REQUESTED 1
#define PACK_FILLX 2
#define PACK_FILLY 4
#define PACK_EXPAND 8
#define PACK_OLD_CONFIG 0x10
#define PACK_DONT_PROPAGATE 0x20
#define PACK_REQUEST_SETTLED 0x40 // asked for its size since its layout was last requested

typedef struct PackRecord {
    VekWindow *window;           // NULL once destroyed
    struct PackRecord *master;   // NULL when not packed
    struct PackRecord *next;     // next slave of the same master
    struct PackRecord *slaves;   // its own slaves, in packing order
    int side;
    int anchor;
    int64_t padX, padY;          // external padding, both sides together
    int64_t iPadX, iPadY;        // internal padding, both sides together
    int doubleBw;                // twice the window's border width
    int *abortPtr;               // the running layout's abort flag, or NULL
    int flags;
} PackRecord;

extern Vek_GeometryManager vekPackerType;

// The window's record, made with its event handler on first use.
PackRecord *VekPackGetRecord(VekWindow *window);
// The window's record, or NULL when it has none.
PackRecord *VekPackFindRecord(VekWindow *window);
// Schedules one layout of master at idle time.
void VekPackRequestLayout(PackRecord *master);
// Stops a layout of master that is running further up the stack.
void VekPackAbortLayout(PackRecord *master);
// Takes slave out of its master's list; the master is laid out again.
void VekPackUnlink(PackRecord *slave);
// Unpacks a packed slave: maintenance ended, unlinked, unmapped.
void VekPackForget(PackRecord *slave);
// Checks that slave may go into master; else leaves a message and fails.
int VekPackCheckMaster(Kel_Interp *interp, PackRecord *slave, PackRecord *master);
// Links slave into master after prev (first when prev is NULL) and claims it.
void VekPackLink(PackRecord *slave, PackRecord *master, PackRecord *prev);
// The idle layout of a master (client data: its record).
void VekPackArrange(ClientData clientData);
// The pack command's older forms: after, append and before.
int VekPackAfter(Kel_Interp *interp, PackRecord *prev, PackRecord *master, int argc,
                 char **argv);
// A padding value: a screen distance of at least 0.
int VekPackGetPad(Kel_Interp *interp, VekWindow *window, const char *string, int *padPtr);
}

#endif
