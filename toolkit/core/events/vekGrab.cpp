// Grabs: a grab confines the pointer and keyboard input of an application
// (a local grab) or of the whole display (a global one) to the tree of one
// window.  The pointer-event filter applies the grab and the implicit button
// grab (the window that got the first button press gets every pointer
// event until the last button is released) to button, motion and crossing
// events, and the grab makes the crossing events of the pointer moving into
// and out of it.
//
// Invariants: grabWindow changes at once; eventualGrabWindow follows when
// the grab-change record queued at the same moment is served, so that the
// events queued before a change are filtered by the grab that held when
// they were made.  The crossing events this module makes carry
// VEK_GRAB_EVENT_TAG, so that they do not move pointerWindow.
#include "vekInt.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned int allButtons =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// A queued change of a display's grab window (a language event).
struct GrabChange {
    Kel_Event header;
    VekDisplay *dispPtr;
    Window grabWindow; // None for no grab
};

// What DiscardGrabEvents throws away: events of the grab's making.
struct DiscardInfo {
    Display *display;
    unsigned long serial;
};

// The state mask of a button (1 to 5), else 0.
unsigned int ButtonMask(unsigned int button)
{
    return button >= 1 && button <= 5 ? Button1Mask << (button - 1) : 0;
}

// Serves a queued grab change: the event stream now sees the new grab.
int ServerGrabChangeProc(Kel_Event *header, int flags)
{
    auto *change = reinterpret_cast<GrabChange *>(header);
    change->dispPtr->eventualGrabWindow =
        change->grabWindow == None ? nullptr
                                   : Vek_IdToWindow(change->dispPtr->display, change->grabWindow);
    return 1;
}

// The grab window changes now; the event stream learns of it after the
// events already queued before the mark.
void QueueServerGrabChange(VekDisplay *dispPtr, VekWindow *window)
{
    auto *change = static_cast<GrabChange *>(Kel_Alloc(sizeof(GrabChange)));
    change->header.proc = ServerGrabChangeProc;
    change->header.next = nullptr;
    change->dispPtr = dispPtr;
    change->grabWindow = window != nullptr ? window->windowId : None;
    Kel_QueueEvent(&change->header, KEL_QUEUE_MARK);
    dispPtr->grabWindow = window;
}

// Leaves queued every event but the crossing and focus events of a grab
// (mode other than NotifyNormal) made from the serial on.
int DiscardGrabRestrictProc(ClientData arg, XEvent *eventPtr)
{
    auto *info = static_cast<DiscardInfo *>(arg);
    if (eventPtr->xany.display != info->display ||
        static_cast<long>(eventPtr->xany.serial - info->serial) < 0) {
        return VEK_DEFER_EVENT;
    }
    int mode = NotifyNormal;
    if (eventPtr->type == EnterNotify || eventPtr->type == LeaveNotify) {
        mode = eventPtr->xcrossing.mode;
    } else if (eventPtr->type == FocusIn || eventPtr->type == FocusOut) {
        mode = eventPtr->xfocus.mode;
    }
    return mode != NotifyNormal ? VEK_DISCARD_EVENT : VEK_DEFER_EVENT;
}

// Discards the crossing and focus events that a platform grab or ungrab
// made from the serial on.
void DiscardGrabEvents(VekDisplay *dispPtr, unsigned long serial)
{
    DiscardInfo info = {dispPtr->display, serial};
    dispPtr->display->request++;
    ClientData oldArg;
    Vek_RestrictProc *oldProc = Vek_RestrictEvents(DiscardGrabRestrictProc, &info, &oldArg);
    while (Kel_DoOneEvent(KEL_DONT_WAIT | KEL_WINDOW_EVENTS)) {
    }
    ClientData dummy;
    Vek_RestrictEvents(oldProc, oldArg, &dummy);
}

