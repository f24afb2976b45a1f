// Marks: named zero-size segments that move with the text.  A mark of right
// gravity ends up after text inserted at it, one of left gravity before.
// The widget's mark table maps names to segments; a mark goes only when it
// is unset or the widget is destroyed (deleting text never removes one).
#include "vekTextBTreeInt.h"

namespace {

int MarkDeleteProc(VekTextSegment *seg, VekTextLine *line, int wholeTreeDeleted);
VekTextSegment *MarkCleanupProc(VekTextSegment *seg, VekTextLine *line);
void MarkCheckProc(VekTextSegment *seg, VekTextLine *line);

}  // namespace

// Marks are laid out by the display engine (VekTextMarkLayoutProc): only the
// "insert" mark makes a chunk, the insertion cursor.
VekTextSegType vekTextRightMarkType = {
    "mark",  0,       nullptr, MarkDeleteProc, MarkCleanupProc, nullptr, VekTextMarkLayoutProc,
    MarkCheckProc,
};

VekTextSegType vekTextLeftMarkType = {
    "mark",  1,       nullptr, MarkDeleteProc, MarkCleanupProc, nullptr, VekTextMarkLayoutProc,
    MarkCheckProc,
};

namespace {

// The character at index and the one after it are drawn again (the
// insertion cursor moves away from or onto their boundary).
void CursorChanged(VekText *widget, VekTextIndex *index)
{
    VekTextIndex after;
    VekTextIndexForwChars(index, 1, &after);
    VekTextChanged(widget, index, &after);
}

}  // namespace

// Creates the mark name (right gravity) at index, or moves it there.  The
// "insert" mark never rests on the final empty line: set there, it goes
// back one character.  Returns the mark's segment.
VekTextSegment *VekTextSetMark(VekText *widget, const char *name, VekTextIndex *index)
{
    VekTextIndex where = *index;
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&widget->markTable, name, &isNew);
    VekTextSegment *mark;
    if (isNew) {
        mark = static_cast<VekTextSegment *>(Kel_Alloc(VEK_TEXT_SEG_SIZE(VekTextMark)));
        mark->type = &vekTextRightMarkType;
        mark->next = nullptr;
        mark->size = 0;
        mark->body.mark.widget = widget;
        mark->body.mark.line = nullptr;
        mark->body.mark.entry = entry;
        Kel_SetHashValue(entry, mark);
    } else {
        mark = static_cast<VekTextSegment *>(Kel_GetHashValue(entry));
        if (mark == widget->insertMarkPtr) {
            VekTextIndex old;
            VekTextMarkSegToIndex(widget, mark, &old);
            CursorChanged(widget, &old);
            if (VekBTreeNextLine(where.line) == nullptr) {
                VekTextIndexBackChars(&where, 1, &where);
            }
        }
        VekBTreeUnlinkSegment(widget->tree, mark, mark->body.mark.line);
    }
    VekBTreeLinkSegment(mark, &where);
    if (mark == widget->insertMarkPtr) {
        CursorChanged(widget, &where);
    }
    return mark;
}

// The position of a mark: its line, after the segments before it.
void VekTextMarkSegToIndex(VekText *widget, VekTextSegment *markPtr, VekTextIndex *indexPtr)
{
    indexPtr->tree = widget->tree;
    indexPtr->line = markPtr->body.mark.line;
    indexPtr->offset = VekTextSegToOffset(markPtr, markPtr->body.mark.line);
}

// 0 with the position of the mark name, or 1 when there is no such mark.
int VekTextMarkNameToIndex(VekText *widget, const char *name, VekTextIndex *indexPtr)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->markTable, name);
    if (entry == nullptr) {
        return 1;
    }
    VekTextMarkSegToIndex(widget, static_cast<VekTextSegment *>(Kel_GetHashValue(entry)), indexPtr);
    return 0;
}

namespace {

// Marks refuse to be deleted, also when the whole tree goes: the widget
// frees them through its mark table.
int MarkDeleteProc(VekTextSegment *, VekTextLine *, int)
{
    return 1;
}

// A mark notes the line that holds it.
VekTextSegment *MarkCleanupProc(VekTextSegment *seg, VekTextLine *line)
{
    seg->body.mark.line = line;
    return seg;
}

// A mark knows its line and is in its widget's mark table.
void MarkCheckProc(VekTextSegment *seg, VekTextLine *line)
{
    if (seg->body.mark.line != line) {
        panic("MarkCheckProc: markPtr->body.mark.linePtr bogus");
    }
    // A walk of the table, so that a stale entry is never read.
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&seg->body.mark.widget->markTable, &search);
         entry != nullptr; entry = Kel_NextHashEntry(&search)) {
        if (entry == seg->body.mark.entry) {
            return;
        }
    }
    panic("MarkCheckProc couldn't find hash table entry for mark");
}

}  // namespace
