// KelWaitForFile: a small private wait for one handle, used where a driver
// must block until a handle is ready (a socket's connection completing).
#include "kelInt.h"

// Waits until file is ready for mask or timeout milliseconds pass; returns
// the ready directions (0 after the time-out).  A time-out of 0 polls once;
// a negative one waits without limit.  Returns 0 as well when nothing could
// ever end the wait (an empty mask and no time-out).
extern "C" int KelWaitForFile(Kel_File file, int mask, int timeout)
{
    Kel_Time now, end;
    if (timeout > 0) {
        KelpGetMonotonicTime(&now);
        KelTimeAddMs(&now, timeout, &end);
    }
    for (;;) {
        Kel_WatchFile(file, mask);
        Kel_Time wait = {0, 0};
        if (timeout > 0) {
            KelTimeUntil(&end, &now, &wait);
        }
        if (Kel_WaitForEvent(timeout < 0 ? nullptr : &wait) == 1) {
            return 0;
        }
        int ready = Kel_FileReady(file, mask);
        if (ready != 0 || timeout == 0) {
            return ready;
        }
        if (timeout > 0) {
            KelpGetMonotonicTime(&now);
            if (KelTimeCompare(&now, &end) >= 0) {
                return 0;
            }
        }
    }
}
