// The character segment type: a run of at most VEK_TEXT_MAX_CHAR_SEG
// characters stored inline behind the segment header, NUL-terminated, in a
// block with room to spare (its room field), so that text typed into a
// segment usually fits where it is.  A longer run of characters is a chain
// of such segments.  After a line's cleanup no character segment is empty,
// and two adjacent character segments are merged when the result fits;
// edits in place may leave two that would fit, but never two that hold
// half a segment's worth or less between them.
#include "vekTextBTreeInt.h"

#include <bit>
#include <cstring>

namespace {

VekTextSegment *CharSplitProc(VekTextSegment *seg, int offset);
int CharDeleteProc(VekTextSegment *seg, VekTextLine *line, int wholeTreeDeleted);
VekTextSegment *CharCleanupProc(VekTextSegment *seg, VekTextLine *line);
void CharCheckProc(VekTextSegment *seg, VekTextLine *line);

// The block of a character segment whose text takes room bytes.
size_t BlockSize(int room)
{
    return offsetof(VekTextSegment, body) + static_cast<size_t>(room);
}

// The bytes a new block gives a character segment of size characters for
// its text and its NUL: a multiple of 16 for short texts, a power of two
// for longer ones, never more than a full segment needs.
int CharRoom(int size)
{
    if (size < 240) {
        return (size + 16) & ~15;
    }
    int room = static_cast<int>(std::bit_ceil(static_cast<unsigned>(size) + 1));
    return room < VEK_TEXT_MAX_CHAR_SEG + 1 ? room : VEK_TEXT_MAX_CHAR_SEG + 1;
}

}  // namespace

// Characters are laid out by the display engine (VekTextCharLayoutProc).
VekTextSegType vekTextCharType = {
    "character", 0,       CharSplitProc,         CharDeleteProc,
    CharCleanupProc, nullptr, VekTextCharLayoutProc, CharCheckProc,
};

// A new character segment holding size characters of chars (at most
// VEK_TEXT_MAX_CHAR_SEG); next is NULL.
VekTextSegment *NewCharSegment(const char *chars, int size)
{
    const int room = CharRoom(size);
    auto *seg = static_cast<VekTextSegment *>(Kel_Alloc(BlockSize(room)));
    seg->type = &vekTextCharType;
    seg->next = nullptr;
    seg->size = size;
    seg->room = room;
    char *text = VekTextSegChars(seg);
    memcpy(text, chars, static_cast<size_t>(size));
    text[size] = '\0';
    return seg;
}

// The character segment at *link in a block of its size when its block
// has more than twice the room it needs (a split leaves the first half in
// the whole block); returns the segment now at *link.
VekTextSegment *ShrinkCharSegment(VekTextSegment **link)
{
    VekTextSegment *seg = *link;
    if (seg->room <= 2 * CharRoom(seg->size)) {
        return seg;
    }
    VekTextSegment *shrunk = NewCharSegment(VekTextSegChars(seg), seg->size);
    shrunk->next = seg->next;
    *link = shrunk;
    Kel_Free(seg);
    return shrunk;
}

// True when seg can hold size characters without a new block.
bool CharSegmentHasRoom(const VekTextSegment *seg, int size)
{
    return size <= VEK_TEXT_MAX_CHAR_SEG && seg->room >= size + 1;
}

namespace {

// Cuts seg to its first offset characters and puts a new segment with the
// rest after it; returns seg, which stays where it was.
VekTextSegment *CharSplitProc(VekTextSegment *seg, int offset)
{
    char *text = VekTextSegChars(seg);
    VekTextSegment *second = NewCharSegment(text + offset, seg->size - offset);
    second->next = seg->next;
    seg->next = second;
    seg->size = offset;
    text[offset] = '\0';
    return seg;
}

// Characters always go when deleted.
int CharDeleteProc(VekTextSegment *seg, VekTextLine *, int)
{
    Kel_Free(seg);
    return 0;
}

// Appends a following character segment to seg when both fit in one (seg
// takes a larger block when it must); one call merges one pair (the line
// cleanup repeats until nothing changes).  Returns seg, or its new block.
VekTextSegment *CharCleanupProc(VekTextSegment *seg, VekTextLine *)
{
    VekTextSegment *next = seg->next;
    if (next == nullptr || next->type != &vekTextCharType) {
        return seg;
    }
    int size = seg->size + next->size;
    if (size > VEK_TEXT_MAX_CHAR_SEG) {
        return seg;
    }
    if (!CharSegmentHasRoom(seg, size)) {
        const int room = CharRoom(size);
        seg = static_cast<VekTextSegment *>(Kel_Realloc(seg, BlockSize(room)));
        seg->room = room;
    }
    memcpy(VekTextSegChars(seg) + seg->size, VekTextSegChars(next),
           static_cast<size_t>(next->size) + 1);
    seg->size = size;
    seg->next = next->next;
    Kel_Free(next);
    return seg;
}

// A character segment is not empty, its size is its text's length, it and
// a character segment after it hold more than half a segment's worth, and
// a line's last segment ends in "\n".
void CharCheckProc(VekTextSegment *seg, VekTextLine *)
{
    if (seg->size <= 0) {
        panic("CharCheckProc: segment has size <= 0");
    }
    const char *text = VekTextSegChars(seg);
    if (strlen(text) != static_cast<size_t>(seg->size)) {
        panic("CharCheckProc: segment has wrong size");
    }
    if (seg->next != nullptr) {
        if (seg->next->type == &vekTextCharType &&
            seg->size + seg->next->size <= VEK_TEXT_MAX_CHAR_SEG / 2) {
            panic("CharCheckProc: adjacent character segments weren't merged");
        }
    } else if (text[seg->size - 1] != '\n') {
        panic("CharCheckProc: line doesn't end with newline");
    }
}

}  // namespace
