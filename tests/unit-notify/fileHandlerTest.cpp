// File handlers on pipes and the console-mode handle wait: readiness by
// direction, handles above 255, replacing and deleting handlers, and the
// wait's own rules.
#include "notifyTest.h"

#include <fcntl.h>

namespace {

using FileHandlers = NotifyTest;

// Client data for Record: one mask is added per run, so the size of masks is the number of runs.
// The handler keeps a pointer to it, so it must stay in place while the handler exists.
struct Calls {
    std::vector<int> masks;
    int fd = -1; // when set, the handler reads one byte from it
};

void Record(ClientData clientData, int mask)
{
    auto *calls = static_cast<Calls *>(clientData);
    calls->masks.push_back(mask);
    char byte;
    // Taking the byte empties the pipe, so the handler runs once per byte written. With fd left at
    // -1 the pipe stays readable and the handler is due again on each pass.
    if (calls->fd >= 0) {
        EXPECT_EQ(read(calls->fd, &byte, 1), 1);
    }
}

TEST_F(FileHandlers, ReadableHandlerRunsWhenDataArrives)
{
    Pipe p;
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Calls calls;
    calls.fd = p.read;
    Kel_CreateFileHandler(file, KEL_READABLE, Record, &calls);
    // The pipe is still empty, so there is nothing to serve.
    EXPECT_EQ(Drain(), 0);
    EXPECT_TRUE(calls.masks.empty());
    ASSERT_EQ(write(p.write, "x", 1), 1);
    // Flags of 0 allow the call to block, but the byte is already in the pipe.
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    EXPECT_EQ(calls.masks, (std::vector<int>{KEL_READABLE}));
    EXPECT_EQ(Drain(), 0);
    Kel_DeleteFileHandler(file);
    Kel_FreeFile(file);
}

TEST_F(FileHandlers, OnlyTheDirectionsAskedForAreDelivered)
{
    Pipe p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    Kel_File readEnd = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Kel_File writeEnd = Kel_GetFile(p.write, KEL_OS2_PIPE_HANDLE);
    Calls readCalls, writeCalls;
    // The read end is readable but its handler asks for writing only.
    Kel_CreateFileHandler(readEnd, KEL_WRITABLE | KEL_EXCEPTION, Record, &readCalls);
    Kel_CreateFileHandler(writeEnd, KEL_READABLE | KEL_WRITABLE, Record, &writeCalls);
    // Nothing is written, so the pipe stays writable and each of the two passes delivers one
    // event. KEL_READABLE was also asked for on this end, but does not appear in the masks.
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1);
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1);
    EXPECT_TRUE(readCalls.masks.empty());
    EXPECT_EQ(writeCalls.masks, (std::vector<int>{KEL_WRITABLE, KEL_WRITABLE}));
    Kel_DeleteFileHandler(readEnd);
    Kel_DeleteFileHandler(writeEnd);
    EXPECT_EQ(Drain(), 0);
}

TEST_F(FileHandlers, CreatingAgainReplacesTheHandler)
{
    Pipe p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Calls first, second;
    Kel_CreateFileHandler(file, KEL_READABLE, Record, &first);
    Kel_CreateFileHandler(file, KEL_READABLE, Record, &second);
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 1);
    EXPECT_TRUE(first.masks.empty());
    EXPECT_EQ(second.masks.size(), 1u);
    // One handler per file: deleting it once leaves none.
    Kel_DeleteFileHandler(file);
    // Record did not read the byte, so the pipe is still readable. The 0 therefore comes from the
    // missing handler, not from missing data.
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT), 0);
    EXPECT_EQ(second.masks.size(), 1u);
}

// A source made after the file handler checks first and queues an event
// ahead of the file event, so that one pass leaves the file event queued.
void QueueAheadCheck(ClientData clientData, int)
{
    // The number 0 is logged when the event is served, which tells the test which of the two
    // queued events ran.
    QueueTestEvent(0, KEL_QUEUE_TAIL, static_cast<std::vector<int> *>(clientData),
                   KEL_FILE_EVENTS);
}
void NoSetup(ClientData, int) {}

