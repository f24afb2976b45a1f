// Lists: splitting a list into its elements and quoting strings so that
// they come back unchanged; joining with blanks.
//
// Invariant: for any strings, splitting the result of Kel_Merge gives the
// same strings back.  A quoted element is sized by the quick estimate of
// Kel_ScanElement (2 x length + 2), and measured exactly only where the
// estimate would pass the largest length of a string.
#include "kelListWalk.h"

#include <cstdio>
#include <cstring>

namespace {

// A quoting flag of KelElementSpace and KelMerge beside those of
// Kel_ScanElement: the string has none of the characters the quoting treats
// specially, so Kel_ConvertElement writes it as it stands.
constexpr int kElementVerbatim = 0x100;

// The white space that separates list elements: the C locale's, the same
// six characters that end an unquoted element below.  (Two comparisons, not a
// call into the C library for every character of every list read.)
inline bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Leaves "list element in braces/quotes followed by "..." instead of space"
// with up to 20 characters of the offending run.
void FollowedByError(Kel_Interp *interp, const char *kind, const char *p)
{
    if (interp == nullptr) {
        return;
    }
    const char *end = p;
    while (*end != '\0' && !IsSpace(*end) && end - p < 20) {
        end++;
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Kel_ResetResult(interp);
    snprintf(iPtr->inlineResult, sizeof(iPtr->inlineResult),
             "list element in %s followed by \"%.*s\" instead of space", kind,
             static_cast<int>(end - p), p);
}

// Decides how string must be quoted as a list element; *lengthOut receives
// the string's length.
int ScanElement(const char *string, size_t *lengthOut)
{
    if (string == nullptr) {
        string = "";
    }
    int flags = 0;
    int nesting = 0;
    if (*string == '{' || *string == '"' || *string == '\0') {
        flags |= ELEMENT_USE_BRACES;
    }
    const char *p = string;
    for (;; p++) {
        while (!KelEndsListRun(*p, kEndsScanRun | kEndsConvertRun)) {
            p++;
        }
        if (*p == '\0') {
            break;
        }
        switch (*p) {
        case '{':
            nesting++;
            break;
        case '}':
            if (--nesting < 0) {
                flags |= ELEMENT_NO_BRACES | ELEMENT_ESCAPE_BRACES;
            }
            break;
        case '[':
        case '$':
        case ';':
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            flags |= ELEMENT_USE_BRACES;
            break;
        case '\\':
            if (p[1] == '\0' || p[1] == '\n') {
                flags = ELEMENT_NO_BRACES;
            } else {
                int count;
                Kel_Backslash(p, &count);
                p += count - 1;
                flags |= ELEMENT_USE_BRACES;
            }
            break;
        default:
            break;
        }
    }
    if (nesting != 0) {
        flags = ELEMENT_NO_BRACES | ELEMENT_ESCAPE_BRACES;
    }
    *lengthOut = static_cast<size_t>(p - string);
    return flags;
}

// Whether string (not NULL) is a non-empty text with none of the characters
// the quoting looks at, found by one table test per character (then
// ScanElement would give no flags); *lengthOut receives its length.
inline bool IsVerbatim(const char *string, size_t *lengthOut)
{
    const char *p = string;
    while (!KelEndsListRun(*p, kEndsScanRun | kEndsConvertRun)) {
        p++;
    }
    if (*p != '\0' || p == string) {
        return false;
    }
    *lengthOut = static_cast<size_t>(p - string);
    return true;
}

// The quoting flags of string (NULL reads as empty) for KelElementSpace and
// KelMerge: kElementVerbatim when it is written as it stands, else those of
// ScanElement; *lengthOut receives its length.
inline int ElementFlags(const char *string, size_t *lengthOut)
{
    return string != nullptr && IsVerbatim(string, lengthOut) ? kElementVerbatim
                                                              : ScanElement(string, lengthOut);
}

// The length of what Kel_ConvertElement writes for string (of length
// bytes) with flags: for texts too large for the quick estimate.
size_t QuotedLength(const char *string, size_t length, int flags)
{
    if (length == 0) {
        return 2;
    }
    if ((flags & ELEMENT_USE_BRACES) && !(flags & ELEMENT_NO_BRACES)) {
        return length + 2;
    }
    bool escapeBraces = (flags & ELEMENT_ESCAPE_BRACES) || *string == '{';
    size_t escapes = 0;
    for (const char *p = string; *p != '\0'; p++) {
        switch (*p) {
        case ']': case '[': case '$': case ';': case ' ': case '\\': case '"':
        case '\f': case '\n': case '\r': case '\t': case '\v':
            escapes++;
            break;
        case '{':
        case '}':
            escapes += escapeBraces ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return length + escapes;
}

// The part of text without its leading and trailing white space.
void Trimmed(const char *text, const char **startOut, const char **endOut)
{
    const char *start = text;
    while (IsSpace(*start)) {
        start++;
    }
    const char *end = start + strlen(start);
    while (end > start && IsSpace(end[-1])) {
        end--;
    }
    *startOut = start;
    *endOut = end;
}

// Finds the first element of list, as KelFindElement; *backslashOut is set
// when the element's text holds a backslash (so that it needs decoding).
int FindElement(Kel_Interp *interp, const char *list, const char **elementOut,
                const char **nextOut, int *sizeOut, int *braceOut, bool *backslashOut)
{
    bool backslash = false;
    const char *p = list;
    while (IsSpace(*p)) {
        p++;
    }
    int openBraces = 0;
    bool inQuotes = false;
    if (*p == '{') {
        openBraces = 1;
        p++;
    } else if (*p == '"') {
        inQuotes = true;
        p++;
    }
    if (braceOut != nullptr) {
        *braceOut = openBraces;
    }
    const char *start = p;
    int size;
    // Inside braces only braces, backslashes and the end matter: the C
    // library passes over everything else there, many characters a step.
    for (;; p++) {
        if (openBraces != 0) {
            p += strcspn(p, "{}\\");
        } else {
            while (!KelEndsListRun(*p, kEndsFindRun)) {
                p++;
            }
        }
        switch (*p) {
        case '{':
            if (openBraces != 0) {
                openBraces++;
            }
            break;
        case '}':
            if (openBraces > 1) {
                openBraces--;
            } else if (openBraces == 1) {
                size = static_cast<int>(p - start);
                p++;
                if (IsSpace(*p) || *p == '\0') {
                    goto done;
                }
                FollowedByError(interp, "braces", p);
                return KEL_ERROR;
            }
            break;
        case '\\': {
            int count;
            Kel_Backslash(p, &count);
            p += count - 1;
            backslash = true;
            break;
        }
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            if (openBraces == 0 && !inQuotes) {
                size = static_cast<int>(p - start);
                goto done;
            }
            break;
        case '"':
            if (inQuotes) {
                size = static_cast<int>(p - start);
                p++;
                if (IsSpace(*p) || *p == '\0') {
                    goto done;
                }
                FollowedByError(interp, "quotes", p);
                return KEL_ERROR;
            }
            break;
        case '\0':
            if (openBraces != 0) {
                if (interp != nullptr) {
                    Kel_SetResult(interp, "unmatched open brace in list", KEL_STATIC);
                }
                return KEL_ERROR;
            }
            if (inQuotes) {
                if (interp != nullptr) {
                    Kel_SetResult(interp, "unmatched open quote in list", KEL_STATIC);
                }
                return KEL_ERROR;
            }
            size = static_cast<int>(p - start);
            goto done;
        default:
            break;
        }
    }
done:
    while (IsSpace(*p)) {
        p++;
    }
    *elementOut = start;
    *nextOut = p;
    if (sizeOut != nullptr) {
        *sizeOut = size;
    }
    *backslashOut = backslash;
    return KEL_OK;
}

}  // namespace

extern "C" {

// Finds the first element of list: elementOut receives its start (after an
// opening brace or quote), sizeOut its length, nextOut the position after
// it and the white space that follows, braceOut 1 when it was braced.
int KelFindElement(Kel_Interp *interp, const char *list, const char **elementOut,
                   const char **nextOut, int *sizeOut, int *braceOut)
{
    bool backslash;
    return FindElement(interp, list, elementOut, nextOut, sizeOut, braceOut, &backslash);
}

// Copies count characters of src to dst decoding backslash sequences, and
// ends dst with a NUL; returns where the NUL is.
char *KelCopyAndCollapse(int count, const char *src, char *dst)
{
    while (count > 0) {
        if (*src == '\\') {
            int used;
            *dst++ = Kel_Backslash(src, &used);
            src += used;
            count -= used;
        } else {
            *dst++ = *src++;
            count--;
        }
    }
    *dst = '\0';
    return dst;
}

// Splits list into its elements: one block holding the NULL-ended vector
// and the element texts, freed by the caller with one Kel_Free.
int Kel_SplitList(Kel_Interp *interp, const char *list, int *argcOut, char ***argvOut)
{
    // White space separates the elements, so there is at most one element
    // more than white-space characters; one slot more holds the NULL.  The
    // count runs over a known length without branches, so that the compiler
    // can take many characters at a time.
    size_t length = strlen(list);
    size_t slots = 2;
    for (size_t i = 0; i < length; i++) {
        auto c = static_cast<unsigned char>(list[i]);
        slots += static_cast<size_t>((c == ' ') | (static_cast<unsigned char>(c - '\t') < 5));
    }
    if (!KelLengthFits(length)) {
        if (interp != nullptr) {
            KelLengthError(interp);
        }
        return KEL_ERROR;
    }
    char **argv = static_cast<char **>(Kel_Alloc(sizeof(char *) * slots + length + 1));
    char *text = reinterpret_cast<char *>(argv + slots);
    size_t count = 0;
    while (*list != '\0') {
        const char *element;
        const char *next;
        int size;
        int braced = 0;
        bool backslash = false;
        const char *start = KelSkipListSpace(list);
        if (const char *end = KelPlainElementEnd(start)) {
            element = start;
            size = static_cast<int>(end - start);
            next = KelSkipListSpace(end);
        } else if (FindElement(interp, list, &element, &next, &size, &braced, &backslash) !=
                   KEL_OK) {
            Kel_Free(argv);
            return KEL_ERROR;
        }
        if (*element == '\0') {
            break;
        }
        if (count >= slots - 1) {
            Kel_Free(argv);
            if (interp != nullptr) {
                Kel_SetResult(interp, "internal error in Kel_SplitList", KEL_STATIC);
            }
            return KEL_ERROR;
        }
        argv[count++] = text;
        if (braced || !backslash) {
            memcpy(text, element, static_cast<size_t>(size));
            text[size] = '\0';
            text += size + 1;
        } else {
            text = KelCopyAndCollapse(size, element, text) + 1;
        }
        list = next;
    }
    argv[count] = nullptr;
    *argcOut = static_cast<int>(count);
    *argvOut = argv;
    return KEL_OK;
}

// Decides how string must be quoted as a list element; returns an upper
// bound of the quoted length (2 x length + 2).  A bound past the largest
// length is the out-of-memory panic: no caller could hold that much.
int Kel_ScanElement(const char *string, int *flagsOut)
{
    size_t length;
    *flagsOut = ScanElement(string, &length);
    return static_cast<int>(KelCheckLength(2 * length + 2));
}

size_t KelElementSpace(const char *string, size_t used, int *flagsOut)
{
    size_t length;
    int flags = ElementFlags(string, &length);
    *flagsOut = flags;
    size_t space = 2 * length + 3;
    if (used + space > kelMaxLength) {
        space = QuotedLength(string == nullptr ? "" : string, length, flags) + 1;
    }
    return space;
}

// Writes string as a list element at dst (NUL-terminated) by the flags of
// Kel_ScanElement (or of KelElementSpace); returns the number of characters
// written.
int Kel_ConvertElement(const char *string, char *dst, int flags)
{
    char *p = dst;
    if (string == nullptr || *string == '\0') {
        memcpy(dst, "{}", 3);
        return 2;
    }
    if (flags & kElementVerbatim) {
        for (; *string != '\0'; string++) {
            *p++ = *string;
        }
        *p = '\0';
        return static_cast<int>(p - dst);
    }
    if ((flags & ELEMENT_USE_BRACES) && !(flags & ELEMENT_NO_BRACES)) {
        size_t length = strlen(string);
        *p++ = '{';
        memcpy(p, string, length);
        p += length;
        *p++ = '}';
    } else {
        if (*string == '{') {
            *p++ = '\\';
            *p++ = '{';
            string++;
            flags |= ELEMENT_ESCAPE_BRACES;
        }
        for (;; string++) {
            char c;
            while (!KelEndsListRun(c = *string, kEndsConvertRun)) {
                *p++ = c;
                string++;
            }
            if (c == '\0') {
                break;
            }
            switch (c) {
            case ']':
            case '[':
            case '$':
            case ';':
            case ' ':
            case '\\':
            case '"':
                *p++ = '\\';
                *p++ = c;
                break;
            case '{':
            case '}':
                if (flags & ELEMENT_ESCAPE_BRACES) {
                    *p++ = '\\';
                }
                *p++ = c;
                break;
            case '\f': *p++ = '\\'; *p++ = 'f'; break;
            case '\n': *p++ = '\\'; *p++ = 'n'; break;
            case '\r': *p++ = '\\'; *p++ = 'r'; break;
            case '\t': *p++ = '\\'; *p++ = 't'; break;
            case '\v': *p++ = '\\'; *p++ = 'v'; break;
            }
        }
    }
    *p = '\0';
    return static_cast<int>(p - dst);
}

// Quotes every string as a list element and joins them with blanks; the
// caller frees the result.
char *Kel_Merge(int argc, const char *const argv[])
{
    return KelMerge(nullptr, argc, argv);
}

char *KelMerge(Kel_Interp *interp, int argc, const char *const argv[])
{
    constexpr int kLocalFlags = 20;
    int localFlags[kLocalFlags];
    int *flags = argc <= kLocalFlags ? localFlags
                                     : static_cast<int *>(Kel_Alloc(sizeof(int) * static_cast<size_t>(argc)));
    // Each element with its blank; the last blank becomes the NUL.
    size_t size = 1;
    for (int i = 0; i < argc; i++) {
        size_t length;
        flags[i] = ElementFlags(argv[i], &length);
        size += 2 * length + 3;
    }
    if (size > kelMaxLength + 1) {
        size = 1;
        for (int i = 0; i < argc; i++) {
            const char *element = argv[i] != nullptr ? argv[i] : "";
            size += QuotedLength(element, strlen(element), flags[i]) + 1;
        }
        if (argc > 0) {
            size--;
        }
        if (size > kelMaxLength + 1) {
            if (flags != localFlags) {
                Kel_Free(flags);
            }
            if (interp == nullptr) {
                KelCheckLength(size - 1);
            }
            KelLengthError(interp);
            return nullptr;
        }
    }
    char *result = static_cast<char *>(Kel_Alloc(size));
    char *dst = result;
    for (int i = 0; i < argc; i++) {
        if (flags[i] & kElementVerbatim) {
            for (const char *p = argv[i]; *p != '\0'; p++) {
                *dst++ = *p;
            }
        } else {
            dst += Kel_ConvertElement(argv[i], dst, flags[i]);
        }
        *dst++ = ' ';
    }
    if (dst == result) {
        *dst = '\0';
    } else {
        dst[-1] = '\0';
    }
    if (flags != localFlags) {
        Kel_Free(flags);
    }
    return result;
}

// Joins the strings, each trimmed of white space, with single blanks,
// leaving out empty ones; the caller frees the result.
char *Kel_Concat(int argc, const char *const argv[])
{
    return KelConcat(nullptr, argc, argv);
}

char *KelConcat(Kel_Interp *interp, int argc, const char *const argv[])
{
    size_t length = 0;
    for (int i = 0; i < argc; i++) {
        const char *start;
        const char *end;
        Trimmed(argv[i], &start, &end);
        if (end != start) {
            length += static_cast<size_t>(end - start) + (length > 0 ? 1 : 0);
        }
    }
    if (!KelLengthFits(length)) {
        if (interp == nullptr) {
            KelCheckLength(length);
        }
        KelLengthError(interp);
        return nullptr;
    }
    char *result = static_cast<char *>(Kel_Alloc(length + 1));
    char *dst = result;
    for (int i = 0; i < argc; i++) {
        const char *start;
        const char *end;
        Trimmed(argv[i], &start, &end);
        if (end == start) {
            continue;
        }
        if (dst != result) {
            *dst++ = ' ';
        }
        memcpy(dst, start, static_cast<size_t>(end - start));
        dst += end - start;
    }
    *dst = '\0';
    return result;
}

// 1 when an element appended at end (in text starting at start) needs a
// separating blank.
int KelNeedSpace(const char *start, const char *end)
{
    if (end == start) {
        return 0;
    }
    const char *p = end - 1;
    if (*p != '{') {
        if (IsSpace(*p) && (p == start || p[-1] != '\\')) {
            return 0;
        }
        return 1;
    }
    while (*p == '{') {
        if (p == start) {
            return 0;
        }
        p--;
    }
    return IsSpace(*p) ? 0 : 1;
}

}  // extern "C"
