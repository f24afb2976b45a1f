// Pattern tables: the chains of a binding or virtual-event table's
// sequences by {object, event type, detail}, hashed.
//
// Invariants: the bucket count is a power of two, at least the number of
// chains; each chain's first sequence is listed, through nextInBucket, in
// the bucket its key's hash selects, and no other sequence is listed.
#include "vekBindInt.h"

#include <cstring>

namespace {

constexpr size_t kFirstBuckets = 16;

size_t HashKey(ClientData object, uintptr_t type, VekDetail detail)
{
    uint64_t h = reinterpret_cast<uintptr_t>(object) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(type) << 40) ^ uint64_t(detail) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return size_t(h);
}

uintptr_t TypeOf(const VekPatSeq *psPtr)
{
    return static_cast<uintptr_t>(psPtr->pats[0].eventType);
}

size_t HashOf(const VekPatSeq *psPtr)
{
    return HashKey(psPtr->object, TypeOf(psPtr), psPtr->pats[0].detail);
}

// The link that holds the first sequence of the key's chain, or the
// bucket's last link (holding NULL) when there is no such chain.
VekPatSeq **FindLink(const VekPatternTable *table, ClientData object, uintptr_t type,
                     VekDetail detail)
{
    VekPatSeq **link = &table->buckets[HashKey(object, type, detail) & table->mask];
    for (; *link != nullptr; link = &(*link)->nextInBucket) {
        const VekPatSeq *psPtr = *link;
        if (psPtr->object == object && TypeOf(psPtr) == type && psPtr->pats[0].detail == detail) {
            break;
        }
    }
    return link;
}

// Moves every chain into a table of count buckets, each bucket keeping the
// order of its chains.
void Resize(VekPatternTable *table, size_t count)
{
    auto **buckets = static_cast<VekPatSeq **>(Kel_Alloc(count * sizeof(VekPatSeq *)));
    memset(buckets, 0, count * sizeof(VekPatSeq *));
    const size_t mask = count - 1;
    if (table->buckets != nullptr) {
        auto **tails = static_cast<VekPatSeq ***>(Kel_Alloc(count * sizeof(VekPatSeq **)));
        for (size_t i = 0; i < count; i++) {
            tails[i] = &buckets[i];
        }
        for (size_t i = 0; i <= table->mask; i++) {
            for (VekPatSeq *psPtr = table->buckets[i]; psPtr != nullptr;) {
                VekPatSeq *nextPtr = psPtr->nextInBucket;
                const size_t j = HashOf(psPtr) & mask;
                psPtr->nextInBucket = nullptr;
                *tails[j] = psPtr;
                tails[j] = &psPtr->nextInBucket;
                psPtr = nextPtr;
            }
        }
        Kel_Free(tails);
        Kel_Free(table->buckets);
    }
    table->buckets = buckets;
    table->mask = mask;
}

}  // namespace

void VekInitPatternTable(VekPatternTable *table)
{
    table->buckets = nullptr;
    table->mask = 0;
    table->count = 0;
}

void VekFreePatternTable(VekPatternTable *table)
{
    if (table->buckets == nullptr) {
        return;
    }
    for (size_t i = 0; i <= table->mask; i++) {
        for (VekPatSeq *first = table->buckets[i]; first != nullptr;) {
            VekPatSeq *nextFirst = first->nextInBucket;
            for (VekPatSeq *psPtr = first; psPtr != nullptr;) {
                VekPatSeq *nextPtr = psPtr->nextSeqPtr;
                VekFreeSequence(psPtr);
                psPtr = nextPtr;
            }
            first = nextFirst;
        }
    }
    Kel_Free(table->buckets);
    VekInitPatternTable(table);
}

VekPatSeq *VekFindPatternChain(const VekPatternTable *table, ClientData object, uintptr_t type,
                               VekDetail detail)
{
    if (table->buckets == nullptr) {
        return nullptr;
    }
    return *FindLink(table, object, type, detail);
}

void VekPushPatternChain(VekPatternTable *table, VekPatSeq *psPtr)
{
    psPtr->table = table;
    psPtr->prevSeqPtr = nullptr;
    if (table->buckets == nullptr || table->count + 1 > table->mask + 1) {
        Resize(table, table->buckets == nullptr ? kFirstBuckets : 2 * (table->mask + 1));
    }
    VekPatSeq **link = FindLink(table, psPtr->object, TypeOf(psPtr), psPtr->pats[0].detail);
    VekPatSeq *first = *link;
    psPtr->nextSeqPtr = first;
    if (first != nullptr) {
        first->prevSeqPtr = psPtr;
        psPtr->nextInBucket = first->nextInBucket;
        first->nextInBucket = nullptr;
    } else {
        psPtr->nextInBucket = nullptr;
        table->count++;
    }
    *link = psPtr;
}

void VekReplacePatternChain(VekPatternTable *table, const VekPatSeq *psPtr, VekPatSeq *first)
{
    VekPatSeq **link = FindLink(table, psPtr->object, TypeOf(psPtr), psPtr->pats[0].detail);
    if (*link != psPtr) {
        panic("VekReplacePatternChain: sequence is not first in its chain");
    }
    if (first != nullptr) {
        first->nextInBucket = psPtr->nextInBucket;
        *link = first;
    } else {
        *link = psPtr->nextInBucket;
        table->count--;
    }
}
