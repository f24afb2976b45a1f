/*
 * clock.cpp -- WinGetCurrentTime: a monotonic millisecond counter.
 *
 * It needs no anchor block and no queue, so the language can read it before
 * (or without) initialising the window manager.
 */
#include "pm/message/clock.h"
#include "os2pm.h"

#include <ctime>

namespace pm {

int64_t nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace pm

extern "C" ULONG WinGetCurrentTime(HAB)
{
    return static_cast<ULONG>(static_cast<uint64_t>(pm::nowMs()));
}
