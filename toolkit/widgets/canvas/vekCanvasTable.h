/*
 * vekCanvasTable.h -- the open-addressed table the canvas's index keeps
 * its cells and its items by id in: a lookup reads the slot its key
 * hashes to and maybe the next few, most often one cache line.
 *
 * Invariants:
 * - The slots are none or a power of two in number, and more than twice
 *   as many as the keys they hold (so a probe soon meets an empty slot).
 * - Every key lies in its home slot or after it, with no empty slot
 *   between (linear probing; an erase moves the following keys back
 *   instead of leaving a mark).
 * - A table less than an eighth full is halved, and an empty one freed,
 *   so that a walk over its slots costs about its keys.
 *
 * A Slot type gives: its Key type; a default value that is empty;
 * Empty() and GetKey() of a slot; and static Hash(key), whose low bits
 * choose the home slot.
 */
#ifndef VEKCANVASTABLE_H
#define VEKCANVASTABLE_H

#include "vekInt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/* Storage for a table's slots, from the toolkit's storage for large
 * tables (VekAllocTable): a large table is searched at scattered places,
 * each of which would also miss the address translation's cache when its
 * pages are small, so from 2 MB on it is kept in large pages where the
 * system grants them.  The storage comes zeroed; the vector constructs
 * its slots over it all the same. */
template <class T>
struct VekCanvasTableAlloc {
    using value_type = T;
    static_assert(alignof(T) <= 64, "table storage is aligned to a cache line");

    VekCanvasTableAlloc() = default;
    template <class U>
    VekCanvasTableAlloc(const VekCanvasTableAlloc<U> &)
    {
    }
    T *allocate(size_t n)
    {
        return static_cast<T *>(VekAllocTable(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n)
    {
        VekFreeTable(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const VekCanvasTableAlloc<U> &) const
    {
        return true;
    }
};

/* Scatters a key's bits over all the bits of a hash, so that keys in a
 * pattern (ids rising by one, or a fixed stride apart) neither share home
 * slots nor fill runs of neighbouring ones. */
inline size_t VekCanvasTableMix(uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdu;
    return size_t(key ^ (key >> 33));
}

template <class Slot>
class VekCanvasTable {
public:
    using Key = typename Slot::Key;

    size_t Size() const { return count_; }
    /* The slots, empty ones among them, for a walk over every key. */
    const std::vector<Slot, VekCanvasTableAlloc<Slot>> &Slots() const { return slots_; }

    /* The key's slot, or NULL. */
    const Slot *Find(Key key) const
    {
        if (slots_.empty()) {
            return nullptr;
        }
        const Slot &slot = slots_[Probe(key)];
        return slot.Empty() ? nullptr : &slot;
    }
    Slot *Find(Key key)
    {
        return const_cast<Slot *>(std::as_const(*this).Find(key));
    }

    /* Where a probe for the key starts (the table has slots), to ask for
     * it ahead of a Find. */
    const Slot *Home(Key key) const { return &slots_[Slot::Hash(key) & (slots_.size() - 1)]; }

    /* The key's slot; when the key was not there, an empty slot that now
     * counts as taken and that the caller fills with the key at once. */
    Slot &Add(Key key)
    {
        if ((count_ + 1) * 2 > slots_.size()) {
            Resize(std::max(kFewestSlots, slots_.size() * 2));
        }
        Slot &slot = slots_[Probe(key)];
        count_ += slot.Empty();
        return slot;
    }

    /* Empties the key's slot (the key must be there). */
    void Erase(Key key)
    {
        const size_t mask = slots_.size() - 1;
        size_t hole = Probe(key);
        for (size_t i = (hole + 1) & mask; !slots_[i].Empty(); i = (i + 1) & mask) {
            // The key at i may fill the hole when its home is not after
            // the hole on the way to i.
            const size_t home = Slot::Hash(slots_[i].GetKey()) & mask;
            if (((i - home) & mask) >= ((i - hole) & mask)) {
                slots_[hole] = std::move(slots_[i]);
                hole = i;
            }
        }
        slots_[hole] = Slot();
        count_--;
        if (count_ == 0) {
            std::vector<Slot, VekCanvasTableAlloc<Slot>>().swap(slots_);
        } else if (slots_.size() > kFewestSlots && count_ * 8 < slots_.size()) {
            Resize(slots_.size() / 2);
        }
    }

private:
    static constexpr size_t kFewestSlots = 8;

    /* The slot holding the key, or the empty slot that ends its probe
     * (the table has slots). */
    size_t Probe(Key key) const
    {
        const size_t mask = slots_.size() - 1;
        size_t i = Slot::Hash(key) & mask;
        while (!slots_[i].Empty() && !(slots_[i].GetKey() == key)) {
            i = (i + 1) & mask;
        }
        return i;
    }

    /* Moves the keys into a table of the given number of slots (a power
     * of two, more than twice the keys). */
    void Resize(size_t size)
    {
        std::vector<Slot, VekCanvasTableAlloc<Slot>> old(size);
        old.swap(slots_);
        for (Slot &slot : old) {
            if (!slot.Empty()) {
                slots_[Probe(slot.GetKey())] = std::move(slot);
            }
        }
    }

    std::vector<Slot, VekCanvasTableAlloc<Slot>> slots_;
    size_t count_ = 0;
};

#endif
