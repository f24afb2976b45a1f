// Keeping the text B-tree balanced: splitting nodes with too many children,
// merging or sharing out nodes with too few, growing and shrinking the
// root, and recounting a node (its counts, its children's parent pointers
// and its tag summaries, moving tag roots as toggles spread or gather).
#include "vekTextBTreeInt.h"

namespace {

// A new node at level, empty.
BTreeNode *NewNode(BTreeNode *parent, int level)
{
    auto *node = static_cast<BTreeNode *>(Kel_Alloc(sizeof(BTreeNode)));
    node->parent = parent;
    node->next = nullptr;
    node->summaries = nullptr;
    node->level = level;
    node->children.nodes = nullptr;
    node->numChildren = 0;
    node->numLines = 0;
    return node;
}

// Cuts node's child list after its first keep children and returns the rest
// (keep >= 1 and below the number of children).
void *CutChildren(BTreeNode *node, int keep)
{
    if (node->level == 0) {
        VekTextLine *line = node->children.lines;
        for (int i = 1; i < keep; i++) {
            line = line->next;
        }
        VekTextLine *rest = line->next;
        line->next = nullptr;
        return rest;
    }
    BTreeNode *child = node->children.nodes;
    for (int i = 1; i < keep; i++) {
        child = child->next;
    }
    BTreeNode *rest = child->next;
    child->next = nullptr;
    return rest;
}

// Makes the child list rest the children of node (its own are none yet).
void SetChildren(BTreeNode *node, void *rest)
{
    if (node->level == 0) {
        node->children.lines = static_cast<VekTextLine *>(rest);
    } else {
        node->children.nodes = static_cast<BTreeNode *>(rest);
    }
}

// Appends second's children to first's.
void JoinChildren(BTreeNode *first, BTreeNode *second)
{
    if (first->level == 0) {
        VekTextLine **link = &first->children.lines;
        while (*link != nullptr) {
            link = &(*link)->next;
        }
        *link = second->children.lines;
    } else {
        BTreeNode **link = &first->children.nodes;
        while (*link != nullptr) {
            link = &(*link)->next;
        }
        *link = second->children.nodes;
    }
    second->children.nodes = nullptr;
}

// Adds count toggles of tag to node's summary of the tag, making one (at the
// head) when there is none.
void AddToSummary(BTreeNode *node, VekTextTag *tag, int count)
{
    TagSummary *summary = FindSummary(node, tag);
    if (summary == nullptr) {
        summary = static_cast<TagSummary *>(Kel_Alloc(sizeof(TagSummary)));
        summary->tag = tag;
        summary->toggleCount = 0;
        summary->next = node->summaries;
        node->summaries = summary;
    }
    summary->toggleCount += count;
}

// Splits node while it has too many children; a root first gets a new root
// above it.  Each split leaves the minimum in node and moves the rest to a
// new sibling, which is split in turn; only the nodes left with the minimum
// and the last sibling are recounted, so a node of n children splits in time
// proportional to n.
void SplitNode(VekBTree *tree, BTreeNode *node)
{
    while (node->numChildren > VEK_BTREE_MAX_CHILDREN) {
        if (node->parent == nullptr) {
            BTreeNode *root = NewNode(nullptr, node->level + 1);
            root->children.nodes = node;
            node->parent = root;
            tree->root = root;
            RecountNode(root);
        }
        BTreeNode *sibling = NewNode(node->parent, node->level);
        sibling->next = node->next;
        node->next = sibling;
        SetChildren(sibling, CutChildren(node, VEK_BTREE_MIN_CHILDREN));
        sibling->numChildren = node->numChildren - VEK_BTREE_MIN_CHILDREN;
        RecountNode(node);
        node->parent->numChildren++;
        node = sibling;
    }
    RecountNode(node);
}

// The sibling before node under its parent.
BTreeNode *PreviousSibling(BTreeNode *node)
{
    BTreeNode *prev = node->parent->children.nodes;
    while (prev->next != node) {
        prev = prev->next;
    }
    return prev;
}

// Brings node up to the minimum number of children by merging it with a
// sibling or sharing out their children.  Returns the node that now stands
// in its place (a merge may free node), or NULL when node was the root,
// which is then shrunk by a level if it had a single child node.
BTreeNode *FillNode(VekBTree *tree, BTreeNode *node)
{
    while (node->numChildren < VEK_BTREE_MIN_CHILDREN) {
        BTreeNode *parent = node->parent;
        if (parent == nullptr) {
            if (node->numChildren == 1 && node->level > 0) {
                BTreeNode *child = node->children.nodes;
                child->parent = nullptr;
                tree->root = child;
                FreeTagSummaries(node->summaries);
                Kel_Free(node);
            }
            return nullptr;
        }
        if (parent->numChildren < 2) {
            RebalanceNode(tree, parent);
            continue;
        }
        BTreeNode *first = node;
        BTreeNode *second = node->next;
        if (second == nullptr) {
            first = PreviousSibling(node);
            second = node;
        }
        int total = first->numChildren + second->numChildren;
        JoinChildren(first, second);
        if (total <= VEK_BTREE_MAX_CHILDREN) {
            RecountNode(first);
            first->next = second->next;
            parent->numChildren--;
            FreeTagSummaries(second->summaries);
            Kel_Free(second);
            node = first;
        } else {
            SetChildren(second, CutChildren(first, total / 2));
            RecountNode(first);
            RecountNode(second);
        }
    }
    return node;
}

}  // namespace

