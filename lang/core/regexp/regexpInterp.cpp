/*
 * regexpInterp.cpp -- the interpreter-level regular-expression calls and the
 * per-interpreter cache of compiled patterns.
 *
 * The cache holds the five most recently used patterns, most recent first:
 * a copy of each pattern text, its length and its compiled program. Empty
 * slots are at the end, with a NULL pattern and length -1. A pattern handle
 * stays valid until its slot is evicted, which can happen during any later
 * compile through the same interpreter (a variable trace, for instance).
 */
#include <cstring>

#include "kelInt.h"
#include "regexpInt.h"

namespace {

/* Puts a pattern in slot 0, moving slots 0 to slot - 1 down by one (what
 * was in slot itself is overwritten: the caller has taken or freed it). */
void putFirst(KelInterp *iPtr, int slot, char *text, int length, KelRegexp *re) {
    for (int j = slot; j > 0; j--) {
        iPtr->regexpPatterns[j] = iPtr->regexpPatterns[j - 1];
        iPtr->regexpLengths[j] = iPtr->regexpLengths[j - 1];
        iPtr->regexps[j] = iPtr->regexps[j - 1];
    }
    iPtr->regexpPatterns[0] = text;
    iPtr->regexpLengths[0] = length;
    iPtr->regexps[0] = re;
}

} // namespace

extern "C" {

/* Returns the compiled form of pattern, compiling it on a cache miss; NULL
 * with the message in the result when it does not compile. */
Kel_RegExp Kel_RegExpCompile(Kel_Interp *interp, const char *pattern) {
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    int length = int(std::strlen(pattern));
    for (int i = 0; i < KEL_REGEXP_CACHE; i++) {
        if (iPtr->regexpLengths[i] != length || std::strcmp(iPtr->regexpPatterns[i], pattern) != 0) {
            continue;
        }
        KelRegexp *re = iPtr->regexps[i];
        putFirst(iPtr, i, iPtr->regexpPatterns[i], length, re);
        return re;
    }

    KelRegError(nullptr);
    KelRegexp *re = KelRegComp(pattern);
    if (re == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "couldn't compile regular expression pattern: ", KelGetRegError(), nullptr);
        return nullptr;
    }
    int last = KEL_REGEXP_CACHE - 1;
    if (iPtr->regexpPatterns[last] != nullptr) {
        Kel_Free(iPtr->regexpPatterns[last]);
        Kel_Free(iPtr->regexps[last]);
    }
    char *text = static_cast<char *>(Kel_Alloc(size_t(length) + 1));
    std::memcpy(text, pattern, size_t(length) + 1);
    putFirst(iPtr, last, text, length, re);
    return re;
}

/* Matches regexp against string (start: where '^' matches). Returns 1 or 0,
 * or -1 with the message in the result. */
int Kel_RegExpExec(Kel_Interp *interp, Kel_RegExp regexp, const char *string, const char *start) {
    KelRegError(nullptr);
    int match = KelRegExec(regexp, string, start);
    const char *message = KelGetRegError();
    if (message != nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "error while matching regular expression: ", message, nullptr);
        return -1;
    }
    return match;
}

/* The range of the last match for index 0 (whole match) to 19 (group);
 * both NULL for a group that took no part or an index out of range. */
void Kel_RegExpRange(Kel_RegExp regexp, int index, const char **startOut, const char **endOut) {
    if (index < 0 || index >= KEL_REGEXP_RANGES) {
        *startOut = nullptr;
        *endOut = nullptr;
        return;
    }
    *startOut = regexp->matchStart[index];
    *endOut = regexp->matchEnd[index];
}

/* Whether pattern matches anywhere in string: 1 or 0, or -1 with the
 * message in the result. */
int Kel_RegExpMatch(Kel_Interp *interp, const char *string, const char *pattern) {
    Kel_RegExp regexp = Kel_RegExpCompile(interp, pattern);
    if (regexp == nullptr) {
        return -1;
    }
    return Kel_RegExpExec(interp, regexp, string, string);
}

} // extern "C"
