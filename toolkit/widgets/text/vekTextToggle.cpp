// Tag toggles: the toggle segment types, the per-node toggle counts of tags
// (summaries and tag roots), and tagging or untagging a range.
//
// A toggle enters the counts when the cleanup of its line finds it
// uncounted, and leaves them when it is deleted, moves to another line or
// cancels against its partner.  A toggle-off has left gravity and a
// toggle-on right gravity, so text inserted at either edge of a range stays
// outside it, and text inserted inside it is tagged.
#include "vekTextBTreeInt.h"

namespace {

int ToggleDeleteProc(VekTextSegment *seg, VekTextLine *line, int treeGone);
VekTextSegment *ToggleCleanupProc(VekTextSegment *seg, VekTextLine *line);
void ToggleLineChangeProc(VekTextSegment *seg, VekTextLine *line);
void ToggleCheckProc(VekTextSegment *seg, VekTextLine *line);

}  // namespace

VekTextSegType vekTextToggleOnType = {
    "toggleOn", 0, nullptr, ToggleDeleteProc, ToggleCleanupProc, ToggleLineChangeProc, nullptr,
    ToggleCheckProc,
};

VekTextSegType vekTextToggleOffType = {
    "toggleOff", 1, nullptr, ToggleDeleteProc, ToggleCleanupProc, ToggleLineChangeProc, nullptr,
    ToggleCheckProc,
};

// A new uncounted toggle of tag: toggle-on when on, else toggle-off.
VekTextSegment *NewToggle(VekTextTag *tag, int on)
{
    auto *seg = static_cast<VekTextSegment *>(Kel_Alloc(VEK_TEXT_SEG_SIZE(VekTextToggle)));
    seg->type = on ? &vekTextToggleOnType : &vekTextToggleOffType;
    seg->next = nullptr;
    seg->size = 0;
    seg->body.toggle.tag = tag;
    seg->body.toggle.counted = 0;
    return seg;
}

bool IsToggle(const VekTextSegment *seg)
{
    return seg->type == &vekTextToggleOnType || seg->type == &vekTextToggleOffType;
}

namespace {

// Pushes a new summary of tag with count at the head of node's list.
void PushSummary(BTreeNode *node, VekTextTag *tag, int count)
{
    auto *summary = static_cast<TagSummary *>(Kel_Alloc(sizeof(TagSummary)));
    summary->tag = tag;
    summary->toggleCount = count;
    summary->next = node->summaries;
    node->summaries = summary;
}

// Takes summary out of node's list and frees it.
void RemoveSummary(BTreeNode *node, TagSummary *summary)
{
    TagSummary **link = &node->summaries;
    while (*link != summary) {
        link = &(*link)->next;
    }
    *link = summary->next;
    Kel_Free(summary);
}

}  // namespace

// Adds delta counted toggles of tag at node: to the tag's total and to the
// summaries from node up to the tag's root.  A toggle beside the old root
// moves the root up a level at a time; after a removal the root moves down
// while one child holds all the toggles.
void ChangeNodeToggleCount(BTreeNode *node, VekTextTag *tag, int delta)
{
    tag->toggleCount += delta;
    if (tag->tagRoot == nullptr) {
        tag->tagRoot = node;
        return;
    }
    int rootLevel = tag->tagRoot->level;
    for (; node != tag->tagRoot; node = node->parent) {
        TagSummary *summary = FindSummary(node, tag);
        if (summary != nullptr) {
            summary->toggleCount += delta;
            if (summary->toggleCount > 0 && summary->toggleCount < tag->toggleCount) {
                continue;
            }
            if (summary->toggleCount != 0) {
                panic("ChangeNodeToggleCount: bad toggle count (%d) max (%d)",
                      summary->toggleCount, tag->toggleCount);
            }
            RemoveSummary(node, summary);
            continue;
        }
        if (node->level == rootLevel) {
            PushSummary(tag->tagRoot, tag, tag->toggleCount - delta);
            tag->tagRoot = tag->tagRoot->parent;
            rootLevel = tag->tagRoot->level;
        }
        PushSummary(node, tag, delta);
    }

    if (delta >= 0) {
        return;
    }
    if (tag->toggleCount == 0) {
        tag->tagRoot = nullptr;
        return;
    }
    for (BTreeNode *root = tag->tagRoot; root->level > 0; root = tag->tagRoot) {
        BTreeNode *child = root->children.nodes;
        TagSummary *summary = nullptr;
        for (; child != nullptr; child = child->next) {
            summary = FindSummary(child, tag);
            if (summary != nullptr) {
                break;
            }
        }
        if (summary == nullptr || summary->toggleCount != tag->toggleCount) {
            break;
        }
        RemoveSummary(child, summary);
        tag->tagRoot = child;
    }
}

