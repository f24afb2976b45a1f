/*
 * timer.cpp -- the timers of every queue, kept in one list.
 */
#include "pm/message/timer.h"

#include "pm/message/clock.h"
#include "pm/input/input.h"
#include "pm/message/queue.h"
#include "pm/window/state.h"
#include "pm/window/thread.h"
#include "pm/window/window.h"

#include <algorithm>
#include <vector>

namespace pm {

namespace {

// A timer is identified by queue, window and id together; period and due are milliseconds of
// nowMs, kept in 64 bits so that comparisons do not suffer from the wrap of 32-bit message times.
struct Timer {
    HMQ hmq;
    HWND hwnd;
    ULONG id;
    int64_t period;
    int64_t due;
};

std::vector<Timer> &timers() { return persistent<std::vector<Timer>>(); }

Timer *findTimer(HMQ hmq, HWND hwnd, ULONG id)
{
    for (Timer &t : timers())
        if (t.hmq == hmq && t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

} // namespace

bool takeTimer(Queue &q, const MsgFilter &f, bool remove, QMSG *out)
{
    int64_t now = nowMs();
    Timer *best = nullptr;
    // The timer longest overdue wins; of two due at the same moment, the one earlier in the list
    // does.
    for (Timer &t : timers())
        if (t.hmq == q.hmq && t.due <= now && f.accepts(t.hwnd, WM_TIMER) &&
            (!best || t.due < best->due))
            best = &t;
    if (!best)
        return false;
    *out = QMSG{};
    out->hwnd = best->hwnd;
    out->msg = WM_TIMER;
    out->mp1 = MPFROMLONG(best->id);
    out->time = static_cast<ULONG>(now);
    out->ptl = pointerPosition();
    // With period 100 and due 1000, taking it at 1030 makes it due at 1100, which keeps the
    // rhythm. Taken at 1250, 1100 has already passed, so it is due at 1350 and the missed periods
    // are dropped. A peek without remove changes nothing and finds the same timer again.
    if (remove) {
        best->due += best->period;
        if (best->due <= now)
            best->due = now + best->period;
    }
    return true;
}

int64_t msUntilNextTimer(const Queue &q)
{
    int64_t next = -1;
    for (const Timer &t : timers())
        if (t.hmq == q.hmq && (next < 0 || t.due < next))
            next = t.due;
    if (next < 0)
        return -1;
    // An overdue timer gives 0, since a negative result would be read as having no timer.
    return std::max<int64_t>(0, next - nowMs());
}

void stopWindowTimers(HWND hwnd)
{
    std::erase_if(timers(), [hwnd](const Timer &t) { return t.hwnd == hwnd; });
}

void stopQueueTimers(HMQ hmq)
{
    // This also catches timers without a window and those the queue started on windows of other
    // queues.
    std::erase_if(timers(), [hmq](const Timer &t) { return t.hmq == hmq; });
}

} // namespace pm

extern "C" ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
    pm::Queue *q = pm::currentQueue();
    if (!q) {
        pm::fail(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    if (hwnd != 0) {
        if (!pm::findWindow(hwnd)) {
            pm::fail(PMERR_INVALID_HWND);
            return 0;
        }
        if (idTimer == 0) {
            pm::fail(PMERR_INVALID_TIMER);
            return 0;
        }
    } else {
        // Without a window the caller's id is ignored and a new one is made, so the returned id is
        // the one to pass to WinStopTimer.
        idTimer = pm::newHandle(pm::HandleKind::Timer);
    }
    /* A period of 0 would make the timer due on every look at the queue. */
    int64_t period = std::max<int64_t>(1, dtTimeout);
    int64_t due = pm::nowMs() + period;
    // Starting a timer that already runs gives it the new period from now on instead of adding a
    // second one.
    if (pm::Timer *t = pm::findTimer(q->hmq, hwnd, idTimer)) {
        t->period = period;
        t->due = due;
    } else {
        pm::timers().push_back({q->hmq, hwnd, idTimer, period, due});
    }
    return idTimer;
}

extern "C" BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer)
{
    pm::Queue *q = pm::currentQueue();
    // Checked first so that an unknown timer is reported as an error; timers of other queues count
    // as unknown.
    if (!q || !pm::findTimer(q->hmq, hwnd, idTimer)) {
        pm::fail(PMERR_INVALID_TIMER);
        return FALSE;
    }
    std::erase_if(pm::timers(), [&](const pm::Timer &t) {
        return t.hmq == q->hmq && t.hwnd == hwnd && t.id == idTimer;
    });
    return TRUE;
}
