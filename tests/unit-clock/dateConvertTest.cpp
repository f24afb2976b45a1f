/*
 * dateConvertTest.cpp -- free-form date text to clock values (KelGetDate).
 */
#include <gtest/gtest.h>

#include <optional>

#include "dateInt.h"
#include "zoneGuard.h"

namespace {

// Default zone argument of a case, far outside any real offset in minutes. LocalDaylightRules
// passes 300 instead, which is US Eastern standard time as minutes west of GMT.
constexpr int kGmt = -50000;

/* A case: text, base time and zone argument, and the value or failure. */
struct Case {
    const char *text;
    // Fills in what the text leaves out: "2/15" with a base in 1996 is 15 February 1996.
    uint32_t base;
    std::optional<uint32_t> want;
    int zone = kGmt;
};

// The test on want asks whether a value is present, not whether it is nonzero, so an expected 0
// still means success. Presetting result to a value no case expects exposes a success that stores
// nothing.
void check(const Case &c)
{
    uint32_t result = 0xdeadbeef;
    int code = KelGetDate(c.text, c.base, c.zone, &result);
    if (c.want) {
        EXPECT_EQ(code, 0) << '"' << c.text << '"';
        EXPECT_EQ(result, *c.want) << '"' << c.text << '"';
    } else {
        EXPECT_EQ(code, -1) << '"' << c.text << "\" gave " << result;
    }
}

constexpr std::nullopt_t kFails = std::nullopt;

TEST(GetDate, DatesAndTheRangeOfYears)
{
    // Years 1902 to 2037 are accepted. Dates before 1970 are negative and wrap in the unsigned
    // result, so 12/31/69 gives 4294880896. The year 00 is not taken as 2000, which would be in
    // range. A year after "jan 31" needs the comma, while "31 jan 1996" does not.
    ZoneGuard zone("GMT0");
    const Case cases[] = {
        {"1/1/1970", 0, 0},
        {"Jan 1, 1970 00:00:10", 0, 10},
        {"epoch", 123456, 0},
        {"12/31/2037 23:59:59", 0, 2145916799},
        {"1/1/2038", 0, kFails},
        {"1/1/1902", 0, static_cast<uint32_t>(-2145916800LL)},
        {"1/1/1901", 0, kFails},
        {"1/1/70", 0, 0},
        {"12/31/69", 0, static_cast<uint32_t>(-86400)},
        {"1/1/00", 0, kFails},
        {"2/29/1996", 0, 825552000},
        {"2/29/1997", 0, kFails},
        {"13/1/1996", 0, kFails},
        {"0/1/1996", 0, kFails},
        {"4/31/1996", 0, kFails},
        {"jan 31 1996", 0, kFails},
        {"jan 31, 1996", 0, 823046400},
        {"31 jan 1996", 0, 823046400},
        {"sept 9", 0, 21686400},
        {"9 September", 0, 21686400},
        {"2/15", 825552000, 824342400},
    };
    for (const Case &c : cases) {
        check(c);
    }
}

TEST(GetDate, TimesOfDayAndMeridians)
{
    // A signed number after the time is an hhmm offset east of GMT, so 10:00 -0500 is 15:00 GMT,
    // or 54000. A bare number is hhmm as well: 1230 is 12:30 and 5 is 00:05. Once both a date and
    // a time are given it is the year instead, which makes "1/1/1970 10:00 1999" fall in 1999.
    ZoneGuard zone("GMT0");
    const Case cases[] = {
        {"10:00 pm", 0, 79200},    {"12:00 am", 0, 0},
        {"12:00 pm", 0, 43200},    {"12:30:15 a.m.", 0, 1815},
        {"10am", 0, 36000},        {"11 P.M.", 0, 82800},
        {"23:59:59", 0, 86399},    {"13:00 pm", 0, kFails},
        {"0:30 am", 0, kFails},    {"25:00", 0, kFails},
        {"24:00", 0, kFails},      {"10:60", 0, kFails},
        {"10:00:60", 0, kFails},   {"10:00 -0500", 0, 54000},
        {"10:00 +0100", 0, 32400}, {"10:00:30 -0130", 0, 41430},
        {"1230", 0, 45000},        {"5", 0, 300},
        {"2400", 0, kFails},       {"1/1/1970 10:00 1999", 0, 915184800},
        {"10:00 1999", 0, kFails},
    };
    for (const Case &c : cases) {
        check(c);
    }
}

TEST(GetDate, ZonesAndMilitaryLetters)
{
    // Midnight in a zone west of GMT comes later in GMT: EST gives 18000, and EDT or "EST DST" an
    // hour less. J is the one letter here without a zone. A zone with neither date nor time gives
    // the start of the base day, 86400 for 90061.
    ZoneGuard zone("GMT0");
    const Case cases[] = {
        {"1/1/1970 EST", 0, 18000},
        {"1/1/1970 e.s.t.", 0, 18000},
        {"1/1/1970 (a comment (nested)) EST", 0, 18000},
        {"1/1/1970 EDT", 0, 14400},
        {"1/1/1970 EST DST", 0, 14400},
        {"1/1/1970 12:00 CET", 0, 39600},
        {"1/1/1970 z", 0, 0},
        {"1/1/1970 a", 0, 3600},
        {"1/1/1970 N", 0, static_cast<uint32_t>(-3600)},
        {"1/1/1970 j", 0, kFails},
        {"1/1/1970 EST PST", 0, kFails},
        {"EST", 90061, 86400},
    };
    for (const Case &c : cases) {
        check(c);
    }
}

TEST(GetDate, RelativeItems)
{
    // Relative items alone keep the base's time of day, while empty text goes back to midnight.
    // "ago" negates everything before it, so one day and two hours take 93600 to 0. "next" counts
    // as 2, hence two years for "next year". A month move onto a missing day, such as 31 February,
    // fails rather than being clamped. In "10:00 +2 hours" the +2 is read as a zone two minutes
    // east, giving 09:58, and the lone "hours" adds one hour: 39480.
    ZoneGuard zone("GMT0");
    const Case cases[] = {
        {"1 day ago", 86400, 0},
        {"+2 hours", 0, 7200},
        {"3 weeks", 0, 1814400},
        {"2 fortnights ago", 2419200, 0},
        {"-5 minutes", 300, 0},
        {"90 secs", 0, 90},
        {"second", 0, 1},
        {"1 day 2 hours ago", 93600, 0},
        {"tomorrow", 100, 86500},
        {"yesterday", 86400, 0},
        {"now", 12345, 12345},
        {"today", 12345, 12345},
        {"", 90061, 86400},
        {"1/31/1996 +1 month", 0, kFails},
        {"1/15/1996 1 month", 0, 824342400},
        {"1 year", 0, 31536000},
        {"next year", 0, 63072000},
        {"last month", 2678400, 0},
        {"2147483647 seconds", 0, 2147483647},
        {"2147483648 seconds", 0, kFails},
        {"1 month", 2145916800 - 86400 * 30, kFails},
        {"1/1/1970 10:00 +2 hours", 0, 39480},
        {"1/1/1970 1 day 1999", 0, kFails},
    };
    for (const Case &c : cases) {
        check(c);
    }
}

TEST(GetDate, WeekdayMoves)
{
    // Base 0 is a Thursday, and the current day satisfies a plain weekday. "next" and 2 go one
    // week past that match, so "2 fri" is 86400 + 604800. 828723600 is a Friday, so "last friday"
    // is a full week earlier. An explicit date makes the weekday irrelevant.
    ZoneGuard zone("GMT0");
    const Case cases[] = {
        {"Thu", 0, 0},
        {"thursday", 18000, 0},
        {"next thursday", 0, 604800},
        {"friday", 0, 86400},
        {"Wednesday,", 0, 518400},
        {"2 fri", 0, 691200},
        {"0 thursday", 0, 0},
        {"last thursday", 828723600, 828576000},
        {"last friday", 828723600, 828057600},
        {"friday 10:00", 0, 122400},
        {"1/1/1970 friday", 0, 0},
        {"tuesday monday", 0, kFails},
    };
    for (const Case &c : cases) {
        check(c);
    }
}

TEST(GetDate, TextThatIsNotADate)
{
    // A second date or a second time is an error. An unclosed parenthesis hides the rest of the
    // text, so that row behaves like empty text.
    ZoneGuard zone("GMT0");
    const Case cases[] = {
        {"foo", 0, kFails},         {"1/1/1970 !", 0, kFails},
        {"1.1.1970", 0, kFails},    {"1/1/1970 2/2/1970", 0, kFails},
        {"10:00 11:00", 0, kFails}, {"99999999999", 0, kFails},
        {"last", 0, kFails},        {"(unterminated 1/1/1970", 90061, 86400},
        {"ago", 0, kFails},
    };
    for (const Case &c : cases) {
        check(c);
    }
}

/*
 * With a zone other than GMT, daylight time follows the local rules at the
 * result, and moves by months or to a weekday keep the wall-clock time
 * across a change to daylight time (7 April 1996 in US Eastern time).
 */
TEST(GetDate, LocalDaylightRules)
{
    // Noon on 4 July is 16:00 GMT, but with an explicit EST it is 17:00, as a named zone overrides
    // the local daylight rule. One month from noon on 15 March, 17:00 GMT, lands on noon on 15
    // April, 16:00 GMT.
    ZoneGuard zone(kEasternZone);
    const Case cases[] = {
        {"7/4/1996 12:00", 0, 836496000, 300},
        {"1/4/1996 12:00", 0, 820774800, 300},
        {"7/4/1996 12:00 EST", 0, 836499600, 300},
        {"3/15/1996 12:00 1 month", 0, 829584000, 300},
        {"sunday 12:00", 828723600, 828892800, 300},
        {"1/1/1969 00:00", 0, static_cast<uint32_t>(-31518000), 300},
        {"", 828723600, 828680400, 300},
    };
    for (const Case &c : cases) {
        check(c);
    }
}

}  // namespace