// Queues the crossing events (Leave and Enter as asked) that move the
// pointer from source to destination because of a grab or its end.
void GrabCrossingEvents(VekWindow *source, VekWindow *destination, int mode, bool leave,
                        bool enter)
{
    VekWindow *window = source;
    if (window == nullptr || window->windowId == None) {
        window = destination;
        if (window == nullptr || window->windowId == None) {
            return;
        }
    }
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.type = EnterNotify;
    event.xcrossing.serial = LastKnownRequestProcessed(window->display);
    event.xcrossing.send_event = VEK_GRAB_EVENT_TAG;
    event.xcrossing.display = window->display;
    event.xcrossing.root = RootWindow(window->display, window->screenNum);
    event.xcrossing.time = VekCurrentTime(window->vekDisplay);
    Window root, child;
    int winX, winY;
    XQueryPointer(window->display, window->windowId, &root, &child, &event.xcrossing.x_root,
                  &event.xcrossing.y_root, &winX, &winY, &event.xcrossing.state);
    event.xcrossing.mode = mode;
    event.xcrossing.focus = False;
    VekInOutEvents(&event, source, destination, leave ? LeaveNotify : 0, enter ? EnterNotify : 0,
                   KEL_QUEUE_MARK);
}

// Ends the implicit button grab (with the crossing events back to where
// the pointer is) and a temporary global grab.
void EndButtonGrab(VekDisplay *dispPtr)
{
    if (dispPtr->buttonGrabWindow != nullptr) {
        if (dispPtr->buttonGrabWindow != dispPtr->pointerWindow) {
            GrabCrossingEvents(dispPtr->buttonGrabWindow, dispPtr->pointerWindow, NotifyUngrab,
                               true, true);
        }
        dispPtr->buttonGrabWindow = nullptr;
    }
    if (dispPtr->grabFlags & VEK_GRAB_TEMP_GLOBAL) {
        dispPtr->grabFlags &= ~VEK_GRAB_TEMP_GLOBAL;
        unsigned long serial = NextRequest(dispPtr->display);
        XUngrabPointer(dispPtr->display, CurrentTime);
        XUngrabKeyboard(dispPtr->display, CurrentTime);
        DiscardGrabEvents(dispPtr, serial);
    }
}

// Whether window is the tree root or lies inside its tree.
bool InTree(VekWindow *window, VekWindow *treeRoot)
{
    for (VekWindow *w = window; w != nullptr; w = w->parent) {
        if (w == treeRoot) {
            return true;
        }
    }
    return false;
}

// The message of a failed platform grab.
void GrabFailed(Kel_Interp *interp, int answer)
{
    switch (answer) {
    case AlreadyGrabbed:
        Kel_SetResult(interp, "grab failed: another application has grab", KEL_STATIC);
        break;
    case GrabNotViewable:
        Kel_SetResult(interp, "grab failed: window not viewable", KEL_STATIC);
        break;
    case GrabFrozen:
        Kel_SetResult(interp, "grab failed: keyboard or pointer frozen", KEL_STATIC);
        break;
    case GrabInvalidTime:
        Kel_SetResult(interp, "grab failed: invalid time", KEL_STATIC);
        break;
    default: {
        char message[64];
        snprintf(message, sizeof(message), "grab failed for unknown reason (code %d)", answer);
        Kel_SetResult(interp, message, KEL_VOLATILE);
        break;
    }
    }
}

// Grabs the platform pointer and keyboard for window; KEL_ERROR with a
// message when the platform refuses.
int PlatformGrab(Kel_Interp *interp, VekDisplay *dispPtr, VekWindow *window)
{
    Display *display = dispPtr->display;
    XUngrabPointer(display, CurrentTime);
    const unsigned long serial = NextRequest(display);
    int answer = AlreadyGrabbed;
    for (int tries = 0; tries < 10; tries++) {
        answer = XGrabPointer(display, window->windowId, True,
                              ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                                  PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (answer != AlreadyGrabbed) {
            break;
        }
        Kel_Sleep(100);
    }
    if (answer != GrabSuccess) {
        GrabFailed(interp, answer);
        return KEL_ERROR;
    }
    answer = XGrabKeyboard(display, window->windowId, False, GrabModeAsync, GrabModeAsync,
                           CurrentTime);
    if (answer != GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
        GrabFailed(interp, answer);
        return KEL_ERROR;
    }
    DiscardGrabEvents(dispPtr, serial);
    return KEL_OK;
}

// Retargets an event to window and queues it again at the head.
int Retarget(XEvent *eventPtr, VekWindow *window)
{
    VekChangeEventWindow(eventPtr, window);
    Vek_QueueWindowEvent(eventPtr, KEL_QUEUE_HEAD);
    return 0;
}

}  // namespace

