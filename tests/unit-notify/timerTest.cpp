// Timers and modal time-outs.
#include "notifyTest.h"

#include <algorithm>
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

// Many timers in bursts of one delay each, the delays shuffled, with every
// third deleted before it is due and some deleted or made by running
// timers: each survivor runs once, deleted ones never, and the order is
// that of due time with equal times in creation order.  A timer's due time
// lies between the clock readings taken around its creation plus its
// delay, so an order is wrong only where those bounds prove it.
struct Burst {
    std::vector<int> *log;
    int id;
    int ms;
    Kel_Time before, after; // the clock around the creation
    Kel_TimerToken token;
    Kel_TimerToken victim; // deleted when this one runs, or 0
};

void BurstTimer(ClientData clientData)
{
    auto *b = static_cast<Burst *>(clientData);
    b->log->push_back(b->id);
    if (b->victim != 0) {
        Kel_DeleteTimerHandler(b->victim);
    }
}

// Whether a is certainly due before b: a's latest possible due time lies
// before b's earliest, or both come from one delay and a was made first.
bool CertainlyBefore(const Burst &a, const Burst &b)
{
    if (a.ms == b.ms) {
        return a.id < b.id;
    }
    Kel_Time latestA, earliestB;
    KelTimeAddMs(&a.after, a.ms, &latestA);
    KelTimeAddMs(&b.before, b.ms, &earliestB);
    return KelTimeCompare(&latestA, &earliestB) < 0;
}

TEST_F(Timers, ManyTimersRunInDueOrderWithInterleavedDeletes)
{
    constexpr int kCount = 600;
    const int delays[] = {40, 0, 60, 20, 0, 40, 20, 60, 0};
    std::vector<Burst> timers(kCount);
    for (int i = 0; i < kCount; i++) {
        Burst &b = timers[i];
        b = Burst{&log, i, delays[(i / 25) % 9], {}, {}, 0, 0};
        KelpGetMonotonicTime(&b.before);
        b.token = Kel_CreateTimerHandler(b.ms, BurstTimer, &b);
        KelpGetMonotonicTime(&b.after);
    }
    std::vector<bool> deleted(kCount, false);
    for (int i = 0; i < kCount; i += 3) {
        Kel_DeleteTimerHandler(timers[i].token);
        deleted[i] = true;
    }
    // Timers of the first burst delete one of the last burst each.
    for (int i = 1; i < 25; i += 3) {
        timers[i].victim = timers[kCount - 1 - i].token;
        deleted[kCount - 1 - i] = true;
    }
    Kel_DeleteTimerHandler(timers[0].token); // deleting twice is harmless
    size_t expected = static_cast<size_t>(std::count(deleted.begin(), deleted.end(), false));
    Stopwatch watch;
    while (log.size() < expected && watch.Ms() < 5000) {
        Kel_DoOneEvent(0);
    }
    Drain();
    ASSERT_EQ(log.size(), expected);
    std::vector<bool> ran(kCount, false);
    for (int id : log) {
        EXPECT_FALSE(deleted[id]) << "deleted timer " << id << " ran";
        EXPECT_FALSE(ran[id]) << "timer " << id << " ran twice";
        ran[id] = true;
    }
    for (size_t i = 0; i < log.size(); i++) {
        for (size_t j = i + 1; j < log.size(); j++) {
            ASSERT_FALSE(CertainlyBefore(timers[log[j]], timers[log[i]]))
                << "timer " << log[j] << " (" << timers[log[j]].ms << " ms) ran after timer "
                << log[i] << " (" << timers[log[i]].ms << " ms)";
        }
    }
}

// Timers all due at once, made and deleted in a pattern that moves every
// slot of an ordered structure: they run in creation order.
TEST_F(Timers, EqualTimesRunInCreationOrderAfterDeletesAnywhere)
{
    constexpr int kCount = 1000;
    std::vector<Mark> marks(kCount);
    std::vector<Kel_TimerToken> tokens(kCount);
    for (int i = 0; i < kCount; i++) {
        marks[i] = Mark{&log, i};
        tokens[i] = Kel_CreateTimerHandler(0, LogTimer, &marks[i]);
    }
    std::vector<int> expected;
    for (int i = 0; i < kCount; i++) {
        if (i % 7 == 3 || i % 11 == 0 || i == kCount - 1) {
            Kel_DeleteTimerHandler(tokens[i]);
        } else {
            expected.push_back(i);
        }
    }
    RunUntil(log, expected.size());
    Drain();
    EXPECT_EQ(log, expected);
}

