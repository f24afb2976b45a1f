// Window-manager protocols: scripts registered with "wm protocol" run when
// the top-level receives the protocol's client message; the close request
// (WM_DELETE_WINDOW) without a script destroys the top-level.
#include "vekOS2Wm.h"

#include <cstring>

namespace {

void FreeHandler(char *block)
{
    Kel_Free(block);
}

}  // namespace

// The handler of a protocol, or NULL.
WmProtocolHandler *VekOS2WmFindProtocol(VekWmInfo *wmPtr, Atom protocol)
{
    for (WmProtocolHandler *handler = wmPtr->protocolHandlers; handler != nullptr;
         handler = handler->next) {
        if (handler->protocol == protocol) {
            return handler;
        }
    }
    return nullptr;
}

// Replaces the handler of a protocol by command (an empty command only
// removes it).  New handlers go to the front of the list.
void VekOS2WmSetProtocol(VekWmInfo *wmPtr, Kel_Interp *interp, Atom protocol,
                         const char *command)
{
    for (WmProtocolHandler **link = &wmPtr->protocolHandlers; *link != nullptr;
         link = &(*link)->next) {
        if ((*link)->protocol == protocol) {
            WmProtocolHandler *old = *link;
            *link = old->next;
            Kel_EventuallyFree(old, FreeHandler);
            break;
        }
    }
    if (command[0] == '\0') {
        return;
    }
    size_t length = strlen(command);
    auto *handler =
        static_cast<WmProtocolHandler *>(Kel_Alloc(sizeof(WmProtocolHandler) + length));
    handler->protocol = protocol;
    handler->interp = interp;
    memcpy(handler->command, command, length + 1);
    handler->next = wmPtr->protocolHandlers;
    wmPtr->protocolHandlers = handler;
}

// Frees every protocol handler of a dying top-level.
void VekOS2WmFreeProtocols(VekWmInfo *wmPtr)
{
    while (wmPtr->protocolHandlers != nullptr) {
        WmProtocolHandler *handler = wmPtr->protocolHandlers;
        wmPtr->protocolHandlers = handler->next;
        Kel_EventuallyFree(handler, FreeHandler);
    }
}

extern "C" {

// A WM_PROTOCOLS client message of a top-level: runs the script of its
// protocol at global level (an error becomes a background error), or, for
// WM_DELETE_WINDOW without a script, destroys the top-level.
void VekWmProtocolEventProc(VekWindow *window, XEvent *eventPtr)
{
    VekWmInfo *wmPtr = window->wmInfo;
    if (wmPtr == nullptr) {
        return;
    }
    auto protocol = static_cast<Atom>(eventPtr->xclient.data.l[0]);
    WmProtocolHandler *handler = VekOS2WmFindProtocol(wmPtr, protocol);
    if (handler != nullptr) {
        Kel_Interp *interp = handler->interp;
        // The script may destroy the window: the name is taken first (the
        // display's atom names live as long as the process).
        const char *name = Vek_GetAtomName(window, protocol);
        Kel_Preserve(handler);
        Kel_Preserve(interp);
        if (Kel_GlobalEval(interp, handler->command) != KEL_OK) {
            Kel_AddErrorInfo(interp, "\n    (command for \"");
            Kel_AddErrorInfo(interp, name);
            Kel_AddErrorInfo(interp, "\" window manager protocol)");
            Kel_BackgroundError(interp);
        }
        Kel_Release(interp);
        Kel_Release(handler);
        return;
    }
    if (protocol == Vek_InternAtom(window, "WM_DELETE_WINDOW")) {
        Vek_DestroyWindow(window);
    }
}

}  // extern "C"
