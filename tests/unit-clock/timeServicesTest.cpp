/*
 * timeServicesTest.cpp -- current time, zone offset and name, host name.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <time.h>

#include "kelInt.h"
#include "zoneGuard.h"

namespace {

TEST(TimeZone, OffsetIsMinutesWestOfStandardTime)
{
    struct Case {
        const char *zone;
        int minutesWest;
    } cases[] = {
        {"GMT0", 0},    {"EST5", 300},      {"EST5EDT", 300},
        {"CET-1", -60}, {"IST-5:30", -330}, {"NST3:30NDT", 210},
    };
    for (const Case &c : cases) {
        ZoneGuard zone(c.zone);
        EXPECT_EQ(KelpGetTimeZone(0), c.minutesWest) << c.zone;
        EXPECT_EQ(KelpGetTimeZone(836496000), c.minutesWest) << c.zone;
    }
}

TEST(TimeZone, NameIsTheDaylightNameWhereTheZoneHasOne)
{
    {
        ZoneGuard zone("EST5EDT");
        EXPECT_STREQ(KelpGetTZName(), "EDT");
    }
    {
        ZoneGuard zone("EST5");
        EXPECT_STREQ(KelpGetTZName(), "EST");
    }
}

/*
 * Each is bounded by the system clock it reads: time() follows the clock
 * tick, so near the turn of a second it can still give the second before
 * the one clock_gettime gives.
 */
TEST(CurrentTime, SecondsAndMillisecondTimeAgreeWithTheSystemClock)
{
    time_t before = time(nullptr);
    uint32_t seconds = KelpGetSeconds();
    time_t after = time(nullptr);
    struct timespec preciseBefore, preciseAfter;
    clock_gettime(CLOCK_REALTIME, &preciseBefore);
    Kel_Time now;
    KelpGetTime(&now);
    clock_gettime(CLOCK_REALTIME, &preciseAfter);
    EXPECT_GE(seconds, static_cast<uint32_t>(before));
    EXPECT_LE(seconds, static_cast<uint32_t>(after));
    EXPECT_GE(now.sec, static_cast<int32_t>(preciseBefore.tv_sec));
    EXPECT_LE(now.sec, static_cast<int32_t>(preciseAfter.tv_sec));
    EXPECT_GE(now.usec, 0);
    EXPECT_LT(now.usec, 1000000);
    EXPECT_EQ(now.usec % 1000, 0);
}

TEST(CurrentTime, ClicksCountMillisecondsWithoutPmInitialised)
{
    uint32_t first = KelpGetClicks();
    struct timespec pause = {0, 30 * 1000000};
    nanosleep(&pause, nullptr);
    uint32_t elapsed = KelpGetClicks() - first;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 10000u);
}

TEST(HostName, IsAnsweredOnceAndFitsItsBuffer)
{
    const char *first = Kel_GetHostName();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(strlen(first), 0u);
    EXPECT_LT(strlen(first), 256u);
    EXPECT_EQ(Kel_GetHostName(), first);
}

}  // namespace