TEST_F(FileHandlers, FileEventWaitsForFileFlagsAndIsDroppedWithoutHandler)
{
    Pipe p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Calls calls;
    Kel_CreateFileHandler(file, KEL_READABLE, Record, &calls);
    Kel_CreateEventSource(NoSetup, QueueAheadCheck, &log);
    // Both sources queue an event in this pass, but one call serves only one: the 0 queued ahead.
    // The extra source is then removed so that it adds no more.
    EXPECT_EQ(Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_DONT_WAIT), 1);
    Kel_DeleteEventSource(NoSetup, QueueAheadCheck, &log);
    EXPECT_EQ(log, (std::vector<int>{0}));
    EXPECT_TRUE(calls.masks.empty()); // the file event is still queued
    // The flags exclude file events, so the queued one is passed over and kept.
    EXPECT_EQ(Kel_DoOneEvent(KEL_WINDOW_EVENTS | KEL_DONT_WAIT), 0);
    EXPECT_TRUE(calls.masks.empty());
    Kel_DeleteFileHandler(file);
    // The event counts as served, hence 1, although no handler is left to call. The 0 from the
    // last call shows that it has gone from the queue.
    EXPECT_EQ(Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_DONT_WAIT), 1); // dropped
    EXPECT_TRUE(calls.masks.empty());
    EXPECT_EQ(Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_DONT_WAIT), 0);
}

TEST_F(FileHandlers, QueuedFileEventIsServedWithFileFlags)
{
    Pipe p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Calls calls;
    calls.fd = p.read;
    Kel_CreateFileHandler(file, KEL_READABLE, Record, &calls);
    Kel_CreateEventSource(NoSetup, QueueAheadCheck, &log);
    EXPECT_EQ(Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_DONT_WAIT), 1);
    Kel_DeleteEventSource(NoSetup, QueueAheadCheck, &log);
    EXPECT_TRUE(calls.masks.empty());
    // The extra source is gone, so this pass reaches the file event left by the one before, and
    // Record takes the byte.
    EXPECT_EQ(Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_DONT_WAIT), 1);
    EXPECT_EQ(calls.masks, (std::vector<int>{KEL_READABLE}));
    Kel_DeleteFileHandler(file);
}

TEST_F(FileHandlers, HandlesAbove255AndOfEveryKindCanBeWatched)
{
    Pipe p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    const int high = 300;
    // Makes number 300 a second name for the pipe's read end, so one byte written to the pipe
    // makes it readable.
    ASSERT_EQ(dup2(p.read, high), high);
    for (int kind : {KEL_OS2_PIPE_HANDLE, KEL_OS2_FILE_HANDLE, KEL_OS2_SOCKET_HANDLE,
                     KEL_OS2_DEVICE_HANDLE}) {
        Kel_File file = Kel_GetFile(high, kind);
        // fd stays at -1, so the byte is left in the pipe and serves all four kinds in turn.
        Calls calls;
        Kel_CreateFileHandler(file, KEL_READABLE, Record, &calls);
        EXPECT_EQ(Kel_DoOneEvent(0), 1) << "kind " << kind;
        EXPECT_EQ(calls.masks, (std::vector<int>{KEL_READABLE})) << "kind " << kind;
        Kel_DeleteFileHandler(file);
        Kel_FreeFile(file);
    }
    // The duplicate is a descriptor of its own, separate from p.read, so it is closed here.
    close(high);
}