extern "C" {

// Where window lies relative to the grab that the event stream sees:
// VEK_GRAB_NONE when no grab applies to its application.
int VekGrabState(VekWindow *window)
{
    VekDisplay *dispPtr = window->vekDisplay;
    VekWindow *grab = dispPtr->eventualGrabWindow;
    if (grab == nullptr ||
        (grab->mainInfo != window->mainInfo && !(dispPtr->grabFlags & VEK_GRAB_GLOBAL))) {
        return VEK_GRAB_NONE;
    }
    return VekPositionInTree(window, grab);
}

// Grabs for window: locally, or with global also the platform pointer and
// keyboard.  KEL_ERROR with a message when another application has a grab
// or the platform refuses.
int Vek_Grab(Kel_Interp *interp, VekWindow *window, int grabGlobal)
{
    VekDisplay *dispPtr = window->vekDisplay;
    EndButtonGrab(dispPtr);
    if (dispPtr->grabWindow != nullptr) {
        if (dispPtr->grabWindow == window &&
            (grabGlobal != 0) == ((dispPtr->grabFlags & VEK_GRAB_GLOBAL) != 0)) {
            return KEL_OK;
        }
        if (dispPtr->grabWindow->mainInfo != window->mainInfo) {
            GrabFailed(interp, AlreadyGrabbed);
            return KEL_ERROR;
        }
        Vek_Ungrab(dispPtr->grabWindow);
    }
    // Making the window exist may run bindings (an ancestor's or its own
    // ConfigureNotify) that destroy it: such a window gets no grab.
    Kel_Preserve(window);
    Vek_MakeWindowExist(window);
    const bool died = (window->flags & VEK_WIN_DEAD) != 0;
    Kel_Release(window);
    if (died) {
        return KEL_OK;
    }
    bool platform = true;
    if (!grabGlobal) {
        dispPtr->grabFlags &= ~(VEK_GRAB_GLOBAL | VEK_GRAB_TEMP_GLOBAL);
        Window root, child;
        int rootX, rootY, winX, winY;
        unsigned int state = 0;
        XQueryPointer(dispPtr->display, window->windowId, &root, &child, &rootX, &rootY, &winX,
                      &winY, &state);
        if (state & allButtons) {
            dispPtr->grabFlags |= VEK_GRAB_TEMP_GLOBAL;
        } else {
            platform = false;
        }
    } else {
        dispPtr->grabFlags |= VEK_GRAB_GLOBAL;
    }
    if (platform && PlatformGrab(interp, dispPtr, window) != KEL_OK) {
        dispPtr->grabFlags &= ~(VEK_GRAB_GLOBAL | VEK_GRAB_TEMP_GLOBAL);
        return KEL_ERROR;
    }
    VekWindow *pointer = dispPtr->pointerWindow;
    if (pointer != nullptr && pointer->mainInfo == window->mainInfo && !InTree(pointer, window)) {
        GrabCrossingEvents(pointer, window, NotifyGrab, true, false);
    }
    QueueServerGrabChange(dispPtr, window);
    return KEL_OK;
}

// Releases the grab if window holds it, moving the pointer back to where
// it is with crossing events.
void Vek_Ungrab(VekWindow *window)
{
    VekDisplay *dispPtr = window->vekDisplay;
    if (dispPtr->grabWindow != window) {
        return;
    }
    EndButtonGrab(dispPtr);
    QueueServerGrabChange(dispPtr, nullptr);
    if (dispPtr->grabFlags & (VEK_GRAB_GLOBAL | VEK_GRAB_TEMP_GLOBAL)) {
        dispPtr->grabFlags &= ~(VEK_GRAB_GLOBAL | VEK_GRAB_TEMP_GLOBAL);
        unsigned long serial = NextRequest(dispPtr->display);
        XUngrabPointer(dispPtr->display, CurrentTime);
        XUngrabKeyboard(dispPtr->display, CurrentTime);
        DiscardGrabEvents(dispPtr, serial);
    }
    VekWindow *pointer = dispPtr->pointerWindow;
    if (!InTree(pointer, window) && (pointer == nullptr || pointer->mainInfo == window->mainInfo)) {
        GrabCrossingEvents(window, pointer, NotifyUngrab, false, true);
    }
}

// Applies the grabs to a button, motion or crossing event of window: 1 when
// it is processed as it is, 0 when it was dropped or queued again for
// another window.
int VekPointerEvent(XEvent *eventPtr, VekWindow *window)
{
    VekDisplay *dispPtr = window->vekDisplay;
    bool appGrabbed = false;
    bool outsideGrabTree = false;
    bool ancestorOfGrab = false;
    switch (VekGrabState(window)) {
    case VEK_GRAB_INSIDE:
        appGrabbed = true;
        break;
    case VEK_GRAB_ANCESTOR:
        appGrabbed = outsideGrabTree = ancestorOfGrab = true;
        break;
    case VEK_GRAB_OUTSIDE:
        appGrabbed = outsideGrabTree = true;
        break;
    default:
        break;
    }

    if (eventPtr->type == EnterNotify || eventPtr->type == LeaveNotify) {
        if (eventPtr->xcrossing.send_event != VEK_GRAB_EVENT_TAG) {
            if (eventPtr->type == LeaveNotify && (window->flags & VEK_WIN_TOP_LEVEL)) {
                dispPtr->pointerWindow = nullptr;
            } else {
                dispPtr->pointerWindow = window;
            }
        }
        if (dispPtr->eventualGrabWindow == nullptr) {
            return 1;
        }
        if (outsideGrabTree && appGrabbed) {
            if (!ancestorOfGrab) {
                return 0;
            }
            switch (eventPtr->xcrossing.detail) {
            case NotifyInferior:
                return 0;
            case NotifyAncestor:
                eventPtr->xcrossing.detail = NotifyVirtual;
                break;
            case NotifyNonlinear:
                eventPtr->xcrossing.detail = NotifyNonlinearVirtual;
                break;
            default:
                break;
            }
        }
        if (dispPtr->buttonGrabWindow != nullptr && window != dispPtr->buttonGrabWindow) {
            return 0;
        }
        return 1;
    }

    if (!appGrabbed) {
        return 1;
    }
    VekWindow *grab = dispPtr->eventualGrabWindow;
    if (eventPtr->type == MotionNotify) {
        VekWindow *target = window;
        if (dispPtr->buttonGrabWindow != nullptr) {
            target = dispPtr->buttonGrabWindow;
        } else if (outsideGrabTree || dispPtr->pointerWindow == nullptr) {
            target = grab;
        }
        return target == window ? 1 : Retarget(eventPtr, target);
    }

    VekWindow *target = dispPtr->buttonGrabWindow;
    if (target == nullptr) {
        target = outsideGrabTree ? grab : window;
    }
    if (eventPtr->type == ButtonPress) {
        if ((eventPtr->xbutton.state & allButtons) == 0) {
            if (outsideGrabTree) {
                return Retarget(eventPtr, grab);
            }
            if (!(dispPtr->grabFlags & VEK_GRAB_GLOBAL)) {
                // A local grab holds the platform pointer while buttons
                // are down.
                unsigned long serial = NextRequest(dispPtr->display);
                if (XGrabPointer(dispPtr->display, grab->windowId, True,
                                 ButtonPressMask | ButtonReleaseMask | ButtonMotionMask,
                                 GrabModeAsync, GrabModeAsync, None, None,
                                 CurrentTime) == GrabSuccess) {
                    DiscardGrabEvents(dispPtr, serial);
                    if (XGrabKeyboard(dispPtr->display, window->windowId, False, GrabModeAsync,
                                      GrabModeAsync, CurrentTime) == GrabSuccess) {
                        dispPtr->grabFlags |= VEK_GRAB_TEMP_GLOBAL;
                    } else {
                        XUngrabPointer(dispPtr->display, CurrentTime);
                    }
                }
            }
            dispPtr->buttonGrabWindow = window;
            return 1;
        }
    } else if (eventPtr->type == ButtonRelease) {
        if ((eventPtr->xbutton.state & allButtons) == ButtonMask(eventPtr->xbutton.button)) {
            EndButtonGrab(dispPtr);
        }
    }
    return target == window ? 1 : Retarget(eventPtr, target);
}

// A dying window gives up its grab, its button grab and its place as the
// pointer's window.
void VekGrabDeadWindow(VekWindow *window)
{
    VekDisplay *dispPtr = window->vekDisplay;
    if (dispPtr->grabWindow == window) {
        Vek_Ungrab(window);
    } else if (dispPtr->buttonGrabWindow == window) {
        EndButtonGrab(dispPtr);
    }
    if (dispPtr->pointerWindow == window) {
        dispPtr->pointerWindow =
            (window->flags & VEK_WIN_TOP_LEVEL) ? nullptr : window->parent;
    }
    if (dispPtr->eventualGrabWindow == window) {
        dispPtr->eventualGrabWindow = nullptr;
    }
}

// grab ?-global? window, grab current|release|set|status ...
int Vek_GrabCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    auto badArgs = [&]() {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ?-global? window\" or \"",
                         argv[0], " option ?arg arg ...?\"", nullptr);
        return KEL_ERROR;
    };
    if (argc < 2) {
        return badArgs();
    }
    const char *option = argv[1];
    const size_t length = strlen(option);
    const char c = option[0];
    if (c == '.') {
        if (argc != 2) {
            return badArgs();
        }
        VekWindow *window = Vek_NameToWindow(interp, option, mainWindow);
        return window == nullptr ? KEL_ERROR : Vek_Grab(interp, window, 0);
    }
    if (c == '-' && length >= 2 && strncmp(option, "-global", length) == 0) {
        if (argc != 3) {
            return badArgs();
        }
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        return window == nullptr ? KEL_ERROR : Vek_Grab(interp, window, 1);
    }
    if (c == 'c' && strncmp(option, "current", length) == 0) {
        if (argc > 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " current ?window?\"",
                             nullptr);
            return KEL_ERROR;
        }
        if (argc == 3) {
            VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
            if (window == nullptr) {
                return KEL_ERROR;
            }
            VekWindow *grab = window->vekDisplay->grabWindow;
            if (grab != nullptr) {
                Kel_SetResult(interp, grab->pathName, KEL_VOLATILE);
            }
        } else {
            for (VekDisplay *dispPtr = vekDisplayList; dispPtr != nullptr;
                 dispPtr = dispPtr->next) {
                if (dispPtr->grabWindow != nullptr &&
                    KelAppendElement(interp, dispPtr->grabWindow->pathName) != KEL_OK) {
                    return KEL_ERROR;
                }
            }
        }
        return KEL_OK;
    }
    if (c == 'r' && strncmp(option, "release", length) == 0) {
        if (argc != 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " release window\"",
                             nullptr);
            return KEL_ERROR;
        }
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            Kel_ResetResult(interp);
        } else {
            Vek_Ungrab(window);
        }
        return KEL_OK;
    }
    if (c == 's' && length >= 2 && strncmp(option, "set", length) == 0) {
        if (argc != 3 && argc != 4) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                             " set ?-global? window\"", nullptr);
            return KEL_ERROR;
        }
        int grabGlobal = 0;
        const char *name = argv[2];
        if (argc == 4) {
            const size_t globalLength = strlen(argv[2]);
            if (globalLength < 2 || strncmp(argv[2], "-global", globalLength) != 0) {
                KelAppendMessage(interp, "bad argument \"", argv[2], "\": must be \"", argv[0],
                                 " set ?-global? window\"", nullptr);
                return KEL_ERROR;
            }
            grabGlobal = 1;
            name = argv[3];
        }
        VekWindow *window = Vek_NameToWindow(interp, name, mainWindow);
        return window == nullptr ? KEL_ERROR : Vek_Grab(interp, window, grabGlobal);
    }
    if (c == 's' && length >= 2 && strncmp(option, "status", length) == 0) {
        if (argc != 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " status window\"",
                             nullptr);
            return KEL_ERROR;
        }
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        VekDisplay *dispPtr = window->vekDisplay;
        if (dispPtr->grabWindow != window) {
            Kel_SetResult(interp, "none", KEL_STATIC);
        } else if (dispPtr->grabFlags & VEK_GRAB_GLOBAL) {
            Kel_SetResult(interp, "global", KEL_STATIC);
        } else {
            Kel_SetResult(interp, "local", KEL_STATIC);
        }
        return KEL_OK;
    }
    KelAppendMessage(interp, "unknown or ambiguous option \"", option,
                     "\": must be current, release, set, or status", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
