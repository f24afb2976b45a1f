// The send command procedure: a script to an application of this process
// directly, or to another one through its comm window, waiting for the
// result in a nested event loop that serves only the comm windows'
// property changes.  No program registers it as a command on this
// platform, where no other application can be reached.
#include "vekSend.h"

#include <climits>
#include <cstring>

SendApp *vekSendApps = nullptr;
PendingSend *vekPendingSends = nullptr;

namespace {

// The serial of the last remote send of the process.
int sendSerial = 0;

// Milliseconds a send waits before it asks whether its target is alive,
// and between later asks.
constexpr int kFirstTimeout = 1000;
constexpr int kLaterTimeout = 2000;

bool IsPending(PendingSend *pending)
{
    for (PendingSend *p = vekPendingSends; p != nullptr; p = p->next) {
        if (p == pending) {
            return true;
        }
    }
    return false;
}

// Ends a waiting send with an error of its own.
void FinishPending(PendingSend *pending, const std::string &message)
{
    pending->code = KEL_ERROR;
    pending->result = static_cast<char *>(Kel_Alloc(message.size() + 1));
    memcpy(pending->result, message.c_str(), message.size() + 1);
    pending->gotResponse = 1;
}

// An error of the window system while a message was appended: the target
// is gone.
int AppendFailureProc(ClientData clientData, XErrorEvent *errorPtr)
{
    auto *pending = static_cast<PendingSend *>(clientData);
    if (pending != nullptr && IsPending(pending) && !pending->gotResponse) {
        FinishPending(pending, std::string("no application named \"") + pending->target + "\"");
    }
    return 0;
}

// A send has waited long: it ends unless its target is still alive.
void SendTimeoutProc(ClientData clientData)
{
    auto *pending = static_cast<PendingSend *>(clientData);
    if (pending->gotResponse) {
        return;
    }
    if (IsLiveApplication(pending->display, pending->target, pending->commWindow, 0)) {
        Kel_DeleteModalTimeout(SendTimeoutProc, pending);
        Kel_CreateModalTimeout(kLaterTimeout, SendTimeoutProc, pending);
        return;
    }
    if (IsLiveApplication(pending->display, pending->target, pending->commWindow, 1)) {
        FinishPending(pending, "target application died or uses a Vek version before 4.0");
    } else {
        FinishPending(pending, "target application died");
    }
}

// While a send waits: only property changes of the comm windows are served.
int CommEventFilter(ClientData, XEvent *eventPtr)
{
    if (eventPtr->type != PropertyNotify) {
        return VEK_DEFER_EVENT;
    }
    for (VekDisplay *d = vekDisplayList; d != nullptr; d = d->next) {
        if (d->display == eventPtr->xany.display && d->commWindow != nullptr &&
            d->commWindow->windowId == eventPtr->xproperty.window) {
            return VEK_PROCESS_EVENT;
        }
    }
    return VEK_DEFER_EVENT;
}

// Runs the script in an application of this process; its result, and on an
// error its errorInfo and errorCode, become the caller's.
int SendLocal(Kel_Interp *interp, SendApp *app, const char *script)
{
    Kel_Interp *local = app->interp;
    Kel_Preserve(app);
    Kel_Preserve(local);
    int code = VekCopyAndGlobalEval(local, script);
    if (local != interp) {
        if (code == KEL_ERROR) {
            Kel_ResetResult(interp);
            const char *errorInfo = Kel_GetVar2(local, "errorInfo", nullptr, KEL_GLOBAL_ONLY);
            if (errorInfo != nullptr) {
                Kel_AddErrorInfo(interp, errorInfo);
            }
            const char *errorCode = Kel_GetVar2(local, "errorCode", nullptr, KEL_GLOBAL_ONLY);
            if (errorCode != nullptr) {
                Kel_SetVar2(interp, "errorCode", nullptr, errorCode, KEL_GLOBAL_ONLY);
            }
        }
        Kel_SetResult(interp, local->result, KEL_VOLATILE);
        Kel_ResetResult(local);
    }
    Kel_Release(local);
    Kel_Release(app);
    return code;
}

}  // namespace

// Appends a message to a comm window's Comm property, errors of the window
// system going to the pending send.
void AppendCommProperty(VekDisplay *vekDisplay, Window window, const std::string &message,
                        PendingSend *pending)
{
    Vek_ErrorHandler handler =
        Vek_CreateErrorHandler(vekDisplay->display, -1, -1, -1, AppendFailureProc, pending);
    XChangeProperty(vekDisplay->display, window, vekDisplay->commProperty, XA_STRING, 8,
                    PropModeAppend, reinterpret_cast<const unsigned char *>(message.c_str()),
                    static_cast<int>(message.size() + 1));
    Vek_DeleteErrorHandler(handler);
}

