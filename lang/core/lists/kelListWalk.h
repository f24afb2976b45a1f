// kelListWalk.h -- walking the elements of a list text in place, for the
// commands that keep the parts of a list they do not change exactly as
// written (linsert, lrange, lreplace) or only look at elements.
#ifndef KEL_LIST_WALK_H
#define KEL_LIST_WALK_H

#include "kelInt.h"

#include <array>
#include <cctype>

// Classes of characters in list texts: the loops that pass over a text stop
// only at the characters their class names and pass every other with one
// table test.
enum KelListCharClass : unsigned char {
    kEndsFindRun = 1,    // KelFindElement: braces, quote, backslash, white space, NUL
    kEndsScanRun = 2,    // ScanElement: braces, [ $ ; backslash, white space, NUL
    kEndsConvertRun = 4, // Kel_ConvertElement: what it escapes, braces, NUL
    kBraceOrBackslash = 8, // braces and backslash: their quoting depends on the rest
    kListSpace = 16,       // the white space that separates elements
    kEndsPlainRun = 32,    // an element not in braces or quotes: white space, backslash, NUL
};

constexpr std::array<unsigned char, 256> KelMakeListCharClasses()
{
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {'{', '}', '\\', '"', ' ', '\t', '\n', '\v', '\f', '\r', '\0'}) {
        classes[c] |= kEndsFindRun;
    }
    for (unsigned char c : {'{', '}', '[', '$', ';', '\\', ' ', '\t', '\n', '\v', '\f', '\r', '\0'}) {
        classes[c] |= kEndsScanRun;
    }
    for (unsigned char c : {']', '[', '$', ';', ' ', '\\', '"', '{', '}', '\f', '\n', '\r', '\t',
                            '\v', '\0'}) {
        classes[c] |= kEndsConvertRun;
    }
    for (unsigned char c : {'{', '}', '\\'}) {
        classes[c] |= kBraceOrBackslash;
    }
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        classes[c] |= kListSpace | kEndsPlainRun;
    }
    classes['\\'] |= kEndsPlainRun;
    classes[0] |= kEndsPlainRun;
    return classes;
}

inline constexpr std::array<unsigned char, 256> kelListCharClasses = KelMakeListCharClasses();

// Whether c ends a run of ordinary characters for the loop named by kind.
inline bool KelEndsListRun(char c, unsigned char kind)
{
    return (kelListCharClasses[static_cast<unsigned char>(c)] & kind) != 0;
}

// How the quoting code (Kel_ScanElement, then Kel_ConvertElement) writes a
// non-empty text whose characters' classes OR-ed together are seen and
// whose first character is first, when that is simple: kSimpleAsIs as it
// stands (none of the characters it looks at), kSimpleBraced in braces (no
// braces or backslashes, but white space, [, $ or ; or a leading quote);
// kSimpleNot when the quoting code must decide.
enum KelSimpleForm { kSimpleNot, kSimpleAsIs, kSimpleBraced };
inline KelSimpleForm KelSimpleElementForm(unsigned char seen, char first)
{
    if ((seen & kEndsConvertRun) == 0) {
        return kSimpleAsIs;
    }
    if ((seen & kBraceOrBackslash) == 0 && ((seen & kEndsScanRun) != 0 || first == '"')) {
        return kSimpleBraced;
    }
    return kSimpleNot;
}

// The classes of the characters of text OR-ed together (see
// KelSimpleElementForm); *lengthOut receives its length.
inline unsigned char KelListClassesOf(const char *text, size_t *lengthOut)
{
    unsigned char seen = 0;
    const char *p = text;
    for (; *p != '\0'; p++) {
        seen |= kelListCharClasses[static_cast<unsigned char>(*p)];
    }
    *lengthOut = static_cast<size_t>(p - text);
    return seen;
}

// The end of the element starting at p (white space before it already
// passed) when it is plain: not in braces or quotes and without
// backslashes, so that it ends at the first white space or the end of the
// text, as KelFindElement finds.  NULL for any other element.
inline const char *KelPlainElementEnd(const char *p)
{
    if (*p == '{' || *p == '"') {
        return nullptr;
    }
    while (!KelEndsListRun(*p, kEndsPlainRun)) {
        p++;
    }
    return *p == '\\' ? nullptr : p;
}

// p after the white space that separates elements.
inline const char *KelSkipListSpace(const char *p)
{
    while (KelEndsListRun(*p, kListSpace)) {
        p++;
    }
    return p;
}

// Reads an integer as Kel_GetInt does (same value, same message).  A word
// of one to nine decimal digits without a leading zero, the most common
// index and number in lists, is read here: Kel_GetInt reads it as the same
// decimal number.
inline int KelGetListInt(Kel_Interp *interp, const char *word, int *valueOut)
{
    if (*word >= '1' && *word <= '9') {
        int value = *word - '0';
        const char *p = word + 1;
        for (; *p >= '0' && *p <= '9' && p - word < 9; p++) {
            value = value * 10 + (*p - '0');
        }
        if (*p == '\0') {
            *valueOut = value;
            return KEL_OK;
        }
    }
    return Kel_GetInt(interp, word, valueOut);
}

// One element as it stands in the list text.
struct KelListElement {
    const char *start; // first character, an opening brace or quote included
    const char *body;  // first character of the element's own text
    int size;          // length of that text, a closing brace or quote excluded
    bool literal;      // taken as it stands: written in braces, or without backslashes
    const char *end;   // just past the element, its closing brace or quote included
};

// Steps through the elements of a list; the text is only read.
class KelListWalker {
public:
    explicit KelListWalker(const char *list) : next_(SkipSpace(list)) {}

    // Finds the next element: 1 when found, 0 when only white space is
    // left, -1 on a list syntax error (message in interp when not NULL).
    int Next(Kel_Interp *interp, KelListElement *element)
    {
        if (*next_ == '\0') {
            return 0;
        }
        element->start = next_;
        if (const char *end = KelPlainElementEnd(next_)) {
            element->body = next_;
            element->size = static_cast<int>(end - next_);
            element->literal = true;
            element->end = end;
            next_ = KelSkipListSpace(end);
            return 1;
        }
        int braced;
        if (KelFindElement(interp, next_, &element->body, &next_, &element->size, &braced) !=
            KEL_OK) {
            return -1;
        }
        element->literal = braced != 0;
        const char *end = element->body + element->size;
        if (*end != '\0' && !IsSpace(*end)) {
            end++; // the closing brace or quote
        }
        element->end = end;
        return 1;
    }

    // The text after the elements found so far, white space skipped.
    const char *Rest() const { return next_; }

private:
    static bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
    static const char *SkipSpace(const char *p)
    {
        while (IsSpace(*p)) {
            p++;
        }
        return p;
    }

    const char *next_;
};

#endif /* KEL_LIST_WALK_H */
