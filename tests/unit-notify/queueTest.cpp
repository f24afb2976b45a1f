// The event queue and Kel_DoOneEvent: queue positions, serving order, flags,
// deleting events, nesting, asynchronous handlers.
#include "notifyTest.h"

namespace {

using Queue = NotifyTest;

TEST_F(Queue, PositionsTailHeadAndMark)
{
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log);
    QueueTestEvent(2, KEL_QUEUE_TAIL, &log);
    QueueTestEvent(3, KEL_QUEUE_HEAD, &log);
    QueueTestEvent(4, KEL_QUEUE_MARK, &log); // no marker yet: goes to the head
    QueueTestEvent(5, KEL_QUEUE_MARK, &log); // right after the marker
    QueueTestEvent(6, KEL_QUEUE_TAIL, &log);
    EXPECT_EQ(Drain(), 6);
    // The queue grows as 1 2, then 3 1 2, then 4 3 1 2, then 4 5 3 1 2, and 6 goes last.
    EXPECT_EQ(log, (std::vector<int>{4, 5, 3, 1, 2, 6}));
}

TEST_F(Queue, MarkedEventsKeepTheirOrderAheadOfTailEvents)
{
    QueueTestEvent(1, KEL_QUEUE_MARK, &log);
    QueueTestEvent(2, KEL_QUEUE_MARK, &log);
    QueueTestEvent(3, KEL_QUEUE_MARK, &log);
    QueueTestEvent(10, KEL_QUEUE_TAIL, &log);
    // The marker still stands at 3, because a tail event does not move it, so 4 lands between 3
    // and 10.
    QueueTestEvent(4, KEL_QUEUE_MARK, &log);
    Drain();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 10}));
}

TEST_F(Queue, MarkerAtTheEndMakesTheNextMarkedEventTheTail)
{
    QueueTestEvent(1, KEL_QUEUE_MARK, &log); // marker and tail
    QueueTestEvent(2, KEL_QUEUE_MARK, &log); // after the marker: the new tail
    // In a linked queue, appending to a tail that still named 1 would cut 2 out.
    QueueTestEvent(3, KEL_QUEUE_TAIL, &log); // must be reachable after 2
    Drain();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST_F(Queue, ServingTheMarkedEventClearsTheMarker)
{
    QueueTestEvent(1, KEL_QUEUE_MARK, &log);
    QueueTestEvent(2, KEL_QUEUE_TAIL, &log);
    ASSERT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1); // serves 1, the marker
    QueueTestEvent(3, KEL_QUEUE_MARK, &log);     // no marker: to the head
    Drain();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 2}));
}

TEST_F(Queue, AnEventThatDeclinesKeepsItsPlace)
{
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log, KEL_FILE_EVENTS);
    QueueTestEvent(2, KEL_QUEUE_TAIL, &log, KEL_WINDOW_EVENTS);
    // Event 1 is asked first, but its procedure returns 0 for these flags, so the search goes on
    // to 2.
    ASSERT_EQ(Kel_DoOneEvent(KEL_WINDOW_EVENTS | KEL_DONT_WAIT), 1);
    EXPECT_EQ(log, (std::vector<int>{2}));
    EXPECT_EQ(Kel_DoOneEvent(KEL_WINDOW_EVENTS | KEL_DONT_WAIT), 0);
    ASSERT_EQ(Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_DONT_WAIT), 1);
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

