// Toggle pairs that cancel in a line's cleanup.  Among the zero-size
// segments between two segments with a size (a run), a toggle-off and the
// first toggle-on of its tag after it cancel: both go.  The line cleanup
// walks a run once; TogglePairs knows, from one look at the run before the
// walk, the toggle-ons still ahead of each tag, so that a run of n toggles
// costs about n however many of them pair (a search after every toggle-off
// would cost n squared).
#include "vekTextBTreeInt.h"

// Looks at the run that starts at first: the toggle-ons of each tag that
// has a toggle-off in the run, in order (no other toggle can pair).
void TogglePairs::Start(VekTextSegment *first)
{
    if (!ons_.empty()) {
        ons_.clear();
    }
    if (!cancelled_.empty()) {
        cancelled_.clear();
    }
    active_ = false;
    bool anyOff = false;
    bool anyOn = false;
    for (VekTextSegment *seg = first; seg != nullptr && seg->size == 0; seg = seg->next) {
        anyOff = anyOff || seg->type == &vekTextToggleOffType;
        anyOn = anyOn || seg->type == &vekTextToggleOnType;
    }
    if (!anyOff || !anyOn) {
        return;
    }
    active_ = true;
    std::unordered_set<VekTextTag *> offTags;
    for (VekTextSegment *seg = first; seg != nullptr && seg->size == 0; seg = seg->next) {
        if (seg->type == &vekTextToggleOffType) {
            offTags.insert(seg->body.toggle.tag);
        }
    }
    for (VekTextSegment *seg = first; seg != nullptr && seg->size == 0; seg = seg->next) {
        if (seg->type == &vekTextToggleOnType && offTags.count(seg->body.toggle.tag) != 0) {
            ons_[seg->body.toggle.tag].segs.push_back(seg);
        }
    }
}

// seg, a toggle of the run reached by the walk, goes: a toggle-off that
// pairs with a toggle-on ahead (the pair leaves the counts of line's node
// now, and the toggle-on is noted to go when reached), or a toggle-on so
// noted.  False for a toggle that stays (a toggle-on is then behind the
// walk).
bool TogglePairs::Cancels(VekTextSegment *seg, VekTextLine *line)
{
    if (!active_) {
        return false;
    }
    if (seg->type == &vekTextToggleOnType) {
        if (Cancelled(seg)) {
            return true;
        }
        Pass(seg);
        return false;
    }
    auto found = ons_.find(seg->body.toggle.tag);
    if (found == ons_.end() || found->second.head == found->second.segs.size()) {
        return false;
    }
    Queue &queue = found->second;
    VekTextSegment *on = queue.segs[queue.head++];
    int counted = seg->body.toggle.counted + on->body.toggle.counted;
    if (counted > 0) {
        ChangeNodeToggleCount(line->parent, seg->body.toggle.tag, -counted);
    }
    cancelled_.insert(on);
    return true;
}

// True (once) when seg is a toggle-on that cancelled with a toggle-off
// before it.
bool TogglePairs::Cancelled(VekTextSegment *seg)
{
    return active_ && seg->type == &vekTextToggleOnType && !cancelled_.empty() &&
           cancelled_.erase(seg) != 0;
}

// The walk passed seg without cleaning it up: a toggle-on is then behind
// it.
void TogglePairs::Pass(VekTextSegment *seg)
{
    if (!active_ || seg->type != &vekTextToggleOnType) {
        return;
    }
    auto found = ons_.find(seg->body.toggle.tag);
    if (found != ons_.end()) {
        Queue &queue = found->second;
        if (queue.head < queue.segs.size() && queue.segs[queue.head] == seg) {
            queue.head++;
        }
    }
}
