/*
 * regsubCmd.cpp -- the regsub command: replaces the first match, or every
 * match, of a pattern in a string and stores the new string in a variable.
 *
 * The variable is built piece by piece as the matches are found: the first
 * write sets it and every later one appends. The pieces are the text before
 * each match, each part of the replacement, and the rest of the string. Each
 * write runs the variable's traces, and a trace may compile other patterns
 * and so evict this one from the cache; hence the ranges are copied out
 * right after each match and the pattern is looked up again before the next
 * one.
 */
#include <cstring>
#include <vector>

#include "regexpInt.h"

namespace {

/* One part of a subSpec: literal text, or the text of a range. */
struct SubPart {
    const char *text; /* literal; NULL for a range */
    int length;       /* literal length, or the range index 0-9 */
};

/* Splits subSpec into literal runs and range references: '&' and "\0" are
 * the whole match, "\1" to "\9" a group, "\&" and "\\" the second character
 * alone; any other backslash is kept with the character after it. */
std::vector<SubPart> parseSubSpec(const char *subSpec) {
    std::vector<SubPart> parts;
    const char *run = subSpec;
    auto endRun = [&](const char *at) {
        if (at > run) {
            parts.push_back(SubPart{run, int(at - run)});
        }
    };
    const char *p = subSpec;
    while (*p != '\0') {
        if (*p == '&') {
            endRun(p);
            parts.push_back(SubPart{nullptr, 0});
            run = ++p;
        } else if (*p == '\\' && p[1] >= '0' && p[1] <= '9') {
            endRun(p);
            parts.push_back(SubPart{nullptr, p[1] - '0'});
            run = p += 2;
        } else if (*p == '\\' && (p[1] == '&' || p[1] == '\\')) {
            endRun(p);
            run = p + 1;
            p += 2;
        } else {
            p += (*p == '\\' && p[1] != '\0') ? 2 : 1;
        }
    }
    endRun(p);
    return parts;
}


/* The state of one regsub: where the result goes and how it is written. */
class Substitution {
public:
    Substitution(Kel_Interp *interp, const char *varName) : interp_(interp), varName_(varName) {
        Kel_DStringInit(&piece_);
    }
    ~Substitution() { Kel_DStringFree(&piece_); }
    Substitution(const Substitution &) = delete;
    Substitution &operator=(const Substitution &) = delete;

    /* Writes length bytes of text to the variable: the first write sets it,
     * every later one appends. False with the message in the result when
     * the value would pass the largest length or the write fails. */
    bool write(const char *text, size_t length) {
        if (length > kelMaxLength - total_) {
            KelLengthError(interp_);
            return false;
        }
        Kel_DStringSetLength(&piece_, 0);
        Kel_DStringAppend(&piece_, text, int(length));
        const char *ok = Kel_SetVar(interp_, varName_, piece_.text, written_ ? KEL_APPEND_VALUE : 0);
        written_ = true;
        total_ += length;
        if (ok == nullptr) {
            Kel_ResetResult(interp_);
            KelAppendMessage(interp_, "couldn't set variable \"", varName_, "\"", nullptr);
            return false;
        }
        return true;
    }

private:
    Kel_Interp *interp_;
    const char *varName_;
    Kel_DString piece_;  /* the text being written, NUL-terminated */
    bool written_ = false;
    size_t total_ = 0;   /* bytes written so far */
};

/* The replacement loop over matchString (the text matched, a lower-cased
 * copy under -nocase); all text written comes from string, one piece at a
 * time: the text before a match, each part of subSpec, the character kept
 * after an empty match, and the rest. Returns the number of matches, or -1
 * with the message in the result. */
int substitute(Kel_Interp *interp, const char *matchPattern, const char *matchString, const char *string,
               const std::vector<SubPart> &subSpec, bool all, Substitution &out) {
    Kel_RegExp regexp = Kel_RegExpCompile(interp, matchPattern);
    if (regexp == nullptr) {
        return -1;
    }
    int lastRange = 0; /* ranges subSpec refers to; 0 is always needed */
    for (const SubPart &part : subSpec) {
        if (part.text == nullptr && part.length > lastRange) {
            lastRange = part.length;
        }
    }
    KelRegOffsets ranges[10];
    int matches = 0;
    ptrdiff_t p = 0;
    while (matchString[p] != '\0') {
        int match = Kel_RegExpExec(interp, regexp, matchString + p, matchString);
        if (match < 0) {
            return -1;
        }
        if (match == 0) {
            break;
        }
        for (int n = 0; n <= lastRange; n++) {
            ranges[n] = KelRegRangeOffsets(regexp, n, matchString);
        }
        matches++;

        if (!out.write(string + p, size_t(ranges[0].start - p))) {
            return -1;
        }
        for (const SubPart &part : subSpec) {
            const KelRegOffsets &r = ranges[part.text == nullptr ? part.length : 0];
            bool ok = part.text != nullptr ? out.write(part.text, size_t(part.length))
                      : r.start >= 0       ? out.write(string + r.start, size_t(r.end - r.start))
                                           : true;
            if (!ok) {
                return -1;
            }
        }
        if (ranges[0].start == ranges[0].end && ranges[0].start == p) {
            /* An empty match here: keep one character and move on. */
            if (!out.write(string + p, 1)) {
                return -1;
            }
            p = ranges[0].end + 1;
        } else {
            p = ranges[0].end;
        }
        if (!all) {
            break;
        }
        /* The writes' traces may have evicted the compiled pattern. */
        regexp = Kel_RegExpCompile(interp, matchPattern);
        if (regexp == nullptr) {
            return -1;
        }
    }
    if (matchString[p] != '\0' || matches == 0) {
        if (!out.write(string + p, std::strlen(string + p))) {
            return -1;
        }
    }
    return matches;
}

} // namespace

extern "C" {

/* regsub ?switches? exp string subSpec varName */
int Kel_RegsubCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv) {
    bool all = false;
    bool noCase = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (std::strcmp(argv[i], "-all") == 0) {
            all = true;
        } else if (std::strcmp(argv[i], "-nocase") == 0) {
            noCase = true;
        } else if (std::strcmp(argv[i], "--") == 0) {
            i++;
            break;
        } else {
            return KelBadOption(interp, "switch", argv[i], "must be -all, -nocase, or --");
        }
    }
    if (argc - i != 4) {
        return KelWrongNumArgs(interp, argv[0], "?switches? exp string subSpec varName");
    }
    const char *pattern = argv[i];
    const char *string = argv[i + 1];

    Kel_DString patternCopy, stringCopy;
    const char *matchPattern = pattern;
    const char *matchString = string;
    if (noCase) {
        matchPattern = KelRegFoldCase(&patternCopy, pattern);
        matchString = KelRegFoldCase(&stringCopy, string);
    }
    int matches;
    {
        Substitution out(interp, argv[i + 3]);
        matches = substitute(interp, matchPattern, matchString, string, parseSubSpec(argv[i + 2]), all, out);
    }
    if (noCase) {
        Kel_DStringFree(&patternCopy);
        Kel_DStringFree(&stringCopy);
    }
    if (matches < 0) {
        return KEL_ERROR;
    }
    KelSetIntResult(interp, matches);
    return KEL_OK;
}

} // extern "C"
