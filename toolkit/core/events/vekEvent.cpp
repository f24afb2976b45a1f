// Event handlers and dispatch.  Vek_HandleEvent hands one X event to the
// generic handlers, then to the handlers of its window whose mask it
// matches.
//
// Invariants: a dispatch in progress is a VekHandlerInProgress on the
// dispatcher's stack, linked newest first.  Deleting a handler moves every
// in-progress record past it; a window's death clears its records, so a
// handler may delete itself, its successor or its window.  Generic handlers
// deleted while any generic handler runs are only marked and unlinked by a
// later dispatch.  A window's handlers see only the DestroyNotify that
// Vek_DestroyWindow delivers (VekHandleDestroyNotify): they free what the
// window kept, so one that a script makes, for a live window or a dying
// one, reaches the bindings alone.
#include "vekOS2Int.h"
#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

struct GenericHandler {
    Vek_GenericProc *proc;
    ClientData clientData;
    int deleteFlag;
    GenericHandler *next;
};

struct HandlerInProgress {
    XEvent *event;
    VekWindow *window;             // NULL once the window died
    VekEventHandler *nextHandler;  // the handler to call next
    HandlerInProgress *next;
};

GenericHandler *genericList = nullptr;
GenericHandler *lastGeneric = nullptr;
int genericCallsInProgress = 0;
HandlerInProgress *inProgress = nullptr;
// The DestroyNotify of the window being destroyed (innermost first), the
// only one that the window's handlers see while it is delivered: widgets
// and managers free their records on it, so one that a script generates
// reaches bindings only.  Outside a destruction, a DestroyNotify handed in
// for a dead window reaches its handlers as before.
const XEvent *destroyInProgress = nullptr;

// The event mask of each event type; 0: no window handler is called.
const unsigned long eventMasks[VEK_LAST_EVENT + 2] = {
    0,
    0,
    KeyPressMask,
    KeyReleaseMask,
    ButtonPressMask,
    ButtonReleaseMask,
    PointerMotionMask | PointerMotionHintMask | Button1MotionMask | Button2MotionMask |
        Button3MotionMask | Button4MotionMask | Button5MotionMask | ButtonMotionMask,
    EnterWindowMask,
    LeaveWindowMask,
    FocusChangeMask,
    FocusChangeMask,
    KeymapStateMask,
    ExposureMask,
    ExposureMask,
    ExposureMask,
    VisibilityChangeMask,
    SubstructureNotifyMask,
    StructureNotifyMask,
    StructureNotifyMask,
    StructureNotifyMask,
    SubstructureRedirectMask,
    StructureNotifyMask,
    StructureNotifyMask,
    SubstructureRedirectMask,
    StructureNotifyMask,
    ResizeRedirectMask,
    StructureNotifyMask,
    SubstructureRedirectMask,
    PropertyChangeMask,
    0,
    0,
    0,
    ColormapChangeMask,
    0,
    0,
    VirtualEventMask,
    ActivateMask,
    ActivateMask,
    0,
    0,
};

// Runs the generic handlers; true when one of them took the event.
bool RunGenericHandlers(XEvent *event)
{
    GenericHandler *previous = nullptr;
    GenericHandler *handler = genericList;
    while (handler != nullptr) {
        if (handler->deleteFlag) {
            if (genericCallsInProgress == 0) {
                GenericHandler *next = handler->next;
                if (previous == nullptr) {
                    genericList = next;
                } else {
                    previous->next = next;
                }
                if (lastGeneric == handler) {
                    lastGeneric = previous;
                }
                Kel_Free(handler);
                handler = next;
                continue;
            }
        } else {
            genericCallsInProgress++;
            int done = (*handler->proc)(handler->clientData, event);
            genericCallsInProgress--;
            if (done) {
                return true;
            }
        }
        previous = handler;
        handler = handler->next;
    }
    return false;
}

// The window a structure notification is about: its window field, which
// differs from the window it is reported to (the event field, xany.window)
// when a parent hears about its child.
Window SubjectWindowId(const XEvent *event)
{
    switch (event->type) {
    case DestroyNotify:
        return event->xdestroywindow.window;
    case UnmapNotify:
        return event->xunmap.window;
    case MapNotify:
        return event->xmap.window;
    case ReparentNotify:
        return event->xreparent.window;
    case ConfigureNotify:
        return event->xconfigure.window;
    case GravityNotify:
        return event->xgravity.window;
    case CirculateNotify:
        return event->xcirculate.window;
    default:
        return event->xany.window;
    }
}

