// The text B-tree: creation and destruction, inserting and deleting
// characters, linking zero-size segments, and finding and numbering lines.
//
// Every edit restores the invariants of vekText.h and vekTextBTreeInt.h
// before it returns; with vekBTreeDebug set it ends with a full check.  New
// lines go into the node of the line they are split from and deleted lines
// leave their node; only RebalanceNode spreads and gathers them, so an edit
// costs the size of the text it touches plus the height of the tree.
//
// In a long line the characters are a chain of segments, and each line
// remembers one segment with its offset (its finger) and its size: a walk
// for an offset starts at the finger when it can, and text typed into or
// deleted from one character segment is edited where it lies, so typing
// costs the same in a line of any length.
#include "vekTextBTreeInt.h"

#include <cstring>

int vekBTreeDebug = 0;

namespace {

// A new line of parent holding segments (without toggles).
VekTextLine *NewLine(BTreeNode *parent, VekTextSegment *segments)
{
    auto *line = static_cast<VekTextLine *>(Kel_Alloc(sizeof(VekTextLine)));
    line->parent = parent;
    line->next = nullptr;
    line->segments = segments;
    line->finger = nullptr;
    line->fingerOffset = 0;
    line->size = -1;
    line->hasToggles = 0;
    line->splitPrev = nullptr;
    line->splitOffset = 0;
    return line;
}

// Links seg after prev in line, or at the line's head when prev is NULL.
void LinkAfter(VekTextLine *line, VekTextSegment *prev, VekTextSegment *seg)
{
    VekTextLineChanged(line);
    if (prev == nullptr) {
        seg->next = line->segments;
        line->segments = seg;
    } else {
        seg->next = prev->next;
        prev->next = seg;
    }
}

// Adds delta to the line count of node and every ancestor.
void AddLines(BTreeNode *node, int delta)
{
    for (; node != nullptr; node = node->parent) {
        node->numLines += delta;
    }
}

// Takes line out of its node and frees it: the line is first in its node,
// or directly follows after when after is in the same node.  Segments are
// the caller's business.
void RemoveLine(VekTextLine *line, VekTextLine *after)
{
    BTreeNode *node = line->parent;
    if (after != nullptr && after->parent == node) {
        after->next = line->next;
    } else {
        node->children.lines = line->next;
    }
    AddLines(node, -1);
    node->numChildren--;
    Kel_Free(line);
}

// Takes an empty node out of its parent and frees it.
void RemoveNode(BTreeNode *node)
{
    BTreeNode *parent = node->parent;
    BTreeNode **link = &parent->children.nodes;
    while (*link != node) {
        link = &(*link)->next;
    }
    *link = node->next;
    parent->numChildren--;
    FreeTagSummaries(node->summaries);
    Kel_Free(node);
}

// Frees node and everything below it.  Segments get their delete procedure
// with wholeTreeDeleted; those that still refuse (marks) belong to the
// widget, which frees them through its mark table.
void DestroyBTreeNode(BTreeNode *node)
{
    if (node->level == 0) {
        while (node->children.lines != nullptr) {
            VekTextLine *line = node->children.lines;
            node->children.lines = line->next;
            while (line->segments != nullptr) {
                VekTextSegment *seg = line->segments;
                line->segments = seg->next;
                (*seg->type->deleteProc)(seg, line, 1);
            }
            Kel_Free(line);
        }
    } else {
        while (node->children.nodes != nullptr) {
            BTreeNode *child = node->children.nodes;
            node->children.nodes = child->next;
            DestroyBTreeNode(child);
        }
    }
    FreeTagSummaries(node->summaries);
    Kel_Free(node);
}

// Inserts string (without "\n", at most half a segment's worth) at index
// into the character segment that holds the position or ends at it; a
// segment that would grow beyond VEK_TEXT_MAX_CHAR_SEG is first split in
// two halves in place.  False
// when there is no such segment or it still has no room (the caller then
// splits and links).  New text goes where SplitSeg would put it: inside a
// character segment, or at the end of one with no left-gravity segment
// after it at the position.
bool InsertInPlace(VekTextIndex *index, const char *string, int length)
{
    VekTextLine *line = index->line;
    line->splitPrev = nullptr;
    int start;
    VekTextSegment *seg = VekTextWalkStart(line, index->offset, false, &start);
    int count = index->offset - start;
    VekTextSegment *prev = nullptr;
    VekTextSegment *target = nullptr;
    for (; seg != nullptr; prev = seg, seg = seg->next) {
        if (count < seg->size) {
            if (count > 0) {
                target = seg;
            }
            break;
        }
        if (seg->size == 0 && count == 0 && !seg->type->leftGravity) {
            break;
        }
        count -= seg->size;
    }
    int at;
    if (target != nullptr) {
        at = count;
    } else if (prev != nullptr) {
        target = prev;
        at = prev->size;
    } else {
        return false;
    }
    if (target->type != &vekTextCharType) {
        return false;
    }
    if (target->size + length > VEK_TEXT_MAX_CHAR_SEG) {
        const int half = target->size / 2;
        VekTextSegment *second = target->type->splitProc(target, half)->next;
        if (at > half) {
            target = second;
            at -= half;
        }
    }
    if (!CharSegmentHasRoom(target, target->size + length)) {
        return false;
    }
    char *text = VekTextSegChars(target);
    memmove(text + at + length, text + at, static_cast<size_t>(target->size - at) + 1);
    memcpy(text + at, string, static_cast<size_t>(length));
    target->size += length;
    if (line->size >= 0) {
        line->size += length;
    }
    VekTextSetFinger(line, target, index->offset - at);
    return true;
}

// Deletes the characters from index1 up to index2 where they all lie
// inside one character segment, after its first character, when what stays
// of it is half a segment's worth or more, or the character segment after
// it (at least as long as the range) then joins it, or it is the line's
// only character segment; false otherwise (the caller then deletes by
// splitting and unlinking).  Nothing else of the line changes.
bool DeleteInPlace(VekTextIndex *index1, VekTextIndex *index2)
{
    VekTextLine *line = index1->line;
    if (index2->line != line) {
        return false;
    }
    line->splitPrev = nullptr;
    int start;
    VekTextSegment *seg = VekTextWalkStart(line, index1->offset, true, &start);
    while (index1->offset - start >= seg->size) {
        start += seg->size;
        seg = seg->next;
    }
    const int count = index2->offset - index1->offset;
    if (seg->type != &vekTextCharType || start == index1->offset ||
        index2->offset > start + seg->size) {
        return false;
    }
    VekTextSegment *next = seg->next;
    const bool alone = line->segments == seg && (next == nullptr || next->type != &vekTextCharType);
    const int left = seg->size - count;
    const bool join = next != nullptr && next->type == &vekTextCharType && next->size >= count &&
                      CharSegmentHasRoom(seg, left + next->size);
    if (left < VEK_TEXT_MAX_CHAR_SEG / 2 && !alone && !join) {
        return false;
    }
    char *text = VekTextSegChars(seg);
    const int at = index1->offset - start;
    memmove(text + at, text + at + count, static_cast<size_t>(seg->size - at - count) + 1);
    seg->size = left;
    if (left < VEK_TEXT_MAX_CHAR_SEG / 2 && !alone) {
        // What stayed might make too short a pair with the segment before:
        // the one after joins it, which keeps every pair as long as before.
        memcpy(text + left, VekTextSegChars(next), static_cast<size_t>(next->size) + 1);
        seg->size += next->size;
        seg->next = next->next;
        Kel_Free(next);
    }
    if (line->size >= 0) {
        line->size -= count;
    }
    VekTextSetFinger(line, seg, start);
    return true;
}

}  // namespace

