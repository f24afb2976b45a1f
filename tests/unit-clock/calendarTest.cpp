/*
 * calendarTest.cpp -- the GMT calendar and local breakdown of clock values.
 */
#include <gtest/gtest.h>

#include "kelInt.h"
#include "zoneGuard.h"

namespace {

struct Fields {
    int year;  /* full year */
    int month; /* 1-12 */
    // As in struct tm, wday counts from Sunday as 0 and yday from 1 January as 0, so the epoch, a
    // Thursday, has wday 4 and yday 0.
    int mday, hour, min, sec, wday, yday;
};

// struct tm counts years from 1900 and months from 0, so these two are converted before the
// comparison. The trace adds t to a failure, since the callers check many values in a loop.
void expectFields(const struct tm *tm, const Fields &want, uint32_t t)
{
    SCOPED_TRACE(testing::Message() << "t = " << t);
    EXPECT_EQ(tm->tm_year + 1900, want.year);
    EXPECT_EQ(tm->tm_mon + 1, want.month);
    EXPECT_EQ(tm->tm_mday, want.mday);
    EXPECT_EQ(tm->tm_hour, want.hour);
    EXPECT_EQ(tm->tm_min, want.min);
    EXPECT_EQ(tm->tm_sec, want.sec);
    EXPECT_EQ(tm->tm_wday, want.wday);
    EXPECT_EQ(tm->tm_yday, want.yday);
}

TEST(GmtCalendar, BreaksDownAcrossLeapYearsAndCenturies)
{
    // The rows sit on both sides of a leap day or year end. 2000 has a 29 February but 2100 does
    // not: 4107456000 plus 86400 goes from 28 February straight to 1 March. The last row is the
    // largest uint32_t.
    struct Case {
        uint32_t t;
        Fields want;
    } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 4, 0}},
        {63071999, {1971, 12, 31, 23, 59, 59, 5, 364}},
        {63072000, {1972, 1, 1, 0, 0, 0, 6, 0}},
        {68169600, {1972, 2, 29, 0, 0, 0, 2, 59}},
        {94694399, {1972, 12, 31, 23, 59, 59, 0, 365}},
        {94694400, {1973, 1, 1, 0, 0, 0, 1, 0}},
        {951782400, {2000, 2, 29, 0, 0, 0, 2, 59}},
        {2145916799, {2037, 12, 31, 23, 59, 59, 4, 364}},
        {4107456000, {2100, 2, 28, 0, 0, 0, 0, 58}},
        {4107542400, {2100, 3, 1, 0, 0, 0, 1, 59}},
        {4294967295, {2106, 2, 7, 6, 28, 15, 0, 37}},
    };
    for (const Case &c : cases) {
        const struct tm *tm = KelpBreakDownGMT(c.t);
        expectFields(tm, c.want, c.t);
        EXPECT_EQ(tm->tm_isdst, 0);
    }
}

TEST(GetDate, GmtFlagUsesTheOwnCalendar)
{
    // The local zone differs from GMT here, so a result that ignored the flag would show hour 12
    // instead of 16.
    ZoneGuard zone(kEasternZone);
    uint32_t t = 836496000; /* 1996-07-04 16:00 GMT, daylight time locally */
    const struct tm *tm = KelpGetDate(&t, 1);
    expectFields(tm, {1996, 7, 4, 16, 0, 0, 4, 185}, t);
    EXPECT_EQ(tm->tm_isdst, 0);
}

TEST(GetDate, LocalTimeAppliesDaylightRules)
{
    ZoneGuard zone(kEasternZone);
    // 16:00 GMT less four hours of daylight offset is 12:00; the winter value, 17:00 GMT less five
    // hours, is 12:00 too.
    uint32_t summer = 836496000;
    const struct tm *tm = KelpGetDate(&summer, 0);
    expectFields(tm, {1996, 7, 4, 12, 0, 0, 4, 185}, summer);
    EXPECT_GT(tm->tm_isdst, 0);
    uint32_t winter = 820774800; /* 1996-01-04 17:00 GMT */
    tm = KelpGetDate(&winter, 0);
    expectFields(tm, {1996, 1, 4, 12, 0, 0, 4, 3}, winter);
    EXPECT_EQ(tm->tm_isdst, 0);
}

/*
 * Local times before 1970 and values from 2038 on are shifted by the
 * standard offset; the result is a valid date even where the shift crosses
 * a day, month or year.
 */
TEST(GetDate, ShiftedLocalTimesAreNormalised)
{
    // Zero less five hours is 19:00 on 31 December 1969. In JST-9, nine hours east, 2148580800 is
    // 20:00 GMT on 31 January 2038 and becomes 05:00 on 1 February.
    struct Case {
        const char *zone;
        uint32_t t;
        Fields want;
    } cases[] = {
        {kEasternZone, 0, {1969, 12, 31, 19, 0, 0, 3, 364}},
        {kEasternZone, 4294967295, {2106, 2, 7, 1, 28, 15, 0, 37}},
        {"PST8", 25200, {1969, 12, 31, 23, 0, 0, 3, 364}},
        {"JST-9", 2147483648u, {2038, 1, 19, 12, 14, 8, 2, 18}},
        {"JST-9", 2148580800u, {2038, 2, 1, 5, 0, 0, 1, 31}},
    };
    for (const Case &c : cases) {
        ZoneGuard zone(c.zone);
        const struct tm *tm = KelpGetDate(&c.t, 0);
        SCOPED_TRACE(c.zone);
        expectFields(tm, c.want, c.t);
        EXPECT_EQ(tm->tm_isdst, 0);
    }
}

}  // namespace
