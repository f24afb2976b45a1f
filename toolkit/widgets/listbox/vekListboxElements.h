// vekListboxElements.h -- the elements of a listbox in order: a gap buffer
// of element pointers, so that an element is found by its index at once,
// and inserting or deleting costs the distance from the previous edit (none
// for appending, or for edits at one place again and again) rather than a
// walk from the head.
//
// Invariants: slots holds capacity pointers; those before gapStart and
// from gapEnd on are the elements in order, the ones between are unused.
#ifndef VEKLISTBOXELEMENTS_H
#define VEKLISTBOXELEMENTS_H

struct ListboxElement;

class VekListboxElements {
public:
    VekListboxElements() = default;
    VekListboxElements(const VekListboxElements &) = delete;
    VekListboxElements &operator=(const VekListboxElements &) = delete;
    ~VekListboxElements();

    int Count() const { return capacity_ - (gapEnd_ - gapStart_); }

    // The element at index, 0 <= index < Count().
    ListboxElement *At(int index) const
    {
        return slots_[index < gapStart_ ? index : index + (gapEnd_ - gapStart_)];
    }

    // Puts n elements before index (0 <= index <= Count()).
    void Insert(int index, ListboxElement *const *elements, int n);

    // Takes the n elements from first out of the sequence and returns them
    // (valid until the next call that changes the sequence).
    ListboxElement *const *Remove(int first, int n);

private:
    void MoveGap(int index);
    void Reserve(int more);

    ListboxElement **slots_ = nullptr;
    int capacity_ = 0;
    int gapStart_ = 0;
    int gapEnd_ = 0;
};

#endif
