// Parsing index strings: a base (a whole mark name, tag.first or tag.last,
// @x,y, line.char, an embedded window's path, end, a mark name) followed by
// modifiers (+/- count chars or lines, linestart, lineend, wordstart,
// wordend).  Numbers are read by the runtime's string-to-long conversion in
// automatic base; huge counts and line numbers saturate and the results are
// normalised, so every string either fails or names an existing position.
#include "vekTextBTreeInt.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// White space and word characters as the runtime's locale classifies them.
bool IsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsWordChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

const char *SkipSpace(const char *p)
{
    while (IsSpace(*p)) {
        p++;
    }
    return p;
}

// The end of a word that runs to white space, "+", "-" or the end.
const char *WordEnd(const char *p)
{
    while (*p != '\0' && !IsSpace(*p) && *p != '+' && *p != '-') {
        p++;
    }
    return p;
}

// word (length characters) is a non-empty prefix of keyword.
bool IsPrefix(const char *word, size_t length, const char *keyword)
{
    return length > 0 && length <= strlen(keyword) && strncmp(word, keyword, length) == 0;
}

// Saturating arithmetic on the 64-bit numbers of index strings.
int ClampToInt(long value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

long SaturatingAdd(long a, long b)
{
    long sum;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? LONG_MAX : LONG_MIN;
    }
    return sum;
}

long SaturatingSub(long a, long b)
{
    long difference;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? LONG_MAX : LONG_MIN;
    }
    return difference;
}

// The character at index, or 0 when it is not in a character segment (an
// embedded window).
char CharAt(const VekTextIndex *index)
{
    int offset;
    VekTextSegment *seg = VekTextIndexToSeg(index, &offset);
    return seg->type == &vekTextCharType ? VekTextSegChars(seg)[offset] : '\0';
}

bool InCharSegment(const VekTextIndex *index)
{
    return VekTextIndexToSeg(index, nullptr)->type == &vekTextCharType;
}

// Applies "+count units" or "-count units" at text (its sign) to index;
// returns the text after the units word, or NULL when malformed.
const char *ForwBackModifier(const char *text, VekTextIndex *index)
{
    char sign = *text;
    const char *p = SkipSpace(text + 1);
    char *end;
    long count = strtol(p, &end, 0);
    if (end == p) {
        return nullptr;
    }
    const char *units = SkipSpace(end);
    p = WordEnd(units);
    size_t length = static_cast<size_t>(p - units);
    if (IsPrefix(units, length, "chars")) {
        if (sign == '+') {
            VekTextIndexForwChars(index, count, index);
        } else {
            VekTextIndexBackChars(index, count, index);
        }
    } else if (IsPrefix(units, length, "lines")) {
        long line = VekBTreeLineIndex(index->line);
        if (sign == '+') {
            line = SaturatingAdd(line, count);
        } else {
            line = SaturatingSub(line, count);
            if (line < 0) {
                line = 0;
            }
        }
        VekTextMakeIndex(index->tree, ClampToInt(line), index->offset, index);
    } else {
        return nullptr;
    }
    return p;
}

// Moves index to the end of the word at it: forward over word characters
// (embedded windows are passed over); from a character that is no word
// character, one character forward.
void WordEndOf(VekTextIndex *index)
{
    bool first = true;
    for (;;) {
        if (InCharSegment(index)) {
            if (!IsWordChar(CharAt(index))) {
                break;
            }
            first = false;
        }
        VekTextIndexForwChars(index, 1, index);
    }
    if (first) {
        VekTextIndexForwChars(index, 1, index);
    }
}

// Moves index to the start of the word at it: back over word characters,
// not beyond the start of the line; from a character that is no word
// character it stays.
void WordStartOf(VekTextIndex *index)
{
    bool first = true;
    for (;;) {
        if (InCharSegment(index)) {
            if (!IsWordChar(CharAt(index))) {
                break;
            }
            first = false;
        }
        if (index->offset == 0) {
            return;
        }
        index->offset--;
    }
    if (!first) {
        VekTextIndexForwChars(index, 1, index);
    }
}

// Applies the keyword modifier at text (at least 5 letters and digits, a
// prefix of lineend, linestart, wordend or wordstart) to index; returns the
// text after it, or NULL when malformed.
const char *StartEndModifier(const char *text, VekTextIndex *index)
{
    const char *p = text;
    while (isalnum(static_cast<unsigned char>(*p))) {
        p++;
    }
    size_t length = static_cast<size_t>(p - text);
    if (length < 5) {
        return nullptr;
    }
    if (IsPrefix(text, length, "lineend")) {
        index->offset = VekBTreeCharsInLine(index->line) - 1;
    } else if (IsPrefix(text, length, "linestart")) {
        index->offset = 0;
    } else if (IsPrefix(text, length, "wordend")) {
        WordEndOf(index);
    } else if (IsPrefix(text, length, "wordstart")) {
        WordStartOf(index);
    } else {
        return nullptr;
    }
    return p;
}

