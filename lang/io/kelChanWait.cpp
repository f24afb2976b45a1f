// Waiting for a channel through its driver: the blocking side of a channel
// whose driver reported that an operation would block.
#include "kelChannelInt.h"

extern "C" {

// Waits until the channel is ready for mask, through the driver's watch and
// ready entries.  A time-out of 0 polls once, a positive one is in
// milliseconds, a negative one waits without limit.  Returns the ready
// directions; 0 after the time-out, and also when nothing could ever end
// the wait (nothing watched and no time limit), so that a driver that will
// never become ready cannot hang the caller.
int KelWaitForChannel(KelChannel *chan, int mask, int timeout)
{
    Kel_ChannelType *type = chan->channelType;
    Kel_Time now, end;
    if (timeout > 0) {
        KelpGetMonotonicTime(&now);
        KelTimeAddMs(&now, timeout, &end);
    }
    for (;;) {
        (*type->watchChannelProc)(chan->instanceData, mask);
        Kel_Time wait = {0, 0};
        if (timeout > 0) {
            KelTimeUntil(&end, &now, &wait);
        }
        int dry = Kel_WaitForEvent(timeout < 0 ? nullptr : &wait);
        int ready = (*type->channelReadyProc)(chan->instanceData, mask);
        if (ready != 0 || timeout == 0 || dry == 1) {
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

}  // extern "C"
