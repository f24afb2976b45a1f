// Channel handlers and the channel event source: buffered input served
// without waiting, writable readiness held back while output is queued,
// the whole ready mask delivered, handlers deleted or channels closed
// during a walk, and fileevent scripts of several interpreters.
#include "chanTest.h"

#include <vector>

namespace {

class HandlerTest : public ChanTest {};

struct Calls {
    std::vector<int> masks;
    MemChannel *m = nullptr;
    std::vector<size_t> contentSizes;
};

void RecordMask(ClientData data, int mask)
{
    static_cast<Calls *>(data)->masks.push_back(mask);
}

// Reads one line per call.
void ReadLine(ClientData data, int mask)
{
    auto *calls = static_cast<Calls *>(data);
    calls->masks.push_back(mask);
    Kel_DString line;
    Kel_DStringInit(&line);
    Kel_Gets(calls->m->chan, &line);
    Kel_DStringFree(&line);
}

TEST_F(HandlerTest, BufferedInputIsServedWithoutWaiting)
{
    MemChannel *m = Open(KEL_READABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    m->endAtContent = false;
    m->content = "a\nb\n";
    Calls calls;
    calls.m = m;
    Kel_CreateChannelHandler(m->chan, KEL_READABLE, ReadLine, &calls);
    EXPECT_EQ(1, Kel_DoOneEvent(KEL_DONT_WAIT));
    EXPECT_EQ(1u, calls.masks.size());
    EXPECT_EQ(2, Kel_InputBuffered(m->chan));
    EXPECT_EQ(1, Kel_DoOneEvent(KEL_DONT_WAIT)) << "buffered input needs no driver readiness";
    EXPECT_EQ(2u, calls.masks.size());
    EXPECT_EQ(0, Kel_DoOneEvent(KEL_DONT_WAIT)) << "drained, and the driver has nothing";
    m->content += "c\n";
    EXPECT_EQ(1, Kel_DoOneEvent(KEL_DONT_WAIT));
    EXPECT_EQ(3u, calls.masks.size());
    Kel_DeleteChannelHandler(m->chan, ReadLine, &calls);
    EXPECT_EQ(0, Rec(m)->interestMask);
    Kel_Close(nullptr, m->chan);
}

void RecordContent(ClientData data, int)
{
    auto *calls = static_cast<Calls *>(data);
    calls->contentSizes.push_back(calls->m->content.size());
}

// A channel with queued output is not reported writable: the handler runs
// only once the background flush has written everything.
TEST_F(HandlerTest, WritableWaitsForQueuedOutput)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    m->stalled = true;
    Kel_Write(m->chan, "queued", -1);
    Kel_Flush(m->chan);
    ASSERT_NE(nullptr, Rec(m)->outQueueHead);
    Calls calls;
    calls.m = m;
    Kel_CreateChannelHandler(m->chan, KEL_WRITABLE, RecordContent, &calls);
    m->stalled = false;
    Kel_DoOneEvent(KEL_DONT_WAIT);
    Kel_DoOneEvent(KEL_DONT_WAIT);
    Kel_DoOneEvent(KEL_DONT_WAIT);
    ASSERT_FALSE(calls.contentSizes.empty());
    EXPECT_EQ(6u, calls.contentSizes.front());
    Kel_DeleteChannelHandler(m->chan, RecordContent, &calls);
    Kel_Close(nullptr, m->chan);
}

TEST_F(HandlerTest, HandlersReceiveTheWholeReadyMask)
{
    MemChannel *m = Open(KEL_READABLE | KEL_WRITABLE, "lf");
    m->content.assign(1, 'x');
    Calls readCalls, writeCalls, exceptCalls;
    Kel_CreateChannelHandler(m->chan, KEL_READABLE, RecordMask, &readCalls);
    Kel_CreateChannelHandler(m->chan, KEL_WRITABLE, RecordMask, &writeCalls);
    Kel_CreateChannelHandler(m->chan, KEL_EXCEPTION, RecordMask, &exceptCalls);
    EXPECT_EQ(KEL_READABLE | KEL_WRITABLE | KEL_EXCEPTION, Rec(m)->interestMask);
    EXPECT_EQ(1, Kel_DoOneEvent(KEL_DONT_WAIT));
    EXPECT_EQ((std::vector<int>{KEL_READABLE | KEL_WRITABLE}), readCalls.masks);
    EXPECT_EQ((std::vector<int>{KEL_READABLE | KEL_WRITABLE}), writeCalls.masks);
    EXPECT_TRUE(exceptCalls.masks.empty());
    // The same procedure and data again only change the mask.
    Kel_CreateChannelHandler(m->chan, KEL_EXCEPTION, RecordMask, &writeCalls);
    EXPECT_EQ(KEL_READABLE | KEL_EXCEPTION, Rec(m)->interestMask);
    Kel_Close(nullptr, m->chan);
}

struct Pair {
    MemChannel *m;
    Calls *second;
    bool closeChannel;
    int called = 0;
};

void SecondHandler(ClientData data, int mask)
{
    RecordMask(data, mask);
}

// Runs first (newest handler) and removes the older one or closes the channel.
void FirstHandler(ClientData data, int)
{
    auto *pair = static_cast<Pair *>(data);
    pair->called++;
    if (pair->closeChannel) {
        Kel_Close(nullptr, pair->m->chan);
    } else {
        Kel_DeleteChannelHandler(pair->m->chan, SecondHandler, pair->second);
    }
}

TEST_F(HandlerTest, HandlerDeletedOrChannelClosedDuringTheWalk)
{
    for (bool closeChannel : {false, true}) {
        MemChannel *m = Open(KEL_READABLE, "lf");
        m->content.assign(1, 'x');
        Calls second;
        Pair pair{m, &second, closeChannel};
        Kel_CreateChannelHandler(m->chan, KEL_READABLE, SecondHandler, &second);
        Kel_CreateChannelHandler(m->chan, KEL_READABLE, FirstHandler, &pair);
        EXPECT_EQ(1, Kel_DoOneEvent(KEL_DONT_WAIT));
        EXPECT_EQ(1, pair.called);
        EXPECT_TRUE(second.masks.empty()) << (closeChannel ? "closed" : "deleted");
        if (!closeChannel) {
            Kel_DeleteChannelHandler(m->chan, FirstHandler, &pair);
            Kel_Close(nullptr, m->chan);
        }
    }
}

// Closing a channel drops its queued events: two channels ready in one
// pass each get an event; the handler served first closes the other
// channel, whose event must then not be served.
void CloseOther(ClientData data, int)
{
    auto *pair = static_cast<Pair *>(data);
    if (pair->called++ == 0) {
        Kel_Close(nullptr, pair->m->chan);
    }
}

TEST_F(HandlerTest, CloseDropsQueuedEvents)
{
    MemChannel *victim = Open(KEL_READABLE, "lf");
    MemChannel *closer = Open(KEL_READABLE, "lf"); // newer: its event comes first
    victim->content.assign(1, 'x');
    closer->content.assign(1, 'x');
    Calls victimCalls;
    Pair pair{victim, &victimCalls, true};
    Kel_CreateChannelHandler(victim->chan, KEL_READABLE, RecordMask, &victimCalls);
    Kel_CreateChannelHandler(closer->chan, KEL_READABLE, CloseOther, &pair);
    EXPECT_EQ(1, Kel_DoOneEvent(KEL_DONT_WAIT));
    EXPECT_EQ(1, pair.called);
    RunEvents(3);
    EXPECT_TRUE(victimCalls.masks.empty());
    Kel_Close(nullptr, closer->chan);
}

// The same script installed by two interpreters: two records, both called.
TEST_F(HandlerTest, FileEventScriptsOfTwoInterpreters)
{
    MemChannel *m = Open(KEL_READABLE, "lf");
    m->content.assign(1, 'x');
    Kel_Interp *other = Kel_CreateInterp();
    Kel_RegisterChannel(interp, m->chan);
    Kel_RegisterChannel(other, m->chan);
    std::string script = "fileevent " + m->name + " readable {append n +}";
    ASSERT_EQ(KEL_OK, Eval("set n 0; " + script + "; " + script));
    ASSERT_EQ(KEL_OK, Kel_Eval(other, ("set n 1; " + script).c_str()));
    EXPECT_EQ(1, Kel_DoOneEvent(KEL_DONT_WAIT));
    ASSERT_EQ(KEL_OK, Eval("set n"));
    EXPECT_EQ("0+", Result()) << "replaced, not added";
    ASSERT_EQ(KEL_OK, Kel_Eval(other, "set n"));
    EXPECT_STREQ("1+", other->result);
    Kel_DeleteInterp(other);
    ASSERT_EQ(KEL_OK, Eval("close " + m->name));
}

}  // namespace
