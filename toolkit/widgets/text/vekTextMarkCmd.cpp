// The "mark" subcommand of a text widget: gravity, names, next, previous,
// set and unset.  A failing subcommand leaves the text and its marks as
// they were.
#include "vekText.h"

#include <cstring>

namespace {

bool IsMark(const VekTextSegment *seg)
{
    return seg->type == &vekTextRightMarkType || seg->type == &vekTextLeftMarkType;
}

// word is a non-empty prefix of option with option's first letter.
bool Matches(const char *word, const char *option)
{
    size_t length = strlen(word);
    return word[0] == option[0] && strncmp(word, option, length) == 0;
}

int WrongArgs(Kel_Interp *interp, const char *path, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", path, usage, nullptr);
    return KEL_ERROR;
}

// Sets the result to the name of mark.
void SetMarkName(Kel_Interp *interp, VekText *widget, VekTextSegment *mark)
{
    Kel_SetResult(interp, Kel_GetHashKey(&widget->markTable, mark->body.mark.entry), KEL_VOLATILE);
}

// The first segment of index's line that starts at or after its offset.
VekTextSegment *FirstSegmentAt(const VekTextIndex *index)
{
    int offset = 0;
    VekTextSegment *seg = index->line->segments;
    while (seg != nullptr && offset < index->offset) {
        offset += seg->size;
        seg = seg->next;
    }
    return seg;
}

// "mark gravity markName ?gravity?": reports or switches a mark's gravity;
// a switched mark is linked again at its place, among the zero-size
// segments there as its new gravity wants.
int MarkGravityCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4 || argc > 5) {
        return WrongArgs(interp, argv[0], " mark gravity markName ?gravity?");
    }
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->markTable, argv[3]);
    if (entry == nullptr) {
        KelAppendMessage(interp, "there is no mark named \"", argv[3], "\"", nullptr);
        return KEL_ERROR;
    }
    auto *mark = static_cast<VekTextSegment *>(Kel_GetHashValue(entry));
    if (argc == 4) {
        Kel_SetResult(interp, mark->type == &vekTextLeftMarkType ? "left" : "right", KEL_STATIC);
        return KEL_OK;
    }
    VekTextSegType *type;
    if (Matches(argv[4], "left")) {
        type = &vekTextLeftMarkType;
    } else if (Matches(argv[4], "right")) {
        type = &vekTextRightMarkType;
    } else {
        KelAppendMessage(interp, "bad mark gravity \"", argv[4], "\": must be left or right",
                         nullptr);
        return KEL_ERROR;
    }
    VekTextIndex index;
    VekTextMarkSegToIndex(widget, mark, &index);
    VekBTreeUnlinkSegment(widget->tree, mark, mark->body.mark.line);
    mark->type = type;
    VekBTreeLinkSegment(mark, &index);
    return KEL_OK;
}

// "mark unset ?markName ...?": names of no mark and the marks "insert" and
// "current" are passed over.
void MarkUnsetCmd(VekText *widget, int argc, char **argv)
{
    for (int i = 3; i < argc; i++) {
        Kel_HashEntry *entry = Kel_FindHashEntry(&widget->markTable, argv[i]);
        if (entry == nullptr) {
            continue;
        }
        auto *mark = static_cast<VekTextSegment *>(Kel_GetHashValue(entry));
        if (mark == widget->insertMarkPtr || mark == widget->currentMarkPtr) {
            continue;
        }
        VekBTreeUnlinkSegment(widget->tree, mark, mark->body.mark.line);
        Kel_DeleteHashEntry(entry);
        Kel_Free(mark);
    }
}

// "mark next index": the first mark at or after index (a mark name starts
// after that mark), or an empty result at the end of the text.
int MarkNextCmd(Kel_Interp *interp, VekText *widget, const char *string)
{
    VekTextLine *line;
    VekTextSegment *seg;
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->markTable, string);
    if (entry != nullptr) {
        auto *mark = static_cast<VekTextSegment *>(Kel_GetHashValue(entry));
        line = mark->body.mark.line;
        seg = mark->next;
    } else {
        VekTextIndex index;
        if (VekTextGetIndex(interp, widget, string, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        line = index.line;
        seg = FirstSegmentAt(&index);
    }
    for (;;) {
        for (; seg != nullptr; seg = seg->next) {
            if (IsMark(seg)) {
                SetMarkName(interp, widget, seg);
                return KEL_OK;
            }
        }
        line = VekBTreeNextLine(line);
        if (line == nullptr) {
            return KEL_OK;
        }
        seg = line->segments;
    }
}

// "mark previous index": the last mark before index (a mark name stops at
// that mark), or an empty result at the start of the text.
int MarkPrevCmd(Kel_Interp *interp, VekText *widget, const char *string)
{
    VekTextLine *line;
    VekTextSegment *stop;
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->markTable, string);
    if (entry != nullptr) {
        stop = static_cast<VekTextSegment *>(Kel_GetHashValue(entry));
        line = stop->body.mark.line;
    } else {
        VekTextIndex index;
        if (VekTextGetIndex(interp, widget, string, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        line = index.line;
        stop = FirstSegmentAt(&index);
    }
    for (;;) {
        VekTextSegment *found = nullptr;
        for (VekTextSegment *seg = line->segments; seg != stop; seg = seg->next) {
            if (IsMark(seg)) {
                found = seg;
            }
        }
        if (found != nullptr) {
            SetMarkName(interp, widget, found);
            return KEL_OK;
        }
        line = VekBTreePreviousLine(line);
        if (line == nullptr) {
            return KEL_OK;
        }
        stop = nullptr;
    }
}

}  // namespace

// The "mark" subcommand; argv[0] is the widget's path, argv[1] "mark".
int VekTextMarkCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return WrongArgs(interp, argv[0], " mark option ?arg arg ...?\"");
    }
    const char *option = argv[2];
    if (Matches(option, "gravity")) {
        return MarkGravityCmd(widget, interp, argc, argv);
    }
    if (Matches(option, "names")) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " mark names\"");
        }
        Kel_HashSearch search;
        for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->markTable, &search);
             entry != nullptr; entry = Kel_NextHashEntry(&search)) {
            if (KelAppendElement(interp, Kel_GetHashKey(&widget->markTable, entry)) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (Matches(option, "next")) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " mark next index\"");
        }
        return MarkNextCmd(interp, widget, argv[3]);
    }
    if (Matches(option, "previous")) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " mark previous index\"");
        }
        return MarkPrevCmd(interp, widget, argv[3]);
    }
    if (Matches(option, "set")) {
        if (argc != 5) {
            return WrongArgs(interp, argv[0], " mark set markName index\"");
        }
        VekTextIndex index;
        if (VekTextGetIndex(interp, widget, argv[4], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        VekTextSetMark(widget, argv[3], &index);
        return KEL_OK;
    }
    if (Matches(option, "unset")) {
        MarkUnsetCmd(widget, argc, argv);
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad mark option \"", option,
                     "\": must be gravity, names, next, previous, set, or unset", nullptr);
    return KEL_ERROR;
}