// The chain of line changed: its finger, size and split point are
// forgotten.
void VekTextLineChanged(VekTextLine *line)
{
    line->finger = nullptr;
    line->size = -1;
    line->splitPrev = nullptr;
}

void VekTextSetFinger(VekTextLine *line, VekTextSegment *seg, int offset)
{
    if (seg != nullptr && seg->size > 0) {
        line->finger = seg;
        line->fingerOffset = offset;
    }
}

VekTextSegment *VekTextWalkStart(VekTextLine *line, int offset, int atOrBefore, int *startPtr)
{
    if (line->finger != nullptr &&
        (line->fingerOffset < offset || (atOrBefore && line->fingerOffset == offset))) {
        *startPtr = line->fingerOffset;
        return line->finger;
    }
    *startPtr = 0;
    return line->segments;
}

// A new text of widget: a level-0 root holding two lines, each "\n".
VekBTree *VekBTreeCreate(VekText *widget)
{
    auto *root = static_cast<BTreeNode *>(Kel_Alloc(sizeof(BTreeNode)));
    root->parent = nullptr;
    root->next = nullptr;
    root->summaries = nullptr;
    root->level = 0;
    VekTextLine *first = NewLine(root, NewCharSegment("\n", 1));
    first->next = NewLine(root, NewCharSegment("\n", 1));
    root->children.lines = first;
    root->numChildren = 2;
    root->numLines = 2;

    auto *tree = static_cast<VekBTree *>(Kel_Alloc(sizeof(VekBTree)));
    tree->root = root;
    tree->widget = widget;
    return tree;
}

