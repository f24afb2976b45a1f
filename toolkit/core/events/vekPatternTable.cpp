// Pattern tables: the chains of a binding or virtual-event table's
// sequences by {object, event type, detail}, hashed.
//
// Invariants: the slot count is a power of two, at least twice the number
// of chains; each chain's first sequence is in exactly one slot, with the
// hash of its key, found from the slot the hash selects by probing forward
// without passing an empty slot; no other sequence is in a slot.
#include "vekBindInt.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kFirstSlots = 16;

uint64_t HashKey(ClientData object, uintptr_t type, VekDetail detail)
{
    uint64_t h = reinterpret_cast<uintptr_t>(object) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(type) << 40) ^ uint64_t(detail) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

uintptr_t TypeOf(const VekPatSeq *psPtr)
{
    return static_cast<uintptr_t>(psPtr->pats[0].eventType);
}

uint64_t HashOf(const VekPatSeq *psPtr)
{
    return HashKey(psPtr->object, TypeOf(psPtr), psPtr->pats[0].detail);
}

// The slot of the key's chain, or the empty slot where it would go.
size_t FindSlot(const VekPatternTable *table, ClientData object, uintptr_t type, VekDetail detail,
                uint64_t hash)
{
    size_t i = hash & table->mask;
    for (;; i = (i + 1) & table->mask) {
        const VekPatternSlot &slot = table->slots[i];
        if (slot.first == nullptr) {
            return i;
        }
        if (slot.hash == hash && slot.first->object == object && TypeOf(slot.first) == type &&
            slot.first->pats[0].detail == detail) {
            return i;
        }
    }
}

// Zeroed slots, count of them, at a cache line's start.
VekPatternSlot *NewSlots(size_t count)
{
    const size_t size = count * sizeof(VekPatternSlot);
    void *slots = aligned_alloc(64, size < 64 ? 64 : size);
    if (slots == nullptr) {
        panic("unable to alloc %zu bytes", size);
    }
    memset(slots, 0, size);
    return static_cast<VekPatternSlot *>(slots);
}

// Moves every chain into count slots.
void Resize(VekPatternTable *table, size_t count)
{
    VekPatternSlot *slots = NewSlots(count);
    const size_t mask = count - 1;
    if (table->slots != nullptr) {
        for (size_t i = 0; i <= table->mask; i++) {
            const VekPatternSlot &slot = table->slots[i];
            if (slot.first == nullptr) {
                continue;
            }
            size_t j = slot.hash & mask;
            while (slots[j].first != nullptr) {
                j = (j + 1) & mask;
            }
            slots[j] = slot;
        }
        free(table->slots);
    }
    table->slots = slots;
    table->mask = mask;
}

// Empties slot i, moving back the slots after it that probing would no
// longer reach across the gap.
void RemoveSlot(VekPatternTable *table, size_t i)
{
    const size_t mask = table->mask;
    for (size_t j = (i + 1) & mask; table->slots[j].first != nullptr; j = (j + 1) & mask) {
        const size_t home = table->slots[j].hash & mask;
        // Slot j may fill the gap at i unless its home lies after i, up to j.
        if (((j - home) & mask) >= ((j - i) & mask)) {
            table->slots[i] = table->slots[j];
            i = j;
        }
    }
    table->slots[i].first = nullptr;
    table->slots[i].hash = 0;
}

}  // namespace

void VekInitPatternTable(VekPatternTable *table)
{
    table->slots = nullptr;
    table->mask = 0;
    table->count = 0;
}

void VekFreePatternTable(VekPatternTable *table)
{
    if (table->slots == nullptr) {
        return;
    }
    for (size_t i = 0; i <= table->mask; i++) {
        for (VekPatSeq *psPtr = table->slots[i].first; psPtr != nullptr;) {
            VekPatSeq *nextPtr = psPtr->nextSeqPtr;
            VekFreeSequence(psPtr);
            psPtr = nextPtr;
        }
    }
    free(table->slots);
    VekInitPatternTable(table);
}

VekPatSeq *VekFindPatternChain(const VekPatternTable *table, ClientData object, uintptr_t type,
                               VekDetail detail)
{
    if (table->slots == nullptr) {
        return nullptr;
    }
    return table->slots[FindSlot(table, object, type, detail, HashKey(object, type, detail))].first;
}

void VekPushPatternChain(VekPatternTable *table, VekPatSeq *psPtr)
{
    psPtr->prevSeqPtr = nullptr;
    if (table->slots == nullptr || 2 * (table->count + 1) > table->mask + 1) {
        Resize(table, table->slots == nullptr ? kFirstSlots : 2 * (table->mask + 1));
    }
    const uint64_t hash = HashOf(psPtr);
    VekPatternSlot &slot =
        table->slots[FindSlot(table, psPtr->object, TypeOf(psPtr), psPtr->pats[0].detail, hash)];
    psPtr->nextSeqPtr = slot.first;
    if (slot.first != nullptr) {
        slot.first->prevSeqPtr = psPtr;
    } else {
        slot.hash = hash;
        table->count++;
    }
    slot.first = psPtr;
}

void VekReplacePatternChain(VekPatternTable *table, const VekPatSeq *psPtr, VekPatSeq *first)
{
    const uint64_t hash = HashOf(psPtr);
    size_t i = hash & table->mask;
    while (table->slots[i].first != psPtr) {
        if (table->slots[i].first == nullptr) {
            panic("VekReplacePatternChain: sequence is not first in its chain");
        }
        i = (i + 1) & table->mask;
    }
    if (first != nullptr) {
        table->slots[i].first = first;
    } else {
        RemoveSlot(table, i);
        table->count--;
    }
}
