// The grid subcommands that look at or change a master: bbox, location,
// propagate, size, slaves, and columnconfigure and rowconfigure with the
// minimum size, weight and pad of a column or row.  Positions are those of
// the master's last layout.
#include "vekAbbrev.h"
#include "vekGrid.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// The offset of slot index of a kind, as the last layout left it.
int64_t Offset(const GridMasterInfo *info, int kind, int index)
{
    // An offset marks where a slot ends, counted from the grid's start before startX or startY is
    // added. Slot 0 therefore starts at 0 and slot i at the offset of slot i - 1.
    return (kind == GRID_COLUMN ? info->columnPtr : info->rowPtr)[index].offset;
}

// Where a range of slots starts and how far it reaches, for bbox.
void Span(const GridMasterInfo *info, int kind, int first, int last, int64_t *startPtr,
          int64_t *sizePtr)
{
    // The count must be at least 1, since indexes are cut to count - 1. With offsets 50, 80 and
    // 120, slots 1 to 2 start at 50 and reach 70. A range wholly past the end, such as 5 to 6,
    // starts at 120 with size 0, and one wholly before slot 0 gives 0 and 0.
    int count = kind == GRID_COLUMN ? GridColumnCount(info) : GridRowCount(info);
    *startPtr = first <= 0 ? 0 : Offset(info, kind, std::min(first, count) - 1);
    *sizePtr = last < 0 ? 0 : Offset(info, kind, std::min(last, count - 1)) - *startPtr;
}

// The first slot whose end lies at or beyond position (from the grid's
// start), the count when none does, or -1 before the grid.
int SlotAt(const GridMasterInfo *info, int kind, int64_t position)
{
    int64_t start = kind == GRID_COLUMN ? info->startX : info->startY;
    if (position < start) {
        return -1;
    }
    int count = kind == GRID_COLUMN ? GridColumnCount(info) : GridRowCount(info);
    int i = 0;
    // The comparison is strict, so a position exactly on a boundary belongs to the slot that ends
    // there. With a start of 10 and offsets 50, 80 and 120, position 60 gives slot 0, 61 gives
    // slot 1 and 131 gives 3, the count.
    while (i < count && Offset(info, kind, i) < position - start) {
        i++;
    }
    return i;
}

}  // namespace

