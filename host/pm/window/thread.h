/*
 * thread.h -- what the window manager keeps per thread: the anchor block,
 * the message queue and the last error.
 */
#ifndef PM_THREAD_H
#define PM_THREAD_H

#include "os2pm.h"

namespace pm {

struct Queue;

struct ThreadState {
    HAB hab = 0;            /* 0 until WinInitialize */
    int initCount = 0;      /* WinInitialize calls not yet ended by WinTerminate */
    Queue *queue = nullptr; /* the thread's message queue, or none */
    ERRORID lastError = 0;
};

/* The calling thread's state. */
ThreadState &thread();

/* The calling thread's message queue, or nullptr. */
inline Queue *currentQueue() { return thread().queue; }

} // namespace pm

#endif
