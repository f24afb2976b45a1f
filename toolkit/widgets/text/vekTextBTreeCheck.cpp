// The full consistency check of a text B-tree: tag totals and roots, every
// node's counts, levels, parents and summaries, every segment through its
// type's check, and the shape of the last line.  A failure is a panic, which
// never returns.
#include "vekTextBTreeInt.h"

namespace {

bool IsToggleOfTag(const VekTextSegment *seg, const VekTextTag *tag)
{
    // IsToggle comes first so that body.toggle is read only for a segment that is a toggle.
    return IsToggle(seg) && seg->body.toggle.tag == tag;
}

// Toggles of tag among node's children: its lines' toggle segments at level
// 0, the children's summaries above.
int CountChildToggles(BTreeNode *node, const VekTextTag *tag)
{
    // Only direct children are looked at, so above level 0 the result is as good as the children's
    // summaries; CheckNodeConsistency compares those with their own children in turn.
    int count = 0;
    if (node->level == 0) {
        for (VekTextLine *line = node->children.lines; line != nullptr; line = line->next) {
            for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
                count += IsToggleOfTag(seg, tag);
            }
        }
    } else {
        for (BTreeNode *child = node->children.nodes; child != nullptr; child = child->next) {
            TagSummary *summary = FindSummary(child, tag);
            // A child without a summary for the tag adds nothing to the count.
            if (summary != nullptr) {
                count += summary->toggleCount;
            }
        }
    }
    return count;
}

// Every segment of line through its type's check, the order of zero-size
// segments by gravity, and the line's last segment.
void CheckLineSegments(VekTextLine *line)
{
    for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
        if (seg->type->checkProc != nullptr) {
            (*seg->type->checkProc)(seg, line);
        }
        VekTextSegment *next = seg->next;
        // Comparing neighbours is enough: if a right-gravity segment stands anywhere before a
        // left-gravity one in a run of zero-size segments, some adjacent pair has that order. In
        // right, right, left the second and third are caught.
        if (seg->size == 0 && !seg->type->leftGravity && next != nullptr && next->size == 0 &&
            next->type->leftGravity) {
            panic("CheckNodeConsistency: wrong segment order for gravity");
        }
        // CheckLastLine relies on this to end its walk without a null test.
        if (next == nullptr && seg->type != &vekTextCharType) {
            panic("CheckNodeConsistency: line ended with wrong type");
        }
    }
}

// Checks node and, recursively, everything below it: child counts, parents,
// levels, line counts and summaries.
void CheckNodeConsistency(BTreeNode *node)
{
    // The minimum depends on the node's place: 6 for any node with a parent, 2 for a root above
    // level 0, 1 for a root whose children are lines.
    int minChildren = node->parent != nullptr ? VEK_BTREE_MIN_CHILDREN : node->level > 0 ? 2 : 1;
    if (node->numChildren < minChildren || node->numChildren > VEK_BTREE_MAX_CHILDREN) {
        panic("CheckNodeConsistency: bad child count (%d)", node->numChildren);
    }

    int numChildren = 0;
    int numLines = 0;
    if (node->level == 0) {
        for (VekTextLine *line = node->children.lines; line != nullptr; line = line->next) {
            if (line->parent != node) {
                panic("CheckNodeConsistency: line doesn't point to parent");
            }
            if (line->segments == nullptr) {
                panic("CheckNodeConsistency: line has no segments");
            }
            CheckLineSegments(line);
            numChildren++;
            numLines++;
        }
    } else {
        for (BTreeNode *child = node->children.nodes; child != nullptr; child = child->next) {
            if (child->parent != node) {
                panic("CheckNodeConsistency: node doesn't point to parent");
            }
            // This must precede the recursion, because level decides which member of the children
            // union is read. A drop of exactly one per step also brings the recursion down to
            // level 0.
            if (child->level != node->level - 1) {
                panic("CheckNodeConsistency: level mismatch (%d %d)", node->level, child->level);
            }
            // The child is checked first, so its numLines and summaries already agree with its own
            // children when they are used below.
            CheckNodeConsistency(child);
            for (TagSummary *summary = child->summaries; summary != nullptr;
                 summary = summary->next) {
                // A tag in a child's summaries must be carried on in this node's summaries, unless
                // this node is the tag's root, which has none for it.
                if (summary->tag->tagRoot != node && FindSummary(node, summary->tag) == nullptr) {
                    panic("CheckNodeConsistency: node tag \"%s\" not %s", summary->tag->name,
                          "present in parent summaries");
                }
            }
            numChildren++;
            numLines += child->numLines;
        }
    }
    if (numChildren != node->numChildren) {
        panic("CheckNodeConsistency: mismatch in numChildren (%d %d)", numChildren,
              node->numChildren);
    }
    if (numLines != node->numLines) {
        panic("CheckNodeConsistency: mismatch in numLines (%d %d)", numLines, node->numLines);
    }

    for (TagSummary *summary = node->summaries; summary != nullptr; summary = summary->next) {
        VekTextTag *tag = summary->tag;
        // A summary holding the whole total means the tag's root lies too high. With a total of 4
        // and a count of 4 here, no toggle lies outside this subtree, so the root belongs at this
        // node or below.
        if (summary->toggleCount == tag->toggleCount) {
            panic("CheckNodeConsistency: found unpruned root for \"%s\"", tag->name);
        }
        int toggleCount = CountChildToggles(node, tag);
        if (toggleCount != summary->toggleCount) {
            panic("CheckNodeConsistency: mismatch in toggleCount (%d %d)", toggleCount,
                  summary->toggleCount);
        }
        // Searching only the entries after this one compares each pair once.
        for (TagSummary *later = summary->next; later != nullptr; later = later->next) {
            if (later->tag == tag) {
                panic("CheckNodeConsistency: duplicated node tag: %s", tag->name);
            }
        }
    }
}

