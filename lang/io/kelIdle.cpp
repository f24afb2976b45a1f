// Idle callbacks: a first-in first-out queue of procedures that the notifier
// runs when it has nothing else to do.  Each entry carries the generation in
// which it was queued; one service runs only the entries queued before it
// began, so a callback that queues itself again runs once per service.
//
// The queue is doubly linked, and a hash table keyed by {procedure, client
// data} chains the entries of each pair (in no particular order), so that
// cancelling costs in proportion to the entries cancelled, not to the queue.
#include "kelInt.h"

namespace {

struct KelIdleHandler {
    Kel_IdleProc *proc;
    ClientData clientData;
    uint32_t generation; // the generation counter when the entry was queued
    KelIdleHandler *next;
    KelIdleHandler *prev;
    KelIdleHandler *nextSame; // other entries of the same pair
    KelIdleHandler *prevSame;
    Kel_HashEntry *pairEntry; // the pair's entry; its value is the chain's head
};

// The key of the pair table: two words.
struct IdlePair {
    Kel_IdleProc *proc;
    ClientData clientData;
};
constexpr int kPairWords = 2;
static_assert(sizeof(IdlePair) == kPairWords * sizeof(void *), "the pair key is two words");

KelIdleHandler *idleHead = nullptr;
KelIdleHandler *idleTail = nullptr;
uint32_t idleGeneration = 0;
Kel_HashTable pairTable; // IdlePair -> one entry of the pair, made on first use
bool pairTableMade = false;

// Takes an entry out of the queue and out of its pair's chain; it stays
// allocated.
void Unlink(KelIdleHandler *idle)
{
    if (idle->prev == nullptr) {
        idleHead = idle->next;
    } else {
        idle->prev->next = idle->next;
    }
    if (idle->next == nullptr) {
        idleTail = idle->prev;
    } else {
        idle->next->prev = idle->prev;
    }
    if (idle->nextSame != nullptr) {
        idle->nextSame->prevSame = idle->prevSame;
    }
    if (idle->prevSame != nullptr) {
        idle->prevSame->nextSame = idle->nextSame;
    } else if (idle->nextSame != nullptr) {
        Kel_SetHashValue(idle->pairEntry, idle->nextSame);
    } else {
        Kel_DeleteHashEntry(idle->pairEntry);
    }
}

}  // namespace

extern "C" {

// Queues proc to run once, with clientData, at the next idle time.
void Kel_DoWhenIdle(Kel_IdleProc *proc, ClientData clientData)
{
    if (!pairTableMade) {
        pairTableMade = true;
        Kel_InitHashTable(&pairTable, kPairWords);
    }
    auto *idle = static_cast<KelIdleHandler *>(Kel_Alloc(sizeof(KelIdleHandler)));
    idle->proc = proc;
    idle->clientData = clientData;
    idle->generation = idleGeneration;
    idle->next = nullptr;
    idle->prev = idleTail;
    if (idleHead == nullptr) {
        idleHead = idle;
    } else {
        idleTail->next = idle;
    }
    idleTail = idle;

    IdlePair key = {proc, clientData};
    int isNew;
    idle->pairEntry = Kel_CreateHashEntry(&pairTable, &key, &isNew);
    idle->prevSame = nullptr;
    idle->nextSame = isNew ? nullptr : static_cast<KelIdleHandler *>(Kel_GetHashValue(idle->pairEntry));
    if (idle->nextSame != nullptr) {
        idle->nextSame->prevSame = idle;
    }
    Kel_SetHashValue(idle->pairEntry, idle);
}

// Removes every queued entry with this procedure and client data.
void Kel_CancelIdleCall(Kel_IdleProc *proc, ClientData clientData)
{
    if (!pairTableMade) {
        return;
    }
    IdlePair key = {proc, clientData};
    Kel_HashEntry *entry = Kel_FindHashEntry(&pairTable, &key);
    while (entry != nullptr) {
        auto *idle = static_cast<KelIdleHandler *>(Kel_GetHashValue(entry));
        entry = idle->nextSame != nullptr ? entry : nullptr;
        Unlink(idle);
        Kel_Free(idle);
    }
}

// 1 when idle callbacks are queued.
int KelIdlePending(void)
{
    return idleHead != nullptr;
}

// Runs the entries queued before this call; 1 when it ran at least one.
int KelServiceIdle(void)
{
    if (idleHead == nullptr) {
        return 0;
    }
    uint32_t oldGeneration = idleGeneration++;
    int ran = 0;
    // The signed difference keeps the test right when the counter wraps.
    while (idleHead != nullptr &&
           static_cast<int32_t>(idleHead->generation - oldGeneration) <= 0) {
        KelIdleHandler *idle = idleHead;
        Unlink(idle);
        (*idle->proc)(idle->clientData);
        Kel_Free(idle);
        ran = 1;
    }
    return ran;
}

}  // extern "C"
