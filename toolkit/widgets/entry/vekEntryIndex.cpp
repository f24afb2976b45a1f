// Indices of an entry: "anchor", "end", "insert", "sel.first", "sel.last"
// (each any prefix of its name beginning with the same letter, the two
// selection names at least "sel.f" and "sel.l"), "@x" for the character
// under a window x coordinate, and numbers; every index lies within the
// text.
#include "vekEntry.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether word is a prefix of name at least minLength long.
bool Abbreviates(const char *word, size_t length, const char *name, size_t minLength)
{
    return length >= minLength && strncmp(word, name, length) == 0;
}

// The character under x: those that end at or before x are counted (from
// the left end of the view when x lies in it); x at the right edge takes
// the end of the text.
int IndexAtX(VekEntry *entryPtr, int x)
{
    const int inset = entryPtr->inset;
    const int W = Vek_Width(entryPtr->window);
    bool roundUp = false;
    if (x < inset) {
        x = inset;
    }
    if (x >= W - inset) {
        x = W - inset - 1;
        roundUp = true;
    }
    if (entryPtr->numChars == 0) {
        return 0;
    }
    int from = 0, startX = entryPtr->tabOrigin;
    if (x >= entryPtr->leftX) {
        from = entryPtr->leftIndex;
        startX = entryPtr->leftX;
    }
    int endX;
    int index = from + VekMeasureChars(entryPtr->fontPtr, VekEntryDisplayText(entryPtr) + from,
                                       entryPtr->numChars - from, startX, x,
                                       entryPtr->tabOrigin, VEK_MEASURE_NEWLINES_PLAIN, &endX);
    if (roundUp && index < entryPtr->numChars) {
        index++;
    }
    return index;
}

}  // namespace

extern "C" {

int VekEntryGetIndex(Kel_Interp *interp, VekEntry *entryPtr, const char *string, int *indexPtr)
{
    size_t length = strlen(string);
    switch (string[0]) {
    case 'a':
        if (Abbreviates(string, length, "anchor", 1)) {
            // A new value from the text variable leaves the anchor alone,
            // so it may lie beyond the end.
            *indexPtr = std::min(entryPtr->selectAnchor, entryPtr->numChars);
            return KEL_OK;
        }
        break;
    case 'e':
        if (Abbreviates(string, length, "end", 1)) {
            *indexPtr = entryPtr->numChars;
            return KEL_OK;
        }
        break;
    case 'i':
        if (Abbreviates(string, length, "insert", 1)) {
            *indexPtr = entryPtr->insertPos;
            return KEL_OK;
        }
        break;
    case 's':
        if (entryPtr->selectFirst == -1) {
            Kel_SetResult(interp, "selection isn't in entry", KEL_STATIC);
            return KEL_ERROR;
        }
        if (Abbreviates(string, length, "sel.first", 5)) {
            *indexPtr = entryPtr->selectFirst;
            return KEL_OK;
        }
        if (Abbreviates(string, length, "sel.last", 5)) {
            *indexPtr = entryPtr->selectLast;
            return KEL_OK;
        }
        break;
    case '@': {
        int x;
        if (Kel_GetInt(interp, string + 1, &x) == KEL_OK) {
            *indexPtr = IndexAtX(entryPtr, x);
            return KEL_OK;
        }
        break;
    }
    default: {
        int index;
        if (Kel_GetInt(interp, string, &index) == KEL_OK) {
            *indexPtr = index < 0 ? 0 : index > entryPtr->numChars ? entryPtr->numChars : index;
            return KEL_OK;
        }
        break;
    }
    }
    Kel_SetResult(interp, nullptr, KEL_STATIC);
    KelAppendMessage(interp, "bad entry index \"", string, "\"", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
