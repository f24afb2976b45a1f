// The list commands that build lists or read elements: concat, join,
// lindex, list, llength, lsearch and split.
#include "kelListIndex.h"
#include "kelWordLength.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The result becomes the element text of size characters at body, with its
// backslash sequences decoded (decoding never lengthens the text).
void SetCollapsedResult(Kel_Interp *interp, const char *body, int size)
{
    Kel_SetResult(interp, nullptr, KEL_STATIC);
    if (size <= KEL_RESULT_SIZE) {
        KelCopyAndCollapse(size, body, interp->result);
        return;
    }
    char *block = static_cast<char *>(Kel_Alloc(static_cast<size_t>(size) + 1));
    KelCopyAndCollapse(size, body, block);
    Kel_SetResult(interp, block, KEL_DYNAMIC);
}

// A list split by Kel_SplitList, freed with its owner.
struct SplitList {
    int count = 0;
    char **elements = nullptr;
    ~SplitList() { Kel_Free(elements); }
    int Split(Kel_Interp *interp, const char *list)
    {
        return Kel_SplitList(interp, list, &count, &elements);
    }
};

// Joins the elements of list after splitting the whole list: for a join
// that may pass the largest length, so that a bad element anywhere in the
// list is reported before "string too long".
int JoinSplit(Kel_Interp *interp, const char *list, const char *separator,
              size_t separatorLength)
{
    SplitList split;
    if (split.Split(interp, list) != KEL_OK) {
        return KEL_ERROR;
    }
    Kel_DString joined;
    Kel_DStringInit(&joined);
    for (int i = 0; i < split.count; i++) {
        size_t length = strlen(split.elements[i]);
        if (KelDStringRoom(interp, &joined, (i > 0 ? separatorLength : 0) + length) != KEL_OK) {
            Kel_DStringFree(&joined);
            return KEL_ERROR;
        }
        if (i > 0) {
            Kel_DStringAppend(&joined, separator, static_cast<int>(separatorLength));
        }
        Kel_DStringAppend(&joined, split.elements[i], static_cast<int>(length));
    }
    Kel_DStringResult(interp, &joined);
    return KEL_OK;
}

// Makes room for length characters and a NUL in ds (KelDStringReserve,
// called only when the room is not there already).
inline void ReserveRoom(Kel_DString *ds, size_t length)
{
    if (length >= static_cast<size_t>(ds->capacity)) {
        KelDStringReserve(ds, length);
    }
}

// Appends size characters at text to a list that holds only elements
// written by the quoting code (so that every element after the first needs
// a separating blank), as it stands or in braces: what
// KelDStringAppendElement writes for a text of that KelSimpleElementForm.
void AppendSimpleElement(Kel_DString *ds, const char *text, size_t size, bool braced)
{
    ReserveRoom(ds, static_cast<size_t>(ds->length) + size + 3);
    char *dst = ds->text + ds->length;
    if (ds->length > 0) {
        *dst++ = ' ';
    }
    if (braced) {
        *dst++ = '{';
    }
    memcpy(dst, text, size);
    dst += size;
    if (braced) {
        *dst++ = '}';
    }
    *dst = '\0';
    ds->length = static_cast<int>(dst - ds->text);
}

}  // namespace

extern "C" {

// concat ?arg ...?
int Kel_ConcatCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc > 1) {
        char *text = KelConcat(interp, argc - 1, argv + 1);
        if (text == nullptr) {
            return KEL_ERROR;
        }
        Kel_SetResult(interp, text, KEL_DYNAMIC);
    }
    return KEL_OK;
}

// list ?arg ...?
int Kel_ListCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc > 1) {
        char *list = KelMerge(interp, argc - 1, argv + 1);
        if (list == nullptr) {
            return KEL_ERROR;
        }
        Kel_SetResult(interp, list, KEL_DYNAMIC);
    }
    return KEL_OK;
}

