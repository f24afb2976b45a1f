// The PM-mode wait: messages taken from the thread's queue and dispatched,
// PM timers for block times, WM_QUIT, and handles watched together with the
// queue.
#include "notifyTest.h"

#include "os2pm.h"

#include <fcntl.h>
#include <functional>
#include <thread>

namespace {

// The test window's procedure calls this, when set, for every message.
std::function<void(ULONG msg)> onMessage;

MRESULT TestWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (onMessage) {
        onMessage(msg);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PmWait : public NotifyTest {
protected:
    void SetUp() override
    {
        NotifyTest::SetUp();
        KelOS2SetUsePm(1);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 64);
        ASSERT_NE(hmq, 0u);
        ASSERT_TRUE(WinRegisterClass(hab, "KelTestWindow", TestWindowProc, 0, 0));
        hwnd = WinCreateWindow(HWND_OBJECT, "KelTestWindow", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                               nullptr, nullptr);
        ASSERT_NE(hwnd, 0u);
        onMessage = nullptr;
    }
    void TearDown() override
    {
        onMessage = nullptr;
        WinDestroyWindow(hwnd);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        NotifyTest::TearDown();
    }

    // Makes the window queue a window event (logged with the message
    // number) for every message of the kind given.
    void QueueEventOn(ULONG kind)
    {
        onMessage = [this, kind](ULONG msg) {
            if (msg == kind) {
                QueueTestEvent(static_cast<int>(msg), KEL_QUEUE_TAIL, &log);
            }
        };
    }

    HAB hab = 0;
    HMQ hmq = 0;
    HWND hwnd = 0;
};

TEST_F(PmWait, PostedMessageIsDispatchedAndItsWindowEventServed)
{
    QueueEventOn(WM_USER);
    ASSERT_TRUE(WinPostMsg(hwnd, WM_USER, nullptr, nullptr));
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    EXPECT_EQ(log, (std::vector<int>{WM_USER}));
}

TEST_F(PmWait, WindowTimerMessageIsDispatched)
{
    QueueEventOn(WM_TIMER);
    // The watch starts first, so a pause before the timer starts only
    // lengthens what it measures.
    Stopwatch watch;
    ASSERT_NE(WinStartTimer(hab, hwnd, 7, 20), 0u);
    while (log.empty() && watch.Ms() < 2000) {
        EXPECT_EQ(Kel_DoOneEvent(0), 1);
    }
    EXPECT_GE(watch.Ms(), 15);
    EXPECT_EQ(log, (std::vector<int>{WM_TIMER}));
    WinStopTimer(hab, hwnd, 7);
}

TEST_F(PmWait, LanguageTimerWaitsOnAPmTimer)
{
    static bool ran;
    ran = false;
    Stopwatch watch;
    Kel_CreateTimerHandler(30, [](ClientData) { ran = true; }, nullptr);
    while (!ran && watch.Ms() < 2000) {
        Kel_DoOneEvent(0);
    }
    EXPECT_TRUE(ran);
    EXPECT_GE(watch.Ms(), 29);
    // The wait's own PM timer is stopped: the queue holds nothing more.
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmWait, TimeBelowAMillisecondOnlyPeeks)
{
    int seen = 0;
    onMessage = [&seen](ULONG msg) { seen += msg == WM_USER; };
    Kel_Time t = {0, 400};
    Stopwatch watch;
    EXPECT_EQ(Kel_WaitForEvent(&t), 0);
    EXPECT_LT(watch.Ms(), 500);
    EXPECT_EQ(seen, 0);
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    EXPECT_EQ(Kel_WaitForEvent(&t), 0);
    EXPECT_EQ(seen, 1);
}

TEST_F(PmWait, WaitWithoutTimeDispatchesExactlyOneMessage)
{
    int seen = 0;
    onMessage = [&seen](ULONG msg) { seen += msg == WM_USER; };
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    EXPECT_EQ(Kel_WaitForEvent(nullptr), 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Kel_WaitForEvent(nullptr), 0);
    EXPECT_EQ(seen, 2);
}

void Announce(ClientData)
{
    fprintf(stderr, "exit handler ran;");
}

void QuitThroughTheNotifier(HWND hwnd)
{
    Kel_CreateExitHandler(Announce, nullptr);
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
    for (;;) {
        Kel_DoOneEvent(0);
    }
}

using PmWaitDeathTest = PmWait;

TEST_F(PmWaitDeathTest, QuitMessageEndsTheProcessThroughTheExitHandlers)
{
    EXPECT_EXIT(QuitThroughTheNotifier(hwnd), testing::ExitedWithCode(0), "^exit handler ran;$");
}

struct Reader {
    int fd;
    int calls = 0;
    int bytes = 0;
};

// Reads what is there without blocking, counting calls and bytes.
void ReadAvailable(ClientData clientData, int)
{
    auto *r = static_cast<Reader *>(clientData);
    r->calls++;
    char buffer[16];
    ssize_t n = read(r->fd, buffer, sizeof(buffer));
    if (n > 0) {
        r->bytes += static_cast<int>(n);
    }
}

TEST_F(PmWait, HandlesAndMessagesAreServedTogether)
{
    Pipe p;
    fcntl(p.read, F_SETFL, O_NONBLOCK);
    Reader reader{p.read};
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Kel_CreateFileHandler(file, KEL_READABLE, ReadAvailable, &reader);
    QueueEventOn(WM_USER);

    // A message while the pipe is watched but idle: not held up by the pipe.
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(reader.calls, 0);

    // Data and a message at once: both are served, in two steps.
    ASSERT_EQ(write(p.write, "ab", 2), 2);
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(reader.bytes, 2);

    // Data arriving while the wait blocks in the queue wakes it. The watch
    // starts before the writer, so its 30 ms sleep lies wholly inside it.
    Stopwatch watch;
    std::thread writer([&p] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(write(p.write, "c", 1), 1);
    });
    // The loop waits for the byte itself: a readiness that finds nothing to
    // read (the pipe was emptied above) must not end it early.
    while (reader.bytes < 3 && watch.Ms() < 2000) {
        Kel_DoOneEvent(0);
    }
    writer.join();
    EXPECT_EQ(reader.bytes, 3);
    EXPECT_GE(watch.Ms(), 25);
    Kel_DeleteFileHandler(file);
}

