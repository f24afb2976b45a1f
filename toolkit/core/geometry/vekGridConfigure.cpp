// The grid's configuration syntax: window names with the shortcuts "-"
// (the window before spans one more column), "x" (an empty column) and "^"
// (the slave above spans one more row), then option pairs applied to every
// window.  All windows of one command go into one master; new windows
// without a -row share one new row below the rows in use.
//
// Columns and rows are numbered 0 to GRID_MAX_INDEX: options and shortcuts
// that would put a slave beyond them are refused before anything is stored,
// so no slot array grows past the limit.
#include "vekGrid.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

bool IsShortcut(const char *word, char c)
{
    return word[0] == c && word[1] == '\0';
}

// Refuses a slave whose cells would go past the last column or row.
int RangeError(Kel_Interp *interp, const char *name, const char *kind, int64_t first,
               int64_t last)
{
    char cells[80];
    if (first == last) {
        snprintf(cells, sizeof(cells), "%s %" PRId64, kind, first);
    } else {
        snprintf(cells, sizeof(cells), "%ss %" PRId64 " to %" PRId64, kind, first, last);
    }
    char limit[64];
    snprintf(limit, sizeof(limit), ": columns and rows are numbered 0 to %d", GRID_MAX_INDEX);
    Kel_ResetResult(interp);
    KelAppendMessage(interp, "can't put \"", name, "\" in ", cells, limit, nullptr);
    return KEL_ERROR;
}

// True when a slave from first spanning span cells stays within the grid.
bool InRange(int64_t first, int64_t span)
{
    return first + span <= GRID_MAX_INDEX + 1;
}

int BadOptionValue(Kel_Interp *interp, const char *what, const char *value, const char *must)
{
    Kel_ResetResult(interp);
    KelAppendMessage(interp, "bad ", what, " value \"", value, "\": must be ", must, nullptr);
    return KEL_ERROR;
}

// A cell index (-column, -row): a non-negative integer; the slave's span
// must still fit after it.
int SetIndex(Kel_Interp *interp, GridRecord *slave, const char *value, bool columns)
{
    int index;
    if (Kel_GetInt(interp, value, &index) != KEL_OK || index < 0) {
        return BadOptionValue(interp, columns ? "column" : "grid", value,
                              "a non-negative integer");
    }
    int span = columns ? slave->numCols : slave->numRows;
    if (!InRange(index, span)) {
        return RangeError(interp, slave->window->pathName, columns ? "column" : "row", index,
                          int64_t{index} + span - 1);
    }
    (columns ? slave->column : slave->row) = index;
    return KEL_OK;
}

// A span (-columnspan, -rowspan): a positive integer that fits after the
// slave's cell (after column 0 while it has none).
int SetSpan(Kel_Interp *interp, GridRecord *slave, const char *value, bool columns)
{
    int span;
    if (Kel_GetInt(interp, value, &span) != KEL_OK || span < 1) {
        return BadOptionValue(interp, columns ? "columnspan" : "rowspan", value,
                              "a positive integer");
    }
    int first = std::max(columns ? slave->column : slave->row, 0);
    if (!InRange(first, span)) {
        return RangeError(interp, slave->window->pathName, columns ? "column" : "row", first,
                          int64_t{first} + span - 1);
    }
    (columns ? slave->numCols : slave->numRows) = span;
    return KEL_OK;
}

