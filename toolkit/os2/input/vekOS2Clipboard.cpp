// The PM clipboard behind the CLIPBOARD selection: claiming CLIPBOARD
// announces CF_TEXT without data (delayed rendering), PM asks the owner for
// the text when another program wants it (VekOS2ClipboardRender), and a
// retrieval of CLIPBOARD as STRING that no local owner answers reads the
// PM clipboard's text.  Line ends are LF in the toolkit and CR LF on the PM
// clipboard.  Losing the PM clipboard arrives as SelectionClear.
//
// A SIGTERM while the process may own the PM clipboard first gives the
// ownership up, so that PM stops asking a dying process for its text, and
// then takes the course it would have taken.  Crashes (SIGSEGV, SIGFPE) are
// left alone: they stay crashes.
#include "vekOS2Int.h"

#include "os2dos.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>

namespace {

// What SIGTERM did before the toolkit's handler was installed.
struct sigaction previousTermAction;

// The SIGTERM handler: the clipboard ownership goes (one store on the
// host's side), then the previous disposition of the signal takes over.
void ReleaseClipboardOnTerm(int signalNumber)
{
    WinSetClipbrdOwner(vekOS2PM.anchorBlock, NULLHANDLE);
    sigaction(SIGTERM, &previousTermAction, nullptr);
    raise(signalNumber);
}

// Installs the SIGTERM handler unless it is there or SIGTERM is ignored;
// what was there before is kept for the handler to hand over to.
void InstallTermHandler()
{
    struct sigaction current = {};
    sigaction(SIGTERM, nullptr, &current);
    if (!(current.sa_flags & SA_SIGINFO) &&
        (current.sa_handler == SIG_IGN || current.sa_handler == ReleaseClipboardOnTerm)) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = ReleaseClipboardOnTerm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previousTermAction);
}

// Announces CF_TEXT on an emptied PM clipboard, to be rendered on request.
void AnnounceText()
{
    HAB hab = vekOS2PM.anchorBlock;
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    vekOS2PM.lastPMResult = WinSetClipbrdData(hab, 0, CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
}

// The display's CLIPBOARD atom, or None before the selection atoms exist.
Atom ClipboardAtom(Display *display)
{
    VekDisplay *vekDisplay = VekGetDisplay(display);
    return vekDisplay != nullptr ? vekDisplay->clipboardAtom : None;
}

}  // namespace

extern "C" {

// Claims (owner given) or gives up (None) a selection on the platform: only
// CLIPBOARD reaches PM, as the PM clipboard with CF_TEXT announced for
// delayed rendering.  A window that owns the PM clipboard already keeps it
// as it is.
void XSetSelectionOwner(Display *display, Atom selection, Window owner, Time time)
{
    display->request++;
    if (selection == None || selection != ClipboardAtom(display)) {
        return;
    }
    HWND hwnd = owner != None ? VekOS2DrawableOf(owner)->handle : NULLHANDLE;
    HAB hab = vekOS2PM.anchorBlock;
    if (WinQueryClipbrdOwner(hab) == hwnd) {
        return;
    }
    AnnounceText();
    InstallTermHandler();
    vekOS2PM.lastPMResult = WinSetClipbrdOwner(hab, hwnd);
}

// Retrieves a selection that no window of this process owns: CLIPBOARD as
// STRING is the PM clipboard's text without its carriage returns, handed to
// proc in one piece ("string too long" when that is longer than a string
// may be); everything else does not exist.
int VekSelGetSelection(Kel_Interp *interp, VekWindow *window, Atom selection, Atom target,
                       Vek_GetSelProc *proc, ClientData clientData)
{
    HAB hab = vekOS2PM.anchorBlock;
    if (selection == window->vekDisplay->clipboardAtom && target == XA_STRING &&
        WinOpenClipbrd(hab)) {
        const auto *data = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
        if (data != nullptr) {
            std::string text;
            for (const char *p = data; *p != '\0'; p++) {
                if (*p != '\r') {
                    text += *p;
                }
            }
            WinCloseClipbrd(hab);
            if (!KelLengthFits(text.size())) {
                return KelLengthError(interp);
            }
            return proc(clientData, interp, text.data());
        }
        WinCloseClipbrd(hab);
    }
    KelAppendMessage(interp, Vek_GetAtomName(window, selection),
                     " selection doesn't exist or form \"", Vek_GetAtomName(window, target),
                     "\" not defined", nullptr);
    return KEL_ERROR;
}

// Selection events of a toolkit window: a SelectionClear ends its
// ownership; the others have no meaning on this platform.
void VekSelEventProc(VekWindow *window, XEvent *eventPtr)
{
    if (eventPtr->type == SelectionClear) {
        VekSelClearSelection(window, eventPtr);
    }
}

// Property events of windows the toolkit does not know: no selection
// traffic uses properties on this platform.
void VekSelPropProc(XEvent *eventPtr)
{
}

// The clipboard's contents changed: CF_TEXT is announced again, so that
// other programs ask for the new text.
void VekSelUpdateClipboard(VekWindow *window, VekClipboardTarget *targetPtr)
{
    AnnounceText();
}

// PM asks the owner of the clipboard for the delayed CF_TEXT: the clipboard's
// STRING text with CR before every LF, in giveable shared memory that the
// clipboard then owns.  A text too large for PM's sizes is not rendered.
void VekOS2ClipboardRender(VekWindow *window, ULONG format)
{
    if (format != CF_TEXT) {
        return;
    }
    VekClipboardTarget *target = window->vekDisplay->clipTargetPtr;
    while (target != nullptr && target->type != XA_STRING) {
        target = target->next;
    }
    size_t length = 0;
    if (target != nullptr) {
        for (VekClipboardBuffer *b = target->firstBufferPtr; b != nullptr; b = b->next) {
            length += static_cast<size_t>(b->length) +
                      static_cast<size_t>(std::count(b->buffer, b->buffer + b->length, '\n'));
        }
    }
    if (length >= 0xffffffffu) {
        return;
    }
    PVOID memory = nullptr;
    APIRET rc = DosAllocSharedMem(&memory, nullptr, static_cast<ULONG>(length + 1),
                                  OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE);
    if (rc != NO_ERROR) {
        vekOS2PM.lastPMResult = rc;
        return;
    }
    char *out = static_cast<char *>(memory);
    if (target != nullptr) {
        for (VekClipboardBuffer *b = target->firstBufferPtr; b != nullptr; b = b->next) {
            for (long i = 0; i < b->length; i++) {
                if (b->buffer[i] == '\n') {
                    *out++ = '\r';
                }
                *out++ = b->buffer[i];
            }
        }
    }
    *out = '\0';
    vekOS2PM.lastPMResult =
        WinSetClipbrdData(vekOS2PM.anchorBlock, reinterpret_cast<uintptr_t>(memory), CF_TEXT,
                          CFI_POINTER);
}

}  // extern "C"
