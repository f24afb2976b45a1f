// Idle callbacks: a first-in first-out queue of procedures that the notifier
// runs when it has nothing else to do.  Each entry carries the generation in
// which it was queued; one service runs only the entries queued before it
// began, so a callback that queues itself again runs once per service.
//
// The queue is doubly linked, and a table keyed by {procedure, client data}
// (kelSerialTable.h, no allocation per pair) gives one entry of each pair,
// chained to the pair's others (in no particular order), so that cancelling
// costs in proportion to the entries cancelled, not to the queue.  A pair's
// place in the table follows its client data's address, so the entries of
// blocks made one after another lie side by side.
#include "kelInt.h"
#include "kelSerialTable.h"

namespace {

struct KelIdleHandler {
    Kel_IdleProc *proc;
    ClientData clientData;
    uint32_t generation; // the generation counter when the entry was queued
    KelIdleHandler *next;
    KelIdleHandler *prev;
    KelIdleHandler *nextSame; // other entries of the same pair
    KelIdleHandler *prevSame; // NULL for the one the pair table gives
};

// The key of the pair table; no entry has a NULL procedure, the empty key.
struct IdlePair {
    Kel_IdleProc *proc;
    ClientData clientData;
};

struct IdlePairKeys {
    using Key = IdlePair;
    static bool IsKey(const Key &key) { return key.proc != nullptr; }
    static bool IsEmpty(const Key &key) { return key.proc == nullptr; }
    static bool Same(const Key &a, const Key &b)
    {
        return a.proc == b.proc && a.clientData == b.clientData;
    }
    // The client data's address in 16-byte steps, the procedure's mixed in.
    static uint32_t Bits(const Key &key)
    {
        auto data = reinterpret_cast<uintptr_t>(key.clientData);
        auto proc = reinterpret_cast<uintptr_t>(key.proc);
        return static_cast<uint32_t>((data >> 4) ^ (data >> 36) ^ (proc >> 4));
    }
};

KelIdleHandler *idleHead = nullptr;
KelIdleHandler *idleTail = nullptr;
uint32_t idleGeneration = 0;
KelSerialTable<KelIdleHandler *, IdlePairKeys> pairTable; // pair -> the head of its chain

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
        *pairTable.Find({idle->proc, idle->clientData}) = idle->nextSame;
    } else {
        pairTable.Remove({idle->proc, idle->clientData});
    }
}

}  // namespace

extern "C" {

// Queues proc to run once, with clientData, at the next idle time.
void Kel_DoWhenIdle(Kel_IdleProc *proc, ClientData clientData)
{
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

    idle->prevSame = nullptr;
    KelIdleHandler **head = pairTable.Find({proc, clientData});
    if (head != nullptr) {
        idle->nextSame = *head;
        idle->nextSame->prevSame = idle;
        *head = idle;
    } else {
        idle->nextSame = nullptr;
        *pairTable.Insert({proc, clientData}) = idle;
    }
}

// Removes every queued entry with this procedure and client data.
void Kel_CancelIdleCall(Kel_IdleProc *proc, ClientData clientData)
{
    for (KelIdleHandler **head; (head = pairTable.Find({proc, clientData})) != nullptr;) {
        KelIdleHandler *idle = *head;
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