// Which queued kinds each flags value lets through; 0 and KEL_DONT_WAIT alone
// stand for every kind.
TEST_F(Queue, FlagCombinations)
{
    const int kinds[] = {KEL_WINDOW_EVENTS, KEL_FILE_EVENTS, KEL_TIMER_EVENTS, KEL_IDLE_EVENTS};
    struct Row {
        int flags;
        std::vector<int> served; // ids, which are the kinds' values
    };
    // The value -1 sets every bit, KEL_DONT_WAIT included, so in each row Drain ends instead of
    // blocking when nothing more can be served.
    const Row rows[] = {
        {KEL_DONT_WAIT, {4, 8, 16, 32}},
        {KEL_ALL_EVENTS | KEL_DONT_WAIT, {4, 8, 16, 32}},
        {-1, {4, 8, 16, 32}},
        {KEL_WINDOW_EVENTS | KEL_DONT_WAIT, {4}},
        {KEL_FILE_EVENTS | KEL_TIMER_EVENTS | KEL_DONT_WAIT, {8, 16}},
        {KEL_IDLE_EVENTS | KEL_DONT_WAIT, {32}},
    };
    for (const Row &row : rows) {
        log.clear();
        for (int kind : kinds) {
            QueueTestEvent(kind, KEL_QUEUE_TAIL, &log, kind);
        }
        Drain(row.flags);
        EXPECT_EQ(log, row.served) << "flags " << row.flags;
        // Rows that name some kinds leave the others queued, and those would turn up in the next
        // row's log.
        Kel_DeleteEvents(AnyEvent, nullptr);
    }
}

TEST_F(Queue, IdleOnlyNeverServesTheQueueOrWaits)
{
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log, KEL_IDLE_EVENTS);
    Stopwatch watch;
    // The bare value KEL_IDLE_EVENTS bypasses the queue, even for an event that accepts idle; with
    // KEL_DONT_WAIT added, FlagCombinations expects such an event to be served.
    EXPECT_EQ(Kel_DoOneEvent(KEL_IDLE_EVENTS), 0);
    EXPECT_TRUE(log.empty());
    static int ran;
    ran = 0;
    Kel_DoWhenIdle([](ClientData) { ran++; }, nullptr);
    EXPECT_EQ(Kel_DoOneEvent(KEL_IDLE_EVENTS), 1);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_LT(watch.Ms(), 500);
}

TEST_F(Queue, NothingToWaitForReturnsAtOnce)
{
    Stopwatch watch;
    // Flags 0 would allow waiting, but nothing here could end the wait, so the call gives 0 rather
    // than hang.
    EXPECT_EQ(Kel_DoOneEvent(0), 0);
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 0);
    EXPECT_LT(watch.Ms(), 500);
}

// Selects the TestEvent whose id clientData points to. The procedure is compared first, because
// the cast is valid just for events that TestEventProc serves.
int DeleteId(Kel_Event *event, ClientData clientData)
{
    return event->proc == TestEventProc &&
           reinterpret_cast<TestEvent *>(event)->id == *static_cast<int *>(clientData);
}

TEST_F(Queue, DeletingTheLastEventKeepsTheTailReachable)
{
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log);
    QueueTestEvent(2, KEL_QUEUE_TAIL, &log);
    int id = 2;
    Kel_DeleteEvents(DeleteId, &id);
    // The tail has to have moved back to 1 by now, or 3 would be linked behind a deleted event and
    // never reached.
    QueueTestEvent(3, KEL_QUEUE_TAIL, &log);
    Drain();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

TEST_F(Queue, DeletingTheMarkedEventMovesTheMarkerBack)
{
    QueueTestEvent(1, KEL_QUEUE_MARK, &log);
    QueueTestEvent(2, KEL_QUEUE_MARK, &log);
    QueueTestEvent(9, KEL_QUEUE_TAIL, &log);
    int id = 2;
    // Clearing the marker here, instead of moving it, would send 3 to the head and give 3, 1, 9.
    Kel_DeleteEvents(DeleteId, &id);
    QueueTestEvent(3, KEL_QUEUE_MARK, &log); // after 1, the marker now
    Drain();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 9}));
}

TEST_F(Queue, DeletingEveryEventEmptiesTheQueue)
{
    for (int i = 0; i < 4; i++) {
        // Even ids go to the tail and odd ones to the marker, which gives 1, 3, 0, 2: marker and
        // tail are different events, and the deletion has to reset both.
        QueueTestEvent(i, i % 2 ? KEL_QUEUE_MARK : KEL_QUEUE_TAIL, &log);
    }
    Kel_DeleteEvents(AnyEvent, nullptr);
    EXPECT_EQ(Drain(), 0);
    QueueTestEvent(7, KEL_QUEUE_MARK, &log);
    QueueTestEvent(8, KEL_QUEUE_TAIL, &log);
    Drain();
    EXPECT_EQ(log, (std::vector<int>{7, 8}));
}

