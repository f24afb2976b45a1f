// Timers and modal time-outs, and the event source that runs them.
//
// Timers are one-shot and run in the order of due time and, for equal
// times, of creation (a sequence number), exactly as from a list sorted
// that way.  They are kept in two stores, each in that order: a queue, for
// a timer due no earlier than the last one the queue took (the common case:
// timers made with one delay, one after another), and a binary min-heap for
// the rest.  The first timer to run is the earlier of the queue's front and
// the heap's root.  The queue is a ring: a timer joins at the back and runs
// from the front, so making and running timers in order walks memory in
// order; one deleted from its middle leaves a hole (token 0), and the ring
// is compacted when holes are more than half of it.  A timer lives in its
// ring or heap slot itself, not in a block of its own, and a table keyed by
// token (kelSerialTable.h) gives the slot that holds each timer, kept right
// as timers move; so creating, deleting and running one cost O(log n) at
// most and allocate nothing once the stores and the table have grown.
// Tokens of live timers are distinct.  Modal time-outs form a stack owned
// by modal loops; the top one is called by every timer event while it is
// due, whatever the flags.  Due times are read from the monotonic clock
// (KelpGetMonotonicTime), so that setting the system clock does not
// disturb pending timers.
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

// The heap: heap[0] is the first of its timers to run; heap[i] runs no
// later than heap[2i+1] and heap[2i+2].
KelTimerHandler *heap = nullptr;
uint32_t heapCount = 0;
uint32_t heapSpace = 0;

// The queue: ringCount slots from ring[ringHead] on (wrapping at
// ringSpace, a power of two), each running no earlier than the one before;
// ringHoles of them are holes, never the first or the last.
KelTimerHandler *ring = nullptr;
uint32_t ringSpace = 0;
uint32_t ringHead = 0;
uint32_t ringCount = 0;
uint32_t ringHoles = 0;

// Maps each live timer's token to its slot: a heap index, or a ring index
// with kInRing added.
KelSerialTable<uint32_t> slotOf;
constexpr uint32_t kInRing = 0x80000000u;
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
void HeapRemove(uint32_t slot)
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

// The ring index of the queue's n-th slot from the front.
uint32_t RingAt(uint32_t n)
{
    return (ringHead + n) & (ringSpace - 1);
}

// Moves the queue's timers, holes left out, to the front of a ring of
// space slots (the same ring when space is ringSpace), in order.
void RingRepack(uint32_t space)
{
    KelTimerHandler *target = ring;
    if (space != ringSpace) {
        target = static_cast<KelTimerHandler *>(Kel_Alloc(space * sizeof(KelTimerHandler)));
    }
    uint32_t kept = 0;
    for (uint32_t n = 0; n < ringCount; n++) {
        const KelTimerHandler &timer = ring[RingAt(n)];
        if (timer.token != 0) {
            // In place, a timer only moves towards the front, into a slot
            // already read.
            uint32_t slot = space == ringSpace ? RingAt(kept) : kept;
            target[slot] = timer;
            *slotOf.Find(timer.token) = kInRing | slot;
            kept++;
        }
    }
    if (space != ringSpace) {
        Kel_Free(ring);
        ring = target;
        ringSpace = space;
        ringHead = 0;
    }
    ringCount = kept;
    ringHoles = 0;
}

// Whether a timer due at dueUs and made now may join the queue.
bool FitsQueue(int64_t dueUs)
{
    return ringCount == 0 || dueUs >= ring[RingAt(ringCount - 1)].dueUs;
}

// Makes room at the back of the queue for one more timer.
void RingReserve()
{
    if (ringCount == ringSpace) {
        RingRepack(ringSpace == 0 ? 64 : ringHoles * 2 >= ringSpace ? ringSpace : ringSpace * 2);
    }
}

// Takes the timer in ring slot out of the queue and of the token table:
// the front and the back go at once (with the holes then at the ends), a
// timer elsewhere leaves a hole.
void RingRemove(uint32_t slot)
{
    slotOf.Remove(ring[slot].token);
    ring[slot].token = 0;
    if (slot == ringHead) {
        ringHead = (ringHead + 1) & (ringSpace - 1);
        ringCount--;
        while (ringCount > 0 && ring[ringHead].token == 0) {
            ringHead = (ringHead + 1) & (ringSpace - 1);
            ringCount--;
            ringHoles--;
        }
    } else if (slot == RingAt(ringCount - 1)) {
        ringCount--;
        // The front is never a hole, so this stops there at the latest.
        while (ring[RingAt(ringCount - 1)].token == 0) {
            ringCount--;
            ringHoles--;
        }
    } else if (++ringHoles * 2 > ringCount && ringHoles >= 16) {
        RingRepack(ringSpace);
    }
}

// The first timer to run, or NULL when there is none.
const KelTimerHandler *FirstTimer()
{
    const KelTimerHandler *queued = ringCount > 0 ? &ring[ringHead] : nullptr;
    if (heapCount == 0) {
        return queued;
    }
    return queued == nullptr || RunsBefore(heap[0], *queued) ? &heap[0] : queued;
}

// Takes the timer with this slot (as the token table gives it) out.
void Remove(uint32_t slot)
{
    if (slot & kInRing) {
        RingRemove(slot & ~kInRing);
    } else {
        HeapRemove(slot);
    }
}

// The due time of the first timer (when the flags ask for timers) or of the
// top modal time-out, whichever is earlier; false when there is neither.
bool NextDue(int flags, Kel_Time *due)
{
    bool found = false;
    const KelTimerHandler *first = FirstTimer();
    if ((flags & KEL_TIMER_EVENTS) && first != nullptr) {
        *due = TimeOf(first->dueUs);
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
    const KelTimerHandler *first = FirstTimer();
    bool due = (flags & KEL_TIMER_EVENTS) && first != nullptr && Microseconds(now) >= first->dueUs;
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
    for (const KelTimerHandler *first; (first = FirstTimer()) != nullptr && first->dueUs < timeUs;) {
        const KelTimerHandler timer = *first;
        Remove(first == heap ? 0 : kInRing | ringHead);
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
    RingReserve();
    // The clock is read last, so that the call's own work never delays a
    // timer made after this one relative to it.
    Kel_Time due;
    DueTime(ms, &due);
    timer.dueUs = Microseconds(due);
    if (FitsQueue(timer.dueUs)) {
        uint32_t back = RingAt(ringCount++);
        ring[back] = timer;
        *slot = kInRing | back;
    } else {
        *slot = heapCount;
        heap[heapCount++] = timer;
        SiftUp(*slot);
    }
    return timer.token;
}

// Removes the timer with this token; nothing when it has run or never existed.
void Kel_DeleteTimerHandler(Kel_TimerToken token)
{
    if (const uint32_t *slot = slotOf.Find(token); slot != nullptr) {
        Remove(*slot);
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
