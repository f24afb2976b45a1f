/*
 * timeClock.cpp -- the current time, the click counter and the time zone.
 *
 * Clock values are unsigned 32-bit seconds since 1970-01-01 00:00:00 GMT;
 * the zone is read from the environment (TZ) on every call, so a change of
 * TZ takes effect at once.
 */
#include "kelInt.h"

#include <time.h>

#include "os2pm.h"

/* The current clock value. */
extern "C" uint32_t KelpGetSeconds(void)
{
    return static_cast<uint32_t>(time(nullptr));
}

/*
 * PM's millisecond counter, asked with the library's own anchor: 0 unless
 * the library initialised PM itself, which the counter does not need.
 */
extern "C" uint32_t KelpGetClicks(void)
{
    return WinGetCurrentTime(KelOS2GetHAB());
}

/* The current time in seconds and microseconds, to the millisecond. */
extern "C" void KelpGetTime(Kel_Time *timePtr)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    timePtr->sec = static_cast<int32_t>(now.tv_sec);
    timePtr->usec = static_cast<int32_t>(now.tv_nsec / 1000000 * 1000);
}

/*
 * The zone's standard offset in minutes west of GMT, truncated toward
 * zero; the same for every date, so the time value is not used.
 */
extern "C" int KelpGetTimeZone(uint32_t)
{
    tzset();
    return static_cast<int>(timezone / 60);
}

/* The zone's name: the daylight name where the zone has one. */
extern "C" const char *KelpGetTZName(void)
{
    tzset();
    if (daylight && tzname[1] != nullptr && tzname[1][0] != '\0') {
        return tzname[1];
    }
    return tzname[0];
}