// Applies one option pair to a slave; -in sets the command's master.
int ApplyOption(Kel_Interp *interp, VekWindow *mainWindow, GridRecord *slave,
                const char *option, const char *value, GridRecord **masterPtr)
{
    VekWindow *window = slave->window;
    if (strcmp(option, "-column") == 0) {
        return SetIndex(interp, slave, value, true);
    }
    if (strcmp(option, "-columnspan") == 0) {
        return SetSpan(interp, slave, value, true);
    }
    if (strcmp(option, "-in") == 0) {
        VekWindow *other = Vek_NameToWindow(interp, value, mainWindow);
        if (other == nullptr) {
            return KEL_ERROR;
        }
        if (other == window) {
            Kel_ResetResult(interp);
            Kel_SetResult(interp, "Window can't be managed in itself", KEL_STATIC);
            return KEL_ERROR;
        }
        *masterPtr = GridGetRecord(other);
        GridInitMasterInfo(*masterPtr);
        return KEL_OK;
    }
    static const struct {
        const char *option;
        int64_t GridRecord::*field;
    } pads[] = {{"-ipadx", &GridRecord::iPadX},
                {"-ipady", &GridRecord::iPadY},
                {"-padx", &GridRecord::padX},
                {"-pady", &GridRecord::padY}};
    for (const auto &pad : pads) {
        if (strcmp(option, pad.option) == 0) {
            int distance;
            if (Vek_GetPixels(interp, window, value, &distance) != KEL_OK || distance < 0) {
                return BadOptionValue(interp, pad.option + 1, value, "positive screen distance");
            }
            slave->*pad.field = 2 * int64_t{distance};
            return KEL_OK;
        }
    }
    if (strcmp(option, "-row") == 0) {
        return SetIndex(interp, slave, value, false);
    }
    if (strcmp(option, "-rowspan") == 0) {
        return SetSpan(interp, slave, value, false);
    }
    if (strcmp(option, "-sticky") == 0) {
        int sticky = GridStringToSticky(value);
        if (sticky < 0) {
            return BadOptionValue(interp, "stickyness", value,
                            "a string containing n, e, s, and/or w");
        }
        slave->sticky = sticky;
        return KEL_OK;
    }
    KelAppendMessage(interp, "unknown or ambiguous option \"", option,
                     "\": must be -column, -columnspan, -in, -ipadx, -ipady, -padx, -pady, "
                     "-row, -rowspan, or -sticky",
                     nullptr);
    return KEL_ERROR;
}

// Checks the words before the options; their number is returned through
// numWindowsPtr.
int ScanWords(Kel_Interp *interp, int argc, char **argv, int *numWindowsPtr)
{
    bool sawWindow = false;
    int i;
    for (i = 0; i < argc; i++) {
        const char *word = argv[i];
        size_t length = strlen(word);
        if (word[0] == '.') {
            sawWindow = true;
            continue;
        }
        if (length > 1 && word[0] == '-') {
            break;
        }
        if (length > 1) {
            KelAppendMessage(interp, "unexpected parameter, \"", word,
                             "\", in configure list. Should be window name or option", nullptr);
            return KEL_ERROR;
        }
        if (IsShortcut(word, '-')) {
            if (!sawWindow || IsShortcut(argv[i - 1], 'x') || IsShortcut(argv[i - 1], '^')) {
                Kel_SetResult(interp, "Must specify window before shortcut '-'.", KEL_STATIC);
                return KEL_ERROR;
            }
            continue;
        }
        if (IsShortcut(word, 'x') || IsShortcut(word, '^')) {
            continue;
        }
        KelAppendMessage(interp, "invalid window shortcut, \"", word,
                         "\" should be '-', 'x', or '^'", nullptr);
        return KEL_ERROR;
    }
    if ((argc - i) % 2 != 0) {
        Kel_SetResult(interp, "extra option or option with no value", KEL_STATIC);
        return KEL_ERROR;
    }
    *numWindowsPtr = i;
    return KEL_OK;
}

