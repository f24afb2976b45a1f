// The character segment type: a run of characters stored inline behind the
// segment header, NUL-terminated.  After a line's cleanup no two character
// segments are adjacent and none is empty.
#include "vekTextBTreeInt.h"

#include <cstring>

namespace {

VekTextSegment *CharSplitProc(VekTextSegment *seg, int offset);
int CharDeleteProc(VekTextSegment *seg, VekTextLine *line, int wholeTreeDeleted);
VekTextSegment *CharCleanupProc(VekTextSegment *seg, VekTextLine *line);
void CharCheckProc(VekTextSegment *seg, VekTextLine *line);

}  // namespace

// Characters are laid out by the display engine (VekTextCharLayoutProc).
VekTextSegType vekTextCharType = {
    "character", 0,       CharSplitProc,         CharDeleteProc,
    CharCleanupProc, nullptr, VekTextCharLayoutProc, CharCheckProc,
};

// A new character segment holding size characters of chars; next is NULL.
VekTextSegment *NewCharSegment(const char *chars, int size)
{
    auto *seg = static_cast<VekTextSegment *>(Kel_Alloc(VEK_TEXT_CHAR_SEG_SIZE(size)));
    seg->type = &vekTextCharType;
    seg->next = nullptr;
    seg->size = size;
    char *text = VekTextSegChars(seg);
    memcpy(text, chars, static_cast<size_t>(size));
    text[size] = '\0';
    return seg;
}

namespace {

// Replaces seg by two segments holding the first offset characters and the
// rest; returns the first.
VekTextSegment *CharSplitProc(VekTextSegment *seg, int offset)
{
    const char *text = VekTextSegChars(seg);
    VekTextSegment *first = NewCharSegment(text, offset);
    VekTextSegment *second = NewCharSegment(text + offset, seg->size - offset);
    first->next = second;
    second->next = seg->next;
    Kel_Free(seg);
    return first;
}

// Characters always go when deleted.
int CharDeleteProc(VekTextSegment *seg, VekTextLine *, int)
{
    Kel_Free(seg);
    return 0;
}

// Merges seg with a following character segment into one new segment; one
// call merges one pair (the line cleanup repeats until nothing changes).
VekTextSegment *CharCleanupProc(VekTextSegment *seg, VekTextLine *)
{
    VekTextSegment *next = seg->next;
    if (next == nullptr || next->type != &vekTextCharType) {
        return seg;
    }
    auto *merged = static_cast<VekTextSegment *>(Kel_Alloc(VEK_TEXT_CHAR_SEG_SIZE(seg->size + next->size)));
    merged->type = &vekTextCharType;
    merged->next = next->next;
    merged->size = seg->size + next->size;
    char *text = VekTextSegChars(merged);
    memcpy(text, VekTextSegChars(seg), static_cast<size_t>(seg->size));
    memcpy(text + seg->size, VekTextSegChars(next), static_cast<size_t>(next->size) + 1);
    Kel_Free(seg);
    Kel_Free(next);
    return merged;
}

// A character segment is not empty, its size is its text's length, it has
// no character segment after it, and a line's last segment ends in "\n".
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
        if (seg->next->type == &vekTextCharType) {
            panic("CharCheckProc: adjacent character segments weren't merged");
        }
    } else if (text[seg->size - 1] != '\n') {
        panic("CharCheckProc: line doesn't end with newline");
    }
}

}  // namespace
