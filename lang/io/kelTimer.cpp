// Timers and modal time-outs, and the event source that runs them.
//
// Timers are one-shot, kept in a binary min-heap ordered by due time and,
// for equal times, by creation (a sequence number), so they run exactly in
// the order of a list sorted by due time with equal times in creation
// order.  A timer lives in its heap slot itself, not in a block of its
// own, and a table keyed by token (kelSerialTable.h) gives the slot that
// holds each timer, kept right as timers move; so creating, deleting and
// running one cost O(log n) and allocate nothing once the heap and the
// table have grown.  Tokens of live timers are distinct.  Modal time-outs
// form a stack owned by modal loops; the top one is called by every timer
// event while it is due, whatever the flags.  Due times are read from the
// monotonic clock (KelpGetMonotonicTime), so that setting the system clock
// does not disturb pending timers.
#include "kelInt.h"
#include "kelSerialTable.h"

namespace {

struct KelTimerHandler {
    int64_t dueUs;     // the due time in microseconds
    uint64_t sequence; // creation order, breaking ties of equal due times
    Kel_TimerProc *proc;
    ClientData clientData;
    Kel_TimerToken token;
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

// The heap: heap[0] is the first timer to run; heap[i] runs no later than
// heap[2i+1] and heap[2i+2].  slotOf maps each live timer's token to its
// slot.
KelTimerHandler *heap = nullptr;
uint32_t heapCount = 0;
uint32_t heapSpace = 0;
KelSerialTable<uint32_t> slotOf;
uint64_t lastSequence = 0;

KelModalTimeout *modalTop = nullptr;
uint32_t lastToken = 0;
bool tokensWrapped = false; // the token counter has started again from 1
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

int64_t Microseconds(const Kel_Time &time)
{
    return static_cast<int64_t>(time.sec) * 1000000 + time.usec;
}

Kel_Time TimeOf(int64_t us)
{
    return {static_cast<int32_t>(us / 1000000), static_cast<int32_t>(us % 1000000)};
}

// Whether timer a runs before timer b.
bool RunsBefore(const KelTimerHandler &a, const KelTimerHandler &b)
{
    return a.dueUs < b.dueUs || (a.dueUs == b.dueUs && a.sequence < b.sequence);
}

// Puts a timer, already in the token table, into a slot.
void PlaceAt(const KelTimerHandler &timer, uint32_t slot)
{
    heap[slot] = timer;
    *slotOf.Find(timer.token) = slot;
}

// Moves the timer at slot towards the root while it runs before its parent.
void SiftUp(uint32_t slot)
{
    const KelTimerHandler timer = heap[slot];
    while (slot > 0) {
        uint32_t parent = (slot - 1) / 2;
        if (!RunsBefore(timer, heap[parent])) {
            break;
        }
        PlaceAt(heap[parent], slot);
        slot = parent;
    }
    PlaceAt(timer, slot);
}

// Moves the timer at slot towards the leaves while a child runs before it.
void SiftDown(uint32_t slot)
{
    const KelTimerHandler timer = heap[slot];
    for (;;) {
        uint32_t child = 2 * slot + 1;
        if (child >= heapCount) {
            break;
        }
        if (child + 1 < heapCount && RunsBefore(heap[child + 1], heap[child])) {
            child++;
        }
        if (!RunsBefore(heap[child], timer)) {
            break;
        }
        PlaceAt(heap[child], slot);
        slot = child;
    }
    PlaceAt(timer, slot);
}

// Makes room in the heap for one more timer.
void HeapReserve()
{
    if (heapCount == heapSpace) {
        heapSpace = heapSpace == 0 ? 64 : heapSpace * 2;
        heap = static_cast<KelTimerHandler *>(
            Kel_Realloc(heap, heapSpace * sizeof(KelTimerHandler)));
    }
}

// Takes the timer in slot out of the heap and of the token table.
void Unlink(uint32_t slot)
{
    slotOf.Remove(heap[slot].token);
    if (slot == --heapCount) {
        return;
    }
    PlaceAt(heap[heapCount], slot);
    if (slot > 0 && RunsBefore(heap[slot], heap[(slot - 1) / 2])) {
        SiftUp(slot);
    } else {
        SiftDown(slot);
    }
}

// The due time of the first timer (when the flags ask for timers) or of the
// top modal time-out, whichever is earlier; false when there is neither.
bool NextDue(int flags, Kel_Time *due)
{
    bool found = false;
    if ((flags & KEL_TIMER_EVENTS) && heapCount > 0) {
        *due = TimeOf(heap[0].dueUs);
        found = true;
    }
    if (modalTop != nullptr && (!found || KelTimeCompare(&modalTop->due, due) < 0)) {
        *due = modalTop->due;
        found = true;
    }
    return found;
}

// Limits the coming wait to the time left until the next due time.
void TimerSourceSetupProc(ClientData, int flags)
{
    Kel_Time due;
    if (!NextDue(flags, &due)) {
        return;
    }
    Kel_Time now, block;
    KelpGetMonotonicTime(&now);
    KelTimeUntil(&due, &now, &block);
    Kel_SetMaxBlockTime(&block);
}

int TimerEventProc(Kel_Event *event, int flags);

// Queues one timer event when the first timer or the top modal time-out is due.
void TimerSourceCheckProc(ClientData, int flags)
{
    Kel_Time now;
    KelpGetMonotonicTime(&now);
    bool due = (flags & KEL_TIMER_EVENTS) && heapCount > 0 && Microseconds(now) >= heap[0].dueUs;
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
    const int64_t timeUs = Microseconds(time);
    while (heapCount > 0 && heap[0].dueUs < timeUs) {
        const KelTimerHandler timer = heap[0];
        Unlink(0);
        (*timer.proc)(timer.clientData);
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

// The next token of the counter: positive (0 means "no timer" to callers)
// and, once the counter has wrapped, not one a live timer still holds.
Kel_TimerToken NextToken()
{
    for (;;) {
        if (++lastToken > INT32_MAX) {
            lastToken = 1;
            tokensWrapped = true;
        }
        auto token = static_cast<Kel_TimerToken>(lastToken);
        if (!tokensWrapped || slotOf.Find(token) == nullptr) {
            return token;
        }
    }
}

}  // namespace

extern "C" {

// Schedules proc to run once, with clientData, ms milliseconds from now;
// returns the timer's token.
Kel_TimerToken Kel_CreateTimerHandler(int ms, Kel_TimerProc *proc, ClientData clientData)
{
    CreateSourceOnce();
    KelTimerHandler timer;
    timer.sequence = ++lastSequence;
    timer.proc = proc;
    timer.clientData = clientData;
    timer.token = NextToken();
    uint32_t *slot = slotOf.Insert(timer.token);
    HeapReserve();
    // The clock is read last, so that the call's own work never delays a
    // timer made after this one relative to it.
    Kel_Time due;
    DueTime(ms, &due);
    timer.dueUs = Microseconds(due);
    *slot = heapCount;
    heap[heapCount++] = timer;
    SiftUp(*slot);
    return timer.token;
}

// Removes the timer with this token; nothing when it has run or never existed.
void Kel_DeleteTimerHandler(Kel_TimerToken token)
{
    if (const uint32_t *slot = slotOf.Find(token); slot != nullptr) {
        Unlink(*slot);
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