// A tag's total and root agree with the toggles under the root.
void CheckTag(VekTextTag *tag)
{
    BTreeNode *root = tag->tagRoot;
    // A tag without toggles has no root, and returning here keeps the null root away from the
    // calls below.
    if (root == nullptr) {
        if (tag->toggleCount != 0) {
            panic("VekBTreeCheck found \"%s\" with toggles (%d) but no root", tag->name,
                  tag->toggleCount);
        }
        return;
    }
    if (tag->toggleCount == 0) {
        panic("VekBTreeCheck found root for \"%s\" with no toggles", tag->name);
    }
    // Toggles come in on and off pairs, so a total such as 3 means one was lost or counted twice.
    if (tag->toggleCount & 1) {
        panic("VekBTreeCheck found odd toggle count for \"%s\" (%d)", tag->name,
              tag->toggleCount);
    }
    if (FindSummary(root, tag) != nullptr) {
        panic("VekBTreeCheck found root node with summary info");
    }
    // The total is compared with the root's children, since the root has no summary to compare:
    // children with counts 3 and 1 match a total of 4.
    int count = CountChildToggles(root, tag);
    if (count != tag->toggleCount) {
        panic("VekBTreeCheck toggleCount (%d) wrong for \"%s\" should be (%d)", tag->toggleCount,
              tag->name, count);
    }
}

// The text's last line holds one "\n", after toggle-offs and marks only.
void CheckLastLine(BTreeNode *node)
{
    while (node->level > 0) {
        // The inner loop steps to the first child and then along its siblings to the last, once
        // per level.
        for (node = node->children.nodes; node->next != nullptr; node = node->next) {
        }
    }
    VekTextLine *line = node->children.lines;
    while (line->next != nullptr) {
        line = line->next;
    }
    VekTextSegment *seg = line->segments;
    // No null test is needed: CheckLineSegments has shown that the line ends in a character
    // segment, which stops this loop. A toggle-on also stops it and fails the type test below.
    while (seg->type == &vekTextToggleOffType || seg->type == &vekTextRightMarkType ||
           seg->type == &vekTextLeftMarkType) {
        seg = seg->next;
    }
    if (seg->type != &vekTextCharType) {
        panic("VekBTreeCheck: last line has bogus segment type");
    }
    if (seg->next != nullptr) {
        panic("VekBTreeCheck: last line has too many segments");
    }
    if (seg->size != 1) {
        panic("VekBTreeCheck: last line has wrong # characters: %d", seg->size);
    }
    const char *text = VekTextSegChars(seg);
    // The second byte is tested too, so that the terminator agrees with the size of 1.
    if (text[0] != '\n' || text[1] != '\0') {
        panic("VekBTreeCheck: last line had bad value: %s", text);
    }
}

}  // namespace

// The full consistency check; every failure is a panic.
void VekBTreeCheck(VekBTree *tree)
{
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&tree->widget->tagTable, &search);
         entry != nullptr; entry = Kel_NextHashEntry(&search)) {
        CheckTag(static_cast<VekTextTag *>(Kel_GetHashValue(entry)));
    }
    // This has to run before CheckLastLine, which follows child, line and segment pointers without
    // testing them for null.
    CheckNodeConsistency(tree->root);
    // numLines can be relied on here because the call above has compared it with a count of the
    // lines.
    if (tree->root->numLines < 2) {
        panic("VekBTreeCheck: less than 2 lines in tree");
    }
    CheckLastLine(tree->root);
}
