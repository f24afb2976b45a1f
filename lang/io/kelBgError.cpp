// Background errors: errors of scripts run from events have no caller to
// return to.  Kel_BackgroundError queues the interpreter's error; at idle
// time each queued error is handed to the script procedure "bgerror", with
// "errorInfo" and "errorCode" as they were.  When "bgerror" fails, a report
// goes to the standard error channel.
//
// Each interpreter has one queue, kept as its associated data "kelBgError".
// While an entry is being reported it stays first in the queue, so errors
// raised meanwhile are appended behind it and handled by the same loop.  The
// interpreter may be deleted while "bgerror" runs: its delete procedure frees
// the other entries and leaves the one in progress to the loop.
#include "kelInt.h"

#include <cstring>

namespace {

struct KelBgError {
    Kel_Interp *interp; // NULL once the error is to be dropped
    char *message;
    char *errorInfo;
    char *errorCode;
    KelBgError *next;
};

struct KelBgErrorQueue {
    KelBgError *first;
    KelBgError *last;
    KelBgError *current; // the entry being reported, or NULL
};

const char kMissingBgError[] = "\"bgerror\" is an invalid command name or ambiguous abbreviation";

void FreeEntry(KelBgError *entry)
{
    Kel_Free(entry->message);
    Kel_Free(entry->errorInfo);
    Kel_Free(entry->errorCode);
    Kel_Free(entry);
}

// Writes the report of an error that "bgerror" could not handle.
void ReportFailure(Kel_Interp *interp, const KelBgError *entry)
{
    Kel_Channel errChannel = Kel_GetStdChannel(KEL_STDERR);
    if (errChannel == nullptr) {
        return;
    }
    if (strcmp(interp->result, kMissingBgError) == 0) {
        Kel_Write(errChannel, entry->errorInfo, -1);
        Kel_Write(errChannel, "\n", -1);
    } else {
        Kel_Write(errChannel, "bgerror failed to handle background error.\n", -1);
        Kel_Write(errChannel, "    Original error: ", -1);
        Kel_Write(errChannel, entry->message, -1);
        Kel_Write(errChannel, "\n", -1);
        Kel_Write(errChannel, "    Error in bgerror: ", -1);
        Kel_Write(errChannel, interp->result, -1);
        Kel_Write(errChannel, "\n", -1);
    }
    Kel_Flush(errChannel);
}

// Calls "bgerror" for one error and reacts to its completion code.
void Report(KelBgErrorQueue *queue, KelBgError *entry)
{
    Kel_Interp *interp = entry->interp;
    Kel_SetVar(interp, "errorInfo", entry->errorInfo, KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "errorCode", entry->errorCode, KEL_GLOBAL_ONLY);
    const char *words[2] = {"bgerror", entry->message};
    char *command = KelMerge(interp, 2, words);
    if (command == nullptr) {
        ReportFailure(interp, entry);
        return;
    }
    Kel_AllowExceptions(interp);
    Kel_Preserve(interp);
    int code = Kel_GlobalEval(interp, command);
    Kel_Free(command);
    if (code == KEL_ERROR) {
        ReportFailure(interp, entry);
    } else if (code == KEL_BREAK) {
        for (KelBgError *e = queue->first; e != nullptr; e = e->next) {
            e->interp = nullptr;
        }
    }
    Kel_Release(interp); // may delete the interpreter, and with it the other entries
}

// The idle callback: reports every queued error, in order.
void BgErrorIdleProc(ClientData clientData)
{
    auto *queue = static_cast<KelBgErrorQueue *>(clientData);
    Kel_Preserve(queue);
    while (queue->first != nullptr) {
        KelBgError *entry = queue->first;
        queue->current = entry;
        if (entry->interp != nullptr) {
            Report(queue, entry);
        }
        queue->current = nullptr;
        queue->first = entry->next;
        if (queue->first == nullptr) {
            queue->last = nullptr;
        }
        FreeEntry(entry);
    }
    Kel_Release(queue);
}

// The interpreter is being deleted: its errors are dropped unreported.
void BgErrorDeleteProc(ClientData clientData, Kel_Interp *)
{
    auto *queue = static_cast<KelBgErrorQueue *>(clientData);
    for (KelBgError *entry = queue->first; entry != nullptr;) {
        KelBgError *next = entry->next;
        if (entry != queue->current) {
            FreeEntry(entry);
        }
        entry = next;
    }
    if (queue->current != nullptr) {
        queue->current->next = nullptr;
        queue->current->interp = nullptr;
    }
    queue->first = queue->last = queue->current;
    Kel_CancelIdleCall(BgErrorIdleProc, queue);
    Kel_EventuallyFree(queue, KEL_DYNAMIC);
}

}  // namespace

extern "C" {

// Queues the interpreter's current error for "bgerror" and resets its result.
void Kel_BackgroundError(Kel_Interp *interp)
{
    Kel_AddErrorInfo(interp, "");
    auto *entry = static_cast<KelBgError *>(Kel_Alloc(sizeof(KelBgError)));
    entry->interp = interp;
    entry->message = KelCopyString(interp->result);
    const char *info = Kel_GetVar(interp, "errorInfo", KEL_GLOBAL_ONLY);
    entry->errorInfo = KelCopyString(info != nullptr ? info : interp->result);
    const char *code = Kel_GetVar(interp, "errorCode", KEL_GLOBAL_ONLY);
    entry->errorCode = KelCopyString(code != nullptr ? code : "");
    entry->next = nullptr;

    auto *queue = static_cast<KelBgErrorQueue *>(Kel_GetAssocData(interp, "kelBgError", nullptr));
    if (queue == nullptr) {
        queue = static_cast<KelBgErrorQueue *>(Kel_Alloc(sizeof(KelBgErrorQueue)));
        queue->first = queue->last = queue->current = nullptr;
        Kel_SetAssocData(interp, "kelBgError", BgErrorDeleteProc, queue);
    }
    if (queue->first == nullptr) {
        queue->first = entry;
        Kel_DoWhenIdle(BgErrorIdleProc, queue);
    } else {
        queue->last->next = entry;
    }
    queue->last = entry;
    Kel_ResetResult(interp);
}

}  // extern "C"
