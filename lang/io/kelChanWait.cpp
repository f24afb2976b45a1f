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

// Whether the input of chan is let go and read only to be dropped.
static bool Draining(const KelChannel *chan)
{
    return (chan->flags & (KEL_CHAN_DRAIN_INPUT | KEL_CHAN_DRIVER_CLOSED)) == KEL_CHAN_DRAIN_INPUT;
}

// Waits without limit until the output of chan may be written, meanwhile
// reading and dropping the input of every channel whose input is let go,
// so that a peer blocked writing to one of them (perhaps the very peer
// this output waits for, perhaps this process itself) can go on.  Returns
// KEL_WRITABLE, or 0 when nothing could ever end the wait.
int KelWaitToWrite(KelChannel *chan)
{
    for (;;) {
        (*chan->channelType->watchChannelProc)(chan->instanceData, KEL_WRITABLE);
        for (KelChannel *other = kelFirstChannel; other != nullptr; other = other->next) {
            if (Draining(other)) {
                (*other->channelType->watchChannelProc)(other->instanceData, KEL_READABLE);
            }
        }
        int dry = Kel_WaitForEvent(nullptr);
        for (KelChannel *other = kelFirstChannel; other != nullptr; other = other->next) {
            if (Draining(other) &&
                (*other->channelType->channelReadyProc)(other->instanceData, KEL_READABLE) != 0) {
                KelDropInput(other);
            }
        }
        int ready = (*chan->channelType->channelReadyProc)(chan->instanceData, KEL_WRITABLE);
        if (ready != 0 || dry == 1) {
            return ready;
        }
    }
}

}  // extern "C"
