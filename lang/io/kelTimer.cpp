// Timers and modal time-outs, and the event source that runs them.
//
// Timers are one-shot, kept sorted by due time (equal times in creation
// order).  Modal time-outs form a stack owned by modal loops; the top one is
// called by every timer event while it is due, whatever the flags.  Due
// times are read from the monotonic clock (KelpGetMonotonicTime), so that
// setting the system clock does not disturb pending timers.
#include "kelInt.h"

namespace {

struct KelTimerHandler {
    Kel_Time due;
    Kel_TimerProc *proc;
    ClientData clientData;
    Kel_TimerToken token;
    KelTimerHandler *next;
};

struct KelModalTimeout {
    Kel_Time due;
    Kel_TimerProc *proc;
    ClientData clientData;
    KelModalTimeout *next;
};

// A timer event carries the time at which the check found a timer due.
struct TimerEvent {
    Kel_Event header;
    Kel_Time time;
};

KelTimerHandler *firstTimer = nullptr;
KelModalTimeout *modalTop = nullptr;
uint32_t lastToken = 0;
// Set once the source exists; never cleared, so no source is made again
// after the process has begun to exit.
bool sourceCreated = false;

void TimerSourceSetupProc(ClientData, int flags);
void TimerSourceCheckProc(ClientData, int flags);

void TimerSourceExitProc(ClientData)
{
    Kel_DeleteEventSource(TimerSourceSetupProc, TimerSourceCheckProc, nullptr);
}

void CreateSourceOnce()
{
    if (!sourceCreated) {
        sourceCreated = true;
        Kel_CreateEventSource(TimerSourceSetupProc, TimerSourceCheckProc, nullptr);
        Kel_CreateExitHandler(TimerSourceExitProc, nullptr);
    }
}

// The due time of the first timer (when the flags ask for timers) or of the
// top modal time-out, whichever is earlier; NULL when there is neither.
const Kel_Time *NextDue(int flags)
{
    const Kel_Time *due = nullptr;
    if ((flags & KEL_TIMER_EVENTS) && firstTimer != nullptr) {
        due = &firstTimer->due;
    }
    if (modalTop != nullptr && (due == nullptr || KelTimeCompare(&modalTop->due, due) < 0)) {
        due = &modalTop->due;
    }
    return due;
}

// Limits the coming wait to the time left until the next due time.
void TimerSourceSetupProc(ClientData, int flags)
{
    const Kel_Time *due = NextDue(flags);
    if (due == nullptr) {
        return;
    }
    Kel_Time now, block;
    KelpGetMonotonicTime(&now);
    KelTimeUntil(due, &now, &block);
    Kel_SetMaxBlockTime(&block);
}

int TimerEventProc(Kel_Event *event, int flags);

// Queues one timer event when the first timer or the top modal time-out is due.
void TimerSourceCheckProc(ClientData, int flags)
{
    Kel_Time now;
    KelpGetMonotonicTime(&now);
    bool due = (flags & KEL_TIMER_EVENTS) && firstTimer != nullptr &&
               KelTimeCompare(&now, &firstTimer->due) >= 0;
    due = due || (modalTop != nullptr && KelTimeCompare(&now, &modalTop->due) >= 0);
    if (due) {
        auto *timerEvent = static_cast<TimerEvent *>(Kel_Alloc(sizeof(TimerEvent)));
        timerEvent->header.proc = TimerEventProc;
        timerEvent->time = now;
        Kel_QueueEvent(&timerEvent->header, KEL_QUEUE_TAIL);
    }
}

// Calls the top modal time-out when it is due at the event's time; then,
// with timer events allowed, runs every timer due strictly before that time.
// Timers created meanwhile are due no earlier than now and wait for a later
// event.  Always consumes the event.
int TimerEventProc(Kel_Event *event, int flags)
{
    const Kel_Time time = reinterpret_cast<TimerEvent *>(event)->time;
    if (modalTop != nullptr && KelTimeCompare(&modalTop->due, &time) <= 0) {
        (*modalTop->proc)(modalTop->clientData);
    }
    if (!(flags & KEL_TIMER_EVENTS)) {
        return 1;
    }
    while (firstTimer != nullptr && KelTimeCompare(&firstTimer->due, &time) < 0) {
        KelTimerHandler *timer = firstTimer;
        firstTimer = timer->next;
        (*timer->proc)(timer->clientData);
        Kel_Free(timer);
    }
    return 1;
}

// The due time ms milliseconds from now; a negative count means now.
void DueTime(int ms, Kel_Time *due)
{
    Kel_Time now;
    KelpGetMonotonicTime(&now);
    KelTimeAddMs(&now, ms > 0 ? ms : 0, due);
}

}  // namespace

extern "C" {

// Schedules proc to run once, with clientData, ms milliseconds from now;
// returns the timer's token.
Kel_TimerToken Kel_CreateTimerHandler(int ms, Kel_TimerProc *proc, ClientData clientData)
{
    CreateSourceOnce();
    auto *timer = static_cast<KelTimerHandler *>(Kel_Alloc(sizeof(KelTimerHandler)));
    DueTime(ms, &timer->due);
    timer->proc = proc;
    timer->clientData = clientData;
    if (++lastToken > INT32_MAX) {
        lastToken = 1; // tokens stay positive; 0 means "no timer" to callers
    }
    timer->token = static_cast<Kel_TimerToken>(lastToken);
    KelTimerHandler **link = &firstTimer;
    while (*link != nullptr && KelTimeCompare(&(*link)->due, &timer->due) <= 0) {
        link = &(*link)->next;
    }
    timer->next = *link;
    *link = timer;
    return timer->token;
}

// Removes the timer with this token; nothing when it has run or never existed.
void Kel_DeleteTimerHandler(Kel_TimerToken token)
{
    for (KelTimerHandler **link = &firstTimer; *link != nullptr; link = &(*link)->next) {
        if ((*link)->token == token) {
            KelTimerHandler *timer = *link;
            *link = timer->next;
            Kel_Free(timer);
            return;
        }
    }
}

// Pushes a modal time-out due ms milliseconds from now.
void Kel_CreateModalTimeout(int ms, Kel_TimerProc *proc, ClientData clientData)
{
    CreateSourceOnce();
    auto *timeout = static_cast<KelModalTimeout *>(Kel_Alloc(sizeof(KelModalTimeout)));
    DueTime(ms, &timeout->due);
    timeout->proc = proc;
    timeout->clientData = clientData;
    timeout->next = modalTop;
    modalTop = timeout;
}

// Pops the top modal time-out, which must be the one given.
void Kel_DeleteModalTimeout(Kel_TimerProc *proc, ClientData clientData)
{
    KelModalTimeout *timeout = modalTop;
    if (timeout == nullptr) {
        panic("Kel_DeleteModalTimeout found timeout stack corrupted");
    }
    modalTop = timeout->next;
    bool matches = timeout->proc == proc && timeout->clientData == clientData;
    Kel_Free(timeout);
    if (!matches) {
        panic("Kel_DeleteModalTimeout found timeout stack corrupted");
    }
}

}  // extern "C"
