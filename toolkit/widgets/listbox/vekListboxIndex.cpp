// Indices of a listbox: "active" and "anchor" (at least "ac" and "an"),
// "end" (any prefix), "@x,y" for the element nearest to a window y, and
// numbers; every index is held within the list, "end" counting as the
// element count (a position to insert at) or as the last element.
#include "vekListbox.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Reads a signed integer in automatic base at *p, moving p past it; false
// when it has no digit.  Values beyond the long long range are cut to it.
bool ReadNumber(const char **p, long long *valuePtr)
{
    char *end;
    errno = 0;
    *valuePtr = strtoll(*p, &end, 0);
    if (end == *p) {
        return false;
    }
    *p = end;
    return true;
}

// "@x,y": the element nearest to y (x is read but not used).
bool AtIndex(VekListbox *listPtr, const char *string, int *indexPtr)
{
    const char *p = string + 1;
    long long x, y;
    if (!ReadNumber(&p, &x) || *p != ',') {
        return false;
    }
    p++;
    if (!ReadNumber(&p, &y) || *p != '\0') {
        return false;
    }
    *indexPtr = VekListboxNearest(listPtr, y);
    return true;
}

bool Abbreviates(const char *word, size_t length, const char *name, size_t minLength)
{
    return length >= minLength && strncmp(word, name, length) == 0;
}

}  // namespace

extern "C" {

int VekListboxGetIndex(Kel_Interp *interp, VekListbox *listPtr, const char *string,
                       int endIsSize, int *indexPtr)
{
    size_t length = strlen(string);
    const int size = listPtr->elements.Count();
    int index;
    bool parsed = true;
    if (Abbreviates(string, length, "active", 2)) {
        index = listPtr->active;
    } else if (Abbreviates(string, length, "anchor", 2)) {
        index = listPtr->selectAnchor;
    } else if (Abbreviates(string, length, "end", 1)) {
        index = size;
    } else if (string[0] == '@') {
        parsed = AtIndex(listPtr, string, &index);
    } else if (Kel_GetInt(interp, string, &index) != KEL_OK) {
        Kel_ResetResult(interp);
        parsed = false;
    }
    if (!parsed) {
        KelAppendMessage(interp, "bad listbox index \"", string,
                         "\": must be active, anchor, end, @x,y, or a number", nullptr);
        return KEL_ERROR;
    }
    if (endIsSize) {
        if (index > size) {
            index = size;
        }
    } else if (index >= size) {
        index = size - 1;
    }
    *indexPtr = index < 0 ? 0 : index;
    return KEL_OK;
}

}  // extern "C"
