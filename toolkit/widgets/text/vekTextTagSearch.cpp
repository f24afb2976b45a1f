// Searching for the toggles of a tag, forward and backward, and finding a
// tag's first and last toggle.  Searches descend only into subtrees whose
// summaries hold the tag and take the line counts of the others from their
// nodes, so they cost the height of the tree times its fan-out plus the
// lines they scan.
#include "vekTextBTreeInt.h"

namespace {

bool IsToggleOf(const VekTextSegment *seg, const VekTextSearch *search)
{
    return IsToggle(seg) && (search->allTags || seg->body.toggle.tag == search->tag);
}

// Ends a search: no toggle, no lines left.
int SearchOver(VekTextSearch *search)
{
    search->linesLeft = 0;
    search->toggle = nullptr;
    return 0;
}

// The first (last) child of node with a summary of tag, or NULL; the lines
// of the children passed over are added to *skipped.
BTreeNode *ChildWithTag(BTreeNode *node, const VekTextTag *tag, bool last, int *skipped)
{
    BTreeNode *found = nullptr;
    int passed = 0;
    for (BTreeNode *child = node->children.nodes; child != nullptr; child = child->next) {
        if (FindSummary(child, tag) != nullptr) {
            if (!last) {
                *skipped += passed;
                return child;
            }
            found = child;
            passed = 0;
        } else {
            passed += child->numLines;
        }
    }
    *skipped += passed;
    return found;
}

// The level-0 node below a tag's root holding its first (last) toggle.
BTreeNode *DescendToToggles(VekTextTag *tag, bool last)
{
    BTreeNode *node = tag->tagRoot;
    while (node->level > 0) {
        int skipped = 0;
        node = ChildWithTag(node, tag, last, &skipped);
        if (node == nullptr) {
            panic("FindTagToggle found incorrect tag summary info.");
        }
    }
    return node;
}

// The first or last toggle of tag in the lines of a level-0 node, with its
// position.
VekTextSegment *ScanNodeForToggle(VekBTree *tree, BTreeNode *node, VekTextTag *tag, bool last,
                                  VekTextIndex *indexPtr)
{
    VekTextSegment *found = nullptr;
    for (VekTextLine *line = node->children.lines; line != nullptr; line = line->next) {
        int offset = 0;
        for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
            if (IsToggle(seg) && seg->body.toggle.tag == tag) {
                found = seg;
                indexPtr->tree = tree;
                indexPtr->line = line;
                indexPtr->offset = offset;
                if (!last) {
                    return found;
                }
            }
            offset += seg->size;
        }
    }
    return found;
}

}  // namespace

// Descends from the tag's root through the first (last) children holding
// its toggles and scans that node's lines.
VekTextSegment *FindTagFirstToggle(VekBTree *tree, VekTextTag *tag, VekTextIndex *indexPtr)
{
    if (tag->tagRoot == nullptr) {
        return nullptr;
    }
    return ScanNodeForToggle(tree, DescendToToggles(tag, false), tag, false, indexPtr);
}

VekTextSegment *FindTagLastToggle(VekBTree *tree, VekTextTag *tag, VekTextIndex *indexPtr)
{
    if (tag->tagRoot == nullptr) {
        return nullptr;
    }
    return ScanNodeForToggle(tree, DescendToToggles(tag, true), tag, true, indexPtr);
}

// Prepares a forward search for the toggles of tag after index1 up to and
// including index2: toggles at exactly index1 are not found, unless the
// tag's first toggle lies after index1 (then the search starts there).
void VekBTreeStartSearch(VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag,
                         VekTextSearch *search)
{
    search->toggle = nullptr;
    search->tag = tag;
    search->allTags = 0;
    VekTextIndex first;
    VekTextSegment *firstToggle = FindTagFirstToggle(index1->tree, tag, &first);
    if (firstToggle == nullptr) {
        search->current = *index1;
        search->next = nullptr;
        search->stop = nullptr;
        search->linesLeft = 0;
        return;
    }
    bool atFirst = VekTextIndexCmp(index1, &first) < 0;
    if (atFirst) {
        search->current = first;
        search->next = firstToggle;
    } else {
        int offset;
        search->current = *index1;
        search->next = VekTextIndexToSeg(index1, &offset);
        search->current.offset -= offset;
    }
    search->stop = VekTextIndexToSeg(index2, nullptr);
    search->linesLeft =
        VekBTreeLineIndex(index2->line) - VekBTreeLineIndex(search->current.line) + 1;
    if (search->current.line == index2->line) {
        bool empty = atFirst ? first.offset > index2->offset : index1->offset >= index2->offset;
        if (empty) {
            search->linesLeft = 0;
        }
    }
}

