// Asynchronous handlers: code that interrupts the thread (a signal handler)
// marks a handler; the evaluator and the notifier run marked handlers at the
// next safe point.  Kel_AsyncMark only stores two flags.
#include "kelInt.h"

#include <csignal>

struct KelAsyncHandler {
    volatile sig_atomic_t ready;
    KelAsyncHandler *next;
    Kel_AsyncProc *proc;
    ClientData clientData;
};

namespace {

KelAsyncHandler *firstHandler = nullptr;
KelAsyncHandler *lastHandler = nullptr;
volatile sig_atomic_t asyncActive = 0;

}  // namespace

extern "C" {

// Nonzero when some handler is marked (read inline through KelAsyncReady).
volatile sig_atomic_t kelAsyncReady = 0;

// Appends a new unmarked handler; the record is the token.
Kel_AsyncHandler Kel_AsyncCreate(Kel_AsyncProc *proc, ClientData clientData)
{
    auto *handler = static_cast<KelAsyncHandler *>(Kel_Alloc(sizeof(KelAsyncHandler)));
    handler->ready = 0;
    handler->next = nullptr;
    handler->proc = proc;
    handler->clientData = clientData;
    if (firstHandler == nullptr) {
        firstHandler = handler;
    } else {
        lastHandler->next = handler;
    }
    lastHandler = handler;
    return handler;
}

// Marks a handler to run at the next safe point.  Safe in a signal handler.
void Kel_AsyncMark(Kel_AsyncHandler handler)
{
    handler->ready = 1;
    if (!asyncActive) {
        kelAsyncReady = 1;
    }
}

// Runs every marked handler, earliest created first, each with the code the
// previous one returned; returns the final code.  With interp NULL the first
// handler receives 0.
int Kel_AsyncInvoke(Kel_Interp *interp, int code)
{
    if (!kelAsyncReady) {
        return code;
    }
    kelAsyncReady = 0;
    asyncActive = 1;
    if (interp == nullptr) {
        code = 0;
    }
    for (;;) {
        KelAsyncHandler *handler = firstHandler;
        while (handler != nullptr && !handler->ready) {
            handler = handler->next;
        }
        if (handler == nullptr) {
            break;
        }
        handler->ready = 0;
        code = (*handler->proc)(handler->clientData, interp, code);
    }
    asyncActive = 0;
    return code;
}

// Unlinks and frees a handler.
void Kel_AsyncDelete(Kel_AsyncHandler handler)
{
    KelAsyncHandler *prev = nullptr;
    for (KelAsyncHandler *h = firstHandler; h != nullptr; prev = h, h = h->next) {
        if (h == handler) {
            if (prev == nullptr) {
                firstHandler = h->next;
            } else {
                prev->next = h->next;
            }
            if (lastHandler == h) {
                lastHandler = prev;
            }
            Kel_Free(h);
            return;
        }
    }
}

// Nonzero when some handler is marked.
int Kel_AsyncReady(void)
{
    return kelAsyncReady;
}

}  // extern "C"
