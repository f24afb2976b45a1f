// The PM switch of the language library: whether the notifier waits on the
// thread's PM message queue (usePm 1) or on handles only (0), the anchor
// block and queue the library makes itself when a program asks it to, and
// the platform end of process exit.
//
// usePm is fixed by the program before any interpreter exists.  The anchor
// and queue handles stay 0 unless KelOS2PMInitialize made them; releasing
// null handles changes nothing, so the toolkit's programs, which make their
// own queue, pass through the same shut-down.
#include "kelInt.h"

#include <cstdlib>

#include "os2pm.h"

namespace {

HAB anchor = 0;
HMQ queue = 0;

}  // namespace

extern "C" {

int usePm = 1;

// Chooses PM mode (1) or console mode (0); call before any other call of the library.
int KelOS2SetUsePm(int flag)
{
    usePm = flag;
    return flag;
}

int KelOS2GetUsePm(void)
{
    return usePm;
}

// Makes the anchor block and a message queue of 64 messages in PM mode.
// 1 on success or in console mode, 0 when PM cannot be used.
int KelOS2PMInitialize(void)
{
    if (!usePm) {
        return 1;
    }
    anchor = WinInitialize(0);
    if (anchor == 0) {
        return 0;
    }
    queue = WinCreateMsgQueue(anchor, 64);
    if (queue == 0) {
        WinTerminate(anchor);
        anchor = 0;
        return 0;
    }
    return 1;
}

// Ends PM use: the arrow pointer back on the desktop, queue and anchor
// released.  0 in console mode, else WinTerminate's answer.
int KelOS2PMShutdown(void)
{
    if (!usePm) {
        return 0;
    }
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    WinDestroyMsgQueue(queue);
    int terminated = WinTerminate(anchor);
    queue = 0;
    anchor = 0;
    return terminated;
}

// The anchor block made by KelOS2PMInitialize, or 0.
uint32_t KelOS2GetHAB(void)
{
    return anchor;
}

// The last step of Kel_Exit: focus back to the desktop and PM released in
// PM mode, then the runtime's exit.
void KelPlatformExit(int status)
{
    if (usePm) {
        WinSetFocus(HWND_DESKTOP, HWND_DESKTOP);
        WinDestroyMsgQueue(queue);
        WinTerminate(anchor);
        queue = 0;
        anchor = 0;
    }
    exit(status);
}

}  // extern "C"