// The time stamp of an event that carries one (key, button, motion and
// crossing events, property changes), else 0.
bool EventTime(const XEvent *event, Time *time)
{
    switch (event->type) {
    case KeyPress:
    case KeyRelease:
        *time = event->xkey.time;
        return true;
    case ButtonPress:
    case ButtonRelease:
        *time = event->xbutton.time;
        return true;
    case MotionNotify:
        *time = event->xmotion.time;
        return true;
    case EnterNotify:
    case LeaveNotify:
        *time = event->xcrossing.time;
        return true;
    case PropertyNotify:
        *time = event->xproperty.time;
        return true;
    default:
        return false;
    }
}

// Calls the window's handlers whose mask shares a bit with mask, through the
// in-progress record so that handlers may delete handlers or the window.
void RunWindowHandlers(HandlerInProgress *record, unsigned long mask)
{
    record->nextHandler = record->window->eventHandlers;
    while (record->nextHandler != nullptr) {
        VekEventHandler *handler = record->nextHandler;
        record->nextHandler = handler->next;
        if (handler->mask & mask) {
            (*handler->proc)(handler->clientData, record->event);
        }
    }
}

// The focus and grab rules of an application's window: focus and crossing
// events pass the focus filter, key events go to the focus window (window
// changes to it), and pointer events pass the grabs.  False when the event
// is dropped (or queued again for another window).
bool ApplyFocusAndGrabs(VekWindow **windowPtr, XEvent *event, unsigned long mask)
{
    VekWindow *window = *windowPtr;
    if ((mask & (FocusChangeMask | EnterWindowMask | LeaveWindowMask)) &&
        !VekFocusFilterEvent(window, event)) {
        return false;
    }
    if (mask & (KeyPressMask | KeyReleaseMask)) {
        VekWindow *focus = VekGetFocus(window);
        if (focus == nullptr) {
            return false;
        }
        if (focus->display != window->display || focus->screenNum != window->screenNum) {
            event->xkey.x = -1;
            event->xkey.y = -1;
        } else {
            int focusX, focusY, windowX, windowY;
            Vek_GetRootCoords(focus, &focusX, &focusY);
            Vek_GetRootCoords(window, &windowX, &windowY);
            // Far positions (of a generated event) are held within an int.
            auto moved = [](int position, int from, int to) {
                return static_cast<int>(std::clamp<int64_t>(
                    int64_t{position} - (int64_t{to} - from), INT_MIN, INT_MAX));
            };
            event->xkey.x = moved(event->xkey.x, windowX, focusX);
            event->xkey.y = moved(event->xkey.y, windowY, focusY);
        }
        event->xkey.window = focus->windowId;
        *windowPtr = focus;
    }
    if ((mask & (ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                 PointerMotionMask)) &&
        !VekPointerEvent(event, window)) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

// Adds a handler for the events of mask on window; a handler with the same
// procedure and client data already there gets the new mask instead.
void Vek_CreateEventHandler(VekWindow *window, unsigned long mask, Vek_EventProc *proc,
                            ClientData clientData)
{
    bool found = false;
    VekEventHandler *last = nullptr;
    for (VekEventHandler *handler = window->eventHandlers; handler != nullptr;
         handler = handler->next) {
        if (handler->proc == proc && handler->clientData == clientData) {
            handler->mask = mask;
            found = true;
        }
        last = handler;
    }
    if (found) {
        return;
    }
    auto *handler = static_cast<VekEventHandler *>(Kel_Alloc(sizeof(VekEventHandler)));
    handler->mask = mask;
    handler->proc = proc;
    handler->clientData = clientData;
    handler->next = nullptr;
    if (last == nullptr) {
        window->eventHandlers = handler;
    } else {
        last->next = handler;
    }
}

// Removes the first handler of window with this mask, procedure and client
// data; none is not an error.
void Vek_DeleteEventHandler(VekWindow *window, unsigned long mask, Vek_EventProc *proc,
                            ClientData clientData)
{
    VekEventHandler *previous = nullptr;
    VekEventHandler *handler = window->eventHandlers;
    while (handler != nullptr &&
           !(handler->mask == mask && handler->proc == proc && handler->clientData == clientData)) {
        previous = handler;
        handler = handler->next;
    }
    if (handler == nullptr) {
        return;
    }
    for (HandlerInProgress *record = inProgress; record != nullptr; record = record->next) {
        if (record->nextHandler == handler) {
            record->nextHandler = handler->next;
        }
    }
    if (previous == nullptr) {
        window->eventHandlers = handler->next;
    } else {
        previous->next = handler->next;
    }
    Kel_Free(handler);
}

// Appends a handler that sees every event before any window does.
void Vek_CreateGenericHandler(Vek_GenericProc *proc, ClientData clientData)
{
    auto *handler = static_cast<GenericHandler *>(Kel_Alloc(sizeof(GenericHandler)));
    handler->proc = proc;
    handler->clientData = clientData;
    handler->deleteFlag = 0;
    handler->next = nullptr;
    if (genericList == nullptr) {
        genericList = handler;
    } else {
        lastGeneric->next = handler;
    }
    lastGeneric = handler;
}

// Marks every generic handler with this procedure and client data deleted.
void Vek_DeleteGenericHandler(Vek_GenericProc *proc, ClientData clientData)
{
    for (GenericHandler *handler = genericList; handler != nullptr; handler = handler->next) {
        if (handler->proc == proc && handler->clientData == clientData) {
            handler->deleteFlag = 1;
        }
    }
}

// Frees a dying window's handlers and clears it from dispatches in progress.
void VekEventDeadWindow(VekWindow *window)
{
    while (window->eventHandlers != nullptr) {
        VekEventHandler *handler = window->eventHandlers;
        window->eventHandlers = handler->next;
        for (HandlerInProgress *record = inProgress; record != nullptr; record = record->next) {
            if (record->nextHandler == handler) {
                record->nextHandler = nullptr;
            }
        }
        Kel_Free(handler);
    }
    for (HandlerInProgress *record = inProgress; record != nullptr; record = record->next) {
        if (record->window == window) {
            record->window = nullptr;
        }
    }
}

// The time of the event being dispatched when it carries one, else the
// display's last event time.
Time VekCurrentTime(VekDisplay *vekDisplay)
{
    Time time;
    if (inProgress != nullptr && EventTime(inProgress->event, &time)) {
        return time;
    }
    return vekDisplay->lastEventTime;
}

// Dispatches one event now: generic handlers first, then the focus and
// grab rules (key events go to the focus window), the handlers of its
// window that asked for it, and last the window's bindings.  Selection
// events go to the selection code and window-manager protocol messages to
// the window manager; other client messages reach the generic handlers
// only, and so do events of windows the toolkit does not know (property
// changes also the selection code).
void Vek_HandleEvent(XEvent *event)
{
    if (RunGenericHandlers(event)) {
        return;
    }
    if (event->type == MappingNotify) {
        VekDisplay *vekDisplay = VekGetDisplay(event->xany.display);
        if (vekDisplay != nullptr) {
            XRefreshKeyboardMapping(&event->xmapping);
            vekDisplay->modifierInfoStale = 1;
        }
        return;
    }
    if (event->type < 0 || event->type > VEK_LAST_EVENT + 1) {
        return;
    }
    unsigned long mask = eventMasks[event->type];
    if (mask == StructureNotifyMask && SubjectWindowId(event) != event->xany.window) {
        mask = SubstructureNotifyMask;
    }
    VekWindow *window = Vek_IdToWindow(event->xany.display, event->xany.window);
    if (window == nullptr) {
        if (event->type == PropertyNotify) {
            VekSelPropProc(event);
        }
        return;
    }
    if ((window->flags & VEK_WIN_DEAD) && event->type != DestroyNotify) {
        return;
    }
    Kel_Interp *interp = window->mainInfo != nullptr ? window->mainInfo->interp : nullptr;
    if (interp != nullptr) {
        Kel_Preserve(interp);
        Time time;
        if ((mask & (KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     EnterWindowMask | LeaveWindowMask | PointerMotionMask)) &&
            EventTime(event, &time)) {
            window->vekDisplay->lastEventTime = time;
        }
        if (!ApplyFocusAndGrabs(&window, event, mask)) {
            Kel_Release(interp);
            return;
        }
    }
    if (event->type == PropertyNotify) {
        window->vekDisplay->lastEventTime = event->xproperty.time;
    }

    HandlerInProgress record = {event, window, nullptr, inProgress};
    inProgress = &record;
    if (mask != 0) {
        if (event->type != DestroyNotify ||
            event == destroyInProgress ||
            ((window->flags & VEK_WIN_DEAD) && destroyInProgress == nullptr)) {
            RunWindowHandlers(&record, mask);
        }
        // The bindings run last, unless a handler destroyed the window.
        if (record.window != nullptr && mask != SubstructureNotifyMask) {
            VekBindEventProc(window, event);
        }
    } else if (event->type == SelectionClear || event->type == SelectionRequest ||
               event->type == SelectionNotify) {
        VekSelEventProc(window, event);
    } else if (event->type == ClientMessage &&
               event->xclient.message_type == Vek_InternAtom(window, "WM_PROTOCOLS")) {
        VekWmProtocolEventProc(window, event);
    }
    inProgress = record.next;
    if (interp != nullptr) {
        Kel_Release(interp);
    }
}

// Dispatches the DestroyNotify that Vek_DestroyWindow makes for a dying
// window: unlike a generated one, it reaches the window's handlers.
void VekHandleDestroyNotify(XEvent *eventPtr)
{
    const XEvent *outer = destroyInProgress;
    destroyInProgress = eventPtr;
    Vek_HandleEvent(eventPtr);
    destroyInProgress = outer;
}

}  // extern "C"
