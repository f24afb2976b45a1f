// The array command and array searches.
//
// A search identifier is "s-" id "-" arrayName.  Every search of an array
// is deleted when an element is created or unset in it and when the array
// is deleted.
#include "kelInt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Implements the array command, whose options test, list, fill, count and walk the elements of one
// array. Each call first looks the variable up and notes whether it is an array; the search
// options reject anything else, while exists, get, names and size answer as if it were absent or
// empty. A walk begins with startsearch, which links a search into the array's list and returns
// its identifier; anymore, nextelement and donesearch turn that text back into the search through
// FindArraySearch. Table entries can be flagged undefined, so the listings, counts and walks pass
// over them.
inline bool IsDefined(const Kel_HashEntry *e)
{
    return !(static_cast<KelVar *>(e->clientData)->flags & KELVAR_UNDEFINED);
}

// The search named by id on array, or NULL with a message.
KelArraySearch *FindArraySearch(Kel_Interp *interp, KelVar *array, const char *arrayName,
                                const char *id)
{
    // Stays NULL until the identifier proves malformed; both malformed cases then share the
    // message at the end, while the other failures report and return on their own.
    const char *problem = nullptr;
    if (id[0] != 's' || id[1] != '-') {
        problem = "illegal";
    } else {
        char *end;
        unsigned long number = strtoul(id + 2, &end, 10);
        // At least one digit must follow "s-", and a dash must follow the number. "s-x-a" fails
        // because nothing was converted, "s-3" because the text ends where the dash should be.
        if (end == id + 2 || *end != '-') {
            // Everything after the second dash is compared as a whole, so array names may contain
            // dashes themselves: "s-3-a-b" is search 3 of array "a-b".
            problem = "illegal";
        } else if (strcmp(end + 1, arrayName) != 0) {
            KelAppendMessage(interp, "search identifier \"", id, "\" isn't for variable \"",
                             arrayName, "\"", nullptr);
            return nullptr;
        } else {
            for (KelArraySearch *s = array->searches; s != nullptr; s = s->next) {
                if (static_cast<unsigned long>(s->id) == number) {
                    return s;
                }
            }
            KelAppendMessage(interp, "couldn't find search \"", id, "\"", nullptr);
            return nullptr;
        }
    }
    KelAppendMessage(interp, problem, " search identifier \"", id, "\"", nullptr);
    return nullptr;
}

// The pending entry of a search, else the next one of its walk; NULL at the end.
Kel_HashEntry *TakeNextEntry(KelArraySearch *search)
{
    // A pending entry is handed out once and then cleared, so the walk resumes behind it. It is
    // either the first entry, stored by startsearch, or one that anymore looked at and put back.
    Kel_HashEntry *e = search->nextEntry;
    if (e != nullptr) {
        search->nextEntry = nullptr;
        return e;
    }
    return Kel_NextHashEntry(&search->search);
}

// Appends each defined element name matching pattern (all when NULL), and
// its value when withValues is set; KEL_ERROR when the list would be too long.
int ListElements(Kel_Interp *interp, KelVar *array, const char *pattern, bool withValues)
{
    Kel_HashSearch walk;
    Kel_HashTable *table = array->value.table;
    for (Kel_HashEntry *e = Kel_FirstHashEntry(table, &walk); e != nullptr;
         e = Kel_NextHashEntry(&walk)) {
        if (!IsDefined(e)) {
            continue;
        }
        const char *name = Kel_GetHashKey(table, e);
        if (pattern != nullptr && !Kel_StringMatch(name, pattern)) {
            continue;
        }
        // Elements go straight into the interpreter's result, so a failure part way leaves the
        // caller with KEL_ERROR rather than a shortened list.
        if (KelAppendElement(interp, name) != KEL_OK) {
            return KEL_ERROR;
        }
        // Name and value become two neighbouring list elements, the same alternating form that the
        // set option reads.
        if (withValues) {
            auto *element = static_cast<KelVar *>(Kel_GetHashValue(e));
            if (KelAppendElement(interp, KelVarText(element)) != KEL_OK) {
                return KEL_ERROR;
            }
        }
    }
    return KEL_OK;
}

}  // namespace

