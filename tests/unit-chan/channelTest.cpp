// Channel records: registration and reference counts, the standard
// channels, close callbacks, closing with interpreters, handle lookup and
// the shutdown of channels at process exit.
#include "chanTest.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Gives these tests a suite name of their own and adds nothing to ChanTest. They work on memory
// channels, whose content can be looked up by name once the channel is closed: a null from
// MemChannelClosedContent means still open, anything else means closed. The tests follow a
// channel's reference count through registering, closing and deleting interpreters, and the
// shutdown test at the end runs in a process of its own.
class ChannelTest : public ChanTest {};

TEST_F(ChannelTest, RegisteringTwiceAddsOneReference)
{
    MemChannel *m = MemChannelOpen(KEL_READABLE);
    // Copied now, because the lookup by name comes after the channel has been closed.
    std::string name = m->name;
    Kel_Interp *other = Kel_CreateInterp();
    Kel_RegisterChannel(interp, m->chan);
    Kel_RegisterChannel(interp, m->chan);
    // References are counted once per interpreter: a new channel starts at 0, the first call makes
    // it 1, and the second finds it already registered.
    EXPECT_EQ(1, Rec(m)->refCount);
    Kel_RegisterChannel(other, m->chan);
    EXPECT_EQ(2, Rec(m)->refCount);
    EXPECT_EQ(KEL_OK, Kel_UnregisterChannel(other, m->chan));
    // Must change nothing. A second decrement would bring the count to 0 and close the channel
    // while interp still holds it.
    EXPECT_EQ(KEL_OK, Kel_UnregisterChannel(other, m->chan)) << "not named there any more";
    EXPECT_EQ(1, Rec(m)->refCount);
    EXPECT_EQ(nullptr, MemChannelClosedContent(name));
    EXPECT_EQ(KEL_OK, Kel_UnregisterChannel(interp, m->chan));
    // Giving up the last reference closes the channel, with no separate call to Kel_Close.
    EXPECT_NE(nullptr, MemChannelClosedContent(name));
    Kel_DeleteInterp(other);
}

TEST_F(ChannelTest, BrokenInvariantsPanic)
{
    // The statements run in a child process, so the channels they leave behind never reach this
    // one. Registering the same channel twice is allowed; the panic is for a different channel
    // under a name already taken.
    EXPECT_DEATH(
        {
            MemChannel *m = MemChannelOpen(KEL_READABLE);
            Kel_RegisterChannel(interp, m->chan);
            Kel_Channel twin = Kel_CreateChannel(Kel_GetChannelType(m->chan), m->name.c_str(),
                                                 new MemChannel, KEL_READABLE);
            Kel_RegisterChannel(interp, twin);
        },
        "Kel_RegisterChannel: duplicate channel names");
    EXPECT_DEATH(
        {
            MemChannel *m = MemChannelOpen(KEL_READABLE);
            Kel_RegisterChannel(interp, m->chan);
            Kel_Close(nullptr, m->chan);
        },
        "called Kel_Close on channel with refCount > 0");
    EXPECT_DEATH(Kel_CreateChannel(Kel_GetChannelType(MemChannelOpen(KEL_READABLE)->chan), nullptr,
                                   nullptr, KEL_READABLE),
                 "Kel_CreateChannel: NULL channel name");
}

TEST_F(ChannelTest, LookupByName)
{
    MemChannel *m = MemChannelOpen(KEL_READABLE | KEL_WRITABLE);
    Kel_RegisterChannel(interp, m->chan);
    int mode = 0;
    EXPECT_EQ(m->chan, Kel_GetChannel(interp, m->name.c_str(), &mode));
    EXPECT_EQ(KEL_READABLE | KEL_WRITABLE, mode);
    EXPECT_EQ(nullptr, Kel_GetChannel(interp, "nosuch", nullptr));
    EXPECT_EQ("can not find channel named \"nosuch\"", Result());
    Kel_ResetResult(interp);
    Kel_Channel out = Kel_GetStdChannel(KEL_STDOUT);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(out, Kel_GetChannel(interp, "stdout", nullptr)) << "stdout stands for the slot";
    // The standard names must match in full; a longer word that merely begins with one is looked
    // up as an ordinary name.
    EXPECT_EQ(nullptr, Kel_GetChannel(interp, "stdouts", nullptr));
}

