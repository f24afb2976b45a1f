// File-type filters of the file dialogs: the "-filetypes" list parsed into
// a set of filters, one per type name in order of first appearance, each
// with one clause per list entry (its glob patterns and four-character
// Macintosh types).
//
// Invariant: a set's filters, clauses, patterns and Mac types are chains of
// Kel_Alloc blocks with their tails recorded; every text is an own copy.
#include "vekInt.h"

#include <cstring>
#include <string>

namespace {

// An own Kel_Alloc copy of text.
char *CopyText(const std::string &text)
{
    auto *copy = static_cast<char *>(Kel_Alloc(text.size() + 1));
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A list's elements, freed with the holder.
struct SplitList {
    int count = 0;
    char **items = nullptr;
    ~SplitList() { Kel_Free(items); }
    int Split(Kel_Interp *interp, const char *list)
    {
        return Kel_SplitList(interp, list, &count, &items);
    }
};

// The pattern a list entry's extension stands for: an extension gets a "*"
// in front; in Windows style "*" is every name and the empty pattern the
// names without extension.
std::string PatternOf(const char *given, int isWindows)
{
    std::string pattern(given);
    if (isWindows && pattern == "*") {
        return "*.*";
    }
    if (pattern.empty()) {
        return isWindows ? "*." : pattern;
    }
    return pattern[0] == '*' ? pattern : std::string("*").append(pattern);
}

// The filter of the type name, appended to the set when new.
FileFilter *FindOrAddFilter(FileFilterSet *flistPtr, const char *name)
{
    for (FileFilter *filter = flistPtr->filters; filter != nullptr; filter = filter->next) {
        if (strcmp(filter->name, name) == 0) {
            return filter;
        }
    }
    auto *filter = static_cast<FileFilter *>(Kel_Alloc(sizeof(FileFilter)));
    memset(filter, 0, sizeof(FileFilter));
    filter->name = CopyText(name);
    if (flistPtr->filtersTail == nullptr) {
        flistPtr->filters = filter;
    } else {
        flistPtr->filtersTail->next = filter;
    }
    flistPtr->filtersTail = filter;
    flistPtr->numFilters++;
    return filter;
}

// Adds one clause to the filter from an entry's extension list and its
// optional list of Macintosh types; a bad list or Mac type adds nothing.
int AddClause(Kel_Interp *interp, FileFilter *filter, const char *extensions,
              const char *macTypes, int isWindows)
{
    SplitList patterns;
    SplitList types;
    if (patterns.Split(interp, extensions) != KEL_OK) {
        return KEL_ERROR;
    }
    if (macTypes != nullptr && types.Split(interp, macTypes) != KEL_OK) {
        return KEL_ERROR;
    }
    for (int i = 0; i < types.count; i++) {
        if (strlen(types.items[i]) != 4) {
            KelAppendMessage(interp, "bad Macintosh file type \"", types.items[i], "\"", nullptr);
            return KEL_ERROR;
        }
    }

    auto *clause = static_cast<FileFilterClause *>(Kel_Alloc(sizeof(FileFilterClause)));
    memset(clause, 0, sizeof(FileFilterClause));
    for (int i = 0; i < patterns.count; i++) {
        auto *pattern = static_cast<FileFilterPattern *>(Kel_Alloc(sizeof(FileFilterPattern)));
        pattern->next = nullptr;
        pattern->pattern = CopyText(PatternOf(patterns.items[i], isWindows));
        if (clause->patternsTail == nullptr) {
            clause->patterns = pattern;
        } else {
            clause->patternsTail->next = pattern;
        }
        clause->patternsTail = pattern;
    }
    for (int i = 0; i < types.count; i++) {
        auto *type = static_cast<FileFilterMacType *>(Kel_Alloc(sizeof(FileFilterMacType)));
        const auto *c = reinterpret_cast<const unsigned char *>(types.items[i]);
        type->next = nullptr;
        type->type = (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | c[3];
        if (clause->macTypesTail == nullptr) {
            clause->macTypes = type;
        } else {
            clause->macTypesTail->next = type;
        }
        clause->macTypesTail = type;
    }
    if (filter->clausesTail == nullptr) {
        filter->clauses = clause;
    } else {
        filter->clausesTail->next = clause;
    }
    filter->clausesTail = clause;
    return KEL_OK;
}

}  // namespace

extern "C" {

// Empties a set that holds nothing yet.
void VekInitFileFilters(FileFilterSet *flistPtr)
{
    flistPtr->filters = nullptr;
    flistPtr->filtersTail = nullptr;
    flistPtr->numFilters = 0;
}

// Parses a file-type list into the set.  An empty list leaves the set as it
// was; otherwise the set is emptied first, and the entries before a bad one
// stay in it.
int VekGetFileFilters(Kel_Interp *interp, FileFilterSet *flistPtr, char *types, int isWindows)
{
    SplitList entries;
    if (entries.Split(interp, types) != KEL_OK) {
        return KEL_ERROR;
    }
    if (entries.count == 0) {
        return KEL_OK;
    }
    VekFreeFileFilters(flistPtr);
    for (int i = 0; i < entries.count; i++) {
        SplitList entry;
        if (entry.Split(interp, entries.items[i]) != KEL_OK) {
            return KEL_ERROR;
        }
        if (entry.count != 2 && entry.count != 3) {
            KelAppendMessage(interp, "bad file type \"", entries.items[i], "\", ",
                             "should be \"typeName {extension ?extensions ...?} ",
                             "?{macType ?macTypes ...?}?\"", nullptr);
            return KEL_ERROR;
        }
        FileFilter *filter = FindOrAddFilter(flistPtr, entry.items[0]);
        if (AddClause(interp, filter, entry.items[1], entry.count == 3 ? entry.items[2] : nullptr,
                      isWindows) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// Frees every filter of the set with its clauses, patterns and Mac types;
// the set is then empty.
void VekFreeFileFilters(FileFilterSet *flistPtr)
{
    while (flistPtr->filters != nullptr) {
        FileFilter *filter = flistPtr->filters;
        flistPtr->filters = filter->next;
        while (filter->clauses != nullptr) {
            FileFilterClause *clause = filter->clauses;
            filter->clauses = clause->next;
            while (clause->patterns != nullptr) {
                FileFilterPattern *pattern = clause->patterns;
                clause->patterns = pattern->next;
                Kel_Free(pattern->pattern);
                Kel_Free(pattern);
            }
            while (clause->macTypes != nullptr) {
                FileFilterMacType *type = clause->macTypes;
                clause->macTypes = type->next;
                Kel_Free(type);
            }
            Kel_Free(clause);
        }
        Kel_Free(filter->name);
        Kel_Free(filter);
    }
    VekInitFileFilters(flistPtr);
}

}  // extern "C"