// Timers made by the thousand and deleted by token, one of every 1024 kept:
// the kept tokens share their low bits, so they pile up where a table keyed
// by token puts them; each kept timer is still found by its token (every
// other one deleted), deleting stale tokens again touches none of them, and
// the rest run once each in creation order.
TEST_F(Timers, KeptAmongThousandsDeletedAndRunByToken)
{
    constexpr int kKept = 150;
    std::vector<Mark> marks(kKept);
    std::vector<Kel_TimerToken> kept, gone;
    std::vector<int> expected;
    for (int r = 0; r < kKept; r++) {
        std::vector<Kel_TimerToken> batch;
        for (int i = 0; i < 1023; i++) {
            batch.push_back(Kel_CreateTimerHandler(1000000, LogTimer, nullptr));
        }
        marks[r] = Mark{&log, r};
        kept.push_back(Kel_CreateTimerHandler(0, LogTimer, &marks[r]));
        for (Kel_TimerToken token : batch) {
            Kel_DeleteTimerHandler(token);
        }
        gone.push_back(batch.back());
    }
    for (int r = 0; r < kKept; r++) {
        if (r % 2 == 0) {
            Kel_DeleteTimerHandler(kept[r]);
            gone.push_back(kept[r]);
        } else {
            expected.push_back(r);
        }
    }
    for (Kel_TimerToken token : gone) {
        Kel_DeleteTimerHandler(token);
    }
    RunUntil(log, expected.size());
    Drain();
    EXPECT_EQ(log, expected);
}

// Timers made in due order, deleted from the middle by the thousand (so
// that what holds them in order is compacted and grows again), deleted again
// after that, and more made and deleted: the rest run in creation order,
// the deleted ones never.  Timers due later and earlier than those are made
// around them too.
TEST_F(Timers, InOrderTimersDeletedFromTheMiddleThroughCompaction)
{
    constexpr int kFirst = 3000, kCount = 5000;
    std::vector<Mark> marks(kCount + 2);
    std::vector<Kel_TimerToken> tokens(kCount);
    std::vector<bool> deleted(kCount, false);
    for (int i = 0; i < kCount + 2; i++) {
        marks[i] = Mark{&log, i};
    }
    auto make = [&](int from, int to) {
        for (int i = from; i < to; i++) {
            tokens[i] = Kel_CreateTimerHandler(0, LogTimer, &marks[i]);
        }
    };
    auto remove = [&](int from, int to, auto chosen) {
        for (int i = from; i < to; i++) {
            if (chosen(i) && !deleted[i]) {
                Kel_DeleteTimerHandler(tokens[i]);
                deleted[i] = true;
            }
        }
    };
    make(0, kFirst);
    remove(1, kFirst - 1, [](int i) { return i % 3 != 0; });
    remove(0, kFirst, [](int i) { return i % 9 == 3 || i % 9 == 6; });
    make(kFirst, kCount);
    remove(kFirst, kCount, [](int i) { return i % 4 == 1; });
    remove(0, kCount, [](int i) { return i % 27 == 0 && i > 0; });
    // One due later, then one due earlier than the last: they run last and
    // among the others as their times say.
    Kel_CreateTimerHandler(40, LogTimer, &marks[kCount + 1]);
    Kel_CreateTimerHandler(0, LogTimer, &marks[kCount]);
    std::vector<int> expected;
    for (int i = 0; i < kCount; i++) {
        if (!deleted[i]) {
            expected.push_back(i);
        }
    }
    expected.push_back(kCount);
    expected.push_back(kCount + 1);
    RunUntil(log, expected.size());
    Drain();
    EXPECT_EQ(log, expected);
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
