// The geometry subcommands of "wm": aspect, geometry, grid, maxsize,
// minsize, positionfrom, resizable and sizefrom.  Each change schedules the
// frame's update at idle time.
#include "vekWmCmd.h"

namespace {

// Reads count integers from words; false with the conversion's message.
bool ReadInts(Kel_Interp *interp, char **words, int count, int *values)
{
    // Stops at the first bad word, with the earlier values already written; callers therefore pass
    // a local array and copy it to the record after success.
    for (int i = 0; i < count; i++) {
        if (Kel_GetInt(interp, words[i], &values[i]) != KEL_OK) {
            return false;
        }
    }
    return true;
}

// "user" or "program" (or empty) by a pair of size-hint bits; changed by a
// prefix of either word, or emptied.
int FromCmd(Kel_Interp *interp, VekWmInfo *wmPtr, int argc, char **argv, long userBit,
            long programBit, const char *usage)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, usage);
    }
    if (argc == 3) {
        // The user bit is tested first, so "user" is reported if both bits are set.
        if (wmPtr->sizeHintsFlags & userBit) {
            Kel_SetResult(interp, "user", KEL_STATIC);
        } else if (wmPtr->sizeHintsFlags & programBit) {
            Kel_SetResult(interp, "program", KEL_STATIC);
        }
        return KEL_OK;
    }
    long bits;
    // The empty word needs its own case, since VekWmPrefix refuses it and it would end as a bad
    // argument.
    if (argv[3][0] == '\0') {
        bits = 0;
    } else if (VekWmPrefix(argv[3], "user")) {
        bits = userBit;
    } else if (VekWmPrefix(argv[3], "program")) {
        bits = programBit;
    } else {
        KelAppendMessage(interp, "bad argument \"", argv[3], "\": must be program or user",
                         nullptr);
        return KEL_ERROR;
    }
    // Both bits are cleared before the chosen one is set, so the two sources exclude each other
    // after a change: going from "user" to "program" leaves programBit alone. Other size hints
    // keep their bits.
    wmPtr->sizeHintsFlags = (wmPtr->sizeHintsFlags & ~(userBit | programBit)) | bits;
    VekOS2WmScheduleUpdate(wmPtr);
    return KEL_OK;
}

// The pair of integers of maxsize and minsize: queried through getter,
// stored into *widthPtr and *heightPtr.
int SizeCmd(Kel_Interp *interp, VekWmInfo *wmPtr, int argc, char **argv, const char *usage,
            void (*getter)(VekWmInfo *, int *, int *), int *widthPtr, int *heightPtr)
{
    if (argc != 3 && argc != 5) {
        return VekWmWrongArgs(interp, argv, usage);
    }
    if (argc == 3) {
        int width, height;
        // The answer comes from the getter, not from the fields that a change stores, so the two
        // need not be the same numbers.
        getter(wmPtr, &width, &height);
        VekWmResultf(interp, "%d %d", width, height);
        return KEL_OK;
    }
    int values[2];
    // Both numbers must convert before either field changes: "300 abc" fails and leaves the old
    // width too.
    if (!ReadInts(interp, argv + 3, 2, values)) {
        return KEL_ERROR;
    }
    *widthPtr = values[0];
    *heightPtr = values[1];
    VekOS2WmScheduleUpdate(wmPtr);
    return KEL_OK;
}

}  // namespace

int WmAspectCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    if (argc != 3 && argc != 7) {
        return VekWmWrongArgs(interp, argv,
                              " aspect window ?minNumer minDenom maxNumer maxDenom?\"");
    }
    if (argc == 3) {
        // The numbers count only while PAspect is set; without it the result stays empty.
        if (wmPtr->sizeHintsFlags & PAspect) {
            VekWmResultf(interp, "%d %d %d %d", wmPtr->minAspectX, wmPtr->minAspectY,
                         wmPtr->maxAspectX, wmPtr->maxAspectY);
        }
        return KEL_OK;
    }
    // An empty first number drops the limits, but the word count must still be seven; the other
    // three words are not read. The old numbers stay in the record, hidden by the cleared flag.
    if (argv[3][0] == '\0') {
        wmPtr->sizeHintsFlags &= ~PAspect;
    } else {
        int values[4];
        if (!ReadInts(interp, argv + 3, 4, values)) {
            return KEL_ERROR;
        }
        // All four are checked before any is stored, so "1 2 3 0" leaves the previous limits
        // whole.
        for (int value : values) {
            if (value <= 0) {
                Kel_SetResult(interp, "aspect number can't be <= 0", KEL_STATIC);
                return KEL_ERROR;
            }
        }
        wmPtr->minAspectX = values[0];
        wmPtr->minAspectY = values[1];
        wmPtr->maxAspectX = values[2];
        wmPtr->maxAspectY = values[3];
        wmPtr->sizeHintsFlags |= PAspect;
    }
    VekOS2WmScheduleUpdate(wmPtr);
    return KEL_OK;
}

int WmGeometryCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                  char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " geometry window ?newGeometry?\"");
    }
    if (argc == 3) {
        int width = window->windowChanges.width;
        int height = window->windowChanges.height;
        // On a gridded top-level the size is given in grid units: the requested grid size plus the
        // units by which the window differs from its requested pixels. With 400 pixels requested
        // and a width of 450, the difference of 50 is converted by widthInc and added to
        // reqGridWidth.
        if (VekOS2WmIsGridded(wmPtr)) {
            width = VekOS2WmGridUnits(width - window->requestedWidth, wmPtr->widthInc) +
                    wmPtr->reqGridWidth;
            height = VekOS2WmGridUnits(height - window->requestedHeight, wmPtr->heightInc) +
                     wmPtr->reqGridHeight;
        }
        // The sign shows which flag is set, not whether the number is negative: x = 10 with
        // VEK_WM_NEGATIVE_X prints "-10", and x = -5 without it prints "+-5".
        VekWmResultf(interp, "%dx%d%c%d%c%d", width, height,
                     (wmPtr->flags & VEK_WM_NEGATIVE_X) ? '-' : '+', wmPtr->x,
                     (wmPtr->flags & VEK_WM_NEGATIVE_Y) ? '-' : '+', wmPtr->y);
        return KEL_OK;
    }
    // An empty geometry resets just the size fields to -1; the position in x and y is kept.
    if (argv[3][0] == '\0') {
        wmPtr->width = -1;
        wmPtr->height = -1;
        VekOS2WmScheduleUpdate(wmPtr);
        return KEL_OK;
    }
    // The parser's return code, and any message it leaves, become those of the command.
    return VekOS2WmParseGeometry(interp, argv[3], window);
}

int WmGridCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    if (argc != 3 && argc != 7) {
        return VekWmWrongArgs(interp, argv,
                              " grid window ?baseWidth baseHeight widthInc heightInc?\"");
    }
    if (argc == 3) {
        if (wmPtr->sizeHintsFlags & PBaseSize) {
            VekWmResultf(interp, "%d %d %d %d", wmPtr->reqGridWidth, wmPtr->reqGridHeight,
                         wmPtr->widthInc, wmPtr->heightInc);
        }
        return KEL_OK;
    }
    // As with aspect, an empty first word is enough to drop the grid, though all seven words must
    // be present.
    if (argv[3][0] == '\0') {
        VekOS2WmDropGrid(wmPtr);
        return KEL_OK;
    }
    int values[4];
    if (!ReadInts(interp, argv + 3, 4, values)) {
        return KEL_ERROR;
    }
    // In the same order as values, so index i finds the message for its number and the first
    // negative one is reported: "10 -1 -1 5" complains of baseHeight.
    static const char *const messages[4] = {
        "baseWidth can't be < 0", "baseHeight can't be < 0", "widthInc can't be < 0",
        "heightInc can't be < 0"};
    for (int i = 0; i < 4; i++) {
        if (values[i] < 0) {
            Kel_SetResult(interp, messages[i], KEL_STATIC);
            return KEL_ERROR;
        }
    }
    // Reached only with four values of zero or more; a refused number leaves the current grid
    // untouched.
    Vek_SetGrid(window, values[0], values[1], values[2], values[3]);
    VekOS2WmScheduleUpdate(wmPtr);
    return KEL_OK;
}

int WmMaxsizeCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                 char **argv)
{
    // SizeCmd gets the addresses of the maximum's fields and the matching getter; the getter and
    // the fields must belong to the same limit, or a query would report the other one.
    return SizeCmd(interp, wmPtr, argc, argv, " maxsize window ?width height?\"",
                   VekOS2WmGetMaxSize, &wmPtr->maxWidth, &wmPtr->maxHeight);
}

int WmMinsizeCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                 char **argv)
{
    return SizeCmd(interp, wmPtr, argc, argv, " minsize window ?width height?\"",
                   VekOS2WmGetMinSize, &wmPtr->minWidth, &wmPtr->minHeight);
}

int WmPositionfromCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                      char **argv)
{
    // This pair of bits concerns the position alone; sizefrom uses the separate USSize and PSize,
    // so either can change without the other.
    return FromCmd(interp, wmPtr, argc, argv, USPosition, PPosition,
                   " positionfrom window ?user/program?\"");
}

int WmSizefromCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                  char **argv)
{
    return FromCmd(interp, wmPtr, argc, argv, USSize, PSize,
                   " sizefrom window ?user|program?\"");
}

int WmResizableCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                   char **argv)
{
    if (argc != 3 && argc != 5) {
        return VekWmWrongArgs(interp, argv, " resizable window ?width height?\"");
    }
    if (argc == 3) {
        // The flags record what is fixed, the reverse of what the command reports: a set flag
        // gives 0, a clear one 1.
        VekWmResultf(interp, "%d %d", (wmPtr->flags & VEK_WM_WIDTH_FIXED) ? 0 : 1,
                     (wmPtr->flags & VEK_WM_HEIGHT_FIXED) ? 0 : 1);
        return KEL_OK;
    }
    int width, height;
    // Both words are read into locals first, so a bad second boolean doesn't leave the width half
    // changed.
    if (Kel_GetBoolean(interp, argv[3], &width) != KEL_OK ||
        Kel_GetBoolean(interp, argv[4], &height) != KEL_OK) {
        return KEL_ERROR;
    }
    // Both bits are cleared so that a direction fixed earlier can be freed again. "1 0" then sets
    // VEK_WM_HEIGHT_FIXED alone.
    wmPtr->flags &= ~(VEK_WM_WIDTH_FIXED | VEK_WM_HEIGHT_FIXED);
    // VEK_WM_RESIZABLE_SET is set even for "1 1", which keeps an explicit choice distinct from a
    // record where neither direction was ever set.
    wmPtr->flags |= (width ? 0 : VEK_WM_WIDTH_FIXED) | (height ? 0 : VEK_WM_HEIGHT_FIXED) |
                    VEK_WM_RESIZABLE_SET;
    VekOS2WmScheduleUpdate(wmPtr);
    return KEL_OK;
}
