// Timers and modal time-outs.
#include "notifyTest.h"

#include <thread>

namespace {

using Timers = NotifyTest;

struct Mark {
    std::vector<int> *log;
    int id;
};

void LogTimer(ClientData clientData)
{
    auto *m = static_cast<Mark *>(clientData);
    m->log->push_back(m->id);
}

// Runs events (waiting as needed) until the log holds n entries or 2 s pass.
void RunUntil(std::vector<int> &log, size_t n)
{
    Stopwatch watch;
    while (log.size() < n && watch.Ms() < 2000) {
        Kel_DoOneEvent(0);
    }
}

TEST_F(Timers, RunInDueOrderAndEqualTimesInCreationOrder)
{
    Mark marks[] = {{&log, 30}, {&log, 10}, {&log, 20}, {&log, 1}, {&log, 2}, {&log, 3}};
    for (Mark &m : marks) {
        Kel_CreateTimerHandler(m.id >= 10 ? m.id : 0, LogTimer, &m);
    }
    Stopwatch watch;
    RunUntil(log, 6);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 10, 20, 30}));
    EXPECT_GE(watch.Ms(), 29);
}

TEST_F(Timers, TokensArePositiveAndDistinct)
{
    Mark m{&log, 1};
    Kel_TimerToken a = Kel_CreateTimerHandler(1000, LogTimer, &m);
    Kel_TimerToken b = Kel_CreateTimerHandler(1000, LogTimer, &m);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    Kel_DeleteTimerHandler(a);
    Kel_DeleteTimerHandler(b);
}

