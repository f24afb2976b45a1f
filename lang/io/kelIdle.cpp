// Idle callbacks: a first-in first-out queue of procedures that the notifier
// runs when it has nothing else to do.  Each entry carries the generation in
// which it was queued; one service runs only the entries queued before it
// began, so a callback that queues itself again runs once per service.
#include "kelInt.h"

namespace {

struct KelIdleHandler {
    Kel_IdleProc *proc;
    ClientData clientData;
    uint32_t generation; // the generation counter when the entry was queued
    KelIdleHandler *next;
};

KelIdleHandler *idleHead = nullptr;
KelIdleHandler *idleTail = nullptr;
uint32_t idleGeneration = 0;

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
    if (idleHead == nullptr) {
        idleHead = idle;
    } else {
        idleTail->next = idle;
    }
    idleTail = idle;
}

// Removes every queued entry with this procedure and client data.
void Kel_CancelIdleCall(Kel_IdleProc *proc, ClientData clientData)
{
    KelIdleHandler *prev = nullptr;
    for (KelIdleHandler *idle = idleHead; idle != nullptr;) {
        KelIdleHandler *next = idle->next;
        if (idle->proc == proc && idle->clientData == clientData) {
            if (prev == nullptr) {
                idleHead = next;
            } else {
                prev->next = next;
            }
            if (idleTail == idle) {
                idleTail = prev;
            }
            Kel_Free(idle);
        } else {
            prev = idle;
        }
        idle = next;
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
        idleHead = idle->next;
        if (idleHead == nullptr) {
            idleTail = nullptr;
        }
        (*idle->proc)(idle->clientData);
        Kel_Free(idle);
        ran = 1;
    }
    return ran;
}

}  // extern "C"