int GridBboxCommand(Kel_Interp *interp, GridRecord *master, int argc, char **argv)
{
    int column1 = 0, row1 = 0, column2 = 0, row2 = 0;
    if (argc >= 5) {
        if (Kel_GetInt(interp, argv[3], &column1) != KEL_OK ||
            Kel_GetInt(interp, argv[4], &row1) != KEL_OK) {
            return KEL_ERROR;
        }
        // With a single cell given, both corners are that cell, unless the next two arguments
        // replace the second corner.
        column2 = column1;
        row2 = row1;
    }
    if (argc == 7) {
        if (Kel_GetInt(interp, argv[5], &column2) != KEL_OK ||
            Kel_GetInt(interp, argv[6], &row2) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    GridMasterInfo *info = master->masterDataPtr;
    if (info != nullptr) {
        GridSetSize(master);
    }
    // Span indexes the slot arrays from the count, so a grid without columns or without rows has
    // to be answered before it is called.
    if (info == nullptr || GridColumnCount(info) == 0 || GridRowCount(info) == 0) {
        Kel_SetResult(interp, "0 0 0 0", KEL_STATIC);
        return KEL_OK;
    }
    // With no cell given the box covers the whole grid. The counts lie one past the last slot, and
    // Span cuts them back to it.
    if (argc == 3) {
        column2 = GridColumnCount(info);
        row2 = GridRowCount(info);
    }
    int64_t x, y, width, height;
    // The two corners may come in any order, while Span needs the lower index first.
    Span(info, GRID_COLUMN, std::min(column1, column2), std::max(column1, column2), &x, &width);
    Span(info, GRID_ROW, std::min(row1, row2), std::max(row1, row2), &y, &height);
    // Four 64-bit numbers of at most 20 characters, three spaces and the terminator take 84 bytes.
    char text[100];
    snprintf(text, sizeof(text), "%" PRId64 " %" PRId64 " %" PRId64 " %" PRId64,
             x + info->startX, y + info->startY, width, height);
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

int GridLocationCommand(Kel_Interp *interp, GridRecord *master, int, char **argv)
{
    int x, y;
    if (Vek_GetPixels(interp, master->window, argv[3], &x) != KEL_OK ||
        Vek_GetPixels(interp, master->window, argv[4], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    if (master->masterDataPtr == nullptr) {
        Kel_SetResult(interp, "-1 -1", KEL_STATIC);
        return KEL_OK;
    }
    // The grid as it is now: a pending layout runs first (twice when the
    // first only asked for the master's size).  The layout may destroy the
    // master through events; its record is held meanwhile.
    Kel_Preserve(master);
    while ((master->flags & GRID_RELAYOUT_PENDING) && master->window != nullptr) {
        // The layout is run directly here, so its queued idle call is taken back first; otherwise
        // it would run once more at idle time.
        Kel_CancelIdleCall(GridLayoutMaster, master);
        GridLayoutMaster(master);
    }
    char text[50] = "-1 -1";
    // If the layout lost the master its window, the answer stays "-1 -1" and the grid data is not
    // touched.
    if (master->window != nullptr) {
        GridSetSize(master);
        snprintf(text, sizeof(text), "%d %d", SlotAt(master->masterDataPtr, GRID_COLUMN, x),
                 SlotAt(master->masterDataPtr, GRID_ROW, y));
    }
    // The record is given up only after its last use; the result comes from the local text.
    Kel_Release(master);
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

int GridPropagateCommand(Kel_Interp *interp, GridRecord *master, int argc, char **argv)
{
    bool propagating = !(master->flags & GRID_DONT_PROPAGATE);
    if (argc == 3) {
        Kel_SetResult(interp, propagating ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    int propagate;
    if (Kel_GetBoolean(interp, argv[3], &propagate) != KEL_OK) {
        return KEL_ERROR;
    }
    // The flag stores the opposite of the option, and any nonzero value counts as true. The flag
    // is flipped only when the setting really changes, so repeating the current value causes no
    // new layout.
    if ((propagate != 0) != propagating) {
        master->flags ^= GRID_DONT_PROPAGATE;
        // A layout already running may have acted on the old setting, so it is stopped before a
        // new one is queued.
        GridAbortLayout(master);
        GridScheduleLayout(master);
    }
    return KEL_OK;
}

int GridSizeCommand(Kel_Interp *interp, GridRecord *master)
{
    char text[50] = "0 0";
    if (master->masterDataPtr != nullptr) {
        GridSetSize(master);
        snprintf(text, sizeof(text), "%d %d", GridColumnCount(master->masterDataPtr),
                 GridRowCount(master->masterDataPtr));
    }
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

int GridSlavesCommand(Kel_Interp *interp, GridRecord *master, int argc, char **argv)
{
    // -1 means no filter on that axis, which is why negative values are refused below.
    int column = -1, row = -1;
    // Options are read in pairs from argv[3], so each needs a value after it. When one is
    // repeated, the last value counts.
    for (int i = 3; i < argc; i += 2) {
        const char *option = argv[i];
        if (option[0] != '-' || strlen(option) < 2) {
            KelAppendMessage(interp, "invalid args: should be \"", argv[0],
                             " slaves window ?-option value...?\"", nullptr);
            return KEL_ERROR;
        }
        int value;
        if (Kel_GetInt(interp, argv[i + 1], &value) != KEL_OK) {
            return KEL_ERROR;
        }
        if (value < 0) {
            KelAppendMessage(interp, option, " is an invalid value: should NOT be < 0", nullptr);
            return KEL_ERROR;
        }
        if (VekAbbreviates(option, "-column")) {
            column = value;
        } else if (VekAbbreviates(option, "-row")) {
            row = value;
        } else {
            KelAppendMessage(interp, option, " is an invalid option: should be \"-row, -column\"",
                             nullptr);
            return KEL_ERROR;
        }
    }
    for (GridRecord *slave = master->slavePtr; slave != nullptr; slave = slave->nextPtr) {
        // A spanning slave matches every column it covers: one at column 1 with numCols 3 matches
        // 1, 2 and 3. The last column is worked out in 64 bits because the sum could overflow an
        // int. With both filters given, a slave must pass both.
        if (column >= 0 &&
            (column < slave->column || column > int64_t{slave->column} + slave->numCols - 1)) {
            continue;
        }
        if (row >= 0 && (row < slave->row || row > int64_t{slave->row} + slave->numRows - 1)) {
            continue;
        }
        if (KelAppendElement(interp, slave->window->pathName) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// The argument count chooses the action: 4 reports all three settings, 5 reports the one named,
// and more sets option and value pairs.
int GridSlotCommand(Kel_Interp *interp, GridRecord *master, int kind, int argc, char **argv)
{
    int index;
    if (Kel_GetInt(interp, argv[3], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    // The two queries only check the slot, so that asking about one does not claim it.
    int mode = argc <= 5 ? GRID_CHECK_ONLY : GRID_CLAIM;
    if (GridCheckSlotData(master, index, kind, mode) != 0) {
        // A full query of a slot that fails the check reports zeros instead of an error; the other
        // forms fail.
        if (argc == 4) {
            Kel_SetResult(interp, "-minsize 0 -pad 0 -weight 0", KEL_STATIC);
            return KEL_OK;
        }
        KelAppendMessage(interp, argv[0], " ", argv[1], ": \"", argv[3], "\" is out of range",
                         nullptr);
        return KEL_ERROR;
    }
    GridMasterInfo *info = master->masterDataPtr;
    // This is a copy that serves the queries; new values are written to the master's own array
    // through slots.
    GridSlotInfo slot = GridSlot(info, kind, index);
    char text[100];
    if (argc == 4) {
        snprintf(text, sizeof(text), "-minsize %d -pad %d -weight %d", slot.minSize, slot.pad,
                 slot.weight);
        Kel_SetResult(interp, text, KEL_VOLATILE);
        return KEL_OK;
    }
    GridSlotInfo *slots = kind == GRID_COLUMN ? info->columnPtr : info->rowPtr;
    for (int i = 4; i < argc; i += 2) {
        const char *option = argv[i];
        if (option[0] != '-' || strlen(option) < 2) {
            KelAppendMessage(interp, "invalid arg \"", option,
                             "\" :expecting -minsize, -pad, or -weight.", nullptr);
            return KEL_ERROR;
        }
        // A pointer to member lets the query, the parsing and the store below share one path for
        // the three settings.
        int GridSlotInfo::*field;
        if (VekAbbreviates(option, "-minsize")) {
            field = &GridSlotInfo::minSize;
        } else if (VekAbbreviates(option, "-weight")) {
            field = &GridSlotInfo::weight;
        } else if (VekAbbreviates(option, "-pad")) {
            field = &GridSlotInfo::pad;
        } else {
            KelAppendMessage(interp, "invalid arg \"", option,
                             "\": expecting -minsize, -pad, or -weight.", nullptr);
            return KEL_ERROR;
        }
        if (argc == 5) {
            snprintf(text, sizeof(text), "%d", slot.*field);
            Kel_SetResult(interp, text, KEL_VOLATILE);
            return KEL_OK;
        }
        int value;
        // A weight is a plain integer, while the minimum size and pad are screen distances
        // measured against the master's window.
        int code = field == &GridSlotInfo::weight
                       ? Kel_GetInt(interp, argv[i + 1], &value)
                       : Vek_GetPixels(interp, master->window, argv[i + 1], &value);
        if (code != KEL_OK) {
            return KEL_ERROR;
        }
        if (value < 0 && field != &GridSlotInfo::minSize) {
            KelAppendMessage(interp, "invalid arg \"", option, "\": should be non-negative",
                             nullptr);
            return KEL_ERROR;
        }
        slots[index].*field = value;
    }

    // Trailing slots with nothing configured no longer count.
    int *maxPtr = kind == GRID_COLUMN ? &info->columnMax : &info->rowMax;
    // The maximum is one past the last configured slot, and GridResolveSlots reads settings only
    // below it. With a maximum of 4, slots 2 and 3 all zero and slot 1 of weight 1, it drops to 2.
    // Zero slots before a configured one stay counted.
    while (*maxPtr > 0 && slots[*maxPtr - 1].minSize == 0 && slots[*maxPtr - 1].weight == 0 &&
           slots[*maxPtr - 1].pad == 0) {
        (*maxPtr)--;
    }
    // A layout in progress may have used the old settings, so it is stopped and a fresh one
    // queued.
    GridAbortLayout(master);
    GridScheduleLayout(master);
    return KEL_OK;
}