// join list ?joinString?: the elements are decoded straight into the
// result, one walk of the list.  An element is never longer in the result
// than in the list, and white space separates it from the next, so with a
// separator of at most one character the list's length is room enough: it
// is made at once.
int Kel_JoinCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "list ?joinString?");
    }
    const char *list = argv[1];
    const char *separator = argc == 3 ? argv[2] : " ";
    size_t listLength = KelWordLength(interp, argv, 1);
    if (!KelLengthFits(listLength)) {
        return KelLengthError(interp);
    }
    size_t separatorLength = argc == 3 ? KelWordLength(interp, argv, 2) : 1;
    Kel_DString joined;
    Kel_DStringInit(&joined);
    if (separatorLength <= 1) {
        ReserveRoom(&joined, listLength);
    }
    KelListWalker walker(list);
    KelListElement element;
    for (int found, i = 0; (found = walker.Next(interp, &element)) != 0; i++) {
        if (found < 0) {
            Kel_DStringFree(&joined);
            return KEL_ERROR;
        }
        auto size = static_cast<size_t>(element.size);
        size_t more = (i > 0 ? separatorLength : 0) + size;
        if (more > kelMaxLength - static_cast<size_t>(joined.length)) {
            Kel_DStringFree(&joined);
            return JoinSplit(interp, list, separator, separatorLength);
        }
        ReserveRoom(&joined, static_cast<size_t>(joined.length) + more);
        char *dst = joined.text + joined.length;
        if (i > 0) {
            if (separatorLength == 1) {
                *dst++ = *separator;
            } else {
                memcpy(dst, separator, separatorLength);
                dst += separatorLength;
            }
        }
        if (element.literal) {
            memcpy(dst, element.body, size);
            dst += size;
            *dst = '\0';
        } else {
            dst = KelCopyAndCollapse(element.size, element.body, dst);
        }
        joined.length = static_cast<int>(dst - joined.text);
    }
    KelDStringTrim(&joined);
    Kel_DStringResult(interp, &joined);
    return KEL_OK;
}

// llength list
int Kel_LlengthCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "list");
    }
    if (const KelListIndex *list = KelArgListIndex(interp, argv, 1)) {
        if (list->badAt != SIZE_MAX) {
            return KelIndexedListError(interp, list, argv[1]);
        }
        KelSetIntResult(interp, static_cast<int>(list->count));
        return KEL_OK;
    }
    KelListWalker walker(argv[1]);
    KelListElement element;
    int count = 0;
    for (int found; (found = walker.Next(interp, &element)) != 0; count++) {
        if (found < 0) {
            return KEL_ERROR;
        }
    }
    KelSetIntResult(interp, count);
    return KEL_OK;
}

// lindex list index: a literal element as it stands, any other decoded; an index
// outside the list gives an empty result.
int Kel_LindexCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "list index");
    }
    bool toEnd = KelIsEndWord(argv[2]);
    int index = 0;
    if (!toEnd) {
        if (KelGetListInt(interp, argv[2], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        if (index < 0) {
            return KEL_OK;
        }
    }
    if (const KelListIndex *list = KelArgListIndex(interp, argv, 1)) {
        // The walk stops at the element asked for, or at a bad one before it.
        size_t wanted = toEnd ? list->count : static_cast<size_t>(index);
        if (list->badAt != SIZE_MAX && wanted >= list->count) {
            return KelIndexedListError(interp, list, argv[1]);
        }
        if (toEnd ? list->count == 0 : wanted >= list->count) {
            return KEL_OK;
        }
        const char *body;
        int size;
        bool literal;
        KelIndexedElement(list, argv[1], toEnd ? list->count - 1 : wanted, &body, &size, &literal);
        if (literal) {
            KelSetResultBytes(interp, body, static_cast<size_t>(size));
        } else {
            SetCollapsedResult(interp, body, size);
        }
        return KEL_OK;
    }
    KelListWalker walker(argv[1]);
    KelListElement element;
    bool found = false;
    for (int64_t i = 0; toEnd || i <= index; i++) {
        KelListElement next;
        int status = walker.Next(interp, &next);
        if (status < 0) {
            return KEL_ERROR;
        }
        if (status == 0) {
            break;
        }
        element = next;
        found = toEnd || i == index;
    }
    if (!found) {
        return KEL_OK;
    }
    if (element.literal) {
        KelSetResultBytes(interp, element.body, static_cast<size_t>(element.size));
    } else {
        SetCollapsedResult(interp, element.body, element.size);
    }
    return KEL_OK;
}

// lsearch ?mode? list pattern: the index of the first matching element, or -1.
int Kel_LsearchCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        return KelWrongNumArgs(interp, argv[0], "?mode? list pattern");
    }
    enum class Mode { kExact, kGlob, kRegexp } mode = Mode::kGlob;
    if (argc == 4) {
        if (strcmp(argv[1], "-exact") == 0) {
            mode = Mode::kExact;
        } else if (strcmp(argv[1], "-glob") == 0) {
            mode = Mode::kGlob;
        } else if (strcmp(argv[1], "-regexp") == 0) {
            mode = Mode::kRegexp;
        } else {
            return KelBadOption(interp, "search mode", argv[1],
                                "must be -exact, -glob, or -regexp");
        }
    }
    const char *pattern = argv[argc - 1];
    SplitList list;
    if (list.Split(interp, argv[argc - 2]) != KEL_OK) {
        return KEL_ERROR;
    }
    int matchIndex = -1;
    for (int i = 0; i < list.count && matchIndex < 0; i++) {
        const char *element = list.elements[i];
        switch (mode) {
        case Mode::kExact:
            if (strcmp(element, pattern) == 0) {
                matchIndex = i;
            }
            break;
        case Mode::kGlob:
            if (Kel_StringMatch(element, pattern)) {
                matchIndex = i;
            }
            break;
        case Mode::kRegexp: {
            int match = Kel_RegExpMatch(interp, element, pattern);
            if (match < 0) {
                return KEL_ERROR;
            }
            if (match > 0) {
                matchIndex = i;
            }
            break;
        }
        }
    }
    KelSetIntResult(interp, matchIndex);
    return KEL_OK;
}

