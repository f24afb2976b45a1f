// The list commands that cut and splice list texts: linsert, lrange and
// lreplace.  The parts of a list they keep are copied exactly as written,
// not re-quoted; only new elements are quoted.
#include "kelListWalk.h"
#include "kelWordLength.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Reads a first index: "end" (toEndOut set) or an integer, negative counting
// as 0.  A bad integer leaves Kel_GetInt's message.
int GetFirstIndex(Kel_Interp *interp, const char *word, bool *toEndOut, int *indexOut)
{
    *toEndOut = KelIsEndWord(word);
    *indexOut = 0;
    if (!*toEndOut) {
        if (Kel_GetInt(interp, word, indexOut) != KEL_OK) {
            return KEL_ERROR;
        }
        if (*indexOut < 0) {
            *indexOut = 0;
        }
    }
    return KEL_OK;
}

// Walks to element index of the list (the last element when toEnd).
// Returns 1 with the element, its position and the end of the element
// before it (the list start for the first); 0 when the list is shorter;
// -1 on a list syntax error.
int WalkTo(Kel_Interp *interp, KelListWalker &walker, const char *list, bool toEnd, int index,
           KelListElement *element, int *positionOut, const char **previousEndOut)
{
    const char *previousEnd = list;
    int found = 0;
    for (int64_t i = 0; toEnd || i <= index; i++) {
        KelListElement next;
        int status = walker.Next(interp, &next);
        if (status < 0) {
            return -1;
        }
        if (status == 0) {
            break;
        }
        if (found) {
            previousEnd = element->end;
        }
        *element = next;
        *positionOut = static_cast<int>(i);
        found = 1;
    }
    *previousEndOut = previousEnd;
    return found && (toEnd || *positionOut == index) ? 1 : 0;
}

// Makes the result the kept start of a list (length bytes at list), the
// words as new elements and the rest of the list (restLength bytes at rest)
// after a blank; KEL_ERROR with "string too long" when that would pass the
// largest length.  Room for the kept parts is made at once.
int SpliceResult(Kel_Interp *interp, const char *list, size_t length, int count, char **words,
                 const char *rest, size_t restLength)
{
    Kel_DString result;
    Kel_DStringInit(&result);
    if (length + restLength < kelMaxLength) {
        KelDStringReserve(&result, length + restLength + 1);
    }
    Kel_DStringAppend(&result, list, static_cast<int>(length));
    for (int i = 0; i < count; i++) {
        if (KelDStringAppendElement(interp, &result, words[i]) != KEL_OK) {
            Kel_DStringFree(&result);
            return KEL_ERROR;
        }
    }
    if (restLength > 0) {
        if (KelDStringRoom(interp, &result, restLength + 1) != KEL_OK) {
            Kel_DStringFree(&result);
            return KEL_ERROR;
        }
        if (result.length > 0) {
            Kel_DStringAppend(&result, " ", 1);
        }
        Kel_DStringAppend(&result, rest, static_cast<int>(restLength));
    }
    Kel_DStringResult(interp, &result);
    return KEL_OK;
}

}  // namespace

extern "C" {

// linsert list index element ?element ...?: the new elements go before
// element index ("end" or past the length appends).
int Kel_LinsertCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4) {
        return KelWrongNumArgs(interp, argv[0], "list index element ?element ...?");
    }
    bool toEnd;
    int index;
    if (GetFirstIndex(interp, argv[2], &toEnd, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (toEnd) {
        index = INT_MAX;
    }
    const char *list = argv[1];
    KelListWalker walker(list);
    const char *keptEnd = list;
    for (int i = 0; i < index; i++) {
        KelListElement element;
        int status = walker.Next(interp, &element);
        if (status < 0) {
            return KEL_ERROR;
        }
        if (status == 0) {
            break;
        }
        keptEnd = element.end;
    }
    const char *rest = walker.Rest();
    return SpliceResult(interp, list, static_cast<size_t>(keptEnd - list), argc - 3, argv + 3,
                        rest, KelWordLength(interp, argv, 1) - static_cast<size_t>(rest - list));
}

// lrange list first last: the list text from element first to element last.
int Kel_LrangeCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4) {
        return KelWrongNumArgs(interp, argv[0], "list first last");
    }
    bool firstIsEnd;
    int first;
    if (GetFirstIndex(interp, argv[2], &firstIsEnd, &first) != KEL_OK) {
        return KEL_ERROR;
    }
    int last = INT_MAX;
    if (!KelIsEndWord(argv[3]) && Kel_GetInt(interp, argv[3], &last) != KEL_OK) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "expected integer or \"end\" but got \"", argv[3], "\"",
                         nullptr);
        return KEL_ERROR;
    }
    if (!firstIsEnd && last < first) {
        return KEL_OK;
    }
    const char *list = argv[1];
    KelListWalker walker(list);
    KelListElement element;
    int position;
    const char *previousEnd;
    int status = WalkTo(interp, walker, list, firstIsEnd, first, &element, &position, &previousEnd);
    if (status <= 0) {
        return status < 0 ? KEL_ERROR : KEL_OK;
    }
    const char *begin = position == 0 ? list : element.start;
    const char *end = element.end;
    for (int64_t i = position + 1; i <= last; i++) {
        status = walker.Next(interp, &element);
        if (status < 0) {
            return KEL_ERROR;
        }
        if (status == 0) {
            break;
        }
        end = element.end;
    }
    KelSetResultBytes(interp, begin, static_cast<size_t>(end - begin));
    return KEL_OK;
}

// lreplace list first last ?element ...?: elements first..last replaced by
// the new ones (an insertion before first when last is below first).
int Kel_LreplaceCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4) {
        return KelWrongNumArgs(interp, argv[0], "list first last ?element element ...?");
    }
    bool firstIsEnd = KelIsEndWord(argv[2]);
    int first = 0;
    int last = INT_MAX;
    for (int i = 2; i <= 3; i++) {
        if (KelIsEndWord(argv[i])) {
            continue;
        }
        if (Kel_GetInt(interp, argv[i], i == 2 ? &first : &last) != KEL_OK) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "bad index \"", argv[i], "\": must be integer or \"end\"",
                             nullptr);
            return KEL_ERROR;
        }
    }
    if (first < 0) {
        first = 0;
    }
    const char *list = argv[1];
    KelListWalker walker(list);
    KelListElement element;
    int position;
    const char *keptEnd;
    int status = WalkTo(interp, walker, list, firstIsEnd, first, &element, &position, &keptEnd);
    if (status < 0) {
        return KEL_ERROR;
    }
    if (status == 0) {
        KelAppendMessage(interp, "list doesn't contain element ", argv[2], nullptr);
        return KEL_ERROR;
    }
    const char *rest = element.start;
    if (last >= position) {
        for (int64_t i = position + 1; i <= last; i++) {
            status = walker.Next(interp, &element);
            if (status < 0) {
                return KEL_ERROR;
            }
            if (status == 0) {
                break;
            }
        }
        rest = walker.Rest();
    }
    return SpliceResult(interp, list, static_cast<size_t>(keptEnd - list), argc - 4, argv + 4,
                        rest, KelWordLength(interp, argv, 1) - static_cast<size_t>(rest - list));
}

}  // extern "C"
