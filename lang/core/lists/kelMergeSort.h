// kelMergeSort.h -- a stable merge sort that stays within its arrays
// whatever the comparison answers, so comparison commands written by users
// (which may be inconsistent, or fail half-way) can never break it.
#ifndef KEL_MERGE_SORT_H
#define KEL_MERGE_SORT_H

#include <cstddef>

namespace kel {

// Sorts items[0, count) with compare(a, b) > 0 meaning b goes before a;
// compare always gets the earlier item first.  scratch must hold count / 2
// items.  Equal items keep their order.
template <typename T, typename Compare>
void MergeSort(T *items, T *scratch, size_t count, Compare &compare)
{
    constexpr size_t kInsertionRun = 12;
    if (count <= kInsertionRun) {
        for (size_t i = 1; i < count; i++) {
            T item = items[i];
            size_t j = i;
            for (; j > 0 && compare(items[j - 1], item) > 0; j--) {
                items[j] = items[j - 1];
            }
            items[j] = item;
        }
        return;
    }
    size_t half = count / 2;
    MergeSort(items, scratch, half, compare);
    MergeSort(items + half, scratch, count - half, compare);
    if (compare(items[half - 1], items[half]) <= 0) {
        return; // already in order
    }
    for (size_t i = 0; i < half; i++) {
        scratch[i] = items[i];
    }
    // The write position stays below the right run's read position, so
    // merging in place over the left half is safe for any answers.
    size_t left = 0;
    size_t right = half;
    size_t out = 0;
    while (left < half && right < count) {
        if (compare(scratch[left], items[right]) <= 0) {
            items[out++] = scratch[left++];
        } else {
            items[out++] = items[right++];
        }
    }
    while (left < half) {
        items[out++] = scratch[left++];
    }
}

}  // namespace kel

#endif /* KEL_MERGE_SORT_H */