// The base "tag.first" or "tag.last" when string has that form and names a
// tag: KEL_OK with *restPtr after the word, KEL_ERROR with the message when
// the tag covers nothing, -1 when string has another form.
int TagRangeBase(Kel_Interp *interp, VekText *widget, const char *string, VekTextIndex *indexPtr,
                 const char **restPtr)
{
    const char *dot = strrchr(string, '.');
    if (dot == nullptr) {
        return -1;
    }
    bool first = strncmp(dot + 1, "first", 5) == 0;
    if (!first && strncmp(dot + 1, "last", 4) != 0) {
        return -1;
    }
    std::string name(string, static_cast<size_t>(dot - string));
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->tagTable, name.c_str());
    if (entry == nullptr) {
        return -1;
    }
    auto *tag = static_cast<VekTextTag *>(Kel_GetHashValue(entry));
    VekBTree *tree = widget->tree;
    bool found;
    if (first) {
        VekTextMakeIndex(tree, 0, 0, indexPtr);
        found = VekBTreeCharTagged(indexPtr, tag) != 0;
        if (!found) {
            VekTextIndex end;
            VekTextMakeIndex(tree, VekBTreeNumLines(tree), 0, &end);
            VekTextSearch search;
            VekBTreeStartSearch(indexPtr, &end, tag, &search);
            found = VekBTreeNextTag(&search) != 0;
            *indexPtr = search.current;
        }
    } else {
        // The last toggle of a search over the whole text is the tag's last.
        found = FindTagLastToggle(tree, tag, indexPtr) != nullptr;
    }
    if (!found) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "text doesn't contain any characters tagged with \"",
                         name.c_str(), "\"", nullptr);
        return KEL_ERROR;
    }
    *restPtr = dot + 1 + (first ? 5 : 4);
    return KEL_OK;
}

// Reads the point of the base "@x,y" into *xPtr and *yPtr; returns the text
// after y, or NULL when malformed (x or y without digits, no ",").
const char *ParsePoint(const char *string, long *xPtr, long *yPtr)
{
    const char *p = string + 1;
    char *end;
    *xPtr = strtol(p, &end, 0);
    if (end == p || *end != ',') {
        return nullptr;
    }
    p = end + 1;
    *yPtr = strtol(p, &end, 0);
    return end == p ? nullptr : end;
}

// The base "line.char" or "line.end", lines counted from 1.  Returns the
// text after it, or NULL when malformed.
const char *LineCharBase(VekText *widget, const char *string, VekTextIndex *indexPtr)
{
    char *end;
    long line = strtol(string, &end, 0);
    if (end == string || *end != '.') {
        return nullptr;
    }
    const char *p = end + 1;
    long offset;
    if (strncmp(p, "end", 3) == 0) {
        offset = INT_MAX; // clamped to the line's last character
        p += 3;
    } else {
        offset = strtol(p, &end, 0);
        if (end == p) {
            return nullptr;
        }
        p = end;
    }
    VekTextMakeIndex(widget->tree, ClampToInt(SaturatingSub(line, 1)), ClampToInt(offset),
                     indexPtr);
    return p;
}

// The base word (an embedded window's path, end or a prefix of it, or a
// mark name).  Returns the text after it, or NULL when it names nothing.
const char *WordBase(VekText *widget, const char *string, VekTextIndex *indexPtr)
{
    const char *p = WordEnd(string);
    std::string word(string, static_cast<size_t>(p - string));
    // A word starting with "." is first looked up among the embedded windows.
    if (word[0] == '.' && VekTextWindowIndex(widget, word.c_str(), indexPtr)) {
        return p;
    }
    if (word[0] == 'e' && IsPrefix(word.c_str(), word.size(), "end")) {
        VekTextMakeIndex(widget->tree, VekBTreeNumLines(widget->tree), 0, indexPtr);
        return p;
    }
    if (VekTextMarkNameToIndex(widget, word.c_str(), indexPtr) == 0) {
        return p;
    }
    return nullptr;
}

}  // namespace

// Parses string as an index of widget into *indexPtr: KEL_OK, or KEL_ERROR
// with the message in interp's result (the record is then undefined).
int VekTextGetIndex(Kel_Interp *interp, VekText *widget, const char *string,
                    VekTextIndex *indexPtr)
{
    // A whole mark name wins, so mark names may hold blanks, "+" or "-".
    if (VekTextMarkNameToIndex(widget, string, indexPtr) == 0) {
        return KEL_OK;
    }

    const char *p = nullptr;
    int code = TagRangeBase(interp, widget, string, indexPtr, &p);
    if (code == KEL_ERROR) {
        return KEL_ERROR;
    }
    if (code != KEL_OK) {
        if (string[0] == '@') {
            long x, y;
            p = ParsePoint(string, &x, &y);
            if (p != nullptr) {
                // The point (clamped to ints) names the character nearest to it.
                VekTextPixelIndex(widget, ClampToInt(x), ClampToInt(y), indexPtr);
            }
        } else if (isdigit(static_cast<unsigned char>(string[0])) || string[0] == '-') {
            p = LineCharBase(widget, string, indexPtr);
        } else {
            p = WordBase(widget, string, indexPtr);
        }
    }

    while (p != nullptr) {
        p = SkipSpace(p);
        if (*p == '\0') {
            return KEL_OK;
        }
        p = *p == '+' || *p == '-' ? ForwBackModifier(p, indexPtr) : StartEndModifier(p, indexPtr);
    }
    Kel_ResetResult(interp);
    KelAppendMessage(interp, "bad text index \"", string, "\"", nullptr);
    return KEL_ERROR;
}
