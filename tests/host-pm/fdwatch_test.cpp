/*
 * The host extension: descriptors watched by the queue's wait.
 */
#include "pmtest.h"

#include <fcntl.h>
#include <thread>
#include <unistd.h>

// Exercises waiting on file descriptors together with the message queue, using a fresh pipe for
// each test. A test makes an end of the pipe ready, registers descriptors with HostWatchFd, makes
// one WinGetMsg or WinPeekMsg call, and then asks HostFdReady what that call found. The order
// matters: a registration serves just the next such call, while its result stays readable until
// another watching call replaces it. When no message is eligible, readiness itself arrives as a
// WM_HOSTFDREADY notice.
class PmFdWatch : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        ASSERT_EQ(pipe(fds), 0);
    }
    void TearDown() override
    {
        // Both slots are closed whatever they hold by now, so a test that closes an end itself
        // must leave a descriptor of its own in the slot.
        close(fds[0]);
        close(fds[1]);
        PmTest::TearDown();
    }
    // GoogleTest runs TearDown even after a fatal failure in SetUp; with -1 here, close() then
    // merely fails instead of hitting an unrelated descriptor.
    int fds[2] = {-1, -1};
};

TEST_F(PmFdWatch, ReadyDescriptorEndsTheWaitWithANotice)
{
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    ASSERT_TRUE(HostWatchFd(fds[0], HOSTFD_READ));
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_HOSTFDREADY));
    EXPECT_EQ(m.hwnd, 0u);
    EXPECT_EQ(WinDispatchMsg(hab, &m), nullptr);
    EXPECT_EQ(HostFdReady(fds[0]), ULONG(HOSTFD_READ));
    // The write end was never registered, so nothing is reported for it.
    EXPECT_EQ(HostFdReady(fds[1]), 0u);
}

TEST_F(PmFdWatch, MessageComesFirstButReadinessIsStillReported)
{
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    WinPostMsg(0, WM_USER, 0, 0);
    // Both directions are requested, but a pipe's read end never becomes writable, so just
    // HOSTFD_READ is expected back.
    HostWatchFd(fds[0], HOSTFD_READ | HOSTFD_WRITE);
    HostWatchFd(fds[1], HOSTFD_WRITE);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_USER));
    EXPECT_EQ(HostFdReady(fds[0]), ULONG(HOSTFD_READ));
    EXPECT_EQ(HostFdReady(fds[1]), ULONG(HOSTFD_WRITE));
}

TEST_F(PmFdWatch, TheWatchSetLastsOneCall)
{
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    HostWatchFd(fds[0], HOSTFD_READ);
    QMSG m;
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_HOSTFDREADY));
    /* Nothing is watched any more, so the next peek finds nothing and the
     * result of the last watching call stays readable. */
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(HostFdReady(fds[0]), ULONG(HOSTFD_READ));
    /* A watching call that finds nothing ready clears the old result. */
    HostWatchFd(fds[1], HOSTFD_READ);
    // The write end of a pipe never becomes readable, so this call watches something yet finds
    // nothing.
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(HostFdReady(fds[0]), 0u);
}

TEST_F(PmFdWatch, RemovingAndRejectingDescriptors)
{
    EXPECT_FALSE(HostWatchFd(-1, HOSTFD_READ));
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    HostWatchFd(fds[0], HOSTFD_READ);
    // An empty mask takes the descriptor out of the set again; the peek below finds nothing
    // although a byte is waiting.
    HostWatchFd(fds[0], 0);
    QMSG m;
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmFdWatch, HangUpCountsAsReadableAndAClosedDescriptorAsReady)
{
    close(fds[1]);
    // Duplicating the read end yields a number to close without creating a new writer, so the pipe
    // stays hung up.
    fds[1] = dup(fds[0]);
    int closedFd = fds[1];
    close(closedFd);
    // Gives TearDown a live descriptor to close in this slot.
    fds[1] = open("/dev/null", O_RDONLY);
    HostWatchFd(fds[0], HOSTFD_READ);
    HostWatchFd(closedFd, HOSTFD_READ | HOSTFD_WRITE);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_HOSTFDREADY));
    // No byte was ever written here; the hang-up alone makes the end readable.
    EXPECT_EQ(HostFdReady(fds[0]), ULONG(HOSTFD_READ));
    if (closedFd != fds[1]) { /* the number may have been reused by open() */
        EXPECT_EQ(HostFdReady(closedFd), ULONG(HOSTFD_READ | HOSTFD_WRITE));
    }
}

TEST_F(PmFdWatch, BlockingWaitWakesOnTheDescriptorBeforeTheTimer)
{
    // The timer bounds the wait: if the descriptor failed to wake it, WM_TIMER would arrive after
    // 5 seconds and fail the check on m.msg instead of hanging.
    ULONG id = WinStartTimer(hab, 0, 1, 5000);
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        (void)!write(fds[1], "x", 1);
    });
    HostWatchFd(fds[0], HOSTFD_READ);
    ULONG t0 = WinGetCurrentTime(0);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    writer.join();
    EXPECT_EQ(m.msg, ULONG(WM_HOSTFDREADY));
    // The limit lies well between the writer's 30 ms and the timer's 5000 ms.
    EXPECT_LT(WinGetCurrentTime(0) - t0, 3000u);
    EXPECT_TRUE(HostFdReady(fds[0]) & HOSTFD_READ);
    WinStopTimer(hab, 0, id);
}

TEST_F(PmFdWatch, WaitsInsideAWindowProcedureDoNotSeeTheCallersDescriptors)
{
    /* A modal loop run from a dispatched message must not spin on the
     * notifier's descriptors, and must not spoil what the notifier learns. */
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    // Tells a handler that never ran (-1) from an inner peek that found nothing (0).
    int innerFound = -1;
    rec.handler = [&](HWND, ULONG msg, MPARAM, MPARAM, MRESULT &) {
        if (msg == WM_USER) {
            QMSG inner;
            innerFound = WinPeekMsg(hab, &inner, 0, 0, 0, PM_REMOVE);
        }
        return false;
    };
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    WinPostMsg(w, WM_USER, 0, 0);
    HostWatchFd(fds[0], HOSTFD_READ);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    WinDispatchMsg(hab, &m);
    EXPECT_EQ(innerFound, 0);
    // The inner peek watched nothing, so it must leave the outer call's result in place.
    EXPECT_EQ(HostFdReady(fds[0]), ULONG(HOSTFD_READ));
}

TEST_F(PmFdWatch, AWindowFilterWaitsThroughTheNotice)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    ULONG id = WinStartTimer(hab, w, 1, 30);
    HostWatchFd(fds[0], HOSTFD_READ);
    QMSG m;
    // The notice carries window 0 and does not match the filter w, so the wait goes on until the
    // 30 ms timer posts to w; the readiness seen meanwhile is kept.
    ASSERT_TRUE(WinGetMsg(hab, &m, w, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_TIMER));
    EXPECT_EQ(HostFdReady(fds[0]), ULONG(HOSTFD_READ));
    WinStopTimer(hab, w, id);
}