namespace {

// Toggles survive character deletion (they are relinked where the range
// was), leaving the counts until the cleanup of their new line.
int ToggleDeleteProc(VekTextSegment *seg, VekTextLine *line, int treeGone)
{
    if (treeGone) {
        Kel_Free(seg);
        return 0;
    }
    if (seg->body.toggle.counted) {
        ChangeNodeToggleCount(line->parent, seg->body.toggle.tag, -1);
        seg->body.toggle.counted = 0;
    }
    return 1;
}

// A toggle enters the counts when it is not in them yet.  (A toggle-off
// that meets a toggle-on of its tag among the zero-size segments after it
// never gets here: the line cleanup cancels the pair, TogglePairs.)
VekTextSegment *ToggleCleanupProc(VekTextSegment *seg, VekTextLine *line)
{
    if (!seg->body.toggle.counted) {
        ChangeNodeToggleCount(line->parent, seg->body.toggle.tag, 1);
        seg->body.toggle.counted = 1;
    }
    return seg;
}

// A toggle about to move to another line leaves the counts of its old one.
void ToggleLineChangeProc(VekTextSegment *seg, VekTextLine *line)
{
    if (seg->body.toggle.counted) {
        ChangeNodeToggleCount(line->parent, seg->body.toggle.tag, -1);
        seg->body.toggle.counted = 0;
    }
}

// A toggle has no size, is counted, and its node has a summary of its tag
// unless the node is the tag's root.
void ToggleCheckProc(VekTextSegment *seg, VekTextLine *line)
{
    if (seg->size != 0) {
        panic("ToggleCheckProc: segment had non-zero size");
    }
    if (!seg->body.toggle.counted) {
        panic("ToggleCheckProc: toggle counts not updated in nodes");
    }
    VekTextTag *tag = seg->body.toggle.tag;
    bool present = FindSummary(line->parent, tag) != nullptr;
    if (line->parent != tag->tagRoot) {
        if (!present) {
            panic("ToggleCheckProc: tag not present in node");
        }
    } else if (present) {
        panic("ToggleCheckProc: tag present in root node summary");
    }
}

// Takes seg out of line's chain without a cleanup (a zero-size segment:
// the line's finger and size stay true).
void UnlinkToggle(VekTextSegment *seg, VekTextLine *line)
{
    line->splitPrev = nullptr;
    VekTextSegment **link = &line->segments;
    while (*link != seg) {
        link = &(*link)->next;
    }
    *link = seg->next;
}

// Links a new uncounted toggle of tag at index, for a later cleanup.
void LinkToggle(VekTextIndex *index, VekTextTag *tag, int on)
{
    LinkAtSplit(NewToggle(tag, on), index);
}

// Tags the characters from index1 up to index2 (index1 before index2) with
// a tag that has no toggles: its new toggle-on and toggle-off have at
// least a character between them, so neither cancels, and their lines need
// only the cleanup of LinkZeroSize.  They enter the counts in text order,
// as the cleanups of their lines would count them.
void TagUntoggled(VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag)
{
    LinkZeroSize(NewToggle(tag, 1), index1);
    LinkZeroSize(NewToggle(tag, 0), index2);
}

}  // namespace

// Adds tag to the characters from index1 up to index2 (add 1) or removes it
// from them (add 0): a toggle at index1 when its state there changes, none
// of the toggles inside, and one at index2 that restores the state the text
// after it had.
void VekBTreeTag(VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag, int add)
{
    if (tag->tagRoot == nullptr && VekTextIndexCmp(index1, index2) < 0) {
        // Nothing to remove: only adding changes the text.
        if (add) {
            TagUntoggled(index1, index2, tag);
        }
        if (vekBTreeDebug) {
            VekBTreeCheck(index1->tree);
        }
        return;
    }
    int state = VekBTreeCharTagged(index1, tag);
    if (state != add) {
        LinkToggle(index1, tag, add);
    }

    // The toggle just made lies before the segment the search starts at.
    // Lines are cleaned up lazily; a removed counted toggle may have moved
    // the tag root under the search, so the search starts again (the
    // toggles removed so far are gone).
    VekTextLine *cleanupLine = index1->line;
    VekTextSearch search;
    VekBTreeStartSearch(index1, index2, tag, &search);
    while (VekBTreeNextTag(&search)) {
        state = !state;
        VekTextSegment *seg = search.toggle;
        VekTextLine *line = search.current.line;
        UnlinkToggle(seg, line);
        bool counted = seg->body.toggle.counted != 0;
        if (counted) {
            ChangeNodeToggleCount(line->parent, tag, -1);
        }
        if (line != cleanupLine) {
            CleanupTextLine(cleanupLine);
            cleanupLine = line;
        }
        Kel_Free(seg);
        if (counted) {
            VekBTreeStartSearch(index1, index2, tag, &search);
        }
    }

    if (state != add) {
        LinkToggle(index2, tag, !add);
    }
    CleanupTextLine(cleanupLine);
    if (cleanupLine != index2->line) {
        CleanupTextLine(index2->line);
    }
    if (vekBTreeDebug) {
        VekBTreeCheck(index1->tree);
    }
}