// Restores the child-count bounds at node and then at each ancestor.
void RebalanceNode(VekBTree *tree, BTreeNode *node)
{
    for (; node != nullptr; node = node->parent) {
        if (node->numChildren > VEK_BTREE_MAX_CHILDREN) {
            SplitNode(tree, node);
        }
        if (node->numChildren < VEK_BTREE_MIN_CHILDREN) {
            node = FillNode(tree, node);
            if (node == nullptr) {
                return;
            }
        }
    }
}

// node's summary of tag, or NULL.
TagSummary *FindSummary(BTreeNode *node, const VekTextTag *tag)
{
    for (TagSummary *summary = node->summaries; summary != nullptr; summary = summary->next) {
        if (summary->tag == tag) {
            return summary;
        }
    }
    return nullptr;
}

// Sets node's child and line counts from its children, points them at node,
// and rebuilds its tag summaries: at level 0 from the counted toggles of its
// lines, above from the children's summaries.  Then prunes: a summary that
// holds some but not all of a tag's toggles stays (and when node is at the
// level of the tag's root, a split has spread the toggles and the root moves
// up to node's parent); one that holds them all makes node the tag's root;
// empty ones go.
void RecountNode(BTreeNode *node)
{
    for (TagSummary *summary = node->summaries; summary != nullptr; summary = summary->next) {
        summary->toggleCount = 0;
    }
    node->numChildren = 0;
    node->numLines = 0;
    if (node->level == 0) {
        for (VekTextLine *line = node->children.lines; line != nullptr; line = line->next) {
            node->numChildren++;
            node->numLines++;
            line->parent = node;
            for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
                if (IsToggle(seg) && seg->body.toggle.counted) {
                    AddToSummary(node, seg->body.toggle.tag, 1);
                }
            }
        }
    } else {
        for (BTreeNode *child = node->children.nodes; child != nullptr; child = child->next) {
            node->numChildren++;
            node->numLines += child->numLines;
            child->parent = node;
            for (TagSummary *summary = child->summaries; summary != nullptr; summary = summary->next) {
                AddToSummary(node, summary->tag, summary->toggleCount);
            }
        }
    }

    TagSummary **link = &node->summaries;
    while (*link != nullptr) {
        TagSummary *summary = *link;
        VekTextTag *tag = summary->tag;
        if (summary->toggleCount > 0 && summary->toggleCount < tag->toggleCount) {
            if (node->level == tag->tagRoot->level) {
                tag->tagRoot = node->parent;
            }
            link = &summary->next;
            continue;
        }
        if (summary->toggleCount > 0 && summary->toggleCount == tag->toggleCount) {
            tag->tagRoot = node;
        }
        *link = summary->next;
        Kel_Free(summary);
    }
}
