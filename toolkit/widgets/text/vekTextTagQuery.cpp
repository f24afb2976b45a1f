// Which tags a character carries.  The toggles before the character in its
// line and in the earlier lines of its node are looked at one by one; above
// the node, the summaries of the preceding siblings on the path to the root
// give the counts, so a query costs the height of the tree times its
// fan-out plus one node's lines.
#include "vekTextBTreeInt.h"

#include <utility>
#include <vector>

namespace {

// Calls visit(seg) for every toggle before the character at index in its
// line: among the segments ending at or before its offset, zero-size ones at
// the offset included.  A line without toggles is not walked.
template <typename Visit>
void VisitLineBefore(const VekTextIndex *index, Visit visit)
{
    if (!index->line->hasToggles) {
        return;
    }
    int offset = 0;
    for (VekTextSegment *seg = index->line->segments;
         seg != nullptr && offset + seg->size <= index->offset; seg = seg->next) {
        if (IsToggle(seg)) {
            visit(seg);
        }
        offset += seg->size;
    }
}

// Calls visit(seg) for every toggle of the lines before index's line in
// its node.
template <typename Visit>
void VisitNodeBefore(const VekTextIndex *index, Visit visit)
{
    for (VekTextLine *line = index->line->parent->children.lines; line != index->line;
         line = line->next) {
        if (!line->hasToggles) {
            continue;
        }
        for (VekTextSegment *seg = line->segments; seg != nullptr; seg = seg->next) {
            if (IsToggle(seg)) {
                visit(seg);
            }
        }
    }
}

// Tag counts in order of the first toggle met.
class TagCounts {
public:
    // IncTagCount: adds delta to tag's count.
    void Add(VekTextTag *tag, int delta)
    {
        for (auto &entry : counts_) {
            if (entry.first == tag) {
                entry.second += delta;
                return;
            }
        }
        counts_.emplace_back(tag, delta);
    }
    const std::vector<std::pair<VekTextTag *, int>> &Counts() const { return counts_; }

private:
    std::vector<std::pair<VekTextTag *, int>> counts_;
};

}  // namespace

// 1 when the character at index carries tag, else 0.
int VekBTreeCharTagged(VekTextIndex *index, VekTextTag *tag)
{
    // A tag without toggles tags nothing (at rest every toggle is counted).
    if (tag->tagRoot == nullptr) {
        return 0;
    }
    // The nearest toggle of the tag before the character in its node decides.
    VekTextSegment *last = nullptr;
    auto remember = [&](VekTextSegment *seg) {
        if (seg->body.toggle.tag == tag) {
            last = seg;
        }
    };
    VisitLineBefore(index, remember);
    if (last == nullptr) {
        VisitNodeBefore(index, remember);
    }
    if (last != nullptr) {
        return last->type == &vekTextToggleOnType;
    }
    // Otherwise the parity of the toggles in the subtrees before the node.
    int toggles = 0;
    for (BTreeNode *node = index->line->parent; node->parent != nullptr; node = node->parent) {
        for (BTreeNode *sibling = node->parent->children.nodes; sibling != node;
             sibling = sibling->next) {
            TagSummary *summary = FindSummary(sibling, tag);
            if (summary != nullptr) {
                toggles += summary->toggleCount;
            }
        }
        if (node == tag->tagRoot) {
            break;
        }
    }
    return toggles & 1;
}

// The tags on the character at index, in a new array the caller frees with
// Kel_Free, in the order of the first toggle met; NULL and 0 when none.
VekTextTag **VekBTreeGetTags(VekTextIndex *index, int *countPtr)
{
    TagCounts counts;
    auto count = [&](VekTextSegment *seg) { counts.Add(seg->body.toggle.tag, 1); };
    VisitLineBefore(index, count);
    VisitNodeBefore(index, count);
    for (BTreeNode *node = index->line->parent; node->parent != nullptr; node = node->parent) {
        for (BTreeNode *sibling = node->parent->children.nodes; sibling != node;
             sibling = sibling->next) {
            for (TagSummary *summary = sibling->summaries; summary != nullptr;
                 summary = summary->next) {
                if (summary->toggleCount & 1) {
                    counts.Add(summary->tag, summary->toggleCount);
                }
            }
        }
    }

    int numTags = 0;
    for (const auto &entry : counts.Counts()) {
        numTags += entry.second & 1;
    }
    *countPtr = numTags;
    if (numTags == 0) {
        return nullptr;
    }
    auto *tags =
        static_cast<VekTextTag **>(Kel_Alloc(sizeof(VekTextTag *) * static_cast<size_t>(numTags)));
    int i = 0;
    for (const auto &entry : counts.Counts()) {
        if (entry.second & 1) {
            tags[i++] = entry.first;
        }
    }
    return tags;
}
