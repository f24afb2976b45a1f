// A table from small keys to small values, made for keys that a counter
// hands out (timer tokens, after ids) or that are addresses of blocks made
// one after another (idle callbacks' client data): no allocation per key,
// and keys made one after another sit side by side in memory.  A traits
// type gives the key's type, its empty value (all zero bits, as a new array
// holds) and the bits it is placed by; KelCountedKeys is the one for
// positive 32-bit keys.
//
// Open addressing in a power-of-two array of slots, at most half full, with
// linear probing kept in Robin Hood order: along a run, each key lies no
// farther from its home slot than the key after it lies from its own, so a
// search stops at the first slot whose key is nearer home than the search
// has come, and a removal moves the run back by one up to the first key at
// its home (no tombstones).  The empty key (0 for counted keys) marks an
// empty slot.
//
// While keys stay spread out, a key's home slot is its bits modulo the
// array's size, so keys counted up lie in consecutive slots, each at home:
// making, finding and removing them walk memory in order, several to a
// cache line, and each costs one slot's work however many are live.
// Live keys that share their low bits (one kept of every 1024 made, say)
// would pile up under that rule, so when a key lands more than kMaxProbe
// slots from home the table rehashes with a multiplicative hash, which
// spreads any such pattern; each growth tries the plain rule again.  The
// array never shrinks; Clear frees it.  The table has no destructor, so one
// in static storage stays usable while the process exits.
#ifndef KEL_SERIAL_TABLE_H
#define KEL_SERIAL_TABLE_H

#include "kelInt.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

// Positive 32-bit keys; 0 is the empty key.
struct KelCountedKeys {
    using Key = int32_t;
    static bool IsKey(Key key) { return key > 0; }
    static bool IsEmpty(Key key) { return key == 0; }
    static bool Same(Key a, Key b) { return a == b; }
    static uint32_t Bits(Key key) { return static_cast<uint32_t>(key); }
};

template <typename Value, typename Traits = KelCountedKeys>
class KelSerialTable {
public:
    using Key = typename Traits::Key;

    constexpr KelSerialTable() = default;
    KelSerialTable(const KelSerialTable &) = delete;
    KelSerialTable &operator=(const KelSerialTable &) = delete;

    // The value stored under key, or NULL when the key is absent (what the
    // traits do not take for a key, such as 0 or a negative number, never
    // is).
    Value *Find(const Key &key) const
    {
        Slot *slot = SlotOf(key);
        return slot != nullptr ? &slot->value : nullptr;
    }

    // Adds key, which must be a key the traits take and absent, and returns
    // where its value is to be stored (valid until the table next changes).
    Value *Insert(const Key &key)
    {
        if (2 * (count + 1) > Size()) {
            scrambled = false;
            Rebuild(Size() == 0 ? kFirstSize : 2 * Size());
        }
        count++;
        uint32_t farthest;
        Slot *slot = Place(Slot{key, Value()}, &farthest);
        if (farthest > kMaxProbe && !scrambled) {
            scrambled = true;
            Rebuild(Size());
            return Find(key);
        }
        return &slot->value;
    }

    // Removes key; nothing when it is absent.
    void Remove(const Key &key)
    {
        Slot *slot = SlotOf(key);
        if (slot == nullptr) {
            return;
        }
        auto gap = static_cast<uint32_t>(slot - slots);
        for (uint32_t j = (gap + 1) & mask;
             !Traits::IsEmpty(slots[j].key) && Distance(j, slots[j].key) > 0; j = (j + 1) & mask) {
            slots[gap] = slots[j];
            gap = j;
        }
        slots[gap].key = Key();
        count--;
    }

    // Frees the array; the table is empty and usable again.
    void Clear()
    {
        free(slots);
        *this = KelSerialTable();
    }

    uint32_t Count() const { return count; }

private:
    struct Slot {
        Key key;
        Value value;
    };
    static constexpr uint32_t kFirstSize = 64;
    static constexpr uint32_t kMaxProbe = 32;

    KelSerialTable &operator=(KelSerialTable &&) = default;

    uint32_t Size() const { return slots == nullptr ? 0 : mask + 1; }

    // The slot holding key, or NULL.
    Slot *SlotOf(const Key &key) const
    {
        if (count == 0 || !Traits::IsKey(key)) {
            return nullptr;
        }
        uint32_t i = Home(key);
        for (uint32_t distance = 0;; distance++, i = (i + 1) & mask) {
            const Key &there = slots[i].key;
            if (Traits::Same(there, key)) {
                return &slots[i];
            }
            if (Traits::IsEmpty(there) || Distance(i, there) < distance) {
                return nullptr;
            }
        }
    }

    uint32_t Home(const Key &key) const
    {
        const uint32_t bits = Traits::Bits(key);
        return scrambled ? (bits * 0x9E3779B1u) >> shift : bits & mask;
    }

    // How far slot i lies past the home of key.
    uint32_t Distance(uint32_t i, const Key &key) const { return (i - Home(key)) & mask; }

    // Puts entry in Robin Hood order, moving on the keys nearer home that it
    // passes; returns its slot, with the largest distance from home that any
    // moved key reached in *farthest.
    Slot *Place(Slot entry, uint32_t *farthest)
    {
        Slot *placed = nullptr;
        *farthest = 0;
        uint32_t i = Home(entry.key);
        for (uint32_t distance = 0;; distance++, i = (i + 1) & mask) {
            if (distance > *farthest) {
                *farthest = distance;
            }
            if (Traits::IsEmpty(slots[i].key)) {
                slots[i] = entry;
                return placed != nullptr ? placed : &slots[i];
            }
            const uint32_t theirs = Distance(i, slots[i].key);
            if (theirs < distance) {
                std::swap(entry, slots[i]);
                if (placed == nullptr) {
                    placed = &slots[i];
                }
                distance = theirs;
            }
        }
    }

    // Moves every key into a new array of size slots (a power of two),
    // with the multiplicative hash when the plain rule puts a key too far
    // from home.
    void Rebuild(uint32_t size)
    {
        Slot *old = slots;
        const uint32_t oldSize = Size();
        for (;;) {
            slots = static_cast<Slot *>(calloc(size, sizeof(Slot)));
            if (slots == nullptr) {
                panic("unable to alloc %zu bytes", static_cast<size_t>(size) * sizeof(Slot));
            }
            mask = size - 1;
            shift = static_cast<uint32_t>(32 - __builtin_ctz(size));
            bool tooFar = false;
            for (uint32_t i = 0; i < oldSize; i++) {
                if (!Traits::IsEmpty(old[i].key)) {
                    uint32_t farthest;
                    Place(old[i], &farthest);
                    tooFar = tooFar || farthest > kMaxProbe;
                }
            }
            if (!tooFar || scrambled) {
                free(old);
                return;
            }
            free(slots);
            scrambled = true;
        }
    }

    Slot *slots = nullptr;
    uint32_t mask = 0;
    uint32_t shift = 0; // 32 less the bits of a slot's index, for the multiplicative hash
    uint32_t count = 0;
    bool scrambled = false;
};

#endif
