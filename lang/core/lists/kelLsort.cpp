// The lsort command: sorts the elements of a list as text, integers, reals
// or by a comparison command.
//
// One sort runs at a time in the whole process: the state of the running
// sort is process-wide, and a comparison command that calls lsort again
// (in any interpreter) fails.  For -integer and -real every element's
// number is read before the sort, in the list's order, and the sort then
// compares the numbers alone; for a list of two elements or more that is
// the order in which the comparisons would first need them, so a bad
// element gives the same error.
#include "kelListWalk.h"
#include "kelMergeSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

enum class SortMode { kAscii, kInteger, kReal, kCommand };

// The running sort.  interp is non-NULL exactly while a sort runs.
struct Sorter {
    Kel_Interp *interp = nullptr;
    SortMode mode = SortMode::kAscii;
    bool decreasing = false;
    int errorCode = KEL_OK; // completion code of the first failed comparison
    Kel_DString command;    // comparison command, without the two elements
};
Sorter sorter;

// Marks the process's sort as running for the lifetime of the guard.
struct RunningSort {
    explicit RunningSort(Kel_Interp *interp)
    {
        sorter.interp = interp;
        sorter.mode = SortMode::kAscii;
        sorter.decreasing = false;
        sorter.errorCode = KEL_OK;
        Kel_DStringInit(&sorter.command);
    }
    ~RunningSort()
    {
        Kel_DStringFree(&sorter.command);
        sorter.interp = nullptr;
    }
};

// One element being sorted, with its number once read.
struct SortItem {
    const char *text;
    union {
        int integer;
        double real;
    } key;
};

inline int Sign(int64_t difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// Reads the item's number for the current mode; on failure the message and
// an errorInfo line are left and the sort is marked failed.
bool Convert(SortItem &item)
{
    Kel_Interp *interp = sorter.interp;
    bool ok = sorter.mode == SortMode::kInteger
                  ? KelGetListInt(interp, item.text, &item.key.integer) == KEL_OK
                  : Kel_GetDouble(interp, item.text, &item.key.real) == KEL_OK;
    if (!ok) {
        Kel_AddErrorInfo(interp, sorter.mode == SortMode::kInteger
                                     ? "\n    (converting list element from string to integer)"
                                     : "\n    (converting list element from string to real)");
        sorter.errorCode = KEL_ERROR;
        return false;
    }
    return true;
}

// Runs the comparison command on two elements; its integer result's sign.
int CompareByCommand(const char *a, const char *b)
{
    Kel_Interp *interp = sorter.interp;
    int commandLength = sorter.command.length;
    if (KelDStringAppendElement(interp, &sorter.command, a) != KEL_OK ||
        KelDStringAppendElement(interp, &sorter.command, b) != KEL_OK) {
        Kel_DStringSetLength(&sorter.command, commandLength);
        sorter.errorCode = KEL_ERROR;
        return 0;
    }
    int code = Kel_Eval(interp, sorter.command.text);
    Kel_DStringSetLength(&sorter.command, commandLength);
    if (code != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (user-defined comparison command)");
        sorter.errorCode = code;
        return 0;
    }
    char *end;
    auto value = static_cast<int32_t>(KelStrtoul(interp->result, &end, 0));
    if (end == interp->result || *end != '\0') {
        Kel_ResetResult(interp);
        Kel_SetResult(interp, "comparison command returned non-numeric result", KEL_STATIC);
        sorter.errorCode = KEL_ERROR;
        return 0;
    }
    return Sign(value);
}

// Puts items in the order given by their old positions in order.
void Reorder(SortItem *items, size_t size, const uint32_t *order)
{
    auto *sorted = static_cast<SortItem *>(Kel_Alloc(sizeof(SortItem) * size));
    for (size_t i = 0; i < size; i++) {
        sorted[i] = items[order[i]];
    }
    std::copy(sorted, sorted + size, items);
    Kel_Free(sorted);
}

// Sorts items by their integers, equal ones keeping their order: each
// item's key and position packed into one 64-bit number, so that plain
// comparisons of those numbers give the stable order.
void SortIntegers(SortItem *items, size_t size, bool decreasing)
{
    auto *packed = static_cast<uint64_t *>(Kel_Alloc(sizeof(uint64_t) * size));
    for (size_t i = 0; i < size; i++) {
        uint32_t key = static_cast<uint32_t>(items[i].key.integer) ^ 0x80000000u;
        if (decreasing) {
            key = ~key;
        }
        packed[i] = (static_cast<uint64_t>(key) << 32) | i;
    }
    std::sort(packed, packed + size);
    auto *order = static_cast<uint32_t *>(Kel_Alloc(sizeof(uint32_t) * size));
    for (size_t i = 0; i < size; i++) {
        order[i] = static_cast<uint32_t>(packed[i]);
    }
    Kel_Free(packed);
    Reorder(items, size, order);
    Kel_Free(order);
}

// Sorts items by their reals, equal ones keeping their order, as
// SortIntegers does; false, with nothing done, when a real is not a number
// (which compares equal to every number, so only the merge order is right).
bool SortReals(SortItem *items, size_t size, bool decreasing)
{
    struct Keyed {
        double key;
        uint32_t position;
    };
    auto *keyed = static_cast<Keyed *>(Kel_Alloc(sizeof(Keyed) * size));
    for (size_t i = 0; i < size; i++) {
        if (std::isnan(items[i].key.real)) {
            Kel_Free(keyed);
            return false;
        }
        keyed[i] = Keyed{items[i].key.real, static_cast<uint32_t>(i)};
    }
    auto before = [decreasing](const Keyed &a, const Keyed &b) {
        if (a.key != b.key) {
            return decreasing ? a.key > b.key : a.key < b.key;
        }
        return a.position < b.position;
    };
    std::sort(keyed, keyed + size, before);
    auto *order = static_cast<uint32_t *>(Kel_Alloc(sizeof(uint32_t) * size));
    for (size_t i = 0; i < size; i++) {
        order[i] = keyed[i].position;
    }
    Kel_Free(keyed);
    Reorder(items, size, order);
    Kel_Free(order);
    return true;
}

// Sorts the items by the running sort's mode and direction; KEL_OK, or
// the code of the first conversion or comparison that failed.
int SortItems(SortItem *items, size_t size)
{
    SortItem *scratch = items + size;
    int direction = sorter.decreasing ? -1 : 1;
    switch (sorter.mode) {
    case SortMode::kAscii: {
        // Texts are totally ordered, so any stable sort gives the one order.
        auto before = [direction](const SortItem &a, const SortItem &b) {
            return direction * Sign(strcmp(a.text, b.text)) < 0;
        };
        std::stable_sort(items, items + size, before);
        return KEL_OK;
    }
    case SortMode::kInteger:
    case SortMode::kReal:
        if (size < 2) {
            return KEL_OK; // nothing is compared, so nothing is read
        }
        for (size_t i = 0; i < size; i++) {
            if (!Convert(items[i])) {
                return sorter.errorCode;
            }
        }
        if (sorter.mode == SortMode::kInteger) {
            SortIntegers(items, size, sorter.decreasing);
        } else if (!SortReals(items, size, sorter.decreasing)) {
            auto compare = [direction](SortItem &a, SortItem &b) {
                double x = a.key.real;
                double y = b.key.real;
                return direction * (x < y ? -1 : x > y ? 1 : 0);
            };
            kel::MergeSort(items, scratch, size, compare);
        }
        return KEL_OK;
    case SortMode::kCommand: {
        // Once a comparison has failed the rest answer 0 without running.
        auto compare = [direction](SortItem &a, SortItem &b) {
            return sorter.errorCode != KEL_OK ? 0 : direction * CompareByCommand(a.text, b.text);
        };
        kel::MergeSort(items, scratch, size, compare);
        return sorter.errorCode;
    }
    }
    return KEL_OK;
}

// 1 when word (at least two characters, judged by the second) is a prefix of name.
bool SwitchIs(const char *word, size_t length, const char *name)
{
    return strncmp(word, name, length) == 0;
}

}  // namespace