// An event whose procedure runs a nested loop: the nested loop skips it and
// serves the others; a deletion during the nested loop leaves it alone.
struct NestingEvent {
    // Comes first, so that a pointer to the header can be cast back to the whole NestingEvent.
    Kel_Event header;
    std::vector<int> *log;
    bool deleteAll;
};

// Logs 0 on entry and -1 before returning, so ids between them were served by the nested loop. The
// flags are ignored, so it never declines.
int NestingEventProc(Kel_Event *event, int)
{
    auto *e = reinterpret_cast<NestingEvent *>(event);
    e->log->push_back(0);
    if (e->deleteAll) {
        // This event is in service and e is read again below, so its memory has to outlive the
        // deletion.
        Kel_DeleteEvents(AnyEvent, nullptr);
    }
    while (Kel_DoOneEvent(KEL_DONT_WAIT) != 0) {
    }
    e->log->push_back(-1);
    return 1;
}

void QueueNestingEvent(std::vector<int> *log, bool deleteAll)
{
    auto *e = static_cast<NestingEvent *>(Kel_Alloc(sizeof(NestingEvent)));
    e->header.proc = NestingEventProc;
    e->log = log;
    e->deleteAll = deleteAll;
    Kel_QueueEvent(&e->header, KEL_QUEUE_TAIL);
}

TEST_F(Queue, NestedLoopSkipsTheEventInService)
{
    QueueNestingEvent(&log, false);
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log);
    QueueTestEvent(2, KEL_QUEUE_TAIL, &log);
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1);
    // Both ids stand between 0 and -1, so the single outer call covered all three events.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 0);
}

TEST_F(Queue, DeletingDuringServiceSparesTheEventInService)
{
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log);
    QueueNestingEvent(&log, true);
    QueueTestEvent(2, KEL_QUEUE_TAIL, &log);
    // Event 1 first, then the nesting event, which deletes 2 but not itself.
    EXPECT_EQ(Drain(), 2);
    EXPECT_EQ(log, (std::vector<int>{1, 0, -1}));
}

TEST_F(Queue, EventsQueuedDuringServiceAreServedLater)
{
    // A lambda with captures does not convert to a plain function pointer, so the procedure
    // reaches the log through a static.
    static std::vector<int> *staticLog;
    staticLog = &log;
    auto *e = static_cast<Kel_Event *>(Kel_Alloc(sizeof(Kel_Event)));
    e->proc = [](Kel_Event *, int) {
        staticLog->push_back(0);
        // Event 5 goes in front of the event in service, which is then no longer first when it
        // returns 1 and has to be removed.
        QueueTestEvent(5, KEL_QUEUE_HEAD, staticLog);
        return 1;
    };
    Kel_QueueEvent(e, KEL_QUEUE_TAIL);
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log);
    Drain();
    EXPECT_EQ(log, (std::vector<int>{0, 5, 1}));
}

TEST_F(Queue, ReadyAsyncHandlerComesBeforeQueuedEvents)
{
    static int asyncRuns;
    asyncRuns = 0;
    Kel_AsyncHandler handler = Kel_AsyncCreate(
        [](ClientData, Kel_Interp *interp, int code) {
            EXPECT_EQ(interp, nullptr);
            EXPECT_EQ(code, 0);
            asyncRuns++;
            return code;
        },
        nullptr);
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log);
    Kel_AsyncMark(handler);
    // The handler's run is a whole step: the call returns 1 and leaves event 1 queued.
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1);
    EXPECT_EQ(asyncRuns, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1);
    EXPECT_EQ(log, (std::vector<int>{1}));
    // TearDown drops queued events but not handlers, so this one is deleted here.
    Kel_AsyncDelete(handler);
}

}  // namespace
