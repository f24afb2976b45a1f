/*
 * Timers: with and without a window, priority against posted messages.
 */
#include "pmtest.h"

#include <thread>

// Starts timers on the fixture's queue, lets real time pass in a sleep or a blocking WinGetMsg,
// and looks at what the queue then hands out. WinPeekMsg shows that a timer is silent, as it never
// waits; WinGetMsg is used where the timer itself must end the wait. Lower time limits are exact
// and upper ones loose, so a slow machine does not upset them.
class PmTimer : public PmTest {};

TEST_F(PmTimer, WindowlessTimerDeliversItsIdWithoutWindow)
{
    ULONG t0 = WinGetCurrentTime(0);
    ULONG id = WinStartTimer(hab, 0, 1, 40);
    ASSERT_NE(id, 0u);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_TIMER));
    EXPECT_EQ(m.hwnd, 0u);
    EXPECT_EQ(LONGFROMMP(m.mp1), id);
    // t0 was read before the timer started, so the full 40 ms must lie between.
    EXPECT_GE(WinGetCurrentTime(0) - t0, 40u);
    EXPECT_EQ(WinDispatchMsg(hab, &m), nullptr);
    EXPECT_TRUE(WinStopTimer(hab, 0, id));
    EXPECT_FALSE(WinStopTimer(hab, 0, id));
}

TEST_F(PmTimer, EveryWindowlessTimerGetsItsOwnId)
{
    ULONG a = WinStartTimer(hab, 0, 1, 1000);
    ULONG b = WinStartTimer(hab, 0, 1, 1000);
    // Both calls asked for id 1, so a caller has to use the id returned.
    EXPECT_NE(a, b);
    EXPECT_TRUE(WinStopTimer(hab, 0, a));
    ULONG c = WinStartTimer(hab, 0, 1, 1000);
    // A stopped timer's id is not handed out again at once, so a late stop for a cannot hit c.
    EXPECT_NE(c, a);
}

TEST_F(PmTimer, StoppedTimerNoLongerFires)
{
    ULONG id = WinStartTimer(hab, 0, 1, 10);
    ASSERT_TRUE(WinStopTimer(hab, 0, id));
    // Three periods long, so a timer still running would be due.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QMSG m;
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmTimer, WindowTimerKeepsItsIdAndRestartsWhenStartedAgain)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    EXPECT_EQ(WinStartTimer(hab, w, 7, 20), 7u);
    EXPECT_EQ(WinStartTimer(hab, w, 7, 10000), 7u);
    // Long enough for the first period of 20 ms but not for the 10000 ms that replaced it; a
    // message here would mean that the old deadline survived.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    QMSG m;
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    // Shortened again so that the blocking call below ends soon.
    EXPECT_EQ(WinStartTimer(hab, w, 7, 5), 7u);
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(SHORT1FROMMP(m.mp1), 7);
    rec.clear();
    WinDispatchMsg(hab, &m);
    EXPECT_EQ(rec.of(WM_TIMER).size(), 1u);
    // For a window timer, id 0 is refused; it could not be told from the failure result.
    EXPECT_EQ(WinStartTimer(hab, w, 0, 5), 0u);
    EXPECT_EQ(WinStartTimer(hab, 0x4242, 1, 5), 0u);
}

TEST_F(PmTimer, ALateTimerGivesOneMessageAndPostedMessagesComeFirst)
{
    /* Due three times over; the next period starts when it is taken. */
    ULONG id = WinStartTimer(hab, 0, 1, 300);
    // The sleep runs past the expiries at 300 and 600 ms, but they must not pile up: one WM_TIMER
    // comes out and the last peek finds nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    WinPostMsg(0, WM_USER, 0, 0);
    QMSG m;
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    // Posted when the timer was already due, and still delivered before it.
    EXPECT_EQ(m.msg, ULONG(WM_USER));
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_TIMER));
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    WinStopTimer(hab, 0, id);
}

TEST_F(PmTimer, TimerIsTheTimeOutOfABlockingWait)
{
    /* The pattern of a notifier waiting with a time limit. */
    ULONG t0 = WinGetCurrentTime(0);
    ULONG id = WinStartTimer(hab, 0, 1, 50);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    // A timer repeats until stopped, so a wait with a time limit has to end its own.
    WinStopTimer(hab, 0, id);
    EXPECT_EQ(m.msg, ULONG(WM_TIMER));
    ULONG waited = WinGetCurrentTime(0) - t0;
    EXPECT_GE(waited, 50u);
    EXPECT_LT(waited, 2000u);
}

TEST_F(PmTimer, DestroyingTheWindowStopsItsTimers)
{
    HWND w = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    WinStartTimer(hab, w, 3, 5);
    WinDestroyWindow(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QMSG m;
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(WinStopTimer(hab, w, 3));
}
