/*
 * getmsg.cpp -- taking messages from the queue: WinGetMsg, WinPeekMsg,
 * WinDispatchMsg, WinQueryMsgTime and WinQueryMsgPos.
 *
 * One retrieval looks at the watched descriptors without waiting, then takes
 * the first message the filter accepts in the order posted, input, paint,
 * timer; when there is none but a watched descriptor is ready, it returns
 * WM_HOSTFDREADY. WinGetMsg otherwise lets the input sources feed input and
 * sleeps in poll until a descriptor is ready or a timer or source is due.
 * When nothing at all could ever end that sleep (no timer, descriptor or
 * input source), it returns WM_QUIT instead of blocking for ever.
 */
#include "pm/message/clock.h"
#include "pm/input/input.h"
#include "pm/paint/paint.h"
#include "pm/message/queue.h"
#include "pm/window/state.h"
#include "pm/window/thread.h"
#include "pm/message/timer.h"
#include "pm/message/wait.h"
#include "pm/window/window.h"

namespace pm {

namespace {

bool takePosted(Queue &q, const MsgFilter &f, bool remove, QMSG *out)
{
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!f.accepts(it->hwnd, it->msg))
            continue;
        *out = *it;
        if (remove)
            q.posted.erase(it);
        return true;
    }
    return false;
}

bool takeMessage(Queue &q, const MsgFilter &f, bool remove, QMSG *out)
{
    return takePosted(q, f, remove, out) || takeInput(q, f, remove, out) ||
           takePaint(q, f, out) || takeTimer(q, f, remove, out);
}

/* A message without window: the descriptor notice, or the final WM_QUIT. */
void bare(QMSG *out, ULONG msg)
{
    *out = QMSG{};
    out->msg = msg;
    out->time = static_cast<ULONG>(nowMs());
    out->ptl = pointerPosition();
}

bool retrieve(PQMSG out, HWND hwndFilter, ULONG first, ULONG last, bool remove, bool block)
{
    if (!out || !currentQueue()) {
        fail(out ? PMERR_NO_MSG_QUEUE : PMERR_INVALID_PARAMETER);
        return false;
    }
    MsgFilter f{hwndFilter, first, last};
    WaitScope scope;
    pollDescriptors(0);
    for (;;) {
        Queue *q = currentQueue();
        if (!q)
            return false;
        if (takeMessage(*q, f, remove, out)) {
            if (remove) {
                q->msgTime = out->time;
                q->msgPos = out->ptl;
            }
            return true;
        }
        if (watchedReady() && f.accepts(0, WM_HOSTFDREADY)) {
            bare(out, WM_HOSTFDREADY);
            return true;
        }
        if (!block)
            return false;
        if (feedIdleSources())
            continue;
        int64_t due = msUntilDue(*q);
        if (due < 0 && !canWake(*q)) {
            bare(out, WM_QUIT);
            return true;
        }
        pollDescriptors(due);
    }
}

} // namespace

} // namespace pm

extern "C" BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast)
{
    if (!pm::retrieve(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true))
        return FALSE;
    return pqmsg->msg != WM_QUIT;
}

extern "C" BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                           ULONG fl)
{
    return pm::retrieve(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0, false);
}

extern "C" MRESULT WinDispatchMsg(HAB, PQMSG pqmsg)
{
    if (!pqmsg || pqmsg->hwnd == 0)
        return nullptr;
    return pm::sendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

extern "C" ULONG WinQueryMsgTime(HAB)
{
    pm::Queue *q = pm::currentQueue();
    return q ? q->msgTime : 0;
}

extern "C" BOOL WinQueryMsgPos(HAB, PPOINTL pptl)
{
    pm::Queue *q = pm::currentQueue();
    if (!q || !pptl) {
        pm::fail(q ? PMERR_INVALID_PARAMETER : PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    *pptl = q->msgPos;
    return TRUE;
}