extern "C" {

// Frees every search of an array and empties its list.
void KelDeleteArraySearches(KelVar *array)
{
    while (array->searches != nullptr) {
        // The link is read before the free because it lives inside the freed search. Identifiers
        // handed out earlier now fail in FindArraySearch with "couldn't find search".
        KelArraySearch *next = array->searches->next;
        Kel_Free(array->searches);
        array->searches = next;
    }
}

// array option arrayName ?arg ...?
int Kel_ArrayCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return KelWrongNumArgs(interp, argv[0], "option arrayName ?arg ...?");
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    const char *option = argv[1];
    const char *arrayName = argv[2];
    KelVar *array = KelLookupVar(iPtr, arrayName);
    // A missing variable and a scalar count alike as not an array. The test is only recorded here
    // because the options react differently to it.
    bool notArray = array == nullptr || !(array->flags & KELVAR_ARRAY);
    auto notArrayError = [&]() {
        KelAppendMessage(interp, "\"", arrayName, "\" isn't an array", nullptr);
        return KEL_ERROR;
    };

    // The last argument is 1 for options whose first letter is unique and 2 for those sharing one:
    // names and nextelement, or set, size and startsearch, differ from the second letter on.
    if (KelMatchAbbrev(option, "anymore", 1)) {
        if (argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "anymore arrayName searchId");
        }
        if (notArray) {
            return notArrayError();
        }
        KelArraySearch *search = FindArraySearch(interp, array, arrayName, argv[3]);
        if (search == nullptr) {
            return KEL_ERROR;
        }
        // Undefined entries are used up for good while looking for a defined one, so the loop ends
        // at a defined entry or at the end of the table.
        for (;;) {
            Kel_HashEntry *e = TakeNextEntry(search);
            if (e == nullptr) {
                Kel_SetResult(interp, "0", KEL_STATIC);
                return KEL_OK;
            }
            if (IsDefined(e)) {
                // Putting the entry back keeps the question free of side effects: asking again
                // gives the same answer, and the next nextelement returns this very element.
                search->nextEntry = e;
                Kel_SetResult(interp, "1", KEL_STATIC);
                return KEL_OK;
            }
        }
    }
    if (KelMatchAbbrev(option, "donesearch", 1)) {
        if (argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "donesearch arrayName searchId");
        }
        if (notArray) {
            return notArrayError();
        }
        KelArraySearch *search = FindArraySearch(interp, array, arrayName, argv[3]);
        if (search == nullptr) {
            return KEL_ERROR;
        }
        // Walking the addresses of the links lets the head and a later search be unlinked by the
        // same assignment. This must come before the free, or the list would keep a dangling
        // pointer.
        for (KelArraySearch **link = &array->searches; *link != nullptr; link = &(*link)->next) {
            if (*link == search) {
                *link = search->next;
                break;
            }
        }
        Kel_Free(search);
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "exists", 1)) {
        if (argc != 3) {
            return KelWrongNumArgs(interp, argv[0], "exists arrayName");
        }
        Kel_SetResult(interp, notArray ? "0" : "1", KEL_STATIC);
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "get", 1)) {
        if (argc != 3 && argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "get arrayName ?pattern?");
        }
        // Something that isn't an array gives an empty list and success here, not the error that
        // the search options raise.
        return notArray ? KEL_OK : ListElements(interp, array, argc == 4 ? argv[3] : nullptr, true);
    }
    if (KelMatchAbbrev(option, "names", 2)) {
        if (argc != 3 && argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "names arrayName ?pattern?");
        }
        return notArray ? KEL_OK
                        : ListElements(interp, array, argc == 4 ? argv[3] : nullptr, false);
    }
    if (KelMatchAbbrev(option, "nextelement", 2)) {
        if (argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "nextelement arrayName searchId");
        }
        if (notArray) {
            return notArrayError();
        }
        KelArraySearch *search = FindArraySearch(interp, array, arrayName, argv[3]);
        if (search == nullptr) {
            return KEL_ERROR;
        }
        for (;;) {
            Kel_HashEntry *e = TakeNextEntry(search);
            // The end of the walk is success with nothing added to the result. An element whose
            // name is empty looks the same to a script, and anymore tells the two apart.
            if (e == nullptr) {
                return KEL_OK;
            }
            if (IsDefined(e)) {
                // The result is pointed at the key held by the table; no copy is made here.
                interp->result = Kel_GetHashKey(array->value.table, e);
                return KEL_OK;
            }
        }
    }
    if (KelMatchAbbrev(option, "set", 2)) {
        if (argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "set arrayName list");
        }
        int count;
        char **elements;
        if (Kel_SplitList(interp, argv[3], &count, &elements) != KEL_OK) {
            return KEL_ERROR;
        }
        int code = KEL_OK;
        // The count is checked before the first assignment, so a list of odd length changes
        // nothing. An empty list passes and assigns nothing.
        if (count % 2 != 0) {
            Kel_SetResult(interp, "list must have an even number of elements", KEL_STATIC);
            code = KEL_ERROR;
        } else {
            for (int i = 0; i < count; i += 2) {
                // Assignment goes by name, not through the variable looked up above, which may be
                // NULL. Pairs stored before a failing one stay set, and a name given twice ends
                // with its later value.
                if (Kel_SetVar2(interp, arrayName, elements[i], elements[i + 1],
                                KEL_LEAVE_ERR_MSG) == nullptr) {
                    code = KEL_ERROR;
                    break;
                }
            }
        }
        // The success, odd-length and failed-assignment paths all arrive here, so the split list
        // is released on each of them.
        Kel_Free(elements);
        return code;
    }
    if (KelMatchAbbrev(option, "size", 2)) {
        if (argc != 3) {
            return KelWrongNumArgs(interp, argv[0], "size arrayName");
        }
        int size = 0;
        if (!notArray) {
            Kel_HashSearch walk;
            for (Kel_HashEntry *e = Kel_FirstHashEntry(array->value.table, &walk); e != nullptr;
                 e = Kel_NextHashEntry(&walk)) {
                // Entries are counted one by one because the table can also hold undefined ones,
                // which must not show in the size.
                size += IsDefined(e) ? 1 : 0;
            }
        }
        KelSetIntResult(interp, size);
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "startsearch", 2)) {
        if (argc != 3) {
            return KelWrongNumArgs(interp, argv[0], "startsearch arrayName");
        }
        if (notArray) {
            return notArrayError();
        }
        // The identifier "s-<number>-<name>" takes at most 14 characters more than the name.
        if (!KelLengthFits(strlen(arrayName) + 14)) {
            return KelLengthError(interp);
        }
        auto *search = static_cast<KelArraySearch *>(Kel_Alloc(sizeof(KelArraySearch)));
        // New searches go to the head, so the head has the highest number and one more is unused.
        // With 3, 2, 1 listed the next is 4; after donesearch on 3 it is 3 again, and an emptied
        // list restarts at 1.
        search->id = array->searches != nullptr ? array->searches->id + 1 : 1;
        search->array = array;
        // Starting the table walk already yields its first entry, so that entry is kept as
        // pending; otherwise the first nextelement would skip it.
        search->nextEntry = Kel_FirstHashEntry(array->value.table, &search->search);
        search->next = array->searches;
        array->searches = search;
        char id[16];
        snprintf(id, sizeof(id), "%d", search->id);
        Kel_AppendResult(interp, "s-", id, "-", arrayName, nullptr);
        return KEL_OK;
    }
    return KelBadOption(interp, "option", option,
                        "should be anymore, donesearch, exists, get, names, nextelement, "
                        "set, size, or startsearch");
}

}  // extern "C"
