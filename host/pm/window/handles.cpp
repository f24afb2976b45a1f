/*
 * handles.cpp -- handle numbering and the last error of each thread.
 */
#include "pm/window/state.h"
#include "pm/window/thread.h"

#include <atomic>

namespace pm {

ULONG newHandle(HandleKind kind)
{
    /* Each kind counts up in its own range; the window range starts above
     * the special handles HWND_DESKTOP .. HWND_BOTTOM. */
    static std::atomic<ULONG> anchors{0x00010000}, queues{0x00020000}, windows{0x80000000},
        timers{0x00008000}, pointers{0x00040000}, switches{0x00050000};
    switch (kind) {
    case HandleKind::Anchor: return ++anchors;
    case HandleKind::Queue: return ++queues;
    case HandleKind::Window: return ++windows;
    case HandleKind::Timer: return ++timers;
    case HandleKind::Pointer: return ++pointers;
    case HandleKind::Switch: return ++switches;
    }
    return 0;
}

void fail(ULONG code)
{
    thread().lastError = MAKEERRORID(SEVERITY_ERROR, code);
}

} // namespace pm

extern "C" ERRORID WinGetLastError(HAB)
{
    ERRORID e = pm::thread().lastError;
    pm::thread().lastError = 0;
    return e;
}
