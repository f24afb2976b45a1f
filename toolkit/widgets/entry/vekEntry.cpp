// The entry command and the life of an entry: creation, its window's events
// (exposure, size, focus and destruction), the blinking of the insertion
// cursor, and the two ways it ends (the window destroyed, or the widget
// command deleted), each of which brings about the other once.
#include "vekEntry.h"

namespace {

// Releases everything the record holds and the record itself; runs once no
// command, trace or redraw holds it any more.
void EntryFree(char *memPtr)
{
    auto *entryPtr = reinterpret_cast<VekEntry *>(memPtr);
    Kel_Free(entryPtr->string);
    VekEntryUntraceVariable(entryPtr);
    if (entryPtr->textGC != nullptr) {
        Vek_FreeGC(entryPtr->display, entryPtr->textGC);
    }
    if (entryPtr->selTextGC != nullptr) {
        Vek_FreeGC(entryPtr->display, entryPtr->selTextGC);
    }
    Kel_DeleteTimerHandler(entryPtr->insertBlinkHandler);
    if (entryPtr->displayString != nullptr) {
        Kel_Free(entryPtr->displayString);
    }
    Vek_FreeOptions(vekEntryConfigSpecs, memPtr, entryPtr->display, 0);
    Kel_Free(memPtr);
}

void EntryEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        VekEntryEventuallyRedraw(entryPtr);
        break;
    case ConfigureNotify:
        Kel_Preserve(entryPtr);
        if (entryPtr->window != nullptr) {
            entryPtr->flags |= VEK_ENTRY_UPDATE_SCROLLBAR;
            VekEntryComputeGeometry(entryPtr);
            VekEntryEventuallyRedraw(entryPtr);
        }
        Kel_Release(entryPtr);
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail != NotifyInferior) {
            VekEntryFocusProc(entryPtr, eventPtr->type == FocusIn);
        }
        break;
    case DestroyNotify:
        if (entryPtr->window != nullptr) {
            entryPtr->window = nullptr;
            Kel_DeleteCommand(entryPtr->interp,
                              Kel_GetCommandName(entryPtr->interp, entryPtr->widgetCmd));
        }
        if (entryPtr->flags & VEK_ENTRY_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekEntryDisplay, entryPtr);
        }
        Kel_EventuallyFree(entryPtr, EntryFree);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void EntryCmdDeletedProc(ClientData clientData)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    VekWindow *window = entryPtr->window;
    if (window != nullptr) {
        entryPtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

// The blink timer: the cursor turns off after its on time and on after its
// off time, while the window has the focus.
void EntryBlinkProc(ClientData clientData)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    entryPtr->insertBlinkHandler = 0;
    if (!(entryPtr->flags & VEK_ENTRY_GOT_FOCUS) || entryPtr->insertOffTime == 0) {
        return;
    }
    entryPtr->flags ^= VEK_ENTRY_CURSOR_ON;
    int delay = (entryPtr->flags & VEK_ENTRY_CURSOR_ON) ? entryPtr->insertOnTime
                                                        : entryPtr->insertOffTime;
    entryPtr->insertBlinkHandler = Kel_CreateTimerHandler(delay, EntryBlinkProc, entryPtr);
    VekEntryEventuallyRedraw(entryPtr);
}

}  // namespace

extern "C" {

void VekEntryFocusProc(VekEntry *entryPtr, int gotFocus)
{
    Kel_DeleteTimerHandler(entryPtr->insertBlinkHandler);
    entryPtr->insertBlinkHandler = 0;
    if (gotFocus) {
        entryPtr->flags |= VEK_ENTRY_GOT_FOCUS | VEK_ENTRY_CURSOR_ON;
        if (entryPtr->insertOffTime != 0) {
            entryPtr->insertBlinkHandler =
                Kel_CreateTimerHandler(entryPtr->insertOnTime, EntryBlinkProc, entryPtr);
        }
    } else {
        entryPtr->flags &= ~(VEK_ENTRY_GOT_FOCUS | VEK_ENTRY_CURSOR_ON);
    }
    VekEntryEventuallyRedraw(entryPtr);
}

// Makes an entry: its window, record and command, the exported selection's
// handler, then applies the options; the result is the path name.
int Vek_EntryCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " pathName ?options?\"",
                         nullptr);
        return KEL_ERROR;
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }

    auto *entryPtr = static_cast<VekEntry *>(Kel_Alloc(sizeof(VekEntry)));
    *entryPtr = VekEntry{};
    entryPtr->window = window;
    entryPtr->display = window->display;
    entryPtr->interp = interp;
    entryPtr->string = static_cast<char *>(Kel_Alloc(1));
    entryPtr->string[0] = '\0';
    entryPtr->state = vekNormalUid;
    entryPtr->relief = VEK_RELIEF_FLAT;
    entryPtr->avgWidth = 1;
    entryPtr->inset = 1;
    entryPtr->selectFirst = -1;
    entryPtr->selectLast = -1;
    entryPtr->exportSelection = 1;
    entryPtr->widgetCmd = Kel_CreateCommand(interp, window->pathName, VekEntryWidgetCmd,
                                            entryPtr, EntryCmdDeletedProc);
    Vek_SetClass(window, "Entry");
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           EntryEventProc, entryPtr);
    Vek_CreateSelHandler(window, XA_PRIMARY, XA_STRING, VekEntryFetchSelection, entryPtr,
                         XA_STRING);

    // The text variable's traces may run scripts that destroy the widget:
    // the record is held until the configuration is over.
    Kel_Preserve(entryPtr);
    int code = VekEntryConfigure(interp, entryPtr, argc - 2, argv + 2, 0);
    if (code != KEL_OK) {
        if (entryPtr->window != nullptr) {
            Vek_DestroyWindow(entryPtr->window);
        }
    } else if (entryPtr->window == nullptr) {
        Kel_SetResult(interp, "widget was destroyed while it was made", KEL_STATIC);
        code = KEL_ERROR;
    } else {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
    Kel_Release(entryPtr);
    return code;
}

}  // extern "C"
