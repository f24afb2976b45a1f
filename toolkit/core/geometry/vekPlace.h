// vekPlace.h -- the placer's records and the calls between its files: the
// records, the geometry-manager record and the events (vekPlaceRecord.cpp),
// the layout (vekPlaceLayout.cpp) and the place command with its options
// (vekPlaceCmd.cpp).
//
// Invariants:
// - One PlaceSlave per placed window and one PlaceMaster per window that
//   has or had slaves, each in a process-wide table keyed by its window.
// - A slave with a master is in exactly that master's list (newest first);
//   a slave whose master was destroyed stays managed by the placer without
//   a master until it is configured again, forgotten or taken.
// - A master's window is the parent of its slaves' windows or lies below
//   that parent, never inside the slave.
#ifndef VEKPLACE_H
#define VEKPLACE_H

#include "vekGeomManagers.h"

// Border modes.
#define PLACE_BORDER_INSIDE 0
#define PLACE_BORDER_OUTSIDE 1
#define PLACE_BORDER_IGNORE 2

// Flags of a PlaceSlave: which sizes were given.
#define PLACE_CHILD_WIDTH 1
#define PLACE_CHILD_REL_WIDTH 2
#define PLACE_CHILD_HEIGHT 4
#define PLACE_CHILD_REL_HEIGHT 8

// Flags of a PlaceMaster.
#define PLACE_PARENT_RECONFIG_PENDING 1

struct PlaceMaster;

struct PlaceSlave {
    VekWindow *window;
    PlaceMaster *master; // NULL when it has none
    PlaceSlave *next;    // next slave of the same master
    PlaceSlave *prev;    // the slave before it, NULL for the first
    int x, y;            // -x, -y
    float relX, relY;    // -relx, -rely
    int width, height;   // -width, -height
    float relWidth, relHeight;
    int anchor;
    int borderMode;
    int flags;
};

struct PlaceMaster {
    VekWindow *window; // NULL once destroyed
    PlaceSlave *slavePtr;
    int flags;
    int *abortPtr; // the running layout's abort flag, or NULL
};

extern Vek_GeometryManager placeGeomManager;

// The window's slave record, or NULL when it is not placed.
PlaceSlave *PlaceFindSlave(VekWindow *window);
// The window's slave record, made (and the window claimed) on first use.
PlaceSlave *PlaceGetSlave(VekWindow *window);
// The window's master record, or NULL when it never had slaves.
PlaceMaster *PlaceFindMaster(VekWindow *window);
// The window's master record, made on first use.
PlaceMaster *PlaceGetMaster(VekWindow *window);
// Takes slave out of its master's list (stopping a running layout of it).
void UnlinkSlave(PlaceSlave *slave);
// Links slave at the head of master's list.
void PlaceLinkSlave(PlaceSlave *slave, PlaceMaster *master);
// Forgets a placed window: no master, no record, no manager, unmapped.
void PlaceForgetSlave(PlaceSlave *slave);
// Schedules one layout of master at idle time.
void PlaceScheduleLayout(PlaceMaster *master);
// The idle layout of a master (client data: its record).
void PlaceLayoutMaster(ClientData clientData);
// Applies option pairs to a placed window, then attaches and schedules it.
int PlaceApplyOptions(Kel_Interp *interp, PlaceSlave *slave, int argc, char **argv);

#endif