// Sends the script to the application of the comm window and, unless async,
// waits for its result.
int VekSendRemote(Kel_Interp *interp, VekDisplay *vekDisplay, const char *name,
                  Window commWindow, const char *script, int async)
{
    sendSerial++;
    std::string message = VekSendCommandMessage(
        name, async ? None : vekDisplay->commWindow->windowId, async ? 0 : sendSerial, script);
    if (message.size() >= INT_MAX) {
        Kel_SetResult(interp, "string too long", KEL_STATIC);
        return KEL_ERROR;
    }
    Kel_ResetResult(interp);
    if (async) {
        AppendCommProperty(vekDisplay, commWindow, message, nullptr);
        return KEL_OK;
    }
    PendingSend pending = {sendSerial, vekDisplay, name, commWindow, interp, KEL_OK,
                           nullptr,    nullptr,    nullptr, 0,       vekPendingSends};
    vekPendingSends = &pending;
    AppendCommProperty(vekDisplay, commWindow, message, &pending);
    ClientData previousArg;
    Vek_RestrictProc *previous = Vek_RestrictEvents(CommEventFilter, nullptr, &previousArg);
    Kel_CreateModalTimeout(kFirstTimeout, SendTimeoutProc, &pending);
    while (!pending.gotResponse) {
        Kel_DoOneEvent(KEL_WINDOW_EVENTS);
    }
    Kel_DeleteModalTimeout(SendTimeoutProc, &pending);
    ClientData ignored;
    Vek_RestrictEvents(previous, previousArg, &ignored);
    for (PendingSend **link = &vekPendingSends; *link != nullptr; link = &(*link)->next) {
        if (*link == &pending) {
            *link = pending.next;
            break;
        }
    }
    if (pending.errorInfo != nullptr) {
        Kel_AddErrorInfo(interp, pending.errorInfo);
        Kel_Free(pending.errorInfo);
    }
    if (pending.errorCode != nullptr) {
        Kel_SetVar2(interp, "errorCode", nullptr, pending.errorCode, KEL_GLOBAL_ONLY);
        Kel_Free(pending.errorCode);
    }
    Kel_SetResult(interp, pending.result != nullptr ? pending.result : const_cast<char *>(""),
                  pending.result != nullptr ? KEL_DYNAMIC : KEL_STATIC);
    return pending.code;
}

extern "C" {

// send ?-async? ?-displayof window? ?--? interpName arg ?arg ...?
int Vek_SendCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    VekWindow *window = Vek_MainWindow(interp);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    int async = 0;
    int i = 1;
    for (; i < argc - 1 && argv[i][0] == '-'; i++) {
        size_t length = strlen(argv[i]);
        if (argv[i][1] == 'a' && strncmp(argv[i], "-async", length) == 0) {
            async = 1;
        } else if (argv[i][1] == 'd' && strncmp(argv[i], "-displayof", length) == 0) {
            window = Vek_NameToWindow(interp, argv[++i], window);
            if (window == nullptr) {
                return KEL_ERROR;
            }
        } else if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        } else {
            KelAppendMessage(interp, "bad option \"", argv[i],
                             "\": must be -async, -displayof, or --", nullptr);
            return KEL_ERROR;
        }
    }
    if (argc - i < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " ?options? interpName arg ?arg ...?\"", nullptr);
        return KEL_ERROR;
    }
    const char *name = argv[i];
    std::string script = argv[i + 1];
    for (int k = i + 2; k < argc; k++) {
        script.append(" ").append(argv[k]);
    }
    VekDisplay *vekDisplay = window->vekDisplay;
    if (vekDisplay->commWindow == nullptr) {
        SendInit(interp, vekDisplay);
    }
    for (SendApp *app = vekSendApps; app != nullptr; app = app->next) {
        if (app->display == vekDisplay && strcmp(app->name, name) == 0) {
            return SendLocal(interp, app, script.c_str());
        }
    }
    NameRegistry *registry = OpenNameRegistry(interp, vekDisplay, 0);
    Window commWindow = NameRegistryFind(registry, name);
    CloseNameRegistry(registry);
    if (commWindow == 0) {
        KelAppendMessage(interp, "no application named \"", name, "\"", nullptr);
        return KEL_ERROR;
    }
    return VekSendRemote(interp, vekDisplay, name, commWindow, script.c_str(), async);
}

}  // extern "C"
