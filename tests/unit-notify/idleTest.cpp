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

}  // namespace
