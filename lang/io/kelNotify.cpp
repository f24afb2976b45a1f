// The notifier: the process-wide list of event sources, the process-wide
// event queue, and Kel_DoOneEvent, one step of the event loop.
//
// Invariants: tail is the last event reachable from head (NULL when the
// queue is empty); marker is NULL or an event in the queue.  An event whose
// proc reads NULL is being served by an outer call: the queue walk skips it
// and Kel_DeleteEvents leaves it alone, so the event's own procedure always
// returns to a live record.
#include "kelInt.h"

extern "C" {
KelEventSource *kelFirstEventSourcePtr = nullptr;
}

namespace {

Kel_Event *head = nullptr;
Kel_Event *tail = nullptr;
Kel_Event *marker = nullptr; // the event last queued at the marker position

Kel_Time blockTime;
bool blockTimeSet = false;

// Unlinks event, whose predecessor is prev (NULL when event is the head).
void Unlink(Kel_Event *prev, Kel_Event *event)
{
    if (prev == nullptr) {
        head = event->next;
    } else {
        prev->next = event->next;
    }
    if (tail == event) {
        tail = prev;
    }
    if (marker == event) {
        marker = prev;
    }
}

// Serves the first event, from the head, whose procedure accepts the flags;
// returns 1 when one was served (and freed), 0 when none was.
int ServeQueue(int flags)
{
    for (Kel_Event *event = head; event != nullptr;) {
        Kel_EventProc *proc = event->proc;
        if (proc == nullptr) {
            event = event->next;
            continue;
        }
        event->proc = nullptr;
        if ((*proc)(event, flags) == 0) {
            event->proc = proc;
            event = event->next;
            continue;
        }
        // The procedure may have changed the queue: find the predecessor anew.
        Kel_Event *prev = nullptr;
        for (Kel_Event *e = head; e != event; e = e->next) {
            prev = e;
        }
        Unlink(prev, event);
        Kel_Free(event);
        return 1;
    }
    return 0;
}

// Calls every source's setup (check) procedure, newest source first.
void RunSources(bool setup, int flags)
{
    for (KelEventSource *source = kelFirstEventSourcePtr; source != nullptr;) {
        KelEventSource *next = source->next;
        if (setup) {
            (*source->setupProc)(source->clientData, flags);
        } else {
            (*source->checkProc)(source->clientData, flags);
        }
        source = next;
    }
}

}  // namespace

extern "C" {

// Adds a source at the front of the list.
void Kel_CreateEventSource(Kel_EventSetupProc *setupProc, Kel_EventCheckProc *checkProc,
                           ClientData clientData)
{
    auto *source = static_cast<KelEventSource *>(Kel_Alloc(sizeof(KelEventSource)));
    source->setupProc = setupProc;
    source->checkProc = checkProc;
    source->clientData = clientData;
    source->next = kelFirstEventSourcePtr;
    kelFirstEventSourcePtr = source;
}

// Removes and frees the first source whose three values all match.
void Kel_DeleteEventSource(Kel_EventSetupProc *setupProc, Kel_EventCheckProc *checkProc,
                           ClientData clientData)
{
    KelEventSource *prev = nullptr;
    for (KelEventSource *s = kelFirstEventSourcePtr; s != nullptr; prev = s, s = s->next) {
        if (s->setupProc == setupProc && s->checkProc == checkProc &&
            s->clientData == clientData) {
            if (prev == nullptr) {
                kelFirstEventSourcePtr = s->next;
            } else {
                prev->next = s->next;
            }
            Kel_Free(s);
            return;
        }
    }
}

// Links an event into the queue at the tail, the head, or after the marker
// (which it then becomes).  Any other position counts as the tail.
void Kel_QueueEvent(Kel_Event *event, int position)
{
    if (position == KEL_QUEUE_HEAD) {
        event->next = head;
        head = event;
        if (tail == nullptr) {
            tail = event;
        }
    } else if (position == KEL_QUEUE_MARK) {
        if (marker == nullptr) {
            event->next = head;
            head = event;
        } else {
            event->next = marker->next;
            marker->next = event;
        }
        marker = event;
        if (event->next == nullptr) {
            tail = event;
        }
    } else {
        event->next = nullptr;
        if (head == nullptr) {
            head = event;
        } else {
            tail->next = event;
        }
        tail = event;
    }
}

// Unlinks and frees every queued event for which proc returns 1, except an
// event that is being served (its own procedure frees it by returning 1).
void Kel_DeleteEvents(Kel_EventDeleteProc *proc, ClientData clientData)
{
    Kel_Event *prev = nullptr;
    for (Kel_Event *event = head; event != nullptr;) {
        Kel_Event *next = event->next;
        if (event->proc != nullptr && (*proc)(event, clientData) == 1) {
            Unlink(prev, event);
            Kel_Free(event);
        } else {
            prev = event;
        }
        event = next;
    }
}

// Lowers the time the coming wait may block; a longer time than one already
// set changes nothing.
void Kel_SetMaxBlockTime(const Kel_Time *timePtr)
{
    if (!blockTimeSet || KelTimeCompare(timePtr, &blockTime) < 0) {
        blockTime = *timePtr;
        blockTimeSet = true;
    }
}

// One step of the event loop.  Returns 1 when it ran something (an
// asynchronous handler, a queued event, idle callbacks), 0 when nothing was
// ready and it was told not to wait, or when nothing could ever be waited for.
int Kel_DoOneEvent(int flags)
{
    if ((flags & ~KEL_DONT_WAIT) == 0) {
        flags |= KEL_ALL_EVENTS;
    }
    for (;;) {
        if (Kel_AsyncReady()) {
            Kel_AsyncInvoke(nullptr, 0);
            return 1;
        }
        if (flags == KEL_IDLE_EVENTS) {
            flags |= KEL_DONT_WAIT;
        } else {
            if (ServeQueue(flags)) {
                return 1;
            }
            blockTimeSet = false;
            RunSources(true, flags);
            // A copy: a nested loop inside the wait sets up its own block time.
            Kel_Time wait = {0, 0};
            const Kel_Time *waitPtr = &wait;
            if ((flags & KEL_DONT_WAIT) || ((flags & KEL_IDLE_EVENTS) && KelIdlePending())) {
                // Poll only: nothing may block, or idle work is waiting.
            } else if (blockTimeSet) {
                wait = blockTime;
            } else {
                waitPtr = nullptr;
            }
            if (Kel_WaitForEvent(waitPtr) == 1) {
                return 0;
            }
            RunSources(false, flags);
            if (ServeQueue(flags)) {
                return 1;
            }
        }
        if ((flags & KEL_IDLE_EVENTS) && KelServiceIdle()) {
            return 1;
        }
        if (flags & KEL_DONT_WAIT) {
            return 0;
        }
    }
}

}  // extern "C"
