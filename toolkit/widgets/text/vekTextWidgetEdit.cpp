// Insertion and deletion of characters with their side effects: the
// display learns what changed, the top of the view stays on the same
// character, and a PRIMARY transfer in progress ends.
#include "vekTextWidget.h"

#include <cstring>

// The start of the final empty line.
void VekTextEndIndex(VekText *widget, VekTextIndex *indexPtr)
{
    VekTextMakeIndex(widget->tree, VekBTreeNumLines(widget->tree), 0, indexPtr);
}

namespace {

// The character positions from index1 up to index2, which is not before it.
size_t PositionsBetween(const VekTextIndex *index1, const VekTextIndex *index2)
{
    if (index1->line == index2->line) {
        return static_cast<size_t>(index2->offset - index1->offset);
    }
    size_t count = static_cast<size_t>(VekBTreeCharsInLine(index1->line) - index1->offset);
    for (VekTextLine *line = VekBTreeNextLine(index1->line); line != index2->line;
         line = VekBTreeNextLine(line)) {
        count += static_cast<size_t>(VekBTreeCharsInLine(line));
    }
    return count + static_cast<size_t>(index2->offset);
}

}  // namespace

// Text inserted at the final empty line goes before the final newline of
// the user text; the caller's index moves there.
void TextInsertChars(VekText *widget, VekTextIndex *index, const char *string)
{
    if (VekBTreeNextLine(index->line) == nullptr) {
        VekTextIndexBackChars(index, 1, index);
    }
    long topOffset = -1;
    VekTextLine *topLine = widget->topIndex.line;
    if (index->line == topLine) {
        topOffset = widget->topIndex.offset;
        if (index->offset < topOffset) {
            topOffset += static_cast<long>(strlen(string));
        }
    }
    VekTextChanged(widget, index, index);
    VekBTreeInsertChars(index, string);
    widget->contentSize += strlen(string);
    if (topOffset >= 0) {
        VekTextIndex top{widget->tree, topLine, 0};
        VekTextIndexForwChars(&top, topOffset, &top);
        VekTextSetYView(widget, &top, 0);
    }
    widget->abortSelections = 1;
}

// Deletes the characters from index1 up to index2 (one character when
// index2String is NULL).  The final newline is never deleted: a range that
// reaches the end stops before it (taking the newline before the range
// instead when the range starts a line) and the final newline loses its
// tags.
int TextDeleteChars(VekText *widget, const char *index1String, const char *index2String)
{
    Kel_Interp *interp = widget->interp;
    VekTextIndex index1, index2;
    if (VekTextGetIndex(interp, widget, index1String, &index1) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index2String == nullptr) {
        VekTextIndexForwChars(&index1, 1, &index2);
    } else if (VekTextGetIndex(interp, widget, index2String, &index2) != KEL_OK) {
        return KEL_ERROR;
    }
    if (VekTextIndexCmp(&index1, &index2) >= 0) {
        return KEL_OK;
    }
    if (VekBTreeNextLine(index2.line) == nullptr) {
        VekTextIndex oldIndex2 = index2;
        VekTextIndexBackChars(&oldIndex2, 1, &index2);
        if (index1.offset == 0 && VekBTreeLineIndex(index1.line) > 0) {
            VekTextIndexBackChars(&index1, 1, &index1);
        }
        int count = 0;
        VekTextTag **tags = VekBTreeGetTags(&index2, &count);
        for (int i = 0; i < count; i++) {
            VekTextIndex from = index2, to = oldIndex2;
            VekBTreeTag(&from, &to, tags[i], 0);
        }
        Kel_Free(tags);
        if (VekTextIndexCmp(&index1, &index2) >= 0) {
            return KEL_OK;
        }
    }
    VekTextChanged(widget, &index1, &index2);

    // Where the top of the view goes, as a line number and offset worked
    // out before the deletion (the line of index1 survives it).
    const VekTextIndex &top = widget->topIndex;
    int newTopOffset = -1;
    if (index2.line == top.line && index2.offset < top.offset) {
        newTopOffset = top.offset - (index2.offset - index1.offset);
    } else if (VekTextIndexCmp(&index1, &top) <= 0 && VekTextIndexCmp(&index2, &top) >= 0) {
        newTopOffset = index1.offset;
    } else if (index1.line == top.line && index1.offset > top.offset) {
        newTopOffset = top.offset;
    }
    int line1 = VekBTreeLineIndex(index1.line);
    widget->contentSize -= PositionsBetween(&index1, &index2);
    VekBTreeDeleteChars(&index1, &index2);
    if (newTopOffset >= 0) {
        VekTextIndex newTop;
        VekTextMakeIndex(widget->tree, line1, newTopOffset, &newTop);
        VekTextSetYView(widget, &newTop, 0);
    }
    widget->abortSelections = 1;
    return KEL_OK;
}
