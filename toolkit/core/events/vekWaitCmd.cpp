// The command "vekwait": serves events until a global variable is written
// or unset, a window's visibility changes, or a window is destroyed.
#include "vekInt.h"

#include <cstring>

namespace {

// What a wait is waiting for: 0 still waiting, 1 done, 2 the window went.
struct WaitState {
    int done;
};

// The variable was written or unset.
char *WaitVariableProc(ClientData clientData, Kel_Interp *, const char *, const char *, int)
{
    static_cast<WaitState *>(clientData)->done = 1;
    return nullptr;
}

// The window's visibility changed, or the window went.
void WaitVisibilityProc(ClientData clientData, XEvent *eventPtr)
{
    auto *state = static_cast<WaitState *>(clientData);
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

// Serves events, waiting, until the wait is over.
void ServeUntilDone(const WaitState &state)
{
    while (!state.done) {
        Kel_DoOneEvent(0);
    }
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
    WaitState state = {0};
    if (option[0] == 'v' && length >= 2 && strncmp(option, "variable", length) == 0) {
        const int flags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;
        if (Kel_TraceVar(interp, argv[2], flags, WaitVariableProc, &state) != KEL_OK) {
            return KEL_ERROR;
        }
        ServeUntilDone(state);
        Kel_UntraceVar(interp, argv[2], flags, WaitVariableProc, &state);
    } else if (option[0] == 'v' && length >= 2 && strncmp(option, "visibility", length) == 0) {
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        const unsigned long mask = VisibilityChangeMask | StructureNotifyMask;
        Vek_CreateEventHandler(window, mask, WaitVisibilityProc, &state);
        ServeUntilDone(state);
        if (state.done != 1) {
            // The window's handlers went with it.
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "window \"", argv[2],
                             "\" was deleted before its visibility changed", nullptr);
            return KEL_ERROR;
        }
        Vek_DeleteEventHandler(window, mask, WaitVisibilityProc, &state);
    } else if (option[0] == 'w' && strncmp(option, "window", length) == 0) {
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        // The handler goes with the window.
        Vek_CreateEventHandler(window, StructureNotifyMask, WaitWindowProc, &state);
        ServeUntilDone(state);
    } else {
        KelAppendMessage(interp, "bad option \"", option,
                         "\": must be variable, visibility, or window", nullptr);
        return KEL_ERROR;
    }
    Kel_ResetResult(interp);
    return KEL_OK;
}

}  // extern "C"
