// The monotonic clock.  Timers, block times and time-outs are measured on it
// rather than on the time of day, so that setting the system clock neither
// fires pending timers early nor holds them back.
#include "kelInt.h"

#include <time.h>

// Fills timePtr with the monotonic clock's reading, to the microsecond.
extern "C" void KelpGetMonotonicTime(Kel_Time *timePtr)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    timePtr->sec = static_cast<int32_t>(now.tv_sec);
    timePtr->usec = static_cast<int32_t>(now.tv_nsec / 1000);
}
