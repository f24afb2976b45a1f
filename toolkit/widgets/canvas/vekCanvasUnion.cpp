// The union of the canvas's item boxes that are not empty, for "bbox all":
// a complete binary tree of boxes over the items' slots, each node the
// union of its children.  Changes only note the slots they touch; reading
// the union brings those slots' paths up to date, or the whole tree when
// more than a few changed, so it costs no more than the changes did.
#include "vekCanvasIndex.h"

#include <algorithm>
#include <climits>

VekCanvasUnion::Box VekCanvasUnion::Leaf(const Vek_Item *item)
{
    if (item == nullptr || item->x2 <= item->x1 || item->y2 <= item->y1) {
        return {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    }
    return {item->x1, item->y1, item->x2, item->y2};
}

VekCanvasUnion::Box VekCanvasUnion::Join(const Box &a, const Box &b)
{
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2),
            std::max(a.y2, b.y2)};
}

void VekCanvasUnion::Dirty(uint32_t slot)
{
    if (rebuild_) {
        return;
    }
    if (slot >= capacity_ || dirty_.size() > items_.size() / 8 + 64) {
        rebuild_ = true;
        dirty_.clear();
        return;
    }
    dirty_.push_back(slot);
}

void VekCanvasUnion::Insert(Vek_Item *item)
{
    uint32_t slot = uint32_t(items_.size());
    VekCanvasLinks(item)->unionSlot = slot;
    items_.push_back(item);
    Dirty(slot);
}

// The last item takes the slot of the one that goes.
void VekCanvasUnion::Remove(Vek_Item *item)
{
    uint32_t slot = VekCanvasLinks(item)->unionSlot;
    uint32_t last = uint32_t(items_.size() - 1);
    items_[slot] = items_[last];
    VekCanvasLinks(items_[slot])->unionSlot = slot;
    items_.pop_back();
    Dirty(slot);
    Dirty(last);
}

void VekCanvasUnion::Changed(Vek_Item *item)
{
    Dirty(VekCanvasLinks(item)->unionSlot);
}

void VekCanvasUnion::Rebuild()
{
    capacity_ = 1;
    while (capacity_ < items_.size()) {
        capacity_ *= 2;
    }
    tree_.assign(2 * size_t(capacity_), Leaf(nullptr));
    for (size_t slot = 0; slot < items_.size(); slot++) {
        tree_[capacity_ + slot] = Leaf(items_[slot]);
    }
    for (size_t node = capacity_ - 1; node >= 1; node--) {
        tree_[node] = Join(tree_[2 * node], tree_[2 * node + 1]);
    }
    rebuild_ = false;
    dirty_.clear();
}

bool VekCanvasUnion::Get(int box[4])
{
    if (rebuild_) {
        Rebuild();
    }
    for (uint32_t slot : dirty_) {
        size_t node = capacity_ + slot;
        tree_[node] = Leaf(slot < items_.size() ? items_[slot] : nullptr);
        for (node /= 2; node >= 1; node /= 2) {
            tree_[node] = Join(tree_[2 * node], tree_[2 * node + 1]);
        }
    }
    dirty_.clear();
    const Box &all = tree_[1];
    if (all.x2 <= all.x1) {
        return false;
    }
    box[0] = all.x1;
    box[1] = all.y1;
    box[2] = all.x2;
    box[3] = all.y2;
    return true;
}
