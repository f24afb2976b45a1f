// The string command: comparison, searching, ranges, case and trimming.
// Characters are bytes; only ASCII letters change case and count as letters.
#include "kelWordLength.h"

#include <cstring>
#include <string>

namespace {

// The subcommands, matched by the abbreviation rule with minimum lengths
// where names share their first letters.
enum class Option {
    kCompare, kFirst, kIndex, kLast, kLength, kMatch, kRange, kTolower, kToupper,
    kTrim, kTrimleft, kTrimright, kWordend, kWordstart,
};

struct OptionRow {
    const char *name;
    int minLength;
    Option option;
    int minArgs;       // arguments after the subcommand
    int maxArgs;
    const char *usage; // after "string <name> "; the word ends are named as typed
    size_t nameLength = std::char_traits<char>::length(name);
};

constexpr OptionRow kOptions[] = {
    {"compare", 1, Option::kCompare, 2, 2, "string1 string2"},
    {"first", 1, Option::kFirst, 2, 2, "string1 string2"},
    {"index", 1, Option::kIndex, 2, 2, "string charIndex"},
    {"last", 2, Option::kLast, 2, 2, "string1 string2"},
    {"length", 2, Option::kLength, 1, 1, "string"},
    {"match", 1, Option::kMatch, 2, 2, "pattern string"},
    {"range", 1, Option::kRange, 3, 3, "string first last"},
    {"tolower", 3, Option::kTolower, 1, 1, "string"},
    {"toupper", 3, Option::kToupper, 1, 1, "string"},
    {"trim", 4, Option::kTrim, 1, 2, "string ?chars?"},
    {"trimleft", 5, Option::kTrimleft, 1, 2, "string ?chars?"},
    {"trimright", 5, Option::kTrimright, 1, 2, "string ?chars?"},
    {"wordend", 5, Option::kWordend, 2, 2, "string index"},
    {"wordstart", 5, Option::kWordstart, 2, 2, "string index"},
};

// Below this index, string index looks at the string itself rather than
// asking whether it is a held text: the look is as short.
constexpr int kShortIndex = 64;

inline bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
}

