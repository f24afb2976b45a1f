// Timers and modal time-outs, and the event source that runs them.
//
// Timers are one-shot, kept in a binary min-heap ordered by due time and,
// for equal times, by creation (a sequence number), so they run exactly in
// the order of a list sorted by due time with equal times in creation
// order.  Each timer knows its slot in the heap, and a hash table finds it
// by token, so creating, deleting and running one cost O(log n).  Tokens
// of live timers are distinct.  Modal time-outs form a stack owned by modal
// loops; the top one is called by every timer event while it is due,
// whatever the flags.  Due times are read from the monotonic clock
// (KelpGetMonotonicTime), so that setting the system clock does not disturb
// pending timers.
#include "kelInt.h"

namespace {

struct KelTimerHandler {
    Kel_Time due;
    int64_t dueUs;     // the due time in microseconds, for the heap's order
    uint64_t sequence; // creation order, breaking ties of equal due times
    Kel_TimerProc *proc;
    ClientData clientData;
    Kel_TimerToken token;
    size_t slot;               // index in the heap
    Kel_HashEntry *tokenEntry; // its entry in the token table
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
// heap[2i+1] and heap[2i+2].
KelTimerHandler **heap = nullptr;
size_t heapCount = 0;
size_t heapSpace = 0;
Kel_HashTable tokenTable; // token -> timer, made with the first timer
bool tokenTableMade = false;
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

// Whether timer a runs before timer b.
bool RunsBefore(const KelTimerHandler *a, const KelTimerHandler *b)
{
    return a->dueUs < b->dueUs || (a->dueUs == b->dueUs && a->sequence < b->sequence);
}

void PlaceAt(KelTimerHandler *timer, size_t slot)
{
    heap[slot] = timer;
    timer->slot = slot;
}

// Moves the timer at slot towards the root while it runs before its parent.
void SiftUp(size_t slot)
{
    KelTimerHandler *timer = heap[slot];
    while (slot > 0) {
        size_t parent = (slot - 1) / 2;
        if (!RunsBefore(timer, heap[parent])) {
            break;
        }
        PlaceAt(heap[parent], slot);
        slot = parent;
    }
    PlaceAt(timer, slot);
}

// Moves the timer at slot towards the leaves while a child runs before it.
void SiftDown(size_t slot)
{
    KelTimerHandler *timer = heap[slot];
    for (;;) {
        size_t child = 2 * slot + 1;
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
        heap = static_cast<KelTimerHandler **>(
            Kel_Realloc(heap, heapSpace * sizeof(KelTimerHandler *)));
    }
}

// Adds a timer to the heap, which has room for it.
void HeapPush(KelTimerHandler *timer)
{
    PlaceAt(timer, heapCount++);
    SiftUp(timer->slot);
}

// Takes the timer out of the heap and of the token table; it stays
// allocated.
void Unlink(KelTimerHandler *timer)
{
    Kel_DeleteHashEntry(timer->tokenEntry);
    size_t slot = timer->slot;
    KelTimerHandler *last = heap[--heapCount];
    if (last == timer) {
        return;
    }
    PlaceAt(last, slot);
    if (slot > 0 && RunsBefore(last, heap[(slot - 1) / 2])) {
        SiftUp(slot);
    } else {
        SiftDown(slot);
    }
}

KelTimerHandler *FirstTimer()
{
    return heapCount > 0 ? heap[0] : nullptr;
}

// The due time of the first timer (when the flags ask for timers) or of the
// top modal time-out, whichever is earlier; NULL when there is neither.
const Kel_Time *NextDue(int flags)
{
    const Kel_Time *due = nullptr;
    if ((flags & KEL_TIMER_EVENTS) && FirstTimer() != nullptr) {
        due = &FirstTimer()->due;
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
    bool due = (flags & KEL_TIMER_EVENTS) && FirstTimer() != nullptr &&
               KelTimeCompare(&now, &FirstTimer()->due) >= 0;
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
    for (KelTimerHandler *timer; (timer = FirstTimer()) != nullptr &&
                                 KelTimeCompare(&timer->due, &time) < 0;) {
        Unlink(timer);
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

// The token table's key for a token.
const char *TokenKey(Kel_TimerToken token)
{
    return reinterpret_cast<const char *>(static_cast<intptr_t>(token));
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
        if (!tokensWrapped || Kel_FindHashEntry(&tokenTable, TokenKey(token)) == nullptr) {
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
    if (!tokenTableMade) {
        tokenTableMade = true;
        Kel_InitHashTable(&tokenTable, KEL_ONE_WORD_KEYS);
    }
    auto *timer = static_cast<KelTimerHandler *>(Kel_Alloc(sizeof(KelTimerHandler)));
    timer->sequence = ++lastSequence;
    timer->proc = proc;
    timer->clientData = clientData;
    timer->token = NextToken();
    int isNew;
    timer->tokenEntry = Kel_CreateHashEntry(&tokenTable, TokenKey(timer->token), &isNew);
    Kel_SetHashValue(timer->tokenEntry, timer);
    HeapReserve();
    // The clock is read last, so that the call's own work never delays a
    // timer made after this one relative to it.
    DueTime(ms, &timer->due);
    timer->dueUs = static_cast<int64_t>(timer->due.sec) * 1000000 + timer->due.usec;
    HeapPush(timer);
    return timer->token;
}

// Removes the timer with this token; nothing when it has run or never existed.
void Kel_DeleteTimerHandler(Kel_TimerToken token)
{
    if (!tokenTableMade) {
        return;
    }
    Kel_HashEntry *entry = Kel_FindHashEntry(&tokenTable, TokenKey(token));
    if (entry != nullptr) {
        auto *timer = static_cast<KelTimerHandler *>(Kel_GetHashValue(entry));
        Unlink(timer);
        Kel_Free(timer);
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
