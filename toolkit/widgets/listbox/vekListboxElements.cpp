// The gap buffer of a listbox's elements: the gap moves to each edit, and
// grows by half the buffer when full.
#include "vekListboxElements.h"

#include "kel.h"

#include <climits>
#include <cstring>

VekListboxElements::~VekListboxElements()
{
    if (slots_ != nullptr) {
        Kel_Free(slots_);
    }
}

// Moves the gap so that it starts at index, shifting the elements between.
void VekListboxElements::MoveGap(int index)
{
    const int gap = gapEnd_ - gapStart_;
    if (index < gapStart_) {
        memmove(slots_ + index + gap, slots_ + index,
                static_cast<size_t>(gapStart_ - index) * sizeof *slots_);
    } else if (index > gapStart_) {
        memmove(slots_ + gapStart_, slots_ + gapEnd_,
                static_cast<size_t>(index - gapStart_) * sizeof *slots_);
    }
    gapStart_ = index;
    gapEnd_ = index + gap;
}

// Makes the gap at least more slots wide, keeping its place.
void VekListboxElements::Reserve(int more)
{
    const int gap = gapEnd_ - gapStart_;
    if (gap >= more) {
        return;
    }
    long long wanted = static_cast<long long>(capacity_) + (more - gap);
    long long grown = static_cast<long long>(capacity_) + capacity_ / 2 + 16;
    long long capacity = wanted > grown ? wanted : grown;
    if (capacity > INT_MAX) {
        capacity = wanted;
    }
    if (capacity > INT_MAX) {
        panic("VekListboxElements: more than %d elements", INT_MAX);
    }
    auto *slots = static_cast<ListboxElement **>(
        Kel_Alloc(static_cast<size_t>(capacity) * sizeof *slots_));
    const int after = capacity_ - gapEnd_;
    const int newEnd = static_cast<int>(capacity) - after;
    if (slots_ != nullptr) {
        memcpy(slots, slots_, static_cast<size_t>(gapStart_) * sizeof *slots_);
        memcpy(slots + newEnd, slots_ + gapEnd_, static_cast<size_t>(after) * sizeof *slots_);
        Kel_Free(slots_);
    }
    slots_ = slots;
    capacity_ = static_cast<int>(capacity);
    gapEnd_ = newEnd;
}

void VekListboxElements::Insert(int index, ListboxElement *const *elements, int n)
{
    if (n <= 0) {
        return;
    }
    MoveGap(index);
    Reserve(n);
    memcpy(slots_ + gapStart_, elements, static_cast<size_t>(n) * sizeof *slots_);
    gapStart_ += n;
}

ListboxElement *const *VekListboxElements::Remove(int first, int n)
{
    MoveGap(first);
    ListboxElement *const *removed = slots_ + gapEnd_;
    gapEnd_ += n;
    return removed;
}
