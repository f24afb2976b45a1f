// Selections: handlers per window, selection and target; the owners of
// selections in this process, per display; retrieval, which asks a local
// owner's handlers directly in pieces of at most VEK_SEL_BYTES_AT_ONCE bytes
// and leaves everything else to the platform; and the built-in targets.
//
// Invariants:
// - A display's selection atoms are interned once, on the first use of the
//   selection calls (multipleAtom is None until then).
// - At most one owner record per display and selection.
// - Every retrieval in progress is on the stack pendingRetrievals; deleting
//   a handler clears it from there, which ends those retrievals.
#include "vekOS2Int.h"
#include "vekSelect.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A retrieval in progress, on its caller's stack.
struct VekSelRetrieval {
    VekSelHandler *handler; // NULL once the handler is deleted
    VekSelRetrieval *next;
};

VekSelRetrieval *pendingRetrievals = nullptr;

// Interns the display's selection atoms on first use.
void EnsureSelAtoms(VekWindow *window)
{
    if (window->vekDisplay->multipleAtom == None) {
        VekSelInit(window);
    }
}

// Clears the handler from every retrieval in progress and frees it with the
// script record it may own.
void FreeHandler(VekSelHandler *handler)
{
    for (VekSelRetrieval *r = pendingRetrievals; r != nullptr; r = r->next) {
        if (r->handler == handler) {
            r->handler = nullptr;
        }
    }
    if (handler->proc == SelectionScriptHandler) {
        Kel_Free(handler->clientData);
    }
    Kel_Free(handler);
}

// The link that points at the display's owner record of the selection, or
// at the list's end when there is none.
VekSelOwnerInfo **FindOwnerLink(VekDisplay *vekDisplay, Atom selection)
{
    VekSelOwnerInfo **link = &vekDisplay->selectionInfo;
    while (*link != nullptr && (*link)->selection != selection) {
        link = &(*link)->next;
    }
    return link;
}

// Frees an owner record with the lost-selection command it may own.
void FreeOwnerInfo(VekSelOwnerInfo *info)
{
    if (info->clearProc == SelectionScriptLost) {
        Kel_Free(info->clearData);
    }
    Kel_Free(info);
}

// The handler of window for selection and target, or NULL.
VekSelHandler *FindHandler(VekWindow *window, Atom selection, Atom target)
{
    for (VekSelHandler *h = window->selectionHandlers; h != nullptr; h = h->next) {
        if (h->selection == selection && h->target == target) {
            return h;
        }
    }
    return nullptr;
}

// The message of a selection that cannot be had in the target.
int NoSuchSelection(Kel_Interp *interp, VekWindow *window, Atom selection, Atom target)
{
    KelAppendMessage(interp, Vek_GetAtomName(window, selection),
                     " selection doesn't exist or form \"", Vek_GetAtomName(window, target),
                     "\" not defined", nullptr);
    return KEL_ERROR;
}

// Copies text into the buffer when it is shorter than maxBytes; its length,
// or -1 when it does not fit.
int CopyIfFits(const char *text, char *buffer, int maxBytes)
{
    size_t length = strlen(text);
    if (length >= static_cast<size_t>(maxBytes)) {
        return -1;
    }
    memcpy(buffer, text, length + 1);
    return static_cast<int>(length);
}

// Asks a local owner's handler for the selection piece by piece.  The
// handler may delete itself, or its window, during any call.  A full piece
// asks for more, but not past the largest length of a string: a selection
// that would pass it fails with "string too long" before that piece is
// handed on.
int RetrieveFromHandler(Kel_Interp *interp, VekWindow *window, VekSelHandler *handler,
                        Atom selection, Atom target, Vek_GetSelProc *proc, ClientData clientData)
{
    VekSelRetrieval retrieval = {handler, pendingRetrievals};
    pendingRetrievals = &retrieval;
    char buffer[VEK_SEL_BYTES_AT_ONCE + 1];
    int result = KEL_OK;
    for (int offset = 0;;) {
        int count = handler->proc(handler->clientData, offset, buffer, VEK_SEL_BYTES_AT_ONCE);
        if (count < 0 || retrieval.handler == nullptr) {
            pendingRetrievals = retrieval.next;
            return NoSuchSelection(interp, window, selection, target);
        }
        if (count > VEK_SEL_BYTES_AT_ONCE) {
            panic("selection handler returned too many bytes");
        }
        if (!KelLengthFits(static_cast<size_t>(offset) + static_cast<size_t>(count))) {
            result = KelLengthError(interp);
            break;
        }
        buffer[count] = '\0';
        result = proc(clientData, interp, buffer);
        if (result != KEL_OK || count < VEK_SEL_BYTES_AT_ONCE || retrieval.handler == nullptr) {
            break;
        }
        offset += count;
    }
    pendingRetrievals = retrieval.next;
    return result;
}

}  // namespace