// Closing stdout empties the slot; the next channel made fills it.
TEST_F(ChannelTest, ClosingStandardOutputFreesTheSlot)
{
    MemChannel *m = MemChannelOpen(KEL_WRITABLE);
    std::string name = m->name;
    // The slot is filled before the shell exists, so the shell takes this channel as its stdout.
    Kel_SetStdChannel(m->chan, KEL_STDOUT);
    Kel_RegisterChannel(nullptr, m->chan);
    Kel_Interp *shell = Kel_CreateInterp();
    ASSERT_EQ(KEL_OK, Kel_Eval(shell, "puts hello; puts stdout world"));
    EXPECT_EQ("", m->content) << "fully buffered";
    // One reference comes from registering with a null interpreter and the other from the shell.
    // Closing stdout gives up both, or the channel would still be open below.
    EXPECT_EQ(2, Rec(m)->refCount);
    ASSERT_EQ(KEL_OK, Kel_Eval(shell, "close stdout"));
    ASSERT_NE(nullptr, MemChannelClosedContent(name));
    // Closing flushes what was buffered, and the default translation writes each newline as a
    // carriage return and a line feed.
    EXPECT_EQ("hello\r\nworld\r\n", *MemChannelClosedContent(name));
    EXPECT_EQ(nullptr, Kel_GetStdChannel(KEL_STDOUT));
    MemChannel *next = MemChannelOpen(KEL_WRITABLE);
    EXPECT_EQ(next->chan, Kel_GetStdChannel(KEL_STDOUT));
    // Filling the slot takes a reference, although no interpreter has registered the channel.
    EXPECT_EQ(1, Rec(next)->refCount);
    Kel_DeleteInterp(shell);
}

TEST_F(ChannelTest, CloseCallbacksRunNewestFirst)
{
    // Static, because a lambda passed as a plain function pointer cannot capture a local. It
    // therefore keeps its content between runs and is cleared first.
    static std::vector<int> calls;
    calls.clear();
    auto record = [](ClientData data) { calls.push_back(static_cast<int>(reinterpret_cast<intptr_t>(data))); };
    MemChannel *m = MemChannelOpen(KEL_READABLE);
    Kel_CreateCloseHandler(m->chan, record, reinterpret_cast<ClientData>(1));
    Kel_CreateCloseHandler(m->chan, record, reinterpret_cast<ClientData>(2));
    Kel_CreateCloseHandler(m->chan, record, reinterpret_cast<ClientData>(3));
    Kel_DeleteCloseHandler(m->chan, record, reinterpret_cast<ClientData>(2));
    // A handler is removed only if function and data both match. Nothing was added with 7, so this
    // call is ignored and 3 and 1 remain.
    Kel_DeleteCloseHandler(m->chan, record, reinterpret_cast<ClientData>(7));
    EXPECT_EQ(KEL_OK, Kel_Close(nullptr, m->chan));
    EXPECT_EQ((std::vector<int>{3, 1}), calls);
}

// Deleting an interpreter lets go of its channels and removes its
// fileevent scripts from channels that others still hold.
TEST_F(ChannelTest, DeletingAnInterpreterReleasesItsChannels)
{
    MemChannel *own = MemChannelOpen(KEL_READABLE);
    MemChannel *shared = MemChannelOpen(KEL_READABLE);
    std::string ownName = own->name;
    Kel_Interp *other = Kel_CreateInterp();
    Kel_RegisterChannel(other, own->chan);
    Kel_RegisterChannel(other, shared->chan);
    Kel_RegisterChannel(interp, shared->chan);
    ASSERT_EQ(KEL_OK, Kel_Eval(other, ("fileevent " + shared->name + " readable {set x 1}").c_str()));
    ASSERT_NE(nullptr, Rec(shared)->scripts);
    Kel_DeleteInterp(other);
    // The deleted interpreter held the only reference to this channel, so it closes; the shared
    // one drops from 2 to 1 and stays open.
    EXPECT_NE(nullptr, MemChannelClosedContent(ownName));
    EXPECT_EQ(1, Rec(shared)->refCount);
    // The script belongs to the deleted interpreter. Both its record and the channel's event
    // handler must go, or a later event would run it there.
    EXPECT_EQ(nullptr, Rec(shared)->scripts);
    EXPECT_EQ(nullptr, Rec(shared)->handlers);
}

