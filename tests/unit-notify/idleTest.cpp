// Idle callbacks: order, re-queuing, cancelling.
#include "notifyTest.h"

namespace {

using Idle = NotifyTest;

std::vector<int> *idleLog;

void LogIdle(ClientData clientData)
{
    idleLog->push_back(static_cast<int>(reinterpret_cast<intptr_t>(clientData)));
}

ClientData Id(int id)
{
    return reinterpret_cast<ClientData>(static_cast<intptr_t>(id));
}

TEST_F(Idle, RunInQueueOrderOnlyWhenAskedFor)
{
    idleLog = &log;
    Kel_DoWhenIdle(LogIdle, Id(1));
    Kel_DoWhenIdle(LogIdle, Id(2));
    EXPECT_EQ(KelIdlePending(), 1);
    Drain(KEL_WINDOW_EVENTS | KEL_DONT_WAIT);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Kel_DoOneEvent(KEL_IDLE_EVENTS | KEL_DONT_WAIT), 1);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(KelIdlePending(), 0);
    EXPECT_EQ(KelServiceIdle(), 0);
}

// A callback that queues itself again runs once per service, not in a loop.
void Requeue(ClientData clientData)
{
    auto *count = static_cast<int *>(clientData);
    if (++*count < 100) {
        Kel_DoWhenIdle(Requeue, clientData);
    }
}

TEST_F(Idle, ReQueuedCallbackWaitsForTheNextService)
{
    int count = 0;
    Kel_DoWhenIdle(Requeue, &count);
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(count, 2);
    // update idletasks runs them all, including those they queue.
    EXPECT_EQ(Drain(KEL_IDLE_EVENTS | KEL_DONT_WAIT), 98);
    EXPECT_EQ(count, 100);
}

TEST_F(Idle, CancelRemovesEveryMatchingEntry)
{
    idleLog = &log;
    Kel_DoWhenIdle(LogIdle, Id(1));
    Kel_DoWhenIdle(LogIdle, Id(2));
    Kel_DoWhenIdle(LogIdle, Id(1));
    Kel_DoWhenIdle(LogIdle, Id(3));
    Kel_CancelIdleCall(LogIdle, Id(1));
    Kel_CancelIdleCall(LogIdle, Id(3)); // the tail: later entries must still queue
    Kel_DoWhenIdle(LogIdle, Id(4));
    KelServiceIdle();
    EXPECT_EQ(log, (std::vector<int>{2, 4}));
}

TEST_F(Idle, CallbackMayCancelALaterEntry)
{
    idleLog = &log;
    Kel_DoWhenIdle([](ClientData) { Kel_CancelIdleCall(LogIdle, Id(2)); }, nullptr);
    Kel_DoWhenIdle(LogIdle, Id(2));
    Kel_DoWhenIdle(LogIdle, Id(3));
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(log, (std::vector<int>{3}));
    EXPECT_EQ(KelIdlePending(), 0);
}

// Many entries of many pairs, some pairs queued several times, cancelled
// from the front, the middle and the back and queued again: the rest run
// in the order they were queued.
TEST_F(Idle, CancelAnywhereKeepsTheQueueOrder)
{
    idleLog = &log;
    std::vector<int> queued;
    for (int i = 0; i < 3000; i++) {
        int id = i % 1000; // every pair three times
        Kel_DoWhenIdle(LogIdle, Id(id));
        queued.push_back(id);
    }
    auto cancel = [&queued](int id) {
        Kel_CancelIdleCall(LogIdle, Id(id));
        std::erase(queued, id);
    };
    cancel(0);
    cancel(999);
    for (int id = 3; id < 1000; id += 7) {
        cancel(id);
    }
    Kel_DoWhenIdle(LogIdle, Id(3)); // a cancelled pair queued again
    queued.push_back(3);
    Kel_CancelIdleCall(LogIdle, Id(5000)); // never queued
    Kel_CancelIdleCall(reinterpret_cast<Kel_IdleProc *>(Requeue), Id(1)); // other procedure
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(log, queued);
    EXPECT_EQ(KelIdlePending(), 0);
}

// Pairs whose client data lie 16 bytes apart (side by side in the pair
// table), as blocks made one after another do, or so far apart that all
// share their low bits (they would pile up in one place of the table): by
// the thousand, some queued twice, cancelled from anywhere and more queued
// after, the rest run in the order they were queued.
uintptr_t pairStride;

void LogPair(ClientData clientData)
{
    idleLog->push_back(static_cast<int>(reinterpret_cast<uintptr_t>(clientData) / pairStride));
}

TEST_F(Idle, PairsSpacedAnyWayCancelledAnywhereKeepTheQueueOrder)
{
    idleLog = &log;
    for (uintptr_t stride : {uintptr_t{16}, uintptr_t{80}, uintptr_t{1} << 20, uintptr_t{1} << 36}) {
        SCOPED_TRACE(stride);
        pairStride = stride;
        log.clear();
        std::vector<int> queued;
        auto queue = [&](int from, int to) {
            for (int i = from; i < to; i++) {
                for (int times = i % 5 == 0 ? 2 : 1; times > 0; times--) {
                    Kel_DoWhenIdle(LogPair, reinterpret_cast<ClientData>(i * stride));
                    queued.push_back(i);
                }
            }
        };
        auto cancel = [&](int from, int to, int step) {
            for (int i = from; i < to; i += step) {
                Kel_CancelIdleCall(LogPair, reinterpret_cast<ClientData>(i * stride));
                std::erase(queued, i);
            }
        };
        queue(1, 2001);
        cancel(1, 2001, 3);
        queue(2001, 2500);
        cancel(2, 2500, 7);
        EXPECT_EQ(KelServiceIdle(), 1);
        EXPECT_EQ(log, queued);
        EXPECT_EQ(KelIdlePending(), 0);
    }
}

// A callback may cancel its own pair (already taken off: nothing happens),
// queue it again and cancel that, and cancel a pair queued after it in
// the same service.
TEST_F(Idle, CallbackCancelsAndQueuesItsOwnPair)
{
    idleLog = &log;
    static int runs;
    runs = 0;
    auto self = [](ClientData clientData) {
        runs++;
        Kel_CancelIdleCall(LogIdle, Id(7));
        Kel_DoWhenIdle(LogIdle, Id(8));
        Kel_DoWhenIdle(reinterpret_cast<Kel_IdleProc *>(clientData), clientData);
        Kel_CancelIdleCall(reinterpret_cast<Kel_IdleProc *>(clientData), clientData);
    };
    Kel_IdleProc *proc = self;
    Kel_DoWhenIdle(proc, reinterpret_cast<ClientData>(proc));
    Kel_DoWhenIdle(LogIdle, Id(7));
    Kel_DoWhenIdle(LogIdle, Id(9));
    EXPECT_EQ(KelServiceIdle(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log, (std::vector<int>{9}));
    EXPECT_EQ(KelServiceIdle(), 1); // the entry queued by the callback
    EXPECT_EQ(log, (std::vector<int>{9, 8}));
    EXPECT_EQ(KelIdlePending(), 0);
}

}  // namespace
