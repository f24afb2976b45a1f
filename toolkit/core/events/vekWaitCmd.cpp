// The command "vekwait": serves events until a global variable is written
// or unset, a window's visibility changes, or a window is destroyed.
//
// A wait must be able to end.  A window whose destruction has begun (its
// own or an ancestor's) has had, or will have only once the callback that
// asks returns, its DestroyNotify: a wait for it ends at once.  A wait
// also ends when its interpreter is deleted, which takes its variables and
// its application with it but cannot finish while the wait runs in it.
#include "vekInt.h"
#include "vekWindowDying.h"

#include <cstring>

namespace {

// What a wait has seen: 0 nothing yet, 1 what it waits for, 2 the window
// went first.
struct WaitState {
    int done;
};

// The variable was written or unset.
char *WaitVariableProc(ClientData clientData, Kel_Interp *, const char *, const char *, int)
{
    static_cast<WaitState *>(clientData)->done = 1;
    return nullptr;
}

// The window's visibility changed, or the window went; the first of them
// decides the wait.
void WaitVisibilityProc(ClientData clientData, XEvent *eventPtr)
{
    auto *state = static_cast<WaitState *>(clientData);
    if (state->done != 0) {
        return;
    }
    if (eventPtr->type == VisibilityNotify) {
        state->done = 1;
    } else if (eventPtr->type == DestroyNotify) {
        state->done = 2;
    }
}

// The window went.
void WaitWindowProc(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type == DestroyNotify) {
        static_cast<WaitState *>(clientData)->done = 1;
    }
}

// Serves events, waiting, until the wait has seen something, the window it
// watches (if any) is dead, or the interpreter is deleted.  The window is
// held by the caller, so its flags can be read after it died.
void ServeUntilDone(Kel_Interp *interp, const WaitState &state, const VekWindow *window)
{
    while (!state.done && !Kel_InterpDeleted(interp) &&
           (window == nullptr || !(window->flags & VEK_WIN_DEAD))) {
        Kel_DoOneEvent(0);
    }
}

// Waits for the window's event of mask through proc; returns what the wait
// saw (0 when its interpreter was deleted first).  A dying window is not
// waited for (0).  The handler is gone when this returns.
int WaitForWindow(Kel_Interp *interp, VekWindow *window, unsigned long mask, Vek_EventProc *proc)
{
    if (VekWindowDying(window)) {
        return 0;
    }
    WaitState state = {0};
    Kel_Preserve(window);
    Vek_CreateEventHandler(window, mask, proc, &state);
    ServeUntilDone(interp, state, window);
    // A dead window's handlers went with it.
    if (!(window->flags & VEK_WIN_DEAD)) {
        Vek_DeleteEventHandler(window, mask, proc, &state);
    }
    Kel_Release(window);
    return state.done;
}

}  // namespace

extern "C" {

// vekwait variable|visibility|window name
int Vek_VekwaitCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc != 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " variable|visibility|window name\"", nullptr);
        return KEL_ERROR;
    }
    const char *option = argv[1];
    size_t length = strlen(option);
    if (option[0] == 'v' && length >= 2 && strncmp(option, "variable", length) == 0) {
        const int flags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;
        WaitState state = {0};
        if (Kel_TraceVar(interp, argv[2], flags, WaitVariableProc, &state) != KEL_OK) {
            return KEL_ERROR;
        }
        ServeUntilDone(interp, state, nullptr);
        Kel_UntraceVar(interp, argv[2], flags, WaitVariableProc, &state);
    } else if (option[0] == 'v' && length >= 2 && strncmp(option, "visibility", length) == 0) {
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        if (WaitForWindow(interp, window, VisibilityChangeMask | StructureNotifyMask,
                          WaitVisibilityProc) != 1) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "window \"", argv[2],
                             "\" was deleted before its visibility changed", nullptr);
            return KEL_ERROR;
        }
    } else if (option[0] == 'w' && strncmp(option, "window", length) == 0) {
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        WaitForWindow(interp, window, StructureNotifyMask, WaitWindowProc);
    } else {
        KelAppendMessage(interp, "bad option \"", option,
                         "\": must be variable, visibility, or window", nullptr);
        return KEL_ERROR;
    }
    Kel_ResetResult(interp);
    return KEL_OK;
}

}  // extern "C"
