// Keyboard focus.  The platform tells the toolkit only which top-level has
// its focus; this module keeps, per application, the window inside each
// top-level that receives keys, turns the platform's top-level focus events
// into focus events for those windows, moves the platform focus when a
// script asks (only while the application has the focus, unless forced),
// and implements the command "focus".
//
// Invariants: the platform's own FocusIn and FocusOut events never reach
// handlers or bindings; the focus events this module queues carry
// VEK_FOCUS_EVENT_TAG, which the filter takes off as it lets them through.
// An application's focus records live until their top-levels die, and no
// record names a window whose destruction (its own or an ancestor's) has
// begun: such a window gets no focus.
#include "vekInt.h"
#include "vekWindowDying.h"

#include <cstring>

// The window inside one top-level that has, or last had, the focus.
struct VekToplevelFocus {
    VekWindow *topLevel;
    VekWindow *focusWindow;
    VekToplevelFocus *next;
};

namespace {

// The window itself when it is a top-level, else its nearest top-level
// ancestor, else NULL.
VekWindow *ToplevelOf(VekWindow *window)
{
    while (window != nullptr && !(window->flags & VEK_WIN_TOP_LEVEL)) {
        window = window->parent;
    }
    return window;
}

// The focus record of a top-level, made (naming the top-level itself) when
// it has none.
VekToplevelFocus *FocusRecord(VekWindow *topLevel)
{
    VekMainWindowInfo *mainInfo = topLevel->mainInfo;
    for (VekToplevelFocus *record = mainInfo->focusList; record != nullptr;
         record = record->next) {
        if (record->topLevel == topLevel) {
            return record;
        }
    }
    auto *record = static_cast<VekToplevelFocus *>(Kel_Alloc(sizeof(VekToplevelFocus)));
    record->topLevel = topLevel;
    record->focusWindow = topLevel;
    record->next = mainInfo->focusList;
    mainInfo->focusList = record;
    return record;
}

// Queues the FocusOut and FocusIn events that move the focus from one
// window to another (either may be NULL), after the queue's mark.
void GenerateFocusEvents(VekWindow *from, VekWindow *to)
{
    if (from == nullptr && to == nullptr) {
        return;
    }
    VekWindow *window = from != nullptr ? from : to;
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.xfocus.serial = LastKnownRequestProcessed(window->display);
    event.xfocus.send_event = VEK_FOCUS_EVENT_TAG;
    event.xfocus.display = window->display;
    event.xfocus.mode = NotifyNormal;
    VekInOutEvents(&event, from, to, FocusOut, FocusIn, KEL_QUEUE_MARK);
}

// Gives the platform focus to a top-level, unless the focus is the
// application's only because the pointer is in a top-level, or (without
// force) another application has it.  The platform's refusal is ignored.
void SetXFocus(VekWindow *topLevel, int force)
{
    VekDisplay *dispPtr = topLevel->vekDisplay;
    if (dispPtr->implicitFocusWindow != nullptr) {
        return;
    }
    if (!force) {
        Window focusId;
        int revertTo;
        XGetInputFocus(dispPtr->display, &focusId, &revertTo);
        VekWindow *focus = Vek_IdToWindow(dispPtr->display, focusId);
        if (focus == nullptr || focus->mainInfo != topLevel->mainInfo) {
            return;
        }
    }
    Vek_ErrorHandler handler =
        Vek_CreateErrorHandler(dispPtr->display, -1, -1, -1, nullptr, nullptr);
    XSetInputFocus(dispPtr->display, topLevel->windowId, RevertToParent, CurrentTime);
    Vek_DeleteErrorHandler(handler);
}

// A top-level that was to get the platform focus once mapped is mapped.
void FocusMapProc(ClientData clientData, XEvent *eventPtr)
{
    auto *topLevel = static_cast<VekWindow *>(clientData);
    if (eventPtr->type != MapNotify) {
        return;
    }
    VekDisplay *dispPtr = topLevel->vekDisplay;
    SetXFocus(topLevel, dispPtr->forceFocus);
    Vek_DeleteEventHandler(topLevel, StructureNotifyMask, FocusMapProc, topLevel);
    dispPtr->focusOnMapWindow = nullptr;
}

// The application's focus moves to window; the platform focus follows
// when the application has it, or with force.  A dying window gets no
// focus: its top-level's record may already be gone, and nothing would
// take the focus off it again.
void ChangeFocusWindow(VekWindow *window, int force)
{
    VekDisplay *dispPtr = window->vekDisplay;
    if (window == dispPtr->focusWindow || VekWindowDying(window)) {
        return;
    }
    VekWindow *topLevel = ToplevelOf(window);
    if (topLevel == nullptr) {
        return;
    }
    // Making the window exist and the focus events run bindings, which may
    // destroy it: hold the record and give no focus to a dead window.
    Kel_Preserve(window);
    Vek_MakeWindowExist(window);
    if (VekWindowDying(window)) {
        Kel_Release(window);
        return;
    }
    FocusRecord(topLevel)->focusWindow = window;

    VekWindow *current = dispPtr->focusWindow;
    if (force || (current != nullptr && current->mainInfo == window->mainInfo)) {
        if (ToplevelOf(current) != topLevel && !topLevel->attributes.override_redirect) {
            if (dispPtr->focusOnMapWindow != nullptr) {
                Vek_DeleteEventHandler(dispPtr->focusOnMapWindow, StructureNotifyMask,
                                       FocusMapProc, dispPtr->focusOnMapWindow);
                dispPtr->focusOnMapWindow = nullptr;
            }
            if (topLevel->flags & VEK_WIN_MAPPED) {
                SetXFocus(topLevel, force);
            } else {
                Vek_CreateEventHandler(topLevel, StructureNotifyMask, FocusMapProc, topLevel);
                dispPtr->focusOnMapWindow = topLevel;
                dispPtr->forceFocus = force;
            }
        }
        GenerateFocusEvents(dispPtr->focusWindow, window);
        if (VekWindowDying(window)) {
            Kel_Release(window);
            return;
        }
        dispPtr->focusWindow = window;
    }
    // Platform focus events made before this change are told apart by
    // their serial.
    window->mainInfo->lastFocus = window;
    window->mainInfo->focusSerial = NextRequest(window->display);
    window->display->request++;
    Kel_Release(window);
}

// Whether window is outer or lies inside it.
bool Inside(VekWindow *window, VekWindow *outer)
{
    for (VekWindow *w = window; w != nullptr; w = w->parent) {
        if (w == outer) {
            return true;
        }
    }
    return false;
}

// Sets the result to a window's path name, or leaves it empty for none.
void SetPathResult(Kel_Interp *interp, VekWindow *window)
{
    if (window != nullptr) {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
}

}  // namespace

extern "C" {

// Decides whether a focus or crossing event reaches handlers and bindings
// (1) or not (0), and keeps the focus of the window's application: a
// top-level's platform FocusIn gives the focus to the window recorded for
// it, FocusOut takes it away, and Enter into a top-level that has the
// platform focus gives it while the pointer stays there.
int VekFocusFilterEvent(VekWindow *window, XEvent *eventPtr)
{
    if (eventPtr->xany.send_event == VEK_FOCUS_EVENT_TAG) {
        eventPtr->xany.send_event = 0;
        return 1;
    }
    int result;
    if (eventPtr->type == FocusIn || eventPtr->type == FocusOut) {
        result = 0;
        const int detail = eventPtr->xfocus.detail;
        if (detail == NotifyPointer || detail == NotifyPointerRoot || detail == NotifyInferior) {
            return result;
        }
    } else {
        result = 1;
        if (eventPtr->xcrossing.detail == NotifyInferior) {
            return result;
        }
    }
    if (!(window->flags & VEK_WIN_TOP_LEVEL) || window->mainInfo == nullptr ||
        VekGrabState(window) == VEK_GRAB_OUTSIDE) {
        return result;
    }

    VekDisplay *dispPtr = window->vekDisplay;
    VekMainWindowInfo *mainInfo = window->mainInfo;
    VekWindow *newFocus = FocusRecord(window)->focusWindow;
    const long delta = static_cast<long>(eventPtr->xany.serial - mainInfo->focusSerial);
    if (delta < 0 && mainInfo->lastFocus != nullptr) {
        newFocus = mainInfo->lastFocus;
    }
    switch (eventPtr->type) {
    case FocusIn:
        GenerateFocusEvents(dispPtr->focusWindow, newFocus);
        dispPtr->focusWindow = newFocus;
        dispPtr->implicitFocusWindow = nullptr;
        break;
    case FocusOut:
        GenerateFocusEvents(dispPtr->focusWindow, nullptr);
        dispPtr->focusWindow = nullptr;
        dispPtr->implicitFocusWindow = nullptr;
        break;
    case EnterNotify:
        if (eventPtr->xcrossing.focus && dispPtr->focusWindow == nullptr) {
            GenerateFocusEvents(nullptr, newFocus);
            dispPtr->focusWindow = newFocus;
            dispPtr->implicitFocusWindow = window;
        }
        break;
    case LeaveNotify:
        if (dispPtr->implicitFocusWindow == window) {
            GenerateFocusEvents(dispPtr->focusWindow, nullptr);
            dispPtr->focusWindow = nullptr;
            dispPtr->implicitFocusWindow = nullptr;
        }
        break;
    default:
        break;
    }
    return result;
}

// The window of window's application that has the focus, or NULL when the
// application does not have it.
VekWindow *VekGetFocus(VekWindow *window)
{
    VekWindow *focus = window->vekDisplay->focusWindow;
    return focus != nullptr && focus->mainInfo == window->mainInfo ? focus : nullptr;
}

// A dying window leaves the focus records: a dying top-level's record goes
// (without focus events), and a dying focus window hands the focus to its
// top-level, or takes it away when the top-level is dying too.  Nothing
// keeps the window or, once its top-level dies, a window inside it: the
// application's last focus is forgotten when it lies inside the window.
void VekFocusDeadWindow(VekWindow *window)
{
    VekMainWindowInfo *mainInfo = window->mainInfo;
    if (mainInfo == nullptr) {
        return;
    }
    VekDisplay *dispPtr = window->vekDisplay;
    for (VekToplevelFocus **link = &mainInfo->focusList; *link != nullptr;
         link = &(*link)->next) {
        VekToplevelFocus *record = *link;
        if (record->topLevel == window) {
            if (dispPtr->implicitFocusWindow == window) {
                dispPtr->implicitFocusWindow = nullptr;
                dispPtr->focusWindow = nullptr;
            }
            if (dispPtr->focusWindow == record->focusWindow) {
                dispPtr->focusWindow = nullptr;
            }
            if (dispPtr->focusOnMapWindow == window) {
                dispPtr->focusOnMapWindow = nullptr;
            }
            *link = record->next;
            Kel_Free(record);
            break;
        }
        if (record->focusWindow == window) {
            record->focusWindow = record->topLevel;
            if (dispPtr->focusWindow == window) {
                if (VekWindowDying(record->topLevel)) {
                    dispPtr->focusWindow = nullptr;
                } else {
                    GenerateFocusEvents(window, record->topLevel);
                    dispPtr->focusWindow = record->topLevel;
                }
            }
            break;
        }
    }
    if (Inside(mainInfo->lastFocus, window)) {
        mainInfo->lastFocus = nullptr;
    }
}

// focus ?window?, focus -displayof window, focus -force window,
// focus -lastfor window
int Vek_FocusCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc == 1) {
        SetPathResult(interp, VekGetFocus(mainWindow));
        return KEL_OK;
    }
    if (argc == 2) {
        if (argv[1][0] == '\0') {
            return KEL_OK;
        }
        if (argv[1][0] == '.') {
            VekWindow *window = Vek_NameToWindow(interp, argv[1], mainWindow);
            if (window == nullptr) {
                return KEL_ERROR;
            }
            ChangeFocusWindow(window, 0);
            return KEL_OK;
        }
    }
    const char *option = argv[1];
    const size_t length = strlen(option);
    const char c = length > 1 ? option[1] : '\0';
    const char *usage = nullptr;
    if (c == 'd' && strncmp(option, "-displayof", length) == 0) {
        usage = " -displayof window\"";
    } else if (c == 'f' && strncmp(option, "-force", length) == 0) {
        usage = " -force window\"";
    } else if (c == 'l' && strncmp(option, "-lastfor", length) == 0) {
        usage = " -lastfor window\"";
    } else {
        KelAppendMessage(interp, "bad option \"", option,
                         "\": must be -displayof, -force, or -lastfor", nullptr);
        return KEL_ERROR;
    }
    if (argc != 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], usage, nullptr);
        return KEL_ERROR;
    }
    if (c == 'f' && argv[2][0] == '\0') {
        return KEL_OK;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    if (c == 'd') {
        SetPathResult(interp, VekGetFocus(window));
    } else if (c == 'f') {
        ChangeFocusWindow(window, 1);
    } else {
        VekWindow *topLevel = ToplevelOf(window);
        if (topLevel != nullptr) {
            VekWindow *focus = topLevel;
            for (VekToplevelFocus *record = window->mainInfo->focusList; record != nullptr;
                 record = record->next) {
                if (record->topLevel == topLevel) {
                    focus = record->focusWindow;
                    break;
                }
            }
            SetPathResult(interp, focus);
        }
    }
    return KEL_OK;
}

}  // extern "C"
