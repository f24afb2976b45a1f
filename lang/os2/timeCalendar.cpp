/*
 * timeCalendar.cpp -- calendar fields of clock values.
 *
 * Clock values are unsigned 32-bit seconds since 1970-01-01 00:00:00 GMT.
 * KelpBreakDownGMT is the library's own GMT calendar; KelpGetDate gives
 * local or GMT fields. Both fill one static record that the next call
 * overwrites, so callers copy what they keep.
 *
 * The calendar is the Gregorian one throughout (2100 is not a leap year),
 * computed in 64-bit arithmetic so that local times shifted before 1970 or
 * past the last 32-bit value still break down into a valid date.
 */
#include "kelInt.h"

#include <time.h>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

/*
 * Days before month i of the year, minus 1, for a common and a leap year.
 * Day of year d lies in month i - 1 for the smallest i >= 1 with
 * d <= table[i]; its day of month is d - table[i - 1].
 */
constexpr int kMonthStarts[2][13] = {{-1, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333, 364},
                                     {-1, 30, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365}};

struct tm calendar;

/* Quotient rounded toward minus infinity (b > 0). */
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b < 0) ? q - 1 : q;
}

bool isLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/* Leap years from year 1 up to and including year. */
int64_t leapYearsThrough(int64_t year)
{
    return floorDiv(year, 4) - floorDiv(year, 100) + floorDiv(year, 400);
}

/* Days from 1970-01-01 to 1 January of year. */
int64_t daysBeforeYear(int64_t year)
{
    return 365 * (year - 1970) + leapYearsThrough(year - 1) - leapYearsThrough(1969);
}

/*
 * Fills tm with the GMT calendar fields of t seconds after the epoch (t may
 * be negative or beyond 32 bits). The daylight flag is 0.
 */
void breakDown(int64_t t, struct tm *tm)
{
    int64_t days = floorDiv(t, kSecondsPerDay);
    int64_t rest = t - days * kSecondsPerDay;

    int64_t year = 1970 + floorDiv(days * 400, 146097);
    while (daysBeforeYear(year) > days) {
        year--;
    }
    while (daysBeforeYear(year + 1) <= days) {
        year++;
    }
    int yday = static_cast<int>(days - daysBeforeYear(year));
    const int *starts = kMonthStarts[isLeapYear(year) ? 1 : 0];
    int month = 1;
    while (yday > starts[month]) {
        month++;
    }
    month--;

    tm->tm_sec = static_cast<int>(rest % 60);
    tm->tm_min = static_cast<int>(rest / 60 % 60);
    tm->tm_hour = static_cast<int>(rest / 3600);
    tm->tm_mday = yday - starts[month];
    tm->tm_mon = month;
    tm->tm_year = static_cast<int>(year - 1900);
    tm->tm_wday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7); /* 1970-01-01: Thursday */
    tm->tm_yday = yday;
    tm->tm_isdst = 0;
}

}  // namespace

/* GMT calendar fields of t in the layer's static record. */
extern "C" struct tm *KelpBreakDownGMT(uint32_t t)
{
    calendar = {};
    breakDown(t, &calendar);
    calendar.tm_zone = "GMT";
    return &calendar;
}

/*
 * Calendar fields of *timePtr, in GMT or in local time. Local times use the
 * runtime's conversion (with its daylight rules) when t less the zone
 * offset is a non-negative signed 32-bit value; otherwise (local times
 * before 1970, and values from 2038 on) the standard zone offset is applied
 * to the GMT calendar, without daylight saving.
 */
extern "C" struct tm *KelpGetDate(const uint32_t *timePtr, int useGMT)
{
    uint32_t t = *timePtr;
    if (useGMT) {
        return KelpBreakDownGMT(t);
    }
    tzset();
    int64_t offset = timezone;
    int32_t local = static_cast<int32_t>(t - static_cast<uint32_t>(offset));
    calendar = {};
    if (local >= 0) {
        time_t value = t;
        localtime_r(&value, &calendar);
        return &calendar;
    }
    breakDown(static_cast<int64_t>(t) - offset, &calendar);
    calendar.tm_gmtoff = -offset;
    calendar.tm_zone = tzname[0];
    return &calendar;
}
