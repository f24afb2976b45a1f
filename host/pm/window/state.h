/*
 * state.h -- process-wide state of the window manager, and its handles.
 *
 * The desktop lives for the whole process: every piece of state is
 * allocated on first use and never freed, so that calls made while the
 * process exits (library unload entries, exit handlers) still find it.
 * Handles are 32-bit numbers from per-kind counters, never reused; each kind
 * has its own range so that a handle of the wrong kind never matches.
 */
#ifndef PM_STATE_H
#define PM_STATE_H

#include "os2pm.h"

namespace pm {

/* The object of type T that lives until the process ends. */
template <class T> T &persistent()
{
    static T *object = new T;
    return *object;
}

enum class HandleKind { Anchor, Queue, Window, Timer, Pointer, Switch };

/* A new handle of the kind; never 0 and never handed out before. */
ULONG newHandle(HandleKind kind);

/* Records code as the calling thread's last error (WinGetLastError). */
void fail(ULONG code);

} // namespace pm

#endif
