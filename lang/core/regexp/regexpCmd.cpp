/*
 * regexpCmd.cpp -- the regexp command: does a pattern match a string, and
 * which parts of it did the pattern's groups match.
 */
#include <cstdio>
#include <cstring>

#include "regexpInt.h"

extern "C" {

/* regexp ?switches? exp string ?matchVar? ?subMatchVar subMatchVar ...? */
int Kel_RegexpCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv) {
    static const char usage[] = "?switches? exp string ?matchVar? ?subMatchVar subMatchVar ...?";
    bool indices = false;
    bool noCase = false;
    int i = 1;
    // Switches end at the first argument without a leading "-", so a pattern that itself begins
    // with "-" must follow "--".
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (std::strcmp(argv[i], "-indices") == 0) {
            indices = true;
        } else if (std::strcmp(argv[i], "-nocase") == 0) {
            noCase = true;
        } else if (std::strcmp(argv[i], "--") == 0) {
            // The break skips the loop's own increment, so "--" is stepped over here.
            i++;
            break;
        } else {
            return KelBadOption(interp, "switch", argv[i], "must be -indices, -nocase, or --");
        }
    }
    if (argc - i < 2) {
        return KelWrongNumArgs(interp, argv[0], usage);
    }
    const char *pattern = argv[i];
    const char *string = argv[i + 1];
    char **vars = argv + i + 2;
    int varCount = argc - i - 2;

    /* Match, and turn the ranges into offsets before any variable is
     * written: a write trace may evict the compiled pattern. */
    Kel_DString patternCopy, stringCopy;
    const char *matchPattern = pattern;
    const char *matchString = string;
    if (noCase) {
        matchPattern = KelRegFoldCase(&patternCopy, pattern);
        matchString = KelRegFoldCase(&stringCopy, string);
    }
    KelRegOffsets ranges[KEL_REGEXP_RANGES];
    Kel_RegExp regexp = Kel_RegExpCompile(interp, matchPattern);
    // A pattern that fails to compile yields -1, sharing the error exit below with a failed match
    // run.
    int match = regexp == nullptr ? -1 : Kel_RegExpExec(interp, regexp, matchString, matchString);
    for (int n = 0; match > 0 && n < KEL_REGEXP_RANGES && n < varCount; n++) {
        ranges[n] = KelRegRangeOffsets(regexp, n, matchString);
    }
    // Freed ahead of the returns below, so no exit leaks the copies; the ranges are plain offsets
    // by now and no longer need them.
    if (noCase) {
        Kel_DStringFree(&patternCopy);
        Kel_DStringFree(&stringCopy);
    }
    if (match < 0) {
        return KEL_ERROR;
    }
    // Without a match the variables keep their old values.
    if (match == 0) {
        Kel_SetResult(interp, "0", KEL_STATIC);
        return KEL_OK;
    }

    Kel_DString value;
    Kel_DStringInit(&value);
    for (int n = 0; n < varCount; n++) {
        // Variables past the last range take a default one instead of reading beyond the array.
        KelRegOffsets range = n < KEL_REGEXP_RANGES ? ranges[n] : KelRegOffsets{};
        Kel_DStringSetLength(&value, 0);
        if (indices) {
            char text[48];
            // The stored end is exclusive but the reported one inclusive: matching "ell" in
            // "hello" gives start 1, end 4 and the text "1 3". An empty match at 2 gives "2 1".
            std::snprintf(text, sizeof text, "%d %d", int(range.start), int(range.start < 0 ? -1 : range.end - 1));
            Kel_DStringAppend(&value, text, -1);
        } else if (range.start >= 0) {
            // Cut from the caller's string, not the folded copy, so -nocase still stores the
            // original letters. A group that took no part leaves the value empty.
            Kel_DStringAppend(&value, string + range.start, int(range.end - range.start));
        }
        // A failure here stops the loop, but variables already written stay written.
        if (Kel_SetVar(interp, vars[n], value.text, 0) == nullptr) {
            Kel_DStringFree(&value);
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "couldn't set variable \"", vars[n], "\"", nullptr);
            return KEL_ERROR;
        }
    }
    Kel_DStringFree(&value);
    Kel_SetResult(interp, "1", KEL_STATIC);
    return KEL_OK;
}

} // extern "C"