// Frees the tree, its nodes, lines and segments (marks excepted), and the
// handle.
void VekBTreeDestroy(VekBTree *tree)
{
    DestroyBTreeNode(tree->root);
    Kel_Free(tree);
}

// Frees a summary list.
void FreeTagSummaries(TagSummary *summary)
{
    while (summary != nullptr) {
        TagSummary *next = summary->next;
        Kel_Free(summary);
        summary = next;
    }
}

// Splits the segment at index when the position falls inside it and
// returns the segment to link new material after (NULL: the line's head).
// New material at a position goes after every left-gravity zero-size segment
// there and before every right-gravity one.
// The walk starts at the line's finger when that lies before the position
// (so at least one step is taken before prev is needed); a split keeps the
// split segment in place as its first half, so nothing before it changes
// (unless the walk knows the link to it: then a first half much shorter
// than its block moves to a block of its size, so that a long line cut at
// many places keeps no block per cut it does not need).
// When the walk passed left-gravity zero-size segments at the position,
// the line remembers the result for its offset (its split point): many
// segments linked there, as the toggle-offs of many tags at the end of one
// range, then cost no walk over those linked before.  Links and splits
// elsewhere leave it true (a split of the segment it names forgets it).
VekTextSegment *SplitSeg(VekTextIndex *index, SplitCut *cutPtr)
{
    VekTextLine *line = index->line;
    if (cutPtr != nullptr) {
        *cutPtr = SplitCut::kNone;
    }
    if (line->splitPrev != nullptr && line->splitOffset == index->offset) {
        return line->splitPrev;
    }
    VekTextSegment *prev = nullptr;
    VekTextSegment **link = nullptr;
    int start;
    VekTextSegment *seg = VekTextWalkStart(line, index->offset, false, &start);
    if (cutPtr != nullptr && index->offset - start < seg->size) {
        // The cut falls in the finger, whose predecessor only a walk from
        // the line's head sees.
        seg = line->segments;
        start = 0;
    }
    if (seg == line->segments) {
        link = &line->segments;
    }
    int count = index->offset - start;
    for (; seg != nullptr; prev = seg, link = &seg->next, seg = seg->next) {
        if (count < seg->size) {
            if (count > 0) {
                if (cutPtr != nullptr) {
                    const bool alone = link != nullptr &&
                                       (prev == nullptr || prev->type != &vekTextCharType ||
                                        prev->size + count > VEK_TEXT_MAX_CHAR_SEG);
                    *cutPtr = alone ? SplitCut::kAlone : SplitCut::kAfterCharacters;
                }
                if (seg == line->splitPrev) {
                    line->splitPrev = nullptr;
                }
                prev = (*seg->type->splitProc)(seg, count);
                if (link != nullptr && prev->type == &vekTextCharType) {
                    prev = ShrinkCharSegment(link);
                }
                VekTextSetFinger(line, prev, index->offset - count);
            }
            break;
        }
        if (seg->size == 0 && count == 0 && !seg->type->leftGravity) {
            break;
        }
        count -= seg->size;
    }
    if (seg == nullptr) {
        panic("SplitSeg reached end of line!");
    }
    if (prev != nullptr && prev->size == 0 && prev->type->leftGravity) {
        line->splitPrev = prev;
        line->splitOffset = index->offset;
    }
    return prev;
}

// Links seg, of size 0, at index after what SplitSeg (given cutPtr) gives
// there, and returns the link that holds it.  A zero-size segment moves no
// character: the line's finger and size stay true, and so does the split
// point of another offset.  At the split point's own offset new material
// goes after seg when seg has left gravity; a right-gravity seg leaves the
// place as it was.
VekTextSegment **LinkAtSplit(VekTextSegment *seg, VekTextIndex *index, SplitCut *cutPtr)
{
    VekTextLine *line = index->line;
    VekTextSegment *prev = SplitSeg(index, cutPtr);
    VekTextSegment **link = prev != nullptr ? &prev->next : &line->segments;
    seg->next = *link;
    *link = seg;
    if (IsToggle(seg)) {
        line->hasToggles = 1;
    }
    if (line->splitPrev != nullptr && line->splitOffset == index->offset) {
        if (line->splitPrev != prev) {
            line->splitPrev = nullptr;
        } else if (seg->type->leftGravity) {
            line->splitPrev = seg;
        }
    }
    return link;
}