// A window procedure that runs a nested loop which consumes the pipe's data:
// the outer pass must not deliver the same readiness again.
TEST_F(PmWait, NestedLoopInADispatchDoesNotLeaveAStaleReadiness)
{
    Pipe p;
    fcntl(p.read, F_SETFL, O_NONBLOCK);
    Reader reader{p.read};
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Kel_CreateFileHandler(file, KEL_READABLE, ReadAvailable, &reader);
    onMessage = [](ULONG msg) {
        if (msg == WM_USER) {
            while (Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_DONT_WAIT) != 0) {
            }
        }
    };
    ASSERT_EQ(write(p.write, "x", 1), 1);
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    Kel_DoOneEvent(KEL_FILE_EVENTS | KEL_WINDOW_EVENTS | KEL_DONT_WAIT);
    EXPECT_EQ(reader.bytes, 1);
    EXPECT_EQ(reader.calls, 1);
    Kel_DeleteFileHandler(file);
}

TEST_F(PmWait, FlushDoesNotReadMessages)
{
    int seen = 0;
    onMessage = [&seen](ULONG msg) { seen += msg == WM_USER; };
    WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
    QueueTestEvent(1, KEL_QUEUE_TAIL, &log);
    EXPECT_EQ(KelOS2FlushEvents(), 0);
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(seen, 0);
}

// PM mode in a thread without a message queue waits on handles instead.
using PmWithoutQueue = NotifyTest;

TEST_F(PmWithoutQueue, FallsBackToTheHandleWait)
{
    KelOS2SetUsePm(1);
    Stopwatch watch;
    EXPECT_EQ(Kel_DoOneEvent(0), 0);
    EXPECT_LT(watch.Ms(), 500);

    Pipe p;
    ASSERT_EQ(write(p.write, "x", 1), 1);
    Reader reader{p.read};
    Kel_File file = Kel_GetFile(p.read, KEL_OS2_PIPE_HANDLE);
    Kel_CreateFileHandler(file, KEL_READABLE, ReadAvailable, &reader);
    EXPECT_EQ(Kel_DoOneEvent(0), 1);
    EXPECT_EQ(reader.bytes, 1);
    Kel_DeleteFileHandler(file);

    static bool ran;
    ran = false;
    Kel_CreateTimerHandler(20, [](ClientData) { ran = true; }, nullptr);
    Stopwatch timed;
    while (!ran && timed.Ms() < 2000) {
        Kel_DoOneEvent(0);
    }
    EXPECT_TRUE(ran);
    EXPECT_GE(timed.Ms(), 19);
}

}  // namespace
