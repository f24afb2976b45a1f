// Exit handlers and Kel_Exit: procedures run, newest first, when the process
// ends through the library.
#include "kelInt.h"

namespace {

struct KelExitHandler {
    Kel_ExitProc *proc;
    ClientData clientData;
    KelExitHandler *next;
};

KelExitHandler *firstExitHandler = nullptr;
int inExit = 0;
int exitStatus = 0;  // the status of the outermost Kel_Exit

}  // namespace

extern "C" {

// Adds a handler at the front, so it runs before those made earlier.
void Kel_CreateExitHandler(Kel_ExitProc *proc, ClientData clientData)
{
    auto *handler = static_cast<KelExitHandler *>(Kel_Alloc(sizeof(KelExitHandler)));
    handler->proc = proc;
    handler->clientData = clientData;
    handler->next = firstExitHandler;
    firstExitHandler = handler;
}

// Removes the first handler with this procedure and client data.
void Kel_DeleteExitHandler(Kel_ExitProc *proc, ClientData clientData)
{
    KelExitHandler *prev = nullptr;
    for (KelExitHandler *h = firstExitHandler; h != nullptr; prev = h, h = h->next) {
        if (h->proc == proc && h->clientData == clientData) {
            if (prev == nullptr) {
                firstExitHandler = h->next;
            } else {
                prev->next = h->next;
            }
            Kel_Free(h);
            return;
        }
    }
}

// Runs the exit handlers, newest first (handlers they add run too), then
// ends the process.  A handler is unlinked before it runs, so a nested
// Kel_Exit runs only the handlers still listed.
void Kel_Exit(int status)
{
    if (!inExit) {
        exitStatus = status;
    }
    inExit = 1;
    while (firstExitHandler != nullptr) {
        KelExitHandler *handler = firstExitHandler;
        firstExitHandler = handler->next;
        (*handler->proc)(handler->clientData);
        Kel_Free(handler);
    }
    inExit = 0;
    KelPlatformExit(status);
}

// 1 while Kel_Exit runs the handlers.
int KelInExit(void)
{
    return inExit;
}

// The status of the outermost Kel_Exit while it runs the handlers.
int KelExitStatus(void)
{
    return exitStatus;
}

}  // extern "C"