TEST_F(ChannelTest, FindFileChannel)
{
    MemChannel *m = MemChannelOpen(KEL_WRITABLE);
    MemChannel *other = MemChannelOpen(KEL_WRITABLE);
    // Starts at 7 so that the 0 below is known to have been written by the call.
    int used = 7;
    EXPECT_EQ(Rec(m), KelFindFileChannel(nullptr, m->writeFile, &used));
    EXPECT_EQ(0, used);
    // The write file belongs to m but the read file does not, so no channel fits the pair; used
    // still reports that one of the files is taken.
    EXPECT_EQ(nullptr, KelFindFileChannel(other->writeFile, m->writeFile, &used));
    EXPECT_EQ(1, used);
    Kel_Close(nullptr, m->chan);
    Kel_Close(nullptr, other->chan);
}

TEST_F(ChannelTest, BufferSizeIsClamped)
{
    MemChannel *m = MemChannelOpen(KEL_READABLE);
    // Sizes from 10 to 1048576 are kept, both ends included. Anything outside falls back to the
    // default of 4096 and not to the nearest limit, so 5 becomes 4096 and not 10.
    for (auto [given, kept] : {std::pair{5, 4096}, {10, 10}, {1048576, 1048576}, {1048577, 4096}}) {
        Kel_SetChannelBufferSize(m->chan, given);
        EXPECT_EQ(kept, Kel_GetChannelBufferSize(m->chan)) << given;
    }
    Kel_Close(nullptr, m->chan);
}

// At exit every channel is flushed; one that nobody holds is closed, one
// still registered is closed at the driver only and refuses everything
// afterwards with EINVAL.  Runs in a fresh process: the report must be an
// exit handler that runs after the channel layer's.
struct ExitState {
    int reportFd; // standard error may be closed with its channel by then
    Kel_Interp *interp;
    Kel_Channel held; // its driver state is gone after the shutdown
    std::string heldName, freeName;
};
// The exit handler is registered with null data and finds its state here, so this must be filled
// before Kel_Exit is called.
ExitState exitState;

void ReportAfterShutdown(ClientData)
{
    const std::string *held = MemChannelClosedContent(exitState.heldName);
    const std::string *freed = MemChannelClosedContent(exitState.freeName);
    // Clears any older error, so that an EINVAL seen below comes from this write.
    Kel_SetErrno(0);
    int count = Kel_Write(exitState.held, "x", 1);
    // Saved at once, since the script below fails in a write of its own and could change the
    // value.
    int error = Kel_GetErrno();
    int code = Kel_Eval(exitState.interp, ("puts " + exitState.heldName + " more").c_str());
    // Writes straight to the descriptor, needing neither a channel nor a stdio buffer this late in
    // the exit.
    dprintf(exitState.reportFd, "held=%s free=%s after=%d/%s eval=%d:%s\n", held ? held->c_str() : "?",
            freed ? freed->c_str() : "?", count, error == EINVAL ? "EINVAL" : "other", code,
            exitState.interp->result);
}

// Sets up a held and an unheld channel with unwritten output, then exits.
void ExitWithOpenChannels()
{
    KelOS2SetUsePm(0);
    // Registered before the first channel is opened so that it runs after the channel layer's own
    // handler; the other way round it would report before anything was flushed.
    Kel_CreateExitHandler(ReportAfterShutdown, nullptr);
    MemChannel *held = MemChannelOpen(KEL_WRITABLE);
    MemChannel *freed = MemChannelOpen(KEL_WRITABLE);
    Kel_SetChannelOption(nullptr, held->chan, "-translation", "lf");
    Kel_SetChannelOption(nullptr, freed->chan, "-translation", "lf");
    // The copy refers to the same standard error that the death test collects, so the report can
    // be matched there.
    exitState = {dup(2), Kel_CreateInterp(), held->chan, held->name, freed->name};
    Kel_RegisterChannel(exitState.interp, held->chan);
    // Both texts are still in the buffers when the process exits; finding them in the report shows
    // that the shutdown flushed them.
    Kel_Write(held->chan, "kept", -1);
    Kel_Write(freed->chan, "closing", -1);
    Kel_Exit(0);
}

TEST(ChannelExitTest, ShutdownAtExit)
{
    // This style starts the test program afresh for the child, so no channels or exit handlers
    // from earlier tests can disturb the order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithOpenChannels(), ::testing::ExitedWithCode(0),
                "held=kept free=closing after=-1/EINVAL eval=1:error writing \"mem[0-9]+\": "
                "invalid argument");
}

}  // namespace
