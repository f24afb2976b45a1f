// kelWordLength.h -- the length of a command's word, taken from what the
// interpreter already knows when it can be: a word that is a variable's
// held text (see KelHeldWord) carries its length, so that a command given a
// long value need not measure it on every call.
#ifndef KEL_WORD_LENGTH_H
#define KEL_WORD_LENGTH_H

#include "kelCompiled.h"

#include <cstring>

// The length of argv[index] of the command now being called.
inline size_t KelWordLength(Kel_Interp *interp, char **argv, int index)
{
    const KelHeldText *held = KelHeldWord(interp, argv, index);
    return held != nullptr ? static_cast<size_t>(held->length) : strlen(argv[index]);
}

#endif /* KEL_WORD_LENGTH_H */