// Links seg, of size 0, at index in a line that had nothing left to clean
// up, and cleans up only what the link may have left: the segment itself
// and, where the link cut a character segment in two, the second half with
// the segment after it.  A first half that follows a character segment (or
// a segment the walk did not see) may have to merge with it: then the
// whole line is cleaned up.  seg is no toggle that could cancel there.
// The line's finger and size stay true: a link costs the walk to its place,
// not the line's length.
void LinkZeroSize(VekTextSegment *seg, VekTextIndex *index)
{
    VekTextLine *line = index->line;
    SplitCut cut;
    VekTextSegment **link = LinkAtSplit(seg, index, &cut);
    if (cut == SplitCut::kAfterCharacters) {
        CleanupTextLine(line);
        return;
    }
    if (cut == SplitCut::kAlone) {
        VekTextSegment *second = seg->next;
        VekTextSegment *follower = second->next;
        seg->next = (*second->type->cleanupProc)(second, line);
        if (seg->next != second || second->next != follower) {
            line->finger = nullptr;
        }
    }
    if (seg->type->cleanupProc != nullptr) {
        *link = (*seg->type->cleanupProc)(seg, line);
    }
}

// Lets every segment of line clean up after a structural change, in passes
// until a pass changes nothing: character runs merge, toggle pairs cancel,
// marks and windows note their line.
// A toggle-off cancels with the first toggle-on of its tag among the
// zero-size segments after it; the segment that followed the pair's
// toggle-off waits for the next pass.  Each run of zero-size segments is
// looked at once per pass (TogglePairs), so a pass costs the line's length.
// Afterwards the line knows whether it holds toggles.
void CleanupTextLine(VekTextLine *line)
{
    line->finger = nullptr;
    line->splitPrev = nullptr;
    TogglePairs pairs;
    bool changed = true;
    while (changed) {
        changed = false;
        line->hasToggles = 0;
        bool inRun = false;
        VekTextSegment **link = &line->segments;
        while (*link != nullptr) {
            VekTextSegment *seg = *link;
            if (seg->size == 0 && !inRun) {
                pairs.Start(seg);
            }
            inRun = seg->size == 0;
            if (IsToggle(seg)) {
                line->hasToggles = 1;
                if (pairs.Cancels(seg, line)) {
                    const bool off = seg->type == &vekTextToggleOffType;
                    *link = seg->next;
                    Kel_Free(seg);
                    changed = true;
                    if (off) {
                        while (*link != nullptr && pairs.Cancelled(*link)) {
                            VekTextSegment *on = *link;
                            *link = on->next;
                            Kel_Free(on);
                        }
                        if (*link == nullptr) {
                            break;
                        }
                        pairs.Pass(*link);
                        inRun = (*link)->size == 0;
                        link = &(*link)->next;
                    }
                    continue;
                }
            }
            if (seg->type->cleanupProc != nullptr) {
                VekTextSegment *next = seg->next;
                *link = (*seg->type->cleanupProc)(seg, line);
                // A segment merged in place stays, with a new successor.
                if (*link != seg || seg->next != next) {
                    changed = true;
                }
                if (*link == nullptr) {
                    break;
                }
            }
            link = &(*link)->next;
        }
    }
}

