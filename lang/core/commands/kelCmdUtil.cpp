// Small helpers shared by command procedures: usage and option messages,
// the abbreviation rule, integer results.
#include "kelInt.h"

#include <cstring>

extern "C" {

// Leaves "wrong # args: should be \"command usage\"" (no blank when usage is
// empty) and returns KEL_ERROR.
int KelWrongNumArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, *usage ? " " : "", usage, "\"",
                     nullptr);
    return KEL_ERROR;
}

// The abbreviation rule: the first letters are equal, the given text is a
// prefix of name over its own length, and it is at least minLength long.
int KelMatchAbbrev(const char *given, const char *name, int minLength)
{
    if (given[0] != name[0]) {
        return 0;
    }
    size_t length = strlen(given);
    return length >= static_cast<size_t>(minLength) && strncmp(given, name, length) == 0;
}

// Leaves "bad kind \"word\": choices" and returns KEL_ERROR.
int KelBadOption(Kel_Interp *interp, const char *kind, const char *word, const char *choices)
{
    KelAppendMessage(interp, "bad ", kind, " \"", word, "\": ", choices, nullptr);
    return KEL_ERROR;
}

// Makes the result value formatted as "%d", written straight into the
// inline result space; returns the text's length.
int KelSetIntResult(Kel_Interp *interp, int value)
{
    static_assert(KEL_INT_SPACE <= KEL_RESULT_SIZE + 1, "an integer fits the inline result");
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (iPtr->freeProc != nullptr) {
        KelReleaseResult(iPtr);
    }
    iPtr->result = iPtr->inlineResult;
    return KelFormatInt(value, iPtr->inlineResult);
}

}  // extern "C"
