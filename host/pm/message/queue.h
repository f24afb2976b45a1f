/*
 * queue.h -- message queues and message retrieval.
 *
 * A queue holds the messages posted to its thread's windows in the order
 * they were posted. Input, WM_PAINT and WM_TIMER are not stored: they are
 * made when a retrieval finds nothing of higher priority (posted messages,
 * then input, then paint, then timers), so a window that was invalidated
 * many times gets one WM_PAINT and a late timer one WM_TIMER.
 */
#ifndef PM_QUEUE_H
#define PM_QUEUE_H

#include "os2pm.h"

#include <deque>

namespace pm {

struct Queue {
    HMQ hmq = 0;
    std::deque<QMSG> posted;
    ULONG msgTime = 0;  /* time of the message last retrieved */
    POINTL msgPos{};    /* desktop position of the message last retrieved */
};

/* The queue with that handle, or nullptr. */
Queue *findQueue(HMQ hmq);

/* Which messages a retrieval accepts (the filter of WinGetMsg, WinPeekMsg). */
struct MsgFilter {
    HWND hwnd = 0;      /* 0: any window; else that window and its descendants */
    ULONG first = 0, last = 0;

    bool acceptsMsg(ULONG msg) const;
    bool accepts(HWND target, ULONG msg) const;
};

/* Appends a posted message; time and position are those of the moment. */
void post(Queue &q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* Drops whatever the queue keeps for a window that is going away. */
void forgetWindow(HWND hwnd);

/* Ends a queue: its windows go away without messages, its timers stop.
 * The last queue of the process ends the desktop's session (view::stop). */
void endQueue(Queue &q);

} // namespace pm

#endif
