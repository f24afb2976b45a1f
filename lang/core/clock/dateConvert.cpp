/*
 * dateConvert.cpp -- free-form date text to clock values (KelGetDate).
 *
 * The parse (dateParse.y) fills a KelDateState; this file checks what was
 * found, converts the date and time of day into seconds since the epoch
 * for the years 1902 to 2037, and applies relative seconds, relative
 * months and a weekday move. Clock values are uint32_t and all sums wrap
 * modulo 2^32, so dates before 1970 give large unsigned values. Dates
 * that the text leaves out come from the base time in local time.
 */
#include "dateInt.h"
#include "kelInt.h"

#include <time.h>

namespace {

/* The zone argument that asks for GMT without daylight saving. */
constexpr int kGmtZone = -50000;

constexpr int64_t kSecondsPerDay = 86400;

/* Local calendar fields of t (a copy of the time layer's static record). */
struct tm localFields(uint32_t t)
{
    return *KelpGetDate(&t, 0);
}

bool isLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/* Length of month (1-12) of year. */
int64_t daysInMonth(int64_t month, int64_t year)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && isLeapYear(year)) ? 29 : lengths[month - 1];
}

/* Seconds after midnight of a time of day, or -1 when it is out of range. */
int64_t timeOfDay(int64_t hour, int64_t minutes, int64_t seconds, int meridian)
{
    if (minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        return -1;
    }
    if (meridian == KEL_DATE_24) {
        if (hour < 0 || hour > 23) {
            return -1;
        }
    } else {
        if (hour < 1 || hour > 12) {
            return -1;
        }
        hour %= 12;
        if (meridian == KEL_DATE_PM) {
            hour += 12;
        }
    }
    return (hour * 60 + minutes) * 60 + seconds;
}

/* A date and time of day as the parse leaves them. */
struct DateTime {
    int64_t year;
    int64_t month;
    int64_t day;
    int64_t hour;
    int64_t minutes;
    int64_t seconds;
    int meridian;
};

/*
 * Converts a date and time of day in zone (minutes west of GMT) into a
 * clock value; dstMode says whether daylight time is in effect, or asks
 * the local rules at the result. False when the year is outside 1902 to
 * 2037 or any field is out of range.
 */
bool convert(const DateTime &when, int64_t zone, int dstMode, uint32_t *result)
{
    if (when.month < 1 || when.month > 12 || when.year < 1902 || when.year > 2037 || when.day < 1 ||
        when.day > daysInMonth(when.month, when.year)) {
        return false;
    }
    int64_t tod = timeOfDay(when.hour, when.minutes, when.seconds, when.meridian);
    if (tod < 0) {
        return false;
    }
    int64_t days = when.day - 1;
    for (int64_t month = 1; month < when.month; month++) {
        days += daysInMonth(month, when.year);
    }
    for (int64_t year = 1970; year < when.year; year++) {
        days += isLeapYear(year) ? 366 : 365;
    }
    for (int64_t year = when.year; year < 1970; year++) {
        days -= isLeapYear(year) ? 366 : 365;
    }
    uint32_t value = static_cast<uint32_t>(days * kSecondsPerDay + zone * 60 + tod);
    if (dstMode == KEL_DATE_DST_ON ||
        (dstMode == KEL_DATE_DST_MAYBE && localFields(value).tm_isdst > 0)) {
        value -= 3600;
    }
    *result = value;
    return true;
}

/*
 * The distance from start to a later time, corrected by the change of the
 * local hour between them, so that a move by whole days keeps the
 * wall-clock time across a change to or from daylight time.
 */
uint32_t dstCorrect(uint32_t start, uint32_t future)
{
    int startHour = (localFields(start).tm_hour + 1) % 24;
    int futureHour = (localFields(future).tm_hour + 1) % 24;
    return future - start + static_cast<uint32_t>((startHour - futureHour) * 3600);
}

/*
 * The move from start by a number of months, to the same day of month and
 * time of day (local) in the target month. False when the target month
 * has no such day or lies outside the years that convert.
 */
bool relativeMonth(uint32_t start, int64_t months, int64_t zone, uint32_t *delta)
{
    if (months == 0) {
        *delta = 0;
        return true;
    }
    struct tm fields = localFields(start);
    int64_t count = 12 * (fields.tm_year + INT64_C(1900)) + fields.tm_mon + months;
    int64_t year = count / 12;
    int64_t month = count % 12;
    if (month < 0) {
        month += 12;
        year--;
    }
    DateTime target{year,          month + 1,     fields.tm_mday, fields.tm_hour,
                    fields.tm_min, fields.tm_sec, KEL_DATE_24};
    uint32_t future;
    if (!convert(target, zone, KEL_DATE_DST_MAYBE, &future)) {
        return false;
    }
    *delta = dstCorrect(start, future);
    return true;
}

/*
 * The move from start to the next day (the same day counts) that falls on
 * weekday dayNumber (0 = Sunday), then by whole weeks: ordinal - 1 weeks
 * for a positive ordinal ("next" is 2: one week on), ordinal weeks
 * otherwise ("last" is -1: the week before the coming occurrence).
 */
uint32_t relativeDate(uint32_t start, int64_t ordinal, int64_t dayNumber)
{
    struct tm fields = localFields(start);
    int64_t days = (dayNumber - fields.tm_wday + 7) % 7;
    int64_t weeks = ordinal > 0 ? ordinal - 1 : ordinal;
    uint32_t future = start + static_cast<uint32_t>((days + 7 * weeks) * kSecondsPerDay);
    return dstCorrect(start, future);
}

}  // namespace

extern "C" int KelGetDate(const char *text, uint32_t base, int zone, uint32_t *result)
{
    struct tm baseFields = localFields(base);
    KelDateState state{};
    state.year = baseFields.tm_year + INT64_C(1900);
    state.month = baseFields.tm_mon + 1;
    state.day = baseFields.tm_mday;
    state.meridian = KEL_DATE_24;
    if (zone == kGmtZone) {
        state.zone = 0;
        state.dstMode = KEL_DATE_DST_OFF;
    } else {
        state.zone = zone;
        state.dstMode = KEL_DATE_DST_MAYBE;
    }
    if (KelDateParseText(text, &state) != 0) {
        return -1;
    }
    if (state.haveTime > 1 || state.haveZone > 1 || state.haveDate > 1 || state.haveDay > 1) {
        return -1;
    }

    uint32_t start;
    if (state.haveDate || state.haveTime || state.haveDay) {
        DateTime when{state.year,    state.month,   state.day,     state.hour,
                      state.minutes, state.seconds, state.meridian};
        if (when.year <= 99) {
            when.year += 1900;
        }
        if (!convert(when, state.zone, state.dstMode, &start)) {
            return -1;
        }
    } else {
        start = base;
        if (!state.haveRel) {
            start -= static_cast<uint32_t>(baseFields.tm_hour * 3600 + baseFields.tm_min * 60 +
                                           baseFields.tm_sec);
        }
    }

    start += state.relSeconds;
    uint32_t delta;
    if (!relativeMonth(start, state.relMonths, state.zone, &delta)) {
        return -1;
    }
    start += delta;
    if (state.haveDay && !state.haveDate) {
        start += relativeDate(start, state.dayOrdinal, state.dayNumber);
    }
    *result = start;
    return 0;
}