TEST_F(Timers, DeletedTimerNeverRunsAndDeletingARunTimerIsHarmless)
{
    Mark a{&log, 1}, b{&log, 2}, c{&log, 3};
    Kel_TimerToken ta = Kel_CreateTimerHandler(0, LogTimer, &a);
    Kel_TimerToken tb = Kel_CreateTimerHandler(5, LogTimer, &b);
    Kel_CreateTimerHandler(10, LogTimer, &c);
    Kel_DeleteTimerHandler(tb);
    RunUntil(log, 2);
    Kel_DeleteTimerHandler(ta); // already ran
    Kel_DeleteTimerHandler(12345678);
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

// A timer created with 0 ms by a timer procedure runs at a later event.
TEST_F(Timers, TimerMadeByATimerRunsAtALaterEvent)
{
    static std::vector<int> *staticLog;
    staticLog = &log;
    Kel_CreateTimerHandler(
        0,
        [](ClientData) {
            staticLog->push_back(1);
            Kel_CreateTimerHandler(0, [](ClientData) { staticLog->push_back(2); }, nullptr);
        },
        nullptr);
    Stopwatch watch;
    while (log.empty() && watch.Ms() < 2000) {
        Kel_DoOneEvent(KEL_DONT_WAIT);
    }
    EXPECT_EQ(log, (std::vector<int>{1}));
    RunUntil(log, 2);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(Timers, TimersWaitWhileTimerEventsAreExcluded)
{
    Mark m{&log, 1};
    Kel_CreateTimerHandler(0, LogTimer, &m);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Drain(KEL_WINDOW_EVENTS | KEL_FILE_EVENTS | KEL_IDLE_EVENTS | KEL_DONT_WAIT);
    EXPECT_TRUE(log.empty());
    Drain(KEL_TIMER_EVENTS | KEL_DONT_WAIT);
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST_F(Timers, WaitBlocksUntilTheFirstTimerIsDue)
{
    Mark m{&log, 1};
    Kel_CreateTimerHandler(40, LogTimer, &m);
    Stopwatch watch;
    while (log.empty() && watch.Ms() < 2000) {
        EXPECT_EQ(Kel_DoOneEvent(0), 1);
    }
    EXPECT_GE(watch.Ms(), 39);
    EXPECT_LT(watch.Ms(), 1500);
}

// The top modal time-out is called by every timer event while it is due,
// whatever the flags, until its owner pops it.
TEST_F(Timers, ModalTimeoutRunsWhateverTheFlagsUntilPopped)
{
    static int calls;
    calls = 0;
    auto proc = [](ClientData) { calls++; };
    Mark m{&log, 1};
    Kel_CreateTimerHandler(0, LogTimer, &m);
    Kel_CreateModalTimeout(0, proc, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Kel_DoOneEvent(KEL_IDLE_EVENTS | KEL_DONT_WAIT);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.empty()); // ordinary timers need KEL_TIMER_EVENTS
    Kel_DoOneEvent(KEL_DONT_WAIT);
    EXPECT_EQ(calls, 2);
    Kel_DeleteModalTimeout(proc, nullptr);
    Drain();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST_F(Timers, ModalTimeoutShortensTheWait)
{
    static bool called;
    called = false;
    auto proc = [](ClientData) { called = true; };
    Kel_CreateModalTimeout(30, proc, nullptr);
    Stopwatch watch;
    // Only idle events are asked for; the modal time-out still limits the wait.
    while (!called && watch.Ms() < 2000) {
        Kel_DoOneEvent(KEL_WINDOW_EVENTS);
    }
    EXPECT_TRUE(called);
    EXPECT_GE(watch.Ms(), 29);
    Kel_DeleteModalTimeout(proc, nullptr);
}

void Nothing(ClientData) {}

void PopAnother()
{
    Kel_CreateModalTimeout(1000, Nothing, nullptr);
    Kel_DeleteModalTimeout(Nothing, reinterpret_cast<ClientData>(&PopAnother));
}

TEST(TimersDeathTest, PoppingAnotherModalTimeoutPanics)
{
    EXPECT_DEATH(PopAnother(), "Kel_DeleteModalTimeout found timeout stack corrupted");
    EXPECT_DEATH(Kel_DeleteModalTimeout(Nothing, nullptr),
                 "Kel_DeleteModalTimeout found timeout stack corrupted");
}

TEST(TimeMath, AddCompareAndUntil)
{
    Kel_Time base = {10, 999500};
    Kel_Time t;
    KelTimeAddMs(&base, 1, &t);
    EXPECT_EQ(t.sec, 11);
    EXPECT_EQ(t.usec, 500);
    KelTimeAddMs(&base, 2500, &t);
    EXPECT_EQ(t.sec, 13);
    EXPECT_EQ(t.usec, 499500);
    KelTimeAddMs(&base, -1000, &t);
    EXPECT_EQ(t.sec, 9);
    EXPECT_EQ(t.usec, 999500);
    Kel_Time late = {INT32_MAX, 0};
    KelTimeAddMs(&late, INT32_MAX, &t); // clamped, not wrapped
    EXPECT_EQ(t.sec, INT32_MAX);

    Kel_Time a = {5, 10}, b = {5, 20}, c = {4, 999999};
    EXPECT_EQ(KelTimeCompare(&a, &b), -1);
    EXPECT_EQ(KelTimeCompare(&b, &a), 1);
    EXPECT_EQ(KelTimeCompare(&a, &a), 0);
    EXPECT_EQ(KelTimeCompare(&c, &a), -1);

    KelTimeUntil(&b, &c, &t);
    EXPECT_EQ(t.sec, 0);
    EXPECT_EQ(t.usec, 21);
    KelTimeUntil(&c, &b, &t); // passed: zero
    EXPECT_EQ(t.sec, 0);
    EXPECT_EQ(t.usec, 0);
}

TEST(TimeMath, MonotonicClockNeverGoesBack)
{
    Kel_Time previous, now;
    KelpGetMonotonicTime(&previous);
    for (int i = 0; i < 1000; i++) {
        KelpGetMonotonicTime(&now);
        ASSERT_GE(KelTimeCompare(&now, &previous), 0);
        ASSERT_GE(now.usec, 0);
        ASSERT_LT(now.usec, 1000000);
        previous = now;
    }
}

}  // namespace
