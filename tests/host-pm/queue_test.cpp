/*
 * Anchor blocks, queues, posting and retrieval.
 */
#include "pmtest.h"

#include <thread>

// Follows a message from posting to dispatch, along with the handles that path depends on: anchor
// block, queue and window. The PmClock and PmAnchor tests run without the fixture and make
// whatever anchor or queue they need themselves; the PmQueue tests take theirs from PmTest, whose
// SetUp drains it first, so counting and ordering start from an empty queue. WinPeekMsg returns at
// once and so shows that nothing is left, while WinGetMsg stands where a message or a quit has to
// come.
TEST(PmClock, RunsWithoutAnchorOrQueue)
{
    ULONG t0 = WinGetCurrentTime(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ULONG t1 = WinGetCurrentTime(0);
    // Unsigned subtraction stays right even if the counter wraps between the two reads. The upper
    // limit is wide so that a loaded machine still passes.
    EXPECT_GE(t1 - t0, 30u);
    EXPECT_LT(t1 - t0, 5000u);
}

TEST(PmAnchor, NestedInitialiseAndNullHandlesAreHarmless)
{
    HAB a = WinInitialize(0);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(WinInitialize(0), a);
    EXPECT_FALSE(WinTerminate(0));
    EXPECT_FALSE(WinDestroyMsgQueue(0));
    EXPECT_TRUE(WinTerminate(a));
    // Initialise calls are counted: two of them gave the same handle, so two terminates succeed
    // and the third finds nothing to end.
    EXPECT_TRUE(WinTerminate(a));
    EXPECT_FALSE(WinTerminate(a));
    /* A new anchor never repeats an old handle. */
    HAB b = WinInitialize(0);
    EXPECT_NE(b, a);
    EXPECT_TRUE(WinTerminate(b));
}

TEST(PmAnchor, OneQueuePerThread)
{
    HMQ q = WinCreateMsgQueue(0, 64);
    ASSERT_NE(q, 0u);
    EXPECT_EQ(WinCreateMsgQueue(0, 64), 0u);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_MSG_QUEUE_ALREADY_EXISTS);
    // Reading the error also clears it, so a second read gives 0.
    EXPECT_EQ(WinGetLastError(0), 0u);
    EXPECT_TRUE(WinDestroyMsgQueue(q));
    EXPECT_FALSE(WinDestroyMsgQueue(q));
    HMQ r = WinCreateMsgQueue(0, 64);
    EXPECT_NE(r, 0u);
    // A new queue gets a new handle, so a stale one cannot reach it.
    EXPECT_NE(r, q);
    EXPECT_TRUE(WinDestroyMsgQueue(r));
}

TEST(PmAnchor, CallsWithoutQueueFail)
{
    QMSG m;
    // The fixture's queue would let these calls succeed, hence the plain TEST.
    EXPECT_FALSE(WinPostMsg(0, WM_USER, 0, 0));
    EXPECT_FALSE(WinPeekMsg(0, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(WinStartTimer(0, 0, 1, 10), 0u);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, 0, 0), 0u);
}

class PmQueue : public PmTest {};

TEST_F(PmQueue, PostedMessagesComeInOrderWithTheirParameters)
{
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(WinPostMsg(0, WM_USER + i, MPFROMLONG(i * 10), MPFROM2SHORT(i, -i)));
    QMSG m;
    for (int i = 0; i < 5; i++) {
        ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
        EXPECT_EQ(m.msg, ULONG(WM_USER + i));
        EXPECT_EQ(LONGFROMMP(m.mp1), ULONG(i * 10));
        // The high half comes back unsigned, and the cast restores its sign: for i = 3 it is
        // 0xFFFD, which reads as -3.
        EXPECT_EQ(SHORT(SHORT2FROMMP(m.mp2)), -i);
    }
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmQueue, PeekWithoutRemoveLeavesTheMessage)
{
    WinPostMsg(0, WM_USER, 0, 0);
    QMSG m;
    EXPECT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmQueue, FiltersSelectByRangeAndWindow)
{
    HWND a = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    HWND b = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    HWND a1 = child(a, 0, 0, 0, 0, 0);
    WinPostMsg(b, WM_USER + 1, 0, 0);
    WinPostMsg(a1, WM_USER + 2, 0, 0);
    WinPostMsg(a, WM_USER + 3, 0, 0);
    WinPostMsg(0, WM_USER + 4, 0, 0);
    QMSG m;
    /* Window filter: the window and its descendants, in posting order. */
    ASSERT_TRUE(WinPeekMsg(hab, &m, a, 0, 0, PM_REMOVE));
    // The message for b is older but lies outside the filter. Of the other two, a1's was posted
    // first and so comes before that of a, the window named in the call.
    EXPECT_EQ(m.hwnd, a1);
    ASSERT_TRUE(WinPeekMsg(hab, &m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_FALSE(WinPeekMsg(hab, &m, a, 0, 0, PM_REMOVE));
    /* Range filter, inclusive. */
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, WM_USER + 4, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_USER + 4));
    /* A range given backwards selects everything outside it. */
    WinPostMsg(0, WM_USER + 5, 0, 0);
    // The message for b, WM_USER + 1, is still waiting and is older, but it lies between the two
    // limits and is passed over for WM_USER + 5.
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, WM_USER + 2, WM_USER, PM_REMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_USER + 5));
    // Without a filter the skipped message turns up, so the filtered calls left it in its place.
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.hwnd, b);
}