// split string ?splitChars?: every split character ends an element; with no
// split characters every character is an element.  Pieces that need no
// quoting, or only braces, are copied straight into the list, which then
// takes as many characters as the string (a blank for each split
// character): room for that is made at once.
int Kel_SplitCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "string ?splitChars?");
    }
    const char *string = argv[1];
    const char *splitChars = argc == 3 ? argv[2] : " \n\t\r";
    if (*string == '\0') {
        return KEL_OK;
    }
    // Each character's class: whether it ends a piece (a split character or
    // the NUL), and whether an element holding it must be quoted.
    constexpr unsigned char kEndsPiece = 0x80;
    std::array<unsigned char, 256> classes = kelListCharClasses;
    classes[0] = kEndsPiece;
    for (const char *p = splitChars; *p != '\0'; p++) {
        classes[static_cast<unsigned char>(*p)] |= kEndsPiece;
    }
    size_t length = KelWordLength(interp, argv, 1);
    Kel_DString list;
    Kel_DStringInit(&list);
    int code = KEL_OK;
    if (*splitChars == '\0') {
        ReserveRoom(&list, 2 * length < kelMaxLength ? 2 * length : kelMaxLength);
        char scratch[2] = {0, 0};
        for (const char *p = string; *p != '\0' && code == KEL_OK; p++) {
            scratch[0] = *p;
            code = KelDStringAppendElement(interp, &list, scratch);
        }
    } else {
        ReserveRoom(&list, length);
        // Other pieces are handed to the quoting code NUL-terminated,
        // through a scratch copy as long as the longest of them.
        char localScratch[256];
        char *scratch = localScratch;
        size_t scratchSize = sizeof(localScratch);
        const char *elementStart = string;
        for (const char *p = string; code == KEL_OK; p++) {
            // The run up to the next split character, noting whether any
            // of its characters must be quoted.
            unsigned char seen = 0;
            unsigned char kind;
            while (((kind = classes[static_cast<unsigned char>(*p)]) & kEndsPiece) == 0) {
                seen |= kind;
                p++;
            }
            auto size = static_cast<size_t>(p - elementStart);
            KelSimpleForm form = size > 0 ? KelSimpleElementForm(seen, *elementStart) : kSimpleNot;
            if (form != kSimpleNot &&
                2 * size + 3 <= kelMaxLength - static_cast<size_t>(list.length)) {
                AppendSimpleElement(&list, elementStart, size, form == kSimpleBraced);
            } else {
                if (size >= scratchSize) {
                    if (scratch != localScratch) {
                        Kel_Free(scratch);
                    }
                    scratchSize = size + 1;
                    scratch = static_cast<char *>(Kel_Alloc(scratchSize));
                }
                memcpy(scratch, elementStart, size);
                scratch[size] = '\0';
                code = KelDStringAppendElement(interp, &list, scratch);
            }
            if (*p == '\0') {
                break;
            }
            elementStart = p + 1;
        }
        if (scratch != localScratch) {
            Kel_Free(scratch);
        }
    }
    if (code == KEL_OK) {
        Kel_DStringResult(interp, &list);
    } else {
        Kel_DStringFree(&list);
    }
    return code;
}

}  // extern "C"