extern "C" {

// lsort ?-ascii? ?-integer? ?-real? ?-increasing? ?-decreasing? ?-command string? list
int Kel_LsortCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0],
                               "?-ascii? ?-integer? ?-real? ?-increasing? ?-decreasing?"
                               " ?-command string? list");
    }
    if (sorter.interp != nullptr) {
        Kel_SetResult(interp, "can't invoke \"lsort\" recursively", KEL_STATIC);
        return KEL_ERROR;
    }
    RunningSort running(interp);
    const char *commandText = nullptr;
    for (int i = 1; i < argc - 1; i++) {
        const char *word = argv[i];
        size_t length = strlen(word);
        char key = length >= 2 ? word[1] : '\0';
        if (key == 'a' && SwitchIs(word, length, "-ascii")) {
            sorter.mode = SortMode::kAscii;
        } else if (key == 'c' && SwitchIs(word, length, "-command")) {
            if (i == argc - 2) {
                Kel_SetResult(interp, "\"-command\" must be followed by comparison command",
                              KEL_STATIC);
                return KEL_ERROR;
            }
            sorter.mode = SortMode::kCommand;
            commandText = argv[++i];
        } else if (key == 'd' && SwitchIs(word, length, "-decreasing")) {
            sorter.decreasing = true;
        } else if (key == 'i' && length >= 4 && SwitchIs(word, length, "-increasing")) {
            sorter.decreasing = false;
        } else if (key == 'i' && length >= 4 && SwitchIs(word, length, "-integer")) {
            sorter.mode = SortMode::kInteger;
        } else if (key == 'r' && SwitchIs(word, length, "-real")) {
            sorter.mode = SortMode::kReal;
        } else {
            KelAppendMessage(interp, "bad switch \"", word,
                             "\": must be -ascii, -integer, -real, -increasing",
                             " -decreasing, or -command", nullptr);
            return KEL_ERROR;
        }
    }
    if (sorter.mode == SortMode::kCommand) {
        Kel_DStringAppend(&sorter.command, commandText, -1);
    }
    int count;
    char **elements;
    if (Kel_SplitList(interp, argv[argc - 1], &count, &elements) != KEL_OK) {
        return KEL_ERROR;
    }
    auto size = static_cast<size_t>(count);
    auto *items = static_cast<SortItem *>(Kel_Alloc(sizeof(SortItem) * (size + size / 2 + 1)));
    for (size_t i = 0; i < size; i++) {
        items[i] = SortItem{elements[i], {0}};
    }
    int code = SortItems(items, size);
    if (code == KEL_OK) {
        for (size_t i = 0; i < size; i++) {
            elements[i] = const_cast<char *>(items[i].text);
        }
        char *list = KelMerge(interp, count, elements);
        if (list != nullptr) {
            Kel_SetResult(interp, list, KEL_DYNAMIC);
        } else {
            code = KEL_ERROR;
        }
    }
    Kel_Free(items);
    Kel_Free(elements);
    return code;
}

}  // extern "C"