TEST_F(PmQueue, QuitEndsTheLoopAndCarriesItsParameters)
{
    WinPostMsg(0, WM_USER, 0, 0);
    WinPostMsg(0, WM_QUIT, MPFROMLONG(7), 0);
    QMSG m;
    EXPECT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    // FALSE marks the quit message, yet m is filled in as for any other, so the 7 in mp1 can still
    // be read.
    EXPECT_FALSE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_QUIT));
    EXPECT_EQ(ULONG(WM_QUIT), 0x2Au);
    EXPECT_EQ(LONGFROMMP(m.mp1), 7u);
}

TEST_F(PmQueue, AWaitNothingCanEndGivesQuitInsteadOfHanging)
{
    QMSG m;
    auto t0 = std::chrono::steady_clock::now();
    // The queue is empty, no timer runs and the headless setup has no view, so nothing could wake
    // this wait.
    EXPECT_FALSE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_QUIT));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST_F(PmQueue, MessageTimeIsThatOfTheLastRetrievedMessage)
{
    /* The time is that of the posting, bracketed exactly however slow the
     * machine is, and not that of the retrieval 20 ms later. */
    ULONG postStart = WinGetCurrentTime(0);
    WinPostMsg(0, WM_USER, 0, 0);
    ULONG postEnd = WinGetCurrentTime(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ULONG before = WinGetCurrentTime(0);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(WinQueryMsgTime(hab), m.time);
    // One comparison checks both ends. With a posting between 1000 and 1002, a stamp of 1001 gives
    // 1 <= 2, while a stamp before 1000 wraps to a huge number and fails.
    EXPECT_LE(m.time - postStart, postEnd - postStart); /* unsigned: wraps like the clock */
    EXPECT_GE(before - m.time, 20u);
    POINTL p{-1, -1};
    EXPECT_TRUE(WinQueryMsgPos(hab, &p));
    EXPECT_EQ(p.x, m.ptl.x);
    EXPECT_EQ(p.y, m.ptl.y);
}

TEST_F(PmQueue, DispatchCallsTheProcedureAndIgnoresMessagesWithoutWindow)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    rec.handler = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT &r) {
        if (msg != WM_USER)
            return false;
        r = MRFROMLONG(LONGFROMMP(mp1) + 1);
        return true;
    };
    rec.clear();
    // Zeroed because the first dispatch needs hwnd to be 0.
    QMSG m{};
    EXPECT_EQ(WinDispatchMsg(hab, &m), nullptr);
    m.hwnd = w;
    m.msg = WM_USER;
    m.mp1 = MPFROMLONG(41);
    EXPECT_EQ(LONGFROMMR(WinDispatchMsg(hab, &m)), 42u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(1), 0)), 2u);
    // One came by dispatch and one by WinSendMsg; the calls with no window and with an unknown
    // handle never reached the procedure.
    EXPECT_EQ(rec.of(WM_USER).size(), 2u);
    EXPECT_EQ(WinSendMsg(0x12345, WM_USER, 0, 0), nullptr);
}

TEST_F(PmQueue, MessagesToADestroyedWindowAreDropped)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    WinPostMsg(w, WM_USER, 0, 0);
    WinPostMsg(0, WM_USER + 1, 0, 0);
    // Destroying w also discards its waiting WM_USER, so the next peek finds the later message
    // first.
    WinDestroyWindow(w);
    QMSG m;
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_USER + 1));
    EXPECT_FALSE(WinPostMsg(w, WM_USER, 0, 0));
}

TEST_F(PmQueue, CloseByDefaultPostsQuit)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    // No handler is set, so Recorder::proc passes the message on to WinDefWindowProc.
    WinSendMsg(w, WM_CLOSE, 0, 0);
    QMSG m;
    EXPECT_FALSE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_QUIT));
}
