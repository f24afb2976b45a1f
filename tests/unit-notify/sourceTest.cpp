// Event sources and block times: the order sources are called in, the flags
// they see, how the block time is chosen, and idle callbacks that shorten
// the wait.
#include "notifyTest.h"

#include <string>

namespace {

using Sources = NotifyTest;

std::string calls;

void SetupA(ClientData, int)
{
    calls += "setupA ";
}
void CheckA(ClientData, int)
{
    calls += "checkA ";
}
void SetupB(ClientData, int)
{
    calls += "setupB ";
}
void CheckB(ClientData, int)
{
    calls += "checkB ";
}

TEST_F(Sources, NewestSourceFirstAndDeletionMatchesAllThreeValues)
{
    calls.clear();
    int data;
    Kel_CreateEventSource(SetupA, CheckA, nullptr);
    Kel_CreateEventSource(SetupB, CheckB, &data);
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 0);
    EXPECT_EQ(calls, "setupB setupA checkB checkA ");

    calls.clear();
    Kel_DeleteEventSource(SetupB, CheckB, nullptr); // client data differs: kept
    Kel_DeleteEventSource(SetupA, CheckA, nullptr);
    Kel_DoOneEvent(KEL_DONT_WAIT);
    EXPECT_EQ(calls, "setupB checkB ");
    Kel_DeleteEventSource(SetupB, CheckB, &data);
    calls.clear();
    Kel_DoOneEvent(KEL_DONT_WAIT);
    EXPECT_EQ(calls, "");
}

// A source that asks for a block time and, at its check, queues an event.
struct TimedSource {
    Kel_Time block;
    int seenFlags = 0;
    int checks = 0;
    std::vector<int> *log;
};

void TimedSetup(ClientData clientData, int flags)
{
    auto *s = static_cast<TimedSource *>(clientData);
    s->seenFlags = flags;
    Kel_SetMaxBlockTime(&s->block);
}

void TimedCheck(ClientData clientData, int)
{
    auto *s = static_cast<TimedSource *>(clientData);
    if (++s->checks == 1) {
        QueueTestEvent(1, KEL_QUEUE_TAIL, s->log);
    }
}

TEST_F(Sources, TheShortestBlockTimeWinsAndFlagsAreNormalised)
{
    TimedSource longer{{5, 0}, 0, 0, &log};
    TimedSource shorter{{0, 30000}, 0, 0, &log};
    Kel_CreateEventSource(TimedSetup, TimedCheck, &shorter);
    Kel_CreateEventSource(TimedSetup, TimedCheck, &longer);
    Stopwatch watch;
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    double ms = watch.Ms();
    EXPECT_GE(ms, 25);
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(longer.seenFlags, KEL_ALL_EVENTS);
    Kel_DeleteEventSource(TimedSetup, TimedCheck, &shorter);
    Kel_DeleteEventSource(TimedSetup, TimedCheck, &longer);
}

TEST_F(Sources, DontWaitIgnoresTheBlockTime)
{
    TimedSource source{{5, 0}, 0, 0, &log};
    Kel_CreateEventSource(TimedSetup, TimedCheck, &source);
    Stopwatch watch;
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1);
    EXPECT_LT(watch.Ms(), 1000);
    EXPECT_EQ(source.seenFlags, KEL_ALL_EVENTS | KEL_DONT_WAIT);
    Kel_DeleteEventSource(TimedSetup, TimedCheck, &source);
}

TEST_F(Sources, PendingIdleWorkMakesTheWaitAPoll)
{
    // The source would block for 5 s; the idle callback must run at once.
    TimedSource source{{5, 0}, 0, 1, &log}; // checks start at 1: it queues nothing
    Kel_CreateEventSource(TimedSetup, TimedCheck, &source);
    static int ran;
    ran = 0;
    Kel_DoWhenIdle([](ClientData) { ran++; }, nullptr);
    Stopwatch watch;
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    EXPECT_EQ(ran, 1);
    EXPECT_LT(watch.Ms(), 1000);
    Kel_DeleteEventSource(TimedSetup, TimedCheck, &source);
}

TEST_F(Sources, BlockTimeIsClearedByEachPass)
{
    // A source that sets a block time only once: the second pass must not
    // reuse it, and with nothing else to wait for it reports that.
    static int setups;
    setups = 0;
    auto setup = [](ClientData, int) {
        if (setups++ == 0) {
            Kel_Time t = {0, 1000};
            Kel_SetMaxBlockTime(&t);
        }
    };
    auto check = [](ClientData, int) {};
    Kel_CreateEventSource(setup, check, nullptr);
    EXPECT_EQ(Kel_DoOneEvent(0), 0);
    EXPECT_EQ(setups, 2);
    Kel_DeleteEventSource(setup, check, nullptr);
}

}  // namespace