// Grids one window (its word at argv[j], followed by width - 1 "-" words)
// into the command's master, found here when the command has none yet.
int GridOne(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv, int numWindows,
            int j, int width, int64_t *counterPtr, GridRecord **masterPtr)
{
    const char *word = argv[j];
    VekWindow *window = Vek_NameToWindow(interp, word, mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    if (window->flags & VEK_WIN_TOP_LEVEL) {
        KelAppendMessage(interp, "can't manage \"", word, "\": it's a top-level window", nullptr);
        return KEL_ERROR;
    }
    GridRecord *slave = GridGetRecord(window);
    for (int i = numWindows; i < argc; i += 2) {
        if (ApplyOption(interp, mainWindow, slave, argv[i], argv[i + 1], masterPtr) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (*masterPtr == nullptr) {
        if (slave->master != nullptr) {
            *masterPtr = slave->master;
        } else {
            *masterPtr = GridGetRecord(window->parent);
            GridInitMasterInfo(*masterPtr);
        }
    }
    GridRecord *master = *masterPtr;

    // The cells the slave will have, checked before it moves.
    int64_t column = slave->column >= 0 ? slave->column : *counterPtr;
    int64_t numCols = int64_t{slave->numCols} + width - 1;
    int64_t row = slave->row >= 0 ? slave->row : master->masterDataPtr->rowEnd;
    if (!InRange(column, numCols)) {
        return RangeError(interp, word, "column", column, column + numCols - 1);
    }
    if (!InRange(row, slave->numRows)) {
        return RangeError(interp, word, "row", row, row + slave->numRows - 1);
    }

    if (slave->master != master) {
        Unlink(slave);
        GridLinkSlave(slave, master);
    }
    for (VekWindow *w = master->window; w != window->parent; w = w->parent) {
        if (w == nullptr || (w->flags & VEK_WIN_TOP_LEVEL)) {
            KelAppendMessage(interp, "can't put ", word, " inside ", master->window->pathName,
                             nullptr);
            Unlink(slave);
            return KEL_ERROR;
        }
    }
    if (VekGeomInside(master->window, window)) {
        KelAppendMessage(interp, "can't put ", word, " inside ", master->window->pathName,
                         ", would cause management loop.", nullptr);
        Unlink(slave);
        return KEL_ERROR;
    }
    Vek_ManageGeometry(window, &gridGeomManager, slave);
    slave->column = static_cast<int>(column);
    slave->numCols = static_cast<int>(numCols);
    slave->row = static_cast<int>(row);
    *counterPtr += numCols;
    GridAbortLayout(master);
    GridScheduleLayout(master);
    return KEL_OK;
}

// Extends the slaves above each run of "^" by a row.  A run's column is
// where it stands in the line: after the window before it (its column and
// span) and the "x" and "^" words between; its row is that window's, or
// for runs before any window the row below the rows in use.
int ExtendRows(Kel_Interp *interp, VekWindow *mainWindow, int numWindows, char **argv,
               GridRecord *master)
{
    GridRecord *lastWindow = nullptr;
    int64_t position = 0;
    int64_t lineRow = -1;
    for (int j = 0; j < numWindows; j++) {
        const char *word = argv[j];
        if (word[0] == '.') {
            lastWindow = GridGetRecord(Vek_NameToWindow(interp, word, mainWindow));
            position = int64_t{lastWindow->column} + lastWindow->numCols;
            continue;
        }
        if (IsShortcut(word, 'x')) {
            position++;
        }
        if (!IsShortcut(word, '^')) {
            continue;
        }
        int width = 1;
        while (j + width < numWindows && IsShortcut(argv[j + width], '^')) {
            width++;
        }
        if (master == nullptr) {
            Kel_SetResult(interp, "can't use '^', cant find master", KEL_STATIC);
            return KEL_ERROR;
        }
        int64_t row = 0;
        if (lastWindow != nullptr) {
            row = lastWindow->row;
        } else {
            if (lineRow < 0) {
                lineRow = 0;
                if (master->masterDataPtr != nullptr) {
                    GridSetSize(master);
                    lineRow = master->masterDataPtr->rowEnd - 1;
                }
            }
            row = lineRow;
        }
        bool found = false;
        for (GridRecord *slave = master->slavePtr; slave != nullptr; slave = slave->nextPtr) {
            // The new last row is row, which is a row in use: the slave
            // stays within the grid.
            if (slave->numCols == width && slave->column == position &&
                int64_t{slave->row} + slave->numRows == row) {
                slave->numRows++;
                found = true;
            }
        }
        if (!found) {
            Kel_SetResult(interp, "can't find slave to extend with \"^\".", KEL_STATIC);
            return KEL_ERROR;
        }
        position += width;
        j += width - 1;
    }
    return KEL_OK;
}

}  // namespace

int GridConfigureSlaves(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    int numWindows;
    if (ScanWords(interp, argc, argv, &numWindows) != KEL_OK) {
        return KEL_ERROR;
    }
    GridRecord *master = nullptr;
    int64_t counter = 0;
    for (int j = 0; j < numWindows; j++) {
        const char *word = argv[j];
        if (IsShortcut(word, 'x') || IsShortcut(word, '^')) {
            counter++;
            continue;
        }
        if (IsShortcut(word, '-')) {
            continue;
        }
        int width = 1;
        while (j + width < numWindows && IsShortcut(argv[j + width], '-')) {
            width++;
        }
        if (GridOne(interp, mainWindow, argc, argv, numWindows, j, width, &counter, &master) !=
            KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (ExtendRows(interp, mainWindow, numWindows, argv, master) != KEL_OK) {
        return KEL_ERROR;
    }
    if (master == nullptr) {
        Kel_SetResult(interp, "can't determine master window", KEL_STATIC);
        return KEL_ERROR;
    }
    GridSetSize(master);
    return KEL_OK;
}