// Reads a range bound: "end" (or an abbreviation) is the last index.
int GetRangeIndex(Kel_Interp *interp, const char *word, int length, int *indexOut)
{
    if (KelIsEndWord(word)) {
        *indexOut = length - 1;
        return KEL_OK;
    }
    if (Kel_GetInt(interp, word, indexOut) != KEL_OK) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "expected integer or \"end\" but got \"", word, "\"", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Position of needle's first occurrence in haystack, or -1; an empty
// needle never occurs.  The search stops at the first match, so the
// haystack's length is never needed (a needle longer than it is not found).
int FindFirst(const char *needle, const char *haystack)
{
    if (needle[0] == '\0') {
        return -1;
    }
    const char *found = strstr(haystack, needle);
    return found == nullptr ? -1 : static_cast<int>(found - haystack);
}

// Position of the last occurrence of the needleLength bytes at needle in the
// haystackLength bytes at haystack, or -1; an empty needle never occurs.
int FindLast(const char *needle, size_t needleLength, const char *haystack,
             size_t haystackLength)
{
    if (needleLength == 0 || needleLength > haystackLength) {
        return -1;
    }
    for (size_t i = haystackLength - needleLength + 1; i-- > 0;) {
        if (haystack[i] == needle[0] && memcmp(haystack + i, needle, needleLength) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The result becomes the length bytes of string with the ASCII letters of
// one case changed.
void ChangeCase(Kel_Interp *interp, const char *string, size_t length, bool toUpper)
{
    KelSetResultBytes(interp, string, length);
    char from = toUpper ? 'a' : 'A';
    int shift = toUpper ? 'A' - 'a' : 'a' - 'A';
    for (char *p = interp->result; *p != '\0'; p++) {
        if (*p >= from && *p <= from + 25) {
            *p = static_cast<char>(*p + shift);
        }
    }
}

// The result becomes the length bytes of string without leading and/or
// trailing bytes of chars.
void Trim(Kel_Interp *interp, const char *string, size_t length, const char *chars, bool left,
          bool right)
{
    bool isTrimmed[256] = {};
    for (const char *p = chars; *p != '\0'; p++) {
        isTrimmed[static_cast<unsigned char>(*p)] = true;
    }
    const char *start = string;
    const char *end = string + length;
    if (left) {
        while (start < end && isTrimmed[static_cast<unsigned char>(*start)]) {
            start++;
        }
    }
    if (right) {
        while (end > start && isTrimmed[static_cast<unsigned char>(end[-1])]) {
            end--;
        }
    }
    KelSetResultBytes(interp, start, static_cast<size_t>(end - start));
}

// The first row whose name word abbreviates to at least its shortest
// form, as KelMatchAbbrev tells, or NULL.  The word is measured once and
// compared with a row's name only when the lengths allow a match.
const OptionRow *FindOption(const char *word)
{
    const size_t length = strlen(word);
    for (const OptionRow &candidate : kOptions) {
        if (word[0] == candidate.name[0] && length >= static_cast<size_t>(candidate.minLength) &&
            length <= candidate.nameLength && memcmp(word, candidate.name, length) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

// string option arg ?arg ...?
int Kel_StringCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "option arg ?arg ...?");
    }
    const char *word = argv[1];
    const OptionRow *row = FindOption(word);
    if (row == nullptr) {
        return KelBadOption(interp, "option", word,
                            "should be compare, first, index, last, length, match, "
                            "range, tolower, toupper, trim, trimleft, trimright, "
                            "wordend, or wordstart");
    }
    int args = argc - 2;
    if (args < row->minArgs || args > row->maxArgs) {
        bool asTyped = row->option == Option::kWordend || row->option == Option::kWordstart;
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ",
                         asTyped ? word : row->name, " ", row->usage, "\"", nullptr);
        return KEL_ERROR;
    }
    // The string's length is known when the word is a variable's held text
    // (KelWordLength); otherwise it is measured only by the subcommands that
    // need all of it: the string can be long, and a search or an index read
    // less.  A string's length never passes the int range.
    const char *string = argv[2];
    switch (row->option) {
    case Option::kCompare: {
        int order = strcmp(argv[2], argv[3]);
        KelSetIntResult(interp, order < 0 ? -1 : order > 0 ? 1 : 0);
        return KEL_OK;
    }
    case Option::kFirst:
        KelSetIntResult(interp, FindFirst(argv[2], argv[3]));
        return KEL_OK;
    case Option::kLast:
        KelSetIntResult(interp, FindLast(argv[2], KelWordLength(interp, argv, 2), argv[3],
                                         KelWordLength(interp, argv, 3)));
        return KEL_OK;
    case Option::kIndex: {
        int index;
        if (Kel_GetInt(interp, argv[3], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        // index < the length: the string has no NUL among its first index + 1
        // bytes (a short look for a small index), or a held text says so.
        if (index < 0) {
            return KEL_OK;
        }
        const KelHeldText *held = index >= kShortIndex ? KelHeldWord(interp, argv, 2) : nullptr;
        if (held != nullptr ? index < held->length
                            : strnlen(string, static_cast<size_t>(index) + 1) >
                                  static_cast<size_t>(index)) {
            KelSetResultBytes(interp, string + index, 1);
        }
        return KEL_OK;
    }
    case Option::kLength:
        KelSetIntResult(interp, static_cast<int>(KelWordLength(interp, argv, 2)));
        return KEL_OK;
    case Option::kMatch:
        Kel_SetResult(interp, Kel_StringMatch(argv[3], argv[2]) ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    case Option::kRange: {
        const int length = static_cast<int>(KelWordLength(interp, argv, 2));
        int first;
        int last;
        if (GetRangeIndex(interp, argv[3], length, &first) != KEL_OK ||
            GetRangeIndex(interp, argv[4], length, &last) != KEL_OK) {
            return KEL_ERROR;
        }
        if (first < 0) {
            first = 0;
        }
        if (last >= length) {
            last = length - 1;
        }
        if (last >= first) {
            KelSetResultBytes(interp, string + first, static_cast<size_t>(last - first) + 1);
        }
        return KEL_OK;
    }
    case Option::kTolower:
    case Option::kToupper:
        ChangeCase(interp, string, KelWordLength(interp, argv, 2),
                   row->option == Option::kToupper);
        return KEL_OK;
    case Option::kTrim:
    case Option::kTrimleft:
    case Option::kTrimright:
        Trim(interp, string, KelWordLength(interp, argv, 2), args == 2 ? argv[3] : " \t\n\r",
             row->option != Option::kTrimright, row->option != Option::kTrimleft);
        return KEL_OK;
    case Option::kWordend: {
        const int length = static_cast<int>(KelWordLength(interp, argv, 2));
        int index;
        if (Kel_GetInt(interp, argv[3], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        if (index < 0) {
            index = 0;
        }
        if (index >= length) {
            KelSetIntResult(interp, length);
            return KEL_OK;
        }
        int end = index;
        while (end < length && IsWordChar(string[end])) {
            end++;
        }
        KelSetIntResult(interp, end == index ? index + 1 : end);
        return KEL_OK;
    }
    case Option::kWordstart: {
        const int length = static_cast<int>(KelWordLength(interp, argv, 2));
        int index;
        if (Kel_GetInt(interp, argv[3], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        if (index >= length) {
            index = length - 1;
        }
        if (index <= 0) {
            KelSetIntResult(interp, 0);
            return KEL_OK;
        }
        int start = index;
        while (start > 0 && IsWordChar(string[start]) && IsWordChar(string[start - 1])) {
            start--;
        }
        KelSetIntResult(interp, start);
        return KEL_OK;
    }
    }
    return KEL_OK;
}

}  // extern "C"