TEST_F(FileHandlers, ManyHandlesAtOnce)
{
    std::vector<Pipe> pipes(40);
    // Sized in full before the loop: the handlers hold pointers to the elements, which growing the
    // vector could move.
    std::vector<Calls> calls(pipes.size());
    std::vector<Kel_File> files;
    for (size_t i = 0; i < pipes.size(); i++) {
        int high = 400 + static_cast<int>(i) * 3; // beyond the bit masks, for every other pipe
        // Odd pipes are moved to high numbers, for example pipe 1 to 403 and pipe 39 to 517, while
        // even ones keep their own. Low and high handles are thus watched in the same wait.
        int fd = i % 2 ? dup2(pipes[i].read, high) : pipes[i].read;
        ASSERT_GE(fd, 0);
        calls[i].fd = fd;
        files.push_back(Kel_GetFile(fd, KEL_OS2_PIPE_HANDLE));
        Kel_CreateFileHandler(files.back(), KEL_READABLE, Record, &calls[i]);
    }
    // Every third pipe gets a byte: 0, 3, 6 and so on up to 39. These are both odd and even, so
    // ready handles occur in both number ranges.
    for (size_t i = 0; i < pipes.size(); i += 3) {
        ASSERT_EQ(write(pipes[i].write, "x", 1), 1);
    }
    Drain();
    for (size_t i = 0; i < pipes.size(); i++) {
        // Each ready handler read its byte, so it ran exactly once, and the silent pipes did not
        // run at all.
        EXPECT_EQ(calls[i].masks.size(), i % 3 == 0 ? 1u : 0u) << "pipe " << i;
        Kel_DeleteFileHandler(files[i]);
        // Only the odd pipes have a duplicate to close. Its number is taken from the record, which
        // is still valid because only the handler was deleted.
        if (i % 2) {
            close(Kel_GetFileInfo(files[i], nullptr));
        }
    }
}

TEST_F(FileHandlers, HangUpCountsAsReadable)
{
    Pipe p;
    // With the only write end closed, a read would return end of file at once instead of blocking,
    // so the wait must report the handle as readable. The 1000 ms is just an upper limit.
    close(p.write);
    p.write = -1;
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    EXPECT_EQ(KelWaitForFile(file, KEL_READABLE, 1000), KEL_READABLE);
}

using Wait = NotifyTest;

TEST_F(Wait, NothingWatchedWithoutTimeReportsThatNothingCanEndIt)
{
    // A null time means no limit. With nothing watched the wait could not end, so it returns 1
    // instead of blocking.
    EXPECT_EQ(Kel_WaitForEvent(nullptr), 1);
    // A mask of 0 watches nothing either.
    Pipe p;
    Kel_WatchFile(Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE), 0);
    EXPECT_EQ(Kel_WaitForEvent(nullptr), 1);
}

TEST_F(Wait, TimeWithNothingWatchedSleeps)
{
    Kel_Time t = {0, 50000};
    Stopwatch watch;
    EXPECT_EQ(Kel_WaitForEvent(&t), 0);
    // 50000 microseconds are 50 ms; the bound is one lower to allow for rounding to whole
    // milliseconds.
    EXPECT_GE(watch.Ms(), 49);
}

TEST_F(Wait, WatchesLastOneWaitAndReadinessLastsUntilTheNext)
{
    Pipe p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Kel_Time zero = {0, 0};
    Kel_WatchFile(file, KEL_READABLE | KEL_WRITABLE);
    EXPECT_EQ(Kel_WaitForEvent(&zero), 0);
    // Both directions were watched, but the read end of a pipe is only ever readable. The next two
    // checks show that a query answers just for the mask it is given, and that asking does not use
    // up the readiness.
    EXPECT_EQ(Kel_FileReady(file, KEL_READABLE | KEL_WRITABLE), KEL_READABLE);
    EXPECT_EQ(Kel_FileReady(file, KEL_WRITABLE), 0);
    EXPECT_EQ(Kel_FileReady(file, KEL_READABLE), KEL_READABLE);
    EXPECT_EQ(Kel_WaitForEvent(&zero), 0); // nothing watched this time
    // The byte is still in the pipe, but the second wait watched nothing and so replaced the
    // earlier readiness.
    EXPECT_EQ(Kel_FileReady(file, KEL_READABLE), 0);
}

TEST_F(Wait, WaitForFileTimeOutsAndReadiness)
{
    Pipe p;
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Stopwatch watch;
    EXPECT_EQ(KelWaitForFile(file, KEL_READABLE, 0), 0);
    EXPECT_LT(watch.Ms(), 500);
    Stopwatch timed;
    EXPECT_EQ(KelWaitForFile(file, KEL_READABLE, 40), 0);
    EXPECT_GE(timed.Ms(), 39);
    ASSERT_EQ(write(p.write, "x", 1), 1);
    // -1 sets no time limit; the call returns because the byte is already there.
    EXPECT_EQ(KelWaitForFile(file, KEL_READABLE | KEL_WRITABLE, -1), KEL_READABLE);
    EXPECT_EQ(KelWaitForFile(file, 0, -1), 0); // nothing could ever end it
}