// Inserts string before the character at index; each "\n" starts a new
// line.  Afterwards index names the first inserted character.  Text without
// a newline that fits the character segment at the position goes into it;
// otherwise each line's piece goes in as segments of at most
// VEK_TEXT_MAX_CHAR_SEG characters.
void VekBTreeInsertChars(VekTextIndex *index, const char *string)
{
    const size_t total = strlen(string);
    if (total > 0 && total <= VEK_TEXT_MAX_CHAR_SEG / 2 && memchr(string, '\n', total) == nullptr &&
        InsertInPlace(index, string, static_cast<int>(total))) {
        if (vekBTreeDebug) {
            VekBTreeCheck(index->tree);
        }
        return;
    }
    VekTextSegment *prev = SplitSeg(index);
    VekTextLine *line = index->line;
    VekTextLine *current = line;
    VekTextLineChanged(line);
    int newLines = 0;
    while (*string != '\0') {
        const char *eol = strchr(string, '\n');
        size_t length = eol != nullptr ? static_cast<size_t>(eol - string) + 1 : strlen(string);
        VekTextSegment *seg = nullptr;
        for (size_t done = 0; done < length;) {
            size_t piece = length - done;
            if (piece > VEK_TEXT_MAX_CHAR_SEG) {
                piece = VEK_TEXT_MAX_CHAR_SEG;
            }
            seg = NewCharSegment(string + done, static_cast<int>(piece));
            LinkAfter(current, prev, seg);
            prev = seg;
            done += piece;
        }
        string += length;
        if (eol == nullptr) {
            break;
        }
        // The rest of the line moves to a new line after this one.
        VekTextLine *newLine = NewLine(current->parent, seg->next);
        newLine->hasToggles = current->hasToggles;
        seg->next = nullptr;
        newLine->next = current->next;
        current->next = newLine;
        current = newLine;
        prev = nullptr;
        newLines++;
    }

    CleanupTextLine(line);
    if (current != line) {
        CleanupTextLine(current);
    }
    BTreeNode *node = current->parent;
    AddLines(node, newLines);
    node->numChildren += newLines;
    if (node->numChildren > VEK_BTREE_MAX_CHILDREN) {
        RebalanceNode(index->tree, node);
    }
    if (vekBTreeDebug) {
        VekBTreeCheck(index->tree);
    }
}

// Deletes the characters from index1 up to index2 (index1 < index2, and
// index2 before the final empty line).  Zero-size segments that refuse to go
// end up at index1, left-gravity ones first.  Afterwards index1 names the
// character that followed the range; index2 may be stale.
void VekBTreeDeleteChars(VekTextIndex *index1, VekTextIndex *index2)
{
    VekBTree *tree = index1->tree;
    VekTextLine *firstLine = index1->line;
    VekTextLine *lastLine = index2->line;
    if (DeleteInPlace(index1, index2)) {
        if (vekBTreeDebug) {
            VekBTreeCheck(tree);
        }
        return;
    }
    VekTextLineChanged(firstLine);

    VekTextSegment *prev = SplitSeg(index2);
    VekTextSegment *last = prev != nullptr ? prev->next : lastLine->segments;
    prev = SplitSeg(index1);
    VekTextSegment *seg;
    if (prev == nullptr) {
        seg = firstLine->segments;
        firstLine->segments = last;
    } else {
        seg = prev->next;
        prev->next = last;
    }

    // From here on firstLine goes on with the rest of lastLine; walk what
    // lies between and delete it.
    VekTextLine *current = firstLine;
    while (seg != last) {
        if (seg == nullptr) {
            VekTextLine *nextLine = VekBTreeNextLine(current);
            BTreeNode *node = current->parent;
            if (current != firstLine) {
                RemoveLine(current, firstLine);
            }
            while (node->numChildren == 0) {
                BTreeNode *parent = node->parent;
                RemoveNode(node);
                node = parent;
            }
            current = nextLine;
            seg = current->segments;
            continue;
        }
        VekTextSegment *next = seg->next;
        if ((*seg->type->deleteProc)(seg, current, 0) != 0) {
            LinkAfter(firstLine, prev, seg);
            if (seg->type->leftGravity) {
                prev = seg;
            }
        }
        seg = next;
    }

    if (firstLine != lastLine) {
        for (seg = last; seg != nullptr; seg = seg->next) {
            if (seg->type->lineChangeProc != nullptr) {
                (*seg->type->lineChangeProc)(seg, lastLine);
            }
        }
        BTreeNode *node = lastLine->parent;
        RemoveLine(lastLine, firstLine);
        RebalanceNode(tree, node);
    }
    CleanupTextLine(firstLine);
    RebalanceNode(tree, firstLine->parent);
    if (vekBTreeDebug) {
        VekBTreeCheck(tree);
    }
}

// The line numbered lineIndex from 0, or NULL outside 0 .. lines - 1 (the
// final empty line is found).
VekTextLine *VekBTreeFindLine(VekBTree *tree, int lineIndex)
{
    BTreeNode *node = tree->root;
    if (lineIndex < 0 || lineIndex >= node->numLines) {
        return nullptr;
    }
    while (node->level > 0) {
        for (node = node->children.nodes; lineIndex >= node->numLines; node = node->next) {
            lineIndex -= node->numLines;
            if (node->next == nullptr) {
                panic("VekBTreeFindLine ran out of nodes");
            }
        }
    }
    VekTextLine *line = node->children.lines;
    for (; lineIndex > 0; lineIndex--) {
        line = line->next;
        if (line == nullptr) {
            panic("VekBTreeFindLine ran out of lines");
        }
    }
    return line;
}

