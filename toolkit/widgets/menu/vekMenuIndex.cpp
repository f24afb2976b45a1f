// Entry indices of a menu, tried in this order: "active", "last" or
// "end", "none", "@y" (the entry at a y of the window), a number, and
// finally a glob pattern matched against the labels.
#include "vekMenu.h"

#include <cctype>
#include <cstring>

namespace {

// The entry whose band holds y, or the last entry when y lies below all.
int EntryAtY(const VekMenu *menuPtr, int y)
{
    for (int i = 0; i < menuPtr->numEntries; i++) {
        const VekMenuEntry *entry = menuPtr->entries[i];
        if (y < entry->y + entry->height) {
            return i;
        }
    }
    return menuPtr->numEntries - 1;
}

}  // namespace

extern "C" {

// A number past the last entry means the last (or, with lastOk, the place
// after it); a negative one means none.  Forms that do not parse as their
// kind fall through to the next kind.
int VekMenuGetIndex(Kel_Interp *interp, VekMenu *menuPtr, const char *string, int lastOk,
                    int *indexPtr)
{
    const int count = menuPtr->numEntries;
    if (strcmp(string, "active") == 0) {
        *indexPtr = menuPtr->active;
        return KEL_OK;
    }
    if (strcmp(string, "last") == 0 || strcmp(string, "end") == 0) {
        *indexPtr = lastOk ? count : count - 1;
        return KEL_OK;
    }
    if (strcmp(string, "none") == 0) {
        *indexPtr = -1;
        return KEL_OK;
    }
    int number;
    if (string[0] == '@') {
        if (Kel_GetInt(interp, string + 1, &number) == KEL_OK) {
            VekMenuLayOutNow(menuPtr);
            *indexPtr = EntryAtY(menuPtr, number);
            return KEL_OK;
        }
        Kel_ResetResult(interp);
    }
    if (isdigit(static_cast<unsigned char>(string[0]))) {
        if (Kel_GetInt(interp, string, &number) == KEL_OK) {
            const int limit = lastOk ? count : count - 1;
            *indexPtr = number > limit ? limit : (number < 0 ? -1 : number);
            return KEL_OK;
        }
        Kel_ResetResult(interp);
    }
    for (int i = 0; i < count; i++) {
        const char *label = menuPtr->entries[i]->label;
        if (label != nullptr && Kel_StringMatch(label, string)) {
            *indexPtr = i;
            return KEL_OK;
        }
    }
    KelAppendMessage(interp, "bad menu entry index \"", string, "\"", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