TEST_F(Wait, WaitDuringFlushReturnsAtOnceAndLeavesTheWatches)
{
    // Static because the idle callback is a lambda without captures. The pointer to the local pipe
    // stays valid, as the flush runs the callback before this test returns.
    static Pipe *staticPipe;
    Pipe p;
    staticPipe = &p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    static int result;
    // -1 is neither of the results the wait gives in these tests, so finding 0 later proves that
    // the callback ran.
    result = -1;
    Kel_DoWhenIdle(
        [](ClientData) {
            Kel_File file = Kel_GetFile(staticPipe->read, KEL_OS2_PIPE_HANDLE);
            Kel_WatchFile(file, KEL_READABLE);
            result = Kel_WaitForEvent(nullptr); // would report 1 or block outside a flush
        },
        nullptr);
    EXPECT_EQ(KelOS2FlushEvents(), 0);
    EXPECT_EQ(result, 0);
    // The watch set survived the flush: the next real wait sees the pipe.
    Kel_Time zero = {0, 0};
    // No new Kel_WatchFile call comes before this wait, so readiness can only come from the watch
    // set inside the callback.
    Kel_WaitForEvent(&zero);
    EXPECT_EQ(Kel_FileReady(Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE), KEL_READABLE), KEL_READABLE);
}

TEST_F(Wait, FlushServesWindowEventsAndIdleWorkButNoTimers)
{
    static bool timerRan;
    timerRan = false;
    // A delay of 0 makes the timer due at once, so if it has not run, the flush left it out rather
    // than came too early.
    Kel_CreateTimerHandler(0, [](ClientData) { timerRan = true; }, nullptr);
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log, KEL_WINDOW_EVENTS);
    QueueTestEvent(2, KEL_QUEUE_TAIL, &log, KEL_FILE_EVENTS);
    static int idleRuns;
    idleRuns = 0;
    Kel_DoWhenIdle([](ClientData) { idleRuns++; }, nullptr);
    KelOS2FlushEvents();
    // Only the window event was served. The file event, number 2, is not in the log.
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(idleRuns, 1);
    EXPECT_FALSE(timerRan);
}

TEST_F(Wait, SleepBlocks)
{
    Stopwatch watch;
    Kel_Sleep(30);
    EXPECT_GE(watch.Ms(), 29);
    Stopwatch none;
    // A negative time returns at once instead of being taken as a very long one.
    Kel_Sleep(-5);
    EXPECT_LT(none.Ms(), 20);
}

void WatchBadKind()
{
    // The record is built by hand, so it does not pass through the registry and the check in
    // Kel_WatchFile itself is reached.
    KelFileHandle bogus = {3, 0, nullptr, nullptr};
    Kel_WatchFile(&bogus, KEL_READABLE);
}

void ReadyBadKind()
{
    KelFileHandle bogus = {13, 0, nullptr, nullptr};
    Kel_FileReady(&bogus, KEL_READABLE);
}

void WatchNegativeId()
{
    // The registry accepts negative numbers as keys, so the panic comes from the watch and not
    // from Kel_GetFile.
    Kel_WatchFile(Kel_GetFile(-4, KEL_OS2_PIPE_HANDLE), KEL_READABLE);
}

TEST(WaitDeathTest, UnknownKindsAndNegativeIdsPanic)
{
    // Each statement runs in a child process, which the panic ends. The text is matched against
    // what the child wrote to standard error, so the test sees which check stopped it.
    EXPECT_DEATH(WatchBadKind(), "Kel_WatchFile: unexpected file type");
    EXPECT_DEATH(ReadyBadKind(), "Kel_FileReady: unexpected file type");
    EXPECT_DEATH(WatchNegativeId(), "Kel_WatchFile can't handle file id -4");
}

}  // namespace
