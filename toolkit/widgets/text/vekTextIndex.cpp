// Index records: building normalised indices, segments and offsets, the
// line-dot-offset form, comparison and moving by characters.  Every index
// these calls return names an existing character; moving never goes before
// 1.0 nor past "end", whatever the count (counts are 64-bit and the moves
// saturate).
#include "vekTextBTreeInt.h"

#include <climits>
#include <cstdio>

// Builds the normalised index of line lineIndex (from 0) and offset into
// *indexPtr: before the text gives 1.0, past it "end", and an offset beyond
// the line its last character, the "\n".
VekTextIndex *VekTextMakeIndex(VekBTree *tree, int lineIndex, int offset, VekTextIndex *indexPtr)
{
    indexPtr->tree = tree;
    if (lineIndex < 0) {
        lineIndex = 0;
        offset = 0;
    }
    if (offset < 0) {
        offset = 0;
    }
    indexPtr->line = VekBTreeFindLine(tree, lineIndex);
    if (indexPtr->line == nullptr) {
        indexPtr->line = VekBTreeFindLine(tree, VekBTreeNumLines(tree));
        offset = 0;
    }
    int size = VekBTreeCharsInLine(indexPtr->line);
    indexPtr->offset = offset < size ? offset : size - 1;
    return indexPtr;
}

// The segment holding index's character (zero-size segments at the position
// are passed over) and, through offsetPtr, the character's offset in it.
// The walk starts at the line's finger when it can, and leaves the finger
// at the segment found.
VekTextSegment *VekTextIndexToSeg(const VekTextIndex *index, int *offsetPtr)
{
    int start;
    VekTextSegment *seg = VekTextWalkStart(index->line, index->offset, true, &start);
    while (index->offset - start >= seg->size) {
        start += seg->size;
        seg = seg->next;
    }
    VekTextSetFinger(index->line, seg, start);
    if (offsetPtr != nullptr) {
        *offsetPtr = index->offset - start;
    }
    return seg;
}

namespace {

// Walks from first (starting at offset) to seg; the offset of seg, or -1
// when the line ends first.  The last segment with a size passed becomes
// the line's finger.
int WalkTo(VekTextLine *line, VekTextSegment *first, int offset, const VekTextSegment *seg)
{
    VekTextSegment *sized = nullptr;
    int sizedOffset = 0;
    for (VekTextSegment *s = first; s != seg; s = s->next) {
        if (s == nullptr) {
            return -1;
        }
        if (s->size > 0) {
            sized = s;
            sizedOffset = offset;
        }
        offset += s->size;
    }
    VekTextSetFinger(line, sized, sizedOffset);
    return offset;
}

}  // namespace

// The offset in line at which seg starts: looked for from the line's
// finger on, then from the line's start.
int VekTextSegToOffset(const VekTextSegment *seg, const VekTextLine *line)
{
    auto *chain = const_cast<VekTextLine *>(line);
    if (line->finger != nullptr) {
        int offset = WalkTo(chain, line->finger, line->fingerOffset, seg);
        if (offset >= 0) {
            return offset;
        }
    }
    return WalkTo(chain, line->segments, 0, seg);
}

// Writes index as "line.offset", lines counted from 1, into string, which
// has room for VEK_TEXT_INDEX_SPACE bytes.
void VekTextPrintIndex(const VekTextIndex *index, char *string)
{
    snprintf(string, VEK_TEXT_INDEX_SPACE, "%d.%d", VekBTreeLineIndex(index->line) + 1,
             index->offset);
}

// -1, 0 or 1 as index1 lies before, at or after index2.
int VekTextIndexCmp(const VekTextIndex *index1, const VekTextIndex *index2)
{
    if (index1->line != index2->line) {
        return VekBTreeLineIndex(index1->line) < VekBTreeLineIndex(index2->line) ? -1 : 1;
    }
    if (index1->offset != index2->offset) {
        return index1->offset < index2->offset ? -1 : 1;
    }
    return 0;
}

namespace {

// -count without overflow: the most negative count moves as far as the
// most positive one.
long Negate(long count)
{
    return count == LONG_MIN ? LONG_MAX : -count;
}

}  // namespace

// Moves count characters forward from src across line ends (back when count
// is negative); past the end it stops at "end".
void VekTextIndexForwChars(const VekTextIndex *src, long count, VekTextIndex *dst)
{
    if (count < 0) {
        VekTextIndexBackChars(src, Negate(count), dst);
        return;
    }
    *dst = *src;
    VekTextLine *line = dst->line;
    long offset = dst->offset;
    long room = LONG_MAX - offset;
    offset += count < room ? count : room;
    for (;;) {
        int size = VekBTreeCharsInLine(line);
        if (offset < size) {
            break;
        }
        VekTextLine *next = VekBTreeNextLine(line);
        if (next == nullptr) {
            offset = size - 1;
            break;
        }
        offset -= size;
        line = next;
    }
    dst->line = line;
    dst->offset = static_cast<int>(offset);
}

// Moves count characters back from src across line starts (forward when
// count is negative); before the start it stops at 1.0.
void VekTextIndexBackChars(const VekTextIndex *src, long count, VekTextIndex *dst)
{
    if (count < 0) {
        VekTextIndexForwChars(src, Negate(count), dst);
        return;
    }
    *dst = *src;
    VekTextLine *line = dst->line;
    long offset = dst->offset - count; // offset >= 0 and count <= LONG_MAX: no overflow
    while (offset < 0) {
        VekTextLine *prev = VekBTreePreviousLine(line);
        if (prev == nullptr) {
            offset = 0;
            break;
        }
        line = prev;
        offset += VekBTreeCharsInLine(line);
    }
    dst->line = line;
    dst->offset = static_cast<int>(offset);
}
