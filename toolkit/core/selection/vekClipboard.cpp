// The clipboard: text per display and target, held by the display's hidden
// clipboard window "_clip", which offers it as the CLIPBOARD selection while
// the clipboard is active.  The port renders the STRING target for other
// programs (VekOS2ClipboardRender) and is told of every append.
//
// Invariants:
// - clipboardAppPtr is the application whose data the clipboard holds; an
//   append from another application clears first.  It is NULL once that
//   application is gone (VekSelDeadWindow).
// - Each target has a handler of the clipboard window for CLIPBOARD, whose
//   client data is the target record.
#include "vekOS2Int.h"
#include "vekSelect.h"

#include <algorithm>
#include <cstring>

namespace {

// Supplies a target's text from the offset on: the buffers are one text.
int ClipboardTargetHandler(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *target = static_cast<VekClipboardTarget *>(clientData);
    long start = 0;
    int count = 0;
    for (VekClipboardBuffer *b = target->firstBufferPtr; b != nullptr && count < maxBytes;
         b = b->next) {
        long end = start + b->length;
        if (end > offset) {
            long from = std::max<long>(offset + count - start, 0);
            long take = std::min<long>(b->length - from, maxBytes - count);
            memcpy(buffer + count, b->buffer + from, static_cast<size_t>(take));
            count += static_cast<int>(take);
        }
        start = end;
    }
    buffer[count] = '\0';
    return count;
}

// Supplies the name of the application whose data the clipboard holds.
int ClipboardAppNameHandler(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *vekDisplay = static_cast<VekDisplay *>(clientData);
    if (vekDisplay->clipboardAppPtr == nullptr) {
        return -1;
    }
    const char *name = vekDisplay->clipboardAppPtr->mainWindow->nameUid;
    size_t length = strlen(name);
    if (static_cast<size_t>(offset) >= length) {
        buffer[0] = '\0';
        return 0;
    }
    size_t count = std::min(length - static_cast<size_t>(offset), static_cast<size_t>(maxBytes));
    memcpy(buffer, name + offset, count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// Supplies the window of the clipboard's data: always ".".
int ClipboardWindowHandler(ClientData, int, char *buffer, int)
{
    buffer[0] = '.';
    buffer[1] = '\0';
    return 1;
}

// Another owner took CLIPBOARD: the data stays for a later claim.
void ClipboardLostSel(ClientData clientData)
{
    static_cast<VekDisplay *>(clientData)->clipboardActive = 0;
}

// The clipboard window claims CLIPBOARD.
void ClaimClipboard(VekDisplay *vekDisplay)
{
    Vek_OwnSelection(vekDisplay->clipWindow, vekDisplay->clipboardAtom, ClipboardLostSel,
                     vekDisplay);
    vekDisplay->clipboardActive = 1;
}

}  // namespace

extern "C" {

// Makes the display's clipboard window, with its handlers of the targets
// VEK_APPLICATION and VEK_WINDOW; the clipboard starts empty and inactive.
int VekClipInit(Kel_Interp *interp, VekDisplay *vekDisplay)
{
    vekDisplay->clipTargetPtr = nullptr;
    vekDisplay->clipboardActive = 0;
    vekDisplay->clipboardAppPtr = nullptr;
    VekWindow *window = Vek_CreateWindow(interp, nullptr, "_clip", vekDisplay->name);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    vekDisplay->clipWindow = window;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    Vek_ChangeWindowAttributes(window, CWOverrideRedirect, &attributes);
    Vek_MakeWindowExist(window);
    if (vekDisplay->multipleAtom == None) {
        VekSelInit(window);
    }
    Vek_CreateSelHandler(window, vekDisplay->clipboardAtom, vekDisplay->applicationAtom,
                         ClipboardAppNameHandler, vekDisplay, XA_STRING);
    Vek_CreateSelHandler(window, vekDisplay->clipboardAtom, vekDisplay->windowAtom,
                         ClipboardWindowHandler, vekDisplay, XA_STRING);
    return KEL_OK;
}

// Empties the clipboard of window's display, claims CLIPBOARD for it when it
// is not active, and makes window's application the owner of its data.
int Vek_ClipboardClear(Kel_Interp *interp, VekWindow *window)
{
    VekDisplay *vekDisplay = window->vekDisplay;
    if (vekDisplay->clipWindow == nullptr && VekClipInit(interp, vekDisplay) != KEL_OK) {
        return KEL_ERROR;
    }
    while (vekDisplay->clipTargetPtr != nullptr) {
        VekClipboardTarget *target = vekDisplay->clipTargetPtr;
        vekDisplay->clipTargetPtr = target->next;
        while (target->firstBufferPtr != nullptr) {
            VekClipboardBuffer *buffer = target->firstBufferPtr;
            target->firstBufferPtr = buffer->next;
            Kel_Free(buffer->buffer);
            Kel_Free(buffer);
        }
        Vek_DeleteSelHandler(vekDisplay->clipWindow, vekDisplay->clipboardAtom, target->type);
        Kel_Free(target);
    }
    if (!vekDisplay->clipboardActive) {
        ClaimClipboard(vekDisplay);
    }
    vekDisplay->clipboardAppPtr = window->mainInfo;
    return KEL_OK;
}

// Appends text to the clipboard's target of the type; the clipboard is
// cleared first when it holds another application's data.
int Vek_ClipboardAppend(Kel_Interp *interp, VekWindow *window, Atom type, Atom format,
                        char *buffer)
{
    VekDisplay *vekDisplay = window->vekDisplay;
    if (vekDisplay->clipWindow == nullptr || vekDisplay->clipboardAppPtr != window->mainInfo) {
        if (Vek_ClipboardClear(interp, window) != KEL_OK) {
            return KEL_ERROR;
        }
    } else if (!vekDisplay->clipboardActive) {
        ClaimClipboard(vekDisplay);
    }

    VekClipboardTarget *target = vekDisplay->clipTargetPtr;
    while (target != nullptr && target->type != type) {
        target = target->next;
    }
    if (target != nullptr && target->format != format) {
        KelAppendMessage(interp, "format \"", Vek_GetAtomName(window, format),
                         "\" does not match current format \"",
                         Vek_GetAtomName(window, target->format), "\" for ",
                         Vek_GetAtomName(window, type), nullptr);
        return KEL_ERROR;
    }
    if (target == nullptr) {
        target = static_cast<VekClipboardTarget *>(Kel_Alloc(sizeof(VekClipboardTarget)));
        target->type = type;
        target->format = format;
        target->firstBufferPtr = nullptr;
        target->lastBufferPtr = nullptr;
        target->next = vekDisplay->clipTargetPtr;
        vekDisplay->clipTargetPtr = target;
        Vek_CreateSelHandler(vekDisplay->clipWindow, vekDisplay->clipboardAtom, type,
                             ClipboardTargetHandler, target, format);
    }

    size_t length = strlen(buffer);
    auto *piece = static_cast<VekClipboardBuffer *>(Kel_Alloc(sizeof(VekClipboardBuffer)));
    piece->buffer = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(piece->buffer, buffer, length + 1);
    piece->length = static_cast<long>(length);
    piece->next = nullptr;
    if (target->lastBufferPtr == nullptr) {
        target->firstBufferPtr = piece;
    } else {
        target->lastBufferPtr->next = piece;
    }
    target->lastBufferPtr = piece;
    VekSelUpdateClipboard(vekDisplay->clipWindow, target);
    return KEL_OK;
}

}  // extern "C"
