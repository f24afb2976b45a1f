/*
 * vekTextBTreeInt.h -- the nodes of the text B-tree and the calls its own
 * modules (tree, rebalance, check, segments, toggles, searches) share.
 *
 * Invariants of the nodes (restored before every tree operation returns):
 * - A node other than the root has VEK_BTREE_MIN_CHILDREN to
 *   VEK_BTREE_MAX_CHILDREN children; the root has 1 to MAX at level 0 and
 *   2 to MAX above.
 * - numLines is the sum of the children's (1 per line at level 0); each
 *   child points to its parent and is exactly one level below it.
 * - A tag's root is the lowest node holding every counted toggle of the tag;
 *   it has no summary for the tag; every node strictly below it that holds
 *   toggles of the tag has one summary with a count in (0, total); no other
 *   node has one.  So the tree's root never has summaries.
 */
#ifndef VEKTEXTBTREEINT_H
#define VEKTEXTBTREEINT_H

#include "vekText.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#define VEK_BTREE_MIN_CHILDREN 6
#define VEK_BTREE_MAX_CHILDREN 12

/* A node's toggle count of one tag. */
typedef struct TagSummary {
    VekTextTag *tag;
    int toggleCount; /* toggles of the tag in the node's subtree */
    struct TagSummary *next;
} TagSummary;

struct BTreeNode {
    BTreeNode *parent;     /* NULL at the root */
    BTreeNode *next;       /* next sibling, NULL for the last child */
    TagSummary *summaries; /* at most one per tag, newest first */
    int level;             /* 0: the children are lines */
    union {
        BTreeNode *nodes;   /* level > 0 */
        VekTextLine *lines; /* level 0 */
    } children;
    int numChildren;
    int numLines; /* lines in the whole subtree */
};

/* The header is C++ only: these calls are the tree modules' own and have
 * C++ linkage. */

/* Tree structure (vekTextBTree.cpp, vekTextBTreeRebalance.cpp). */
/* What SplitSeg did to the segment at the position: nothing, cut it in
 * two where the first half cannot merge with what precedes it (no
 * character segment, or one too long to take it), or cut it where the
 * first half may have to merge (or follows a segment the walk did not see). */
enum class SplitCut { kNone, kAlone, kAfterCharacters };
VekTextSegment *SplitSeg(VekTextIndex *index, SplitCut *cutPtr = nullptr);
VekTextSegment **LinkAtSplit(VekTextSegment *seg, VekTextIndex *index,
                             SplitCut *cutPtr = nullptr);
void LinkZeroSize(VekTextSegment *seg, VekTextIndex *index);

void CleanupTextLine(VekTextLine *line);
void RebalanceNode(VekBTree *tree, BTreeNode *node);
void RecountNode(BTreeNode *node);
void FreeTagSummaries(TagSummary *summary);
TagSummary *FindSummary(BTreeNode *node, const VekTextTag *tag);

/* Segments (vekTextCharSeg.cpp, vekTextToggle.cpp). */
VekTextSegment *NewCharSegment(const char *chars, int size);
bool CharSegmentHasRoom(const VekTextSegment *seg, int size);
VekTextSegment *ShrinkCharSegment(VekTextSegment **link);
VekTextSegment *NewToggle(VekTextTag *tag, int on);
bool IsToggle(const VekTextSegment *seg);
void ChangeNodeToggleCount(BTreeNode *node, VekTextTag *tag, int delta);

/* The pairs of a toggle-off and a later toggle-on of its tag that cancel
 * in one run of zero-size segments, for the walk of a line's cleanup
 * (vekTextTogglePairs.cpp).  Start at the run's first segment; then, for
 * each toggle the walk reaches, Cancels says whether it goes, and Pass
 * tells of a segment the walk steps over without cleaning it up. */
class TogglePairs {
public:
    void Start(VekTextSegment *first);
    bool Cancels(VekTextSegment *seg, VekTextLine *line);
    bool Cancelled(VekTextSegment *seg);
    void Pass(VekTextSegment *seg);

private:
    struct Queue {
        std::vector<VekTextSegment *> segs; /* a tag's toggle-ons in the run, in order */
        size_t head = 0;                    /* the first still ahead of the walk */
    };
    bool active_ = false; /* the run holds a toggle-off and a toggle-on */
    std::unordered_map<VekTextTag *, Queue> ons_;
    std::unordered_set<VekTextSegment *> cancelled_; /* toggle-ons ahead that go */
};

/* The first and last toggle of a tag with its position, or NULL when the
 * tag has none (vekTextTagSearch.cpp). */
VekTextSegment *FindTagFirstToggle(VekBTree *tree, VekTextTag *tag, VekTextIndex *indexPtr);
VekTextSegment *FindTagLastToggle(VekBTree *tree, VekTextTag *tag, VekTextIndex *indexPtr);

#endif /* VEKTEXTBTREEINT_H */
