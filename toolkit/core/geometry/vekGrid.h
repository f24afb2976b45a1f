// vekGrid.h -- the grid's records and the calls between its files: records,
// slot arrays and events (vekGridRecord.cpp), sticky sides
// (vekGridSticky.cpp), the grid command with its slave subcommands
// (vekGridCmd.cpp), the configuration syntax (vekGridConfigure.cpp), the
// master subcommands (vekGridMaster.cpp) and the layout (vekGridLayout.cpp).
//
// Invariants:
// - One GridRecord per window that was gridded, is a master or was named
//   by a grid subcommand, in a process-wide table keyed by the window, with
//   GridStructureProc on its window; a layout preserves its master's record.
// - A slave with a master is in exactly that master's list, newest first.
// - Columns and rows are numbered 0 to GRID_MAX_INDEX: a slave in a master
//   never reaches past them (column + column span <= GRID_MAX_INDEX + 1,
//   the same for rows), so slot arrays never grow beyond GRID_MAX_INDEX + 10
//   slots.
// - Slots at or beyond columnMax (rowMax) are all zero; a slot array has
//   room for at least max(columnEnd, columnMax) slots once GridSetSize ran.
// - Paddings are the totals of both sides; offsets are 64-bit, and the
//   layout's products of sizes and weights are worked out in 128 bits.
#ifndef VEKGRID_H
#define VEKGRID_H

#include "vekGeomManagers.h"

// The largest column or row index.
#define GRID_MAX_INDEX 9999

// Slots an array starts with.
#define GRID_INITIAL_SLOTS 25

// Flags of a GridRecord.
#define GRID_RELAYOUT_PENDING 1
#define GRID_DONT_PROPAGATE 2
#define GRID_REQUEST_SETTLED 4 // asked for its size since its layout was last scheduled

// Kinds of slots.
#define GRID_COLUMN 1
#define GRID_ROW 2

// Modes of GridCheckSlotData.
#define GRID_CLAIM 0
#define GRID_CHECK_ONLY 1
#define GRID_MAKE_ROOM 2

// Sticky sides.
#define GRID_STICK_NORTH 1
#define GRID_STICK_EAST 2
#define GRID_STICK_SOUTH 4
#define GRID_STICK_WEST 8

// A column or a row of a master.
struct GridSlotInfo {
    int minSize;    // -minsize, pels
    int weight;     // -weight, >= 0
    int pad;        // -pad, pels >= 0
    int64_t offset; // end of the slot from the grid's start (set by layouts)
    int64_t temp;   // scratch of the layout
};

// What a master keeps of its columns and rows.
struct GridMasterInfo {
    GridSlotInfo *columnPtr;
    GridSlotInfo *rowPtr;
    int columnEnd;   // columns occupied by slaves (as of the last GridSetSize)
    int columnMax;   // columns that carry configured values
    int columnSpace; // slots in columnPtr
    int rowEnd;
    int rowMax;
    int rowSpace;
    int64_t startX;  // where the last layout put the grid in the master
    int64_t startY;
};

struct GridRecord {
    VekWindow *window;               // NULL once destroyed
    GridRecord *master;              // NULL when it has none
    GridRecord *nextPtr;             // next slave of the same master
    GridRecord *prevPtr;             // the slave before it, NULL for the first
    GridRecord *slavePtr;            // its own slaves, newest first
    GridMasterInfo *masterDataPtr;   // as a master; NULL until needed
    int column, row;                 // -1 until set
    int numCols, numRows;            // spans, >= 1
    int64_t padX, padY;              // external padding, both sides together
    int64_t iPadX, iPadY;            // internal padding, both sides together
    int sticky;
    int doubleBw;                    // twice the window's border width
    int *abortPtr;                   // the running layout's abort flag, or NULL
    int flags;
    GridRecord *binNextPtr;          // layout scratch: next slave ending in a slot
    int64_t size;                    // layout scratch: the slave's size
};

extern Vek_GeometryManager gridGeomManager;

// The window's record, made with its event handler on first use.
GridRecord *GridGetRecord(VekWindow *window);
// The window's record, or NULL when it has none.
GridRecord *GridFindRecord(VekWindow *window);
// Gives a record its master info when it has none.
void GridInitMasterInfo(GridRecord *record);
// Checks (and for claim or make-room, grows) a master's slot array for an
// index; 0 when accepted, 1 when refused.
int GridCheckSlotData(GridRecord *master, int index, int kind, int mode);
// Recomputes columnEnd and rowEnd and makes room for them.
void GridSetSize(GridRecord *master);
// The number of columns (rows) of a master with master info.
int GridColumnCount(const GridMasterInfo *info);
int GridRowCount(const GridMasterInfo *info);
// A slot's values: an all-zero slot at or beyond the kind's max.
GridSlotInfo GridSlot(const GridMasterInfo *info, int kind, int index);
// Takes a slave out of its master, which is laid out again.
void Unlink(GridRecord *slave);
// Links a slave without a master at the head of master's list.
void GridLinkSlave(GridRecord *slave, GridRecord *master);
// Schedules one layout of master at idle time.
void GridScheduleLayout(GridRecord *master);
// Stops a layout of master that is running further up the stack.
void GridAbortLayout(GridRecord *master);

// Sticky sides to text ("{}" for none) and back (-1 for a bad string).
void GridStickyToString(int sticky, char *buffer);
int GridStringToSticky(const char *string);

// The configuration syntax: windows and shortcuts, then option pairs.
int GridConfigureSlaves(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv);

// The master subcommands; the master is looked up and its word count
// checked already.
int GridBboxCommand(Kel_Interp *interp, GridRecord *master, int argc, char **argv);
int GridLocationCommand(Kel_Interp *interp, GridRecord *master, int argc, char **argv);
int GridPropagateCommand(Kel_Interp *interp, GridRecord *master, int argc, char **argv);
int GridSizeCommand(Kel_Interp *interp, GridRecord *master);
int GridSlavesCommand(Kel_Interp *interp, GridRecord *master, int argc, char **argv);
int GridSlotCommand(Kel_Interp *interp, GridRecord *master, int kind, int argc, char **argv);

// The layout.
void GridLayoutMaster(ClientData clientData);
int64_t GridResolveSlots(GridRecord *master, int kind);
int64_t GridAdjustOffsets(int64_t size, int count, GridSlotInfo *slots);
void GridAdjustForSticky(const GridRecord *slave, int64_t *xPtr, int64_t *yPtr,
                         int64_t *widthPtr, int64_t *heightPtr);

#endif
