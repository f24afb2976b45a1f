// Pattern tables: the chains of a binding or virtual-event table's
// sequences by {object, event type, detail}, hashed.  A virtual event's
// name enters the hash by its text's hash (VekHashOfUid), not by its uid,
// so that "bind" can start reading the key's slot from the text while it
// looks the name's uid up, instead of after.
//
// Invariants: the slot count is a power of two, at least twice the number
// of chains; each chain's first sequence is in exactly one slot, with the
// hash of its key, found from the slot the hash selects by probing forward
// without passing an empty slot; no other sequence is in a slot.  Keys of
// equal hashes are told apart by the key in the chain's first sequence.
#include "vekBindInt.h"


namespace {

constexpr size_t kFirstSlots = 16;

uintptr_t TypeOf(const VekPatSeq *psPtr)
{
    return static_cast<uintptr_t>(psPtr->pats[0].eventType);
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

// The bytes of count slots.
size_t SlotBytes(size_t count)
{
    return count * sizeof(VekPatternSlot);
}

// Moves every chain into count slots.
void Resize(VekPatternTable *table, size_t count)
{
    auto *slots = static_cast<VekPatternSlot *>(VekAllocTable(SlotBytes(count)));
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
        VekFreeTable(table->slots, SlotBytes(table->mask + 1));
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
    VekFreeTable(table->slots, SlotBytes(table->mask + 1));
    VekInitPatternTable(table);
}

uint64_t VekSequenceKeyHash(const VekPatSeq *psPtr)
{
    return VekPatternKeyHash(psPtr->object, TypeOf(psPtr),
                             VekDetailHash(TypeOf(psPtr), psPtr->pats[0].detail));
}

VekPatSeq *VekFindPatternChain(const VekPatternTable *table, ClientData object, uintptr_t type,
                               VekDetail detail)
{
    if (table->slots == nullptr) {
        return nullptr;
    }
    const uint64_t hash = VekPatternKeyHash(object, type, VekDetailHash(type, detail));
    return table->slots[FindSlot(table, object, type, detail, hash)].first;
}

VekPatSeq *VekFindHashedChain(const VekPatternTable *table, ClientData object, uintptr_t type,
                              VekDetail detail, uint64_t hash)
{
    if (table->slots == nullptr) {
        return nullptr;
    }
    return table->slots[FindSlot(table, object, type, detail, hash)].first;
}

void VekPushPatternChain(VekPatternTable *table, VekPatSeq *psPtr, uint64_t hash)
{
    psPtr->prevSeqPtr = nullptr;
    if (table->slots == nullptr || 2 * (table->count + 1) > table->mask + 1) {
        Resize(table, table->slots == nullptr ? kFirstSlots : 2 * (table->mask + 1));
    }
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

void VekReplacePatternChain(VekPatternTable *table, const VekPatSeq *psPtr, VekPatSeq *first,
                            uint64_t hash)
{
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
