// The listbox command and the life of a listbox: creation, its window's
// events (exposure, size, focus and destruction), and the two ways it ends
// (the window destroyed, or the widget command deleted), each of which
// brings about the other once.
#include "vekListbox.h"

#include <new>

namespace {

// Frees the elements, the GCs, the options and the record; runs once no
// command or redraw holds it any more.
void ListboxFree(char *memPtr)
{
    auto *listPtr = reinterpret_cast<VekListbox *>(memPtr);
    int count = listPtr->elements.Count();
    ListboxElement *const *removed = listPtr->elements.Remove(0, count);
    for (int i = 0; i < count; i++) {
        Kel_Free(removed[i]);
    }
    if (listPtr->textGC != nullptr) {
        Vek_FreeGC(listPtr->display, listPtr->textGC);
    }
    if (listPtr->selTextGC != nullptr) {
        Vek_FreeGC(listPtr->display, listPtr->selTextGC);
    }
    Vek_FreeOptions(vekListboxConfigSpecs, memPtr, listPtr->display, 0);
    delete listPtr->caches;
    listPtr->~VekListbox();
    Kel_Free(memPtr);
}

void ListboxEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *listPtr = static_cast<VekListbox *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        VekListboxEventuallyRedraw(listPtr);
        break;
    case ConfigureNotify: {
        int room = Vek_Height(listPtr->window) - 2 * listPtr->inset;
        listPtr->fullLines = room > 0 ? room / listPtr->lineHeight : 0;
        listPtr->partialLine = listPtr->fullLines * listPtr->lineHeight < room ? 1 : 0;
        listPtr->flags |= VEK_LISTBOX_UPDATE_V_SCROLLBAR | VEK_LISTBOX_UPDATE_H_SCROLLBAR;
        VekListboxChangeView(listPtr, listPtr->topIndex);
        VekListboxChangeOffset(listPtr, listPtr->xOffset);
        VekListboxEventuallyRedraw(listPtr);
        break;
    }
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail != NotifyInferior) {
            if (eventPtr->type == FocusIn) {
                listPtr->flags |= VEK_LISTBOX_GOT_FOCUS;
            } else {
                listPtr->flags &= ~VEK_LISTBOX_GOT_FOCUS;
            }
            VekListboxEventuallyRedraw(listPtr);
        }
        break;
    case DestroyNotify:
        if (listPtr->window != nullptr) {
            if (listPtr->setGrid) {
                Vek_UnsetGrid(listPtr->window);
            }
            listPtr->window = nullptr;
            Kel_DeleteCommand(listPtr->interp,
                              Kel_GetCommandName(listPtr->interp, listPtr->widgetCmd));
        }
        if (listPtr->flags & VEK_LISTBOX_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekListboxDisplay, listPtr);
        }
        Kel_EventuallyFree(listPtr, ListboxFree);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void ListboxCmdDeletedProc(ClientData clientData)
{
    auto *listPtr = static_cast<VekListbox *>(clientData);
    VekWindow *window = listPtr->window;
    if (window != nullptr) {
        if (listPtr->setGrid) {
            Vek_UnsetGrid(window);
        }
        listPtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

}  // namespace

extern "C" {

// Makes a listbox: its window, record and command, the exported
// selection's handler, then applies the options; the result is the path
// name.
int Vek_ListboxCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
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

    auto *listPtr = new (Kel_Alloc(sizeof(VekListbox))) VekListbox{};
    listPtr->caches = new VekListboxCaches;
    listPtr->window = window;
    listPtr->display = window->display;
    listPtr->interp = interp;
    listPtr->relief = VEK_RELIEF_RAISED;
    listPtr->fullLines = 1;
    listPtr->lineHeight = 1;
    listPtr->xScrollUnit = 1;
    listPtr->exportSelection = 1;
    listPtr->widgetCmd = Kel_CreateCommand(interp, window->pathName, VekListboxWidgetCmd,
                                           listPtr, ListboxCmdDeletedProc);
    Vek_SetClass(window, "Listbox");
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           ListboxEventProc, listPtr);
    Vek_CreateSelHandler(window, XA_PRIMARY, XA_STRING, VekListboxFetchSelection, listPtr,
                         XA_STRING);

    Kel_Preserve(listPtr);
    int code = VekListboxConfigure(interp, listPtr, argc - 2, argv + 2, 0);
    if (code != KEL_OK) {
        if (listPtr->window != nullptr) {
            Vek_DestroyWindow(listPtr->window);
        }
    } else {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
    Kel_Release(listPtr);
    return code;
}

}  // extern "C"
