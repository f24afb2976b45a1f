// The text form of a sequence, as bind lists it: patterns oldest first; a
// plain printable key as its character; repeated patterns of a Double or
// Triple sequence folded back into one.
#include "vekBindInt.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Whether a pattern prints as its bare character.
bool IsBareCharacter(const VekPatSeq *psPtr, const VekPattern *patPtr)
{
    // The test below 128 comes first because isprint is only defined for unsigned char values and
    // EOF. A '<' or a space falls through to the bracketed form, since a bare '<' would read as
    // the start of one.
    return patPtr->eventType == KeyPress && !(psPtr->flags & VEK_PAT_NEARBY) &&
           patPtr->needMods == 0 && patPtr->detail < 128 &&
           isprint(static_cast<int>(patPtr->detail)) && patPtr->detail != '<' &&
           patPtr->detail != ' ';
}

}  // namespace

// Appends the text form of a sequence to dsPtr.
void SequenceToString(const VekPatSeq *psPtr, Kel_DString *dsPtr)
{
    int patsLeft = psPtr->numPats;
    // Patterns are stored newest first, so walking from the last element down to pats[0] yields
    // them oldest first.
    const VekPattern *patPtr = &psPtr->pats[psPtr->numPats - 1];
    for (; patsLeft > 0; patsLeft--, patPtr--) {
        if (IsBareCharacter(psPtr, patPtr)) {
            char c = static_cast<char>(patPtr->detail);
            Kel_DStringAppend(dsPtr, &c, 1);
            continue;
        }
        if (patPtr->eventType == VirtualEvent) {
            Kel_DStringAppend(dsPtr, "<<", 2);
            // For a virtual event the detail holds a pointer to the name's text, not a number.
            Kel_DStringAppend(dsPtr, reinterpret_cast<const char *>(patPtr->detail), -1);
            Kel_DStringAppend(dsPtr, ">>", 2);
            continue;
        }
        Kel_DStringAppend(dsPtr, "<", 1);
        // patsLeft > 1 keeps patPtr - 1 inside pats. memcmp compares whole patterns, any padding
        // included. With three equal patterns patsLeft goes 3, 2, 1, "Triple-" is written, and the
        // loop's own step then ends the walk.
        if ((psPtr->flags & VEK_PAT_NEARBY) && patsLeft > 1 &&
            memcmp(patPtr, patPtr - 1, sizeof(VekPattern)) == 0) {
            patsLeft--;
            patPtr--;
            if (patsLeft > 1 && memcmp(patPtr, patPtr - 1, sizeof(VekPattern)) == 0) {
                patsLeft--;
                patPtr--;
                Kel_DStringAppend(dsPtr, "Triple-", 7);
            } else {
                Kel_DStringAppend(dsPtr, "Double-", 7);
            }
        }
        unsigned int needMods = patPtr->needMods;
        for (const VekModifierName *modifier = vekModifierNames;
             needMods != 0 && modifier->name != nullptr; modifier++) {
            if (modifier->mask & needMods) {
                // Clearing the bits keeps a later entry with the same mask from printing a second
                // name, and ends the loop once none are left.
                needMods &= ~modifier->mask;
                Kel_DStringAppend(dsPtr, modifier->name, -1);
                Kel_DStringAppend(dsPtr, "-", 1);
            }
        }
        for (const VekEventName *event = vekEventNames; event->name != nullptr; event++) {
            if (event->type == patPtr->eventType) {
                Kel_DStringAppend(dsPtr, event->name, -1);
                if (patPtr->detail != 0) {
                    Kel_DStringAppend(dsPtr, "-", 1);
                }
                // The first entry of a type wins, so further names for it are not printed.
                break;
            }
        }
        if (patPtr->detail != 0) {
            if (patPtr->eventType == KeyPress || patPtr->eventType == KeyRelease) {
                const char *name = VekKeysymToString(patPtr->detail);
                if (name != nullptr) {
                    Kel_DStringAppend(dsPtr, name, -1);
                }
            } else {
                char number[32];
                // A 64-bit value takes at most 20 digits, so 32 bytes always suffice.
                snprintf(number, sizeof(number), "%lu", static_cast<unsigned long>(patPtr->detail));
                Kel_DStringAppend(dsPtr, number, -1);
            }
        }
        Kel_DStringAppend(dsPtr, ">", 1);
    }
}