extern "C" {

// Interns the selection atoms of the window's display.
void VekSelInit(VekWindow *window)
{
    VekDisplay *d = window->vekDisplay;
    d->multipleAtom = Vek_InternAtom(window, "MULTIPLE");
    d->incrAtom = Vek_InternAtom(window, "INCR");
    d->targetsAtom = Vek_InternAtom(window, "TARGETS");
    d->timestampAtom = Vek_InternAtom(window, "TIMESTAMP");
    d->textAtom = Vek_InternAtom(window, "TEXT");
    d->compoundTextAtom = Vek_InternAtom(window, "COMPOUND_TEXT");
    d->applicationAtom = Vek_InternAtom(window, "VEK_APPLICATION");
    d->windowAtom = Vek_InternAtom(window, "VEK_WINDOW");
    d->clipboardAtom = Vek_InternAtom(window, "CLIPBOARD");
}

// Makes proc supply the selection in the target for window, replacing the
// handler there is (and the script record it owned).
void Vek_CreateSelHandler(VekWindow *window, Atom selection, Atom target, Vek_SelectionProc *proc,
                          ClientData clientData, Atom format)
{
    EnsureSelAtoms(window);
    VekSelHandler *handler = FindHandler(window, selection, target);
    if (handler == nullptr) {
        handler = static_cast<VekSelHandler *>(Kel_Alloc(sizeof(VekSelHandler)));
        handler->selection = selection;
        handler->target = target;
        handler->next = window->selectionHandlers;
        window->selectionHandlers = handler;
    } else if (handler->proc == SelectionScriptHandler && handler->clientData != clientData) {
        Kel_Free(handler->clientData);
    }
    handler->format = format;
    handler->proc = proc;
    handler->clientData = clientData;
    handler->size = format == XA_STRING ? 8 : 32;
}

// Removes window's handler of the selection and target, if any; retrievals
// that are using it end.
void Vek_DeleteSelHandler(VekWindow *window, Atom selection, Atom target)
{
    for (VekSelHandler **link = &window->selectionHandlers; *link != nullptr;
         link = &(*link)->next) {
        VekSelHandler *handler = *link;
        if (handler->selection == selection && handler->target == target) {
            *link = handler->next;
            FreeHandler(handler);
            return;
        }
    }
}

// Makes window the owner of the selection on its display.  A previous owner
// that was another window hears of its loss (after the claim); a command of
// this window's own earlier claim is dropped unrun.
void Vek_OwnSelection(VekWindow *window, Atom selection, Vek_LostSelProc *proc,
                      ClientData clientData)
{
    EnsureSelAtoms(window);
    // Making the window exist may run bindings (an ancestor's or its own
    // ConfigureNotify) that destroy it: such a window claims nothing.
    Kel_Preserve(window);
    Vek_MakeWindowExist(window);
    const bool died = (window->flags & VEK_WIN_DEAD) != 0;
    Kel_Release(window);
    if (died) {
        if (proc == SelectionScriptLost) {
            Kel_Free(clientData);
        }
        return;
    }
    VekDisplay *vekDisplay = window->vekDisplay;
    VekSelOwnerInfo **link = FindOwnerLink(vekDisplay, selection);
    VekSelOwnerInfo *info = *link;
    Vek_LostSelProc *lostProc = nullptr;
    ClientData lostData = nullptr;
    if (info == nullptr) {
        info = static_cast<VekSelOwnerInfo *>(Kel_Alloc(sizeof(VekSelOwnerInfo)));
        info->selection = selection;
        info->next = vekDisplay->selectionInfo;
        vekDisplay->selectionInfo = info;
    } else if (info->owner != window) {
        lostProc = info->clearProc;
        lostData = info->clearData;
    } else if (info->clearProc == SelectionScriptLost && info->clearData != clientData) {
        Kel_Free(info->clearData);
    }
    info->owner = window;
    info->serial = NextRequest(window->display);
    info->time = 0;
    info->clearProc = proc;
    info->clearData = clientData;
    XSetSelectionOwner(window->display, selection, window->windowId, 0);
    if (lostProc != nullptr) {
        lostProc(lostData);
    }
}

// Ends the ownership of the selection on window's display, whoever in this
// process owns it; the owner hears of its loss.
void Vek_ClearSelection(VekWindow *window, Atom selection)
{
    EnsureSelAtoms(window);
    VekSelOwnerInfo **link = FindOwnerLink(window->vekDisplay, selection);
    Vek_LostSelProc *lostProc = nullptr;
    ClientData lostData = nullptr;
    if (*link != nullptr) {
        VekSelOwnerInfo *info = *link;
        *link = info->next;
        lostProc = info->clearProc;
        lostData = info->clearData;
        Kel_Free(info);
    }
    XSetSelectionOwner(window->display, selection, None, 0);
    if (lostProc != nullptr) {
        lostProc(lostData);
    }
}

// Retrieves the selection in the target and hands it to proc: from a local
// owner's handler (or the built-in targets) in pieces, else through the
// platform.
int Vek_GetSelection(Kel_Interp *interp, VekWindow *window, Atom selection, Atom target,
                     Vek_GetSelProc *proc, ClientData clientData)
{
    EnsureSelAtoms(window);
    VekSelOwnerInfo *info = *FindOwnerLink(window->vekDisplay, selection);
    if (info == nullptr) {
        return VekSelGetSelection(interp, window, selection, target, proc, clientData);
    }
    VekSelHandler *handler = FindHandler(info->owner, selection, target);
    if (handler != nullptr) {
        return RetrieveFromHandler(interp, window, handler, selection, target, proc, clientData);
    }
    char buffer[VEK_SEL_BYTES_AT_ONCE + 1];
    Atom type;
    int count = VekSelDefaultSelection(info, target, buffer, VEK_SEL_BYTES_AT_ONCE, &type);
    if (count > VEK_SEL_BYTES_AT_ONCE) {
        panic("selection handler returned too many bytes");
    }
    if (count < 0) {
        return NoSuchSelection(interp, window, selection, target);
    }
    buffer[count] = '\0';
    return proc(clientData, interp, buffer);
}

// A SelectionClear for window: when window still owns the selection and
// claimed it before the event was made, it loses it.
void VekSelClearSelection(VekWindow *window, XEvent *eventPtr)
{
    if (window->vekDisplay->multipleAtom == None) {
        return;
    }
    VekSelOwnerInfo **link = FindOwnerLink(window->vekDisplay, eventPtr->xselectionclear.selection);
    VekSelOwnerInfo *info = *link;
    if (info == nullptr || info->owner != window || info->serial > eventPtr->xany.serial) {
        return;
    }
    *link = info->next;
    if (info->clearProc != nullptr) {
        info->clearProc(info->clearData);
    }
    Kel_Free(info);
}

// A dying window's handlers and ownerships go, without lost-selection
// calls.  When the window is its application's main window, the clipboards
// forget the application.
void VekSelDeadWindow(VekWindow *window)
{
    while (window->selectionHandlers != nullptr) {
        VekSelHandler *handler = window->selectionHandlers;
        window->selectionHandlers = handler->next;
        FreeHandler(handler);
    }
    for (VekSelOwnerInfo **link = &window->vekDisplay->selectionInfo; *link != nullptr;) {
        VekSelOwnerInfo *info = *link;
        if (info->owner == window) {
            *link = info->next;
            FreeOwnerInfo(info);
        } else {
            link = &info->next;
        }
    }
    if (window->mainInfo != nullptr && window->mainInfo->mainWindow == window) {
        for (VekDisplay *d = vekDisplayList; d != nullptr; d = d->next) {
            if (d->clipboardAppPtr == window->mainInfo) {
                d->clipboardAppPtr = nullptr;
            }
        }
    }
}

// The targets every owner supplies without a handler: TIMESTAMP, TARGETS,
// VEK_APPLICATION and VEK_WINDOW.  The bytes placed in the buffer (at most
// maxBytes, terminated), or -1.
int VekSelDefaultSelection(VekSelOwnerInfo *infoPtr, Atom target, char *buffer, int maxBytes,
                           Atom *typePtr)
{
    VekWindow *owner = infoPtr->owner;
    VekDisplay *d = owner->vekDisplay;
    if (target == d->timestampAtom) {
        if (maxBytes < 20) {
            return -1;
        }
        *typePtr = XA_INTEGER;
        return snprintf(buffer, static_cast<size_t>(maxBytes), "0x%x",
                        static_cast<unsigned int>(infoPtr->time));
    }
    if (target == d->targetsAtom) {
        std::string list = "MULTIPLE TARGETS TIMESTAMP VEK_APPLICATION VEK_WINDOW";
        if (list.size() >= static_cast<size_t>(maxBytes)) {
            return -1;
        }
        for (VekSelHandler *h = owner->selectionHandlers; h != nullptr; h = h->next) {
            if (h->selection == infoPtr->selection && h->target != d->applicationAtom &&
                h->target != d->windowAtom) {
                list += " ";
                list += Vek_GetAtomName(owner, h->target);
                if (list.size() >= static_cast<size_t>(maxBytes)) {
                    return -1;
                }
            }
        }
        *typePtr = XA_ATOM;
        return CopyIfFits(list.c_str(), buffer, maxBytes);
    }
    if (target == d->applicationAtom) {
        if (owner->mainInfo == nullptr) {
            return -1;
        }
        *typePtr = XA_STRING;
        return CopyIfFits(owner->mainInfo->mainWindow->nameUid, buffer, maxBytes);
    }
    if (target == d->windowAtom) {
        if (owner->pathName == nullptr) {
            return -1;
        }
        *typePtr = XA_STRING;
        return CopyIfFits(owner->pathName, buffer, maxBytes);
    }
    return -1;
}

}  // extern "C"
