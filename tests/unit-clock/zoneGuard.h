/*
 * zoneGuard.h -- sets TZ for the life of a test and restores it after, so
 * that no test depends on the machine's own time zone.
 */
#ifndef UNIT_CLOCK_ZONEGUARD_H
#define UNIT_CLOCK_ZONEGUARD_H

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

/*
 * US Eastern time with the daylight rules of 1996 (first Sunday of April to
 * last Sunday of October), spelled out so that no zone database is needed.
 */
constexpr const char *kEasternZone = "EST5EDT,M4.1.0,M10.5.0";

class ZoneGuard {
  public:
    explicit ZoneGuard(const char *zone)
    {
        if (const char *old = getenv("TZ")) {
            saved_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneGuard(const ZoneGuard &) = delete;
    ZoneGuard &operator=(const ZoneGuard &) = delete;

  private:
    std::optional<std::string> saved_;
};

#endif
