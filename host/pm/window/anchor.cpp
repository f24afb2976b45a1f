/*
 * anchor.cpp -- anchor blocks: WinInitialize and WinTerminate.
 *
 * Each thread has one anchor block. Calls nest: a second WinInitialize on a
 * thread returns the same anchor and needs its own WinTerminate, so that two
 * libraries that each initialise the window manager do not end it for each
 * other. Anchor 0 passed to any call means the calling thread's own.
 */
#include "pm/window/state.h"
#include "pm/window/thread.h"

namespace pm {

ThreadState &thread()
{
    /* Trivially destructible, so it stays usable while the process exits. */
    static thread_local ThreadState state;
    return state;
}

} // namespace pm

extern "C" HAB WinInitialize(ULONG)
{
    pm::ThreadState &t = pm::thread();
    if (t.initCount++ == 0)
        t.hab = pm::newHandle(pm::HandleKind::Anchor);
    return t.hab;
}

extern "C" BOOL WinTerminate(HAB hab)
{
    pm::ThreadState &t = pm::thread();
    if (hab == 0 || hab != t.hab || t.initCount == 0) {
        pm::fail(PMERR_INVALID_HAB);
        return FALSE;
    }
    if (--t.initCount == 0)
        t.hab = 0;
    return TRUE;
}
