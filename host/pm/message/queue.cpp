/*
 * queue.cpp -- creating and destroying message queues; posting.
 */
#include "pm/message/queue.h"

#include "pm/message/clock.h"
#include "pm/input/input.h"
#include "pm/window/state.h"
#include "pm/window/thread.h"
#include "pm/message/timer.h"
#include "pm/window/window.h"
#include "view/view.h"

#include <memory>
#include <unordered_map>

namespace pm {

namespace {
using QueueTable = std::unordered_map<HMQ, std::unique_ptr<Queue>>;
// The table owns the queues through unique_ptr, so a Queue pointer kept elsewhere, such as the
// thread's, survives rehashing and becomes invalid only when endQueue erases the entry.
QueueTable &queues() { return persistent<QueueTable>(); }
} // namespace

Queue *findQueue(HMQ hmq)
{
    auto it = queues().find(hmq);
    return it == queues().end() ? nullptr : it->second.get();
}

bool MsgFilter::acceptsMsg(ULONG msg) const
{
    // Both limits 0 mean no message filter at all.
    if (first == 0 && last == 0)
        return true;
    if (first <= last)
        return msg >= first && msg <= last;
    // With first above last the range is inverted: first 0x201 and last 0x1FF accept everything
    // except 0x200.
    return msg >= first || msg <= last;
}

bool MsgFilter::accepts(HWND target, ULONG msg) const
{
    if (!acceptsMsg(msg))
        return false;
    // A message without window (target 0) passes only when no window filter is set.
    return hwnd == 0 || target == hwnd || (target != 0 && isDescendant(target, hwnd));
}

void post(Queue &q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = static_cast<ULONG>(nowMs());
    m.ptl = pointerPosition();
    q.posted.push_back(m);
}

void forgetWindow(HWND hwnd)
{
    // Every queue is searched, because WinPostMsg may have put a message for a window without a
    // queue of its own into the queue of whichever thread posted it.
    for (auto &entry : queues()) {
        auto &posted = entry.second->posted;
        std::erase_if(posted, [hwnd](const QMSG &m) { return m.hwnd == hwnd; });
    }
    stopWindowTimers(hwnd);
}

void endQueue(Queue &q)
{
    // The windows go while the queue can still be found by its handle. The thread's pointer is
    // cleared before the erase, which frees q; q must not be used after that.
    destroyQueueWindows(q.hmq);
    stopQueueTimers(q.hmq);
    if (thread().queue == &q)
        thread().queue = nullptr;
    queues().erase(q.hmq);
    if (queues().empty())
        view::stop();
}

} // namespace pm

extern "C" HMQ WinCreateMsgQueue(HAB, LONG)
{
    pm::ThreadState &t = pm::thread();
    if (t.queue) {
        pm::fail(PMERR_MSG_QUEUE_ALREADY_EXISTS);
        return 0;
    }
    auto q = std::make_unique<pm::Queue>();
    q->hmq = pm::newHandle(pm::HandleKind::Queue);
    t.queue = q.get();
    HMQ hmq = q->hmq;
    // Tested before the insertion, so only a queue created while there is no other starts the
    // view, matching the stop in endQueue.
    bool first = pm::queues().empty();
    pm::queues().emplace(hmq, std::move(q));
    if (first)
        view::start();
    return hmq;
}

extern "C" BOOL WinDestroyMsgQueue(HMQ hmq)
{
    // A thread can destroy only its own queue; the handle of another thread's queue is refused.
    pm::Queue *q = pm::currentQueue();
    if (hmq == 0 || !q || q->hmq != hmq) {
        pm::fail(PMERR_INVALID_HMQ);
        return FALSE;
    }
    pm::endQueue(*q);
    return TRUE;
}

extern "C" BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    pm::Queue *q = nullptr;
    if (hwnd == 0) {
        q = pm::currentQueue();
    } else if (pm::Window *w = pm::findWindow(hwnd)) {
        q = pm::findQueue(w->hmq);
        if (!q)
            q = pm::currentQueue(); /* system windows belong to the thread that asks */
    } else {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    if (!q) {
        pm::fail(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    pm::post(*q, hwnd, msg, mp1, mp2);
    return TRUE;
}

extern "C" BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    pm::Queue *q = pm::findQueue(hmq);
    if (!q) {
        pm::fail(PMERR_INVALID_HMQ);
        return FALSE;
    }
    // The message carries window 0, so WinDispatchMsg ignores it and the message loop has to
    // handle it itself.
    pm::post(*q, 0, msg, mp1, mp2);
    return TRUE;
}