// The next toggle of the search: 1 with the toggle, its tag and its position
// in the search record, or 0 when the search is over.
int VekBTreeNextTag(VekTextSearch *search)
{
    if (search->linesLeft <= 0) {
        return SearchOver(search);
    }
    for (;;) {
        for (VekTextSegment *seg = search->next; seg != nullptr; seg = seg->next) {
            if (seg == search->stop) {
                return SearchOver(search);
            }
            if (IsToggleOf(seg, search)) {
                search->toggle = seg;
                search->next = seg->next;
                search->tag = seg->body.toggle.tag;
                return 1;
            }
            search->current.offset += seg->size;
        }

        // The end of the line: the next line of the node, else the next
        // subtree that holds toggles of the tag.
        BTreeNode *node = search->current.line->parent;
        search->current.line = search->current.line->next;
        search->linesLeft--;
        if (search->linesLeft <= 0) {
            return SearchOver(search);
        }
        if (search->current.line == nullptr) {
            if (node == search->tag->tagRoot) {
                return SearchOver(search);
            }
            for (;;) {
                while (node->next == nullptr) {
                    if (node->parent == nullptr || node->parent == search->tag->tagRoot) {
                        return SearchOver(search);
                    }
                    node = node->parent;
                }
                node = node->next;
                if (FindSummary(node, search->tag) != nullptr) {
                    break;
                }
                search->linesLeft -= node->numLines;
                if (search->linesLeft <= 0) {
                    return SearchOver(search);
                }
            }
            while (node->level > 0) {
                int skipped = 0;
                node = ChildWithTag(node, search->tag, false, &skipped);
                if (node == nullptr) {
                    panic("VekBTreeNextTag found incorrect tag summary info.");
                }
                search->linesLeft -= skipped;
            }
            if (search->linesLeft <= 0) {
                return SearchOver(search);
            }
            search->current.line = node->children.lines;
        }
        search->current.offset = 0;
        search->next = search->current.line->segments;
    }
}

// Prepares a backward search for the toggles of tag before index1 down to
// and including index2 (index2 before index1): toggles at exactly index1 are
// not found, those at index2 are.
void VekBTreeStartSearchBack(VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag,
                             VekTextSearch *search)
{
    search->toggle = nullptr;
    search->tag = tag;
    search->allTags = 0;
    VekTextIndex last;
    VekTextSegment *lastToggle = FindTagLastToggle(index1->tree, tag, &last);
    if (lastToggle == nullptr) {
        search->current = *index1;
        search->next = nullptr;
        search->stop = nullptr;
        search->linesLeft = 0;
        return;
    }
    VekTextIndex start;
    if (VekTextIndexCmp(index1, &last) > 0) {
        start = last;
        search->current = last;
    } else {
        start = *index1;
        VekTextIndexBackChars(index1, 1, &search->current);
    }
    int offset;
    search->next = VekTextIndexToSeg(&search->current, &offset);
    search->current.offset -= offset;

    VekTextIndex stopIndex;
    if (VekBTreeLineIndex(index2->line) == 0 && index2->offset == 0) {
        stopIndex = *index2;
        search->stop = nullptr;
    } else {
        VekTextIndexBackChars(index2, 1, &stopIndex);
        search->stop = VekTextIndexToSeg(&stopIndex, nullptr);
    }
    // Lines are counted from the one the scan starts on: when index1 starts
    // a line, that is the line before it.
    search->linesLeft =
        VekBTreeLineIndex(search->current.line) - VekBTreeLineIndex(stopIndex.line) + 1;
    if (VekTextIndexCmp(&stopIndex, &start) >= 0) {
        search->linesLeft = 0;
    }
}

// The previous toggle of the search: 1 with the toggle, its tag and its
// position in the search record, or 0 when the search is over.
int VekBTreePrevTag(VekTextSearch *search)
{
    if (search->linesLeft <= 0) {
        return SearchOver(search);
    }
    for (;;) {
        // The last toggle of the line before the next segment; one before
        // the stop segment does not count.
        bool pastStop = search->stop == nullptr;
        VekTextSegment *candidate = nullptr;
        int candidateOffset = 0;
        int offset = 0;
        for (VekTextSegment *seg = search->current.line->segments; seg != search->next;
             seg = seg->next) {
            if (seg == search->stop) {
                candidate = nullptr;
                pastStop = true;
            }
            if (IsToggleOf(seg, search)) {
                candidate = seg;
                candidateOffset = offset;
            }
            offset += seg->size;
        }
        if (candidate != nullptr) {
            if (search->linesLeft == 1 && !pastStop) {
                return SearchOver(search);
            }
            search->toggle = candidate;
            search->next = candidate;
            search->current.offset = candidateOffset;
            search->tag = candidate->body.toggle.tag;
            return 1;
        }

        search->linesLeft--;
        if (search->linesLeft <= 0) {
            return SearchOver(search);
        }
        VekTextLine *line = search->current.line;
        BTreeNode *node = line->parent;
        if (node->children.lines != line) {
            VekTextLine *prev = node->children.lines;
            while (prev->next != line) {
                prev = prev->next;
            }
            search->current.line = prev;
            search->current.offset = 0;
            search->next = nullptr;
            continue;
        }

        // The node's first line: the previous subtree that holds toggles.
        if (node == search->tag->tagRoot) {
            return SearchOver(search);
        }
        int skipped = 0;
        for (;;) {
            BTreeNode *parent = node->parent;
            BTreeNode *found = nullptr;
            int passed = 0;
            for (BTreeNode *sibling = parent->children.nodes; sibling != node;
                 sibling = sibling->next) {
                if (FindSummary(sibling, search->tag) != nullptr) {
                    found = sibling;
                    passed = 0;
                } else {
                    passed += sibling->numLines;
                }
            }
            skipped += passed;
            if (found != nullptr) {
                node = found;
                break;
            }
            node = parent;
            if (node->parent == nullptr || node == search->tag->tagRoot) {
                return SearchOver(search);
            }
        }
        search->linesLeft -= skipped;
        while (node->level > 0) {
            skipped = 0;
            node = ChildWithTag(node, search->tag, true, &skipped);
            if (node == nullptr) {
                panic("VekBTreePrevTag found incorrect tag summary info.");
            }
            search->linesLeft -= skipped;
        }
        if (search->linesLeft <= 0) {
            return SearchOver(search);
        }
        for (line = node->children.lines; line->next != nullptr; line = line->next) {
        }
        search->current.line = line;
        search->current.offset = 0;
        search->next = nullptr;
    }
}