// The line after line, or NULL after the last.
VekTextLine *VekBTreeNextLine(VekTextLine *line)
{
    if (line->next != nullptr) {
        return line->next;
    }
    BTreeNode *node = line->parent;
    while (node->next == nullptr) {
        node = node->parent;
        if (node == nullptr) {
            return nullptr;
        }
    }
    for (node = node->next; node->level > 0; node = node->children.nodes) {
    }
    return node->children.lines;
}

// The line before line, or NULL before the first.
VekTextLine *VekBTreePreviousLine(VekTextLine *line)
{
    BTreeNode *node = line->parent;
    VekTextLine *prev = node->children.lines;
    if (prev != line) {
        while (prev->next != line) {
            prev = prev->next;
            if (prev == nullptr) {
                panic("VekBTreePreviousLine ran out of lines");
            }
        }
        return prev;
    }
    // The node's first line: find the node's previous sibling, climbing.
    BTreeNode *sibling;
    for (;;) {
        BTreeNode *parent = node->parent;
        if (parent == nullptr) {
            return nullptr;
        }
        if (parent->children.nodes != node) {
            sibling = parent->children.nodes;
            while (sibling->next != node) {
                sibling = sibling->next;
            }
            break;
        }
        node = parent;
    }
    // Descend through last children.
    while (sibling->level > 0) {
        for (sibling = sibling->children.nodes; sibling->next != nullptr; sibling = sibling->next) {
        }
    }
    for (prev = sibling->children.lines; prev->next != nullptr; prev = prev->next) {
    }
    return prev;
}

// The 0-based number of line.
int VekBTreeLineIndex(VekTextLine *line)
{
    BTreeNode *node = line->parent;
    int index = 0;
    for (VekTextLine *l = node->children.lines; l != line; l = l->next) {
        if (l == nullptr) {
            panic("VekBTreeLineIndex couldn't find line");
        }
        index++;
    }
    for (BTreeNode *parent = node->parent; parent != nullptr; node = parent, parent = parent->parent) {
        for (BTreeNode *sibling = parent->children.nodes; sibling != node; sibling = sibling->next) {
            if (sibling == nullptr) {
                panic("VekBTreeLineIndex couldn't find node");
            }
            index += sibling->numLines;
        }
    }
    return index;
}

// Links a segment that takes no character of an existing segment (a mark,
// an embedded window) at index.  A zero-size segment other than a toggle
// moves no character and separates what it goes between: it needs only the
// cleanup of LinkZeroSize.
void VekBTreeLinkSegment(VekTextSegment *seg, VekTextIndex *index)
{
    if (seg->size > 0 || IsToggle(seg)) {
        LinkAfter(index->line, SplitSeg(index), seg);
        CleanupTextLine(index->line);
    } else {
        LinkZeroSize(seg, index);
    }
    if (vekBTreeDebug) {
        VekBTreeCheck(index->tree);
    }
}

// Takes seg out of line without freeing it.  Without a zero-size segment
// other than a toggle, only the segments on either side of it may have to
// merge; anything else changes the line and cleans it all up.
void VekBTreeUnlinkSegment(VekBTree *, VekTextSegment *seg, VekTextLine *line)
{
    VekTextSegment **before = nullptr;
    VekTextSegment **link = &line->segments;
    while (*link != seg) {
        before = link;
        link = &(*link)->next;
    }
    *link = seg->next;
    line->splitPrev = nullptr;
    if (seg->size > 0 || IsToggle(seg)) {
        VekTextLineChanged(line);
        CleanupTextLine(line);
        return;
    }
    if (before != nullptr && (*before)->type == &vekTextCharType) {
        VekTextSegment *prev = *before;
        VekTextSegment *next = prev->next;
        *before = (*prev->type->cleanupProc)(prev, line);
        if (*before != prev || prev->next != next) {
            line->finger = nullptr;
        }
    }
}

// Lines of the text, not counting the final empty line.
int VekBTreeNumLines(VekBTree *tree)
{
    return tree->root->numLines - 1;
}

// Character positions of line: the sum of its segments' sizes (counted
// once, then kept by the line).
int VekBTreeCharsInLine(VekTextLine *line)
{
    if (line->size < 0) {
        int count = 0;
        for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
            count += seg->size;
        }
        line->size = count;
    }
    return line->size;
}
