// The window event queue: window events go onto the language's event queue,
// pointer motion held back per display so that a burst of motion collapses
// into one event; the queue serves them under the restrict procedure.
//
// Invariant: a display holds at most one motion event outside the queue
// (delayedMotion), with an idle callback pending that queues it.
#include "vekInt.h"

#include <cstring>

namespace {

Vek_RestrictProc *restrictProc = nullptr;
ClientData restrictArg = nullptr;

// The service procedure of a queued window event: 0 leaves it queued.
int QueuedWindowEventProc(Kel_Event *header, int flags)
{
    if (!(flags & KEL_WINDOW_EVENTS)) {
        return 0;
    }
    auto *windowEvent = reinterpret_cast<VekWindowEvent *>(header);
    if (restrictProc != nullptr) {
        int action = (*restrictProc)(restrictArg, &windowEvent->event);
        if (action == VEK_DEFER_EVENT) {
            return 0;
        }
        if (action != VEK_PROCESS_EVENT) {
            return 1;
        }
    }
    Vek_HandleEvent(&windowEvent->event);
    return 1;
}

// Queues a display's held motion event at the tail (idle callback).
void DelayedMotionProc(ClientData clientData)
{
    auto *vekDisplay = static_cast<VekDisplay *>(clientData);
    if (vekDisplay->delayedMotion == nullptr) {
        panic("DelayedMotionProc found no delayed mouse motion event");
    }
    Kel_QueueEvent(&vekDisplay->delayedMotion->header, KEL_QUEUE_TAIL);
    vekDisplay->delayedMotion = nullptr;
}

bool IsExposure(int type)
{
    return type == Expose || type == GraphicsExpose || type == NoExpose;
}

}  // namespace

extern "C" {

// Queues a copy of the event for its display at the position (tail, head or
// mark).  Motion at the tail is held until the next non-exposure event for
// the display or the next idle time; newer motion of the same window
// replaces it.  Events of displays that are not open are dropped.
void Vek_QueueWindowEvent(XEvent *event, int position)
{
    VekDisplay *vekDisplay = VekGetDisplay(event->xany.display);
    if (vekDisplay == nullptr) {
        return;
    }
    VekWindowEvent *held = vekDisplay->delayedMotion;
    if (held != nullptr && position == KEL_QUEUE_TAIL) {
        if (event->type == MotionNotify && event->xany.window == held->event.xany.window) {
            held->event = *event;
            return;
        }
        if (!IsExposure(event->type)) {
            Kel_QueueEvent(&held->header, KEL_QUEUE_TAIL);
            vekDisplay->delayedMotion = nullptr;
            Kel_CancelIdleCall(DelayedMotionProc, vekDisplay);
        }
    }
    auto *windowEvent = static_cast<VekWindowEvent *>(Kel_Alloc(sizeof(VekWindowEvent)));
    windowEvent->header.proc = QueuedWindowEventProc;
    windowEvent->header.next = nullptr;
    windowEvent->event = *event;
    if (event->type == MotionNotify && position == KEL_QUEUE_TAIL) {
        if (vekDisplay->delayedMotion != nullptr) {
            panic("Vek_QueueWindowEvent found unexpected delayed motion event");
        }
        vekDisplay->delayedMotion = windowEvent;
        Kel_DoWhenIdle(DelayedMotionProc, vekDisplay);
    } else {
        Kel_QueueEvent(&windowEvent->header, position);
    }
}

// Queues a copy of the event at the tail for window and each descendant that
// is not a top-level, depth first, each copy naming its window.
void VekQueueEventForAllChildren(VekWindow *window, XEvent *event)
{
    event->xany.window = window->windowId;
    Vek_QueueWindowEvent(event, KEL_QUEUE_TAIL);
    for (VekWindow *child = window->firstChild; child != nullptr; child = child->nextSibling) {
        if (!(child->flags & VEK_WIN_TOP_LEVEL)) {
            VekQueueEventForAllChildren(child, event);
        }
    }
}

// Installs the restrict procedure (NULL removes it); returns the previous
// one and its argument.
Vek_RestrictProc *Vek_RestrictEvents(Vek_RestrictProc *proc, ClientData arg,
                                     ClientData *prevArgPtr)
{
    Vek_RestrictProc *previous = restrictProc;
    *prevArgPtr = restrictArg;
    restrictProc = proc;
    restrictArg = arg;
    return previous;
}

}  // extern "C"
