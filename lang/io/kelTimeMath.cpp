// Arithmetic on Kel_Time values (seconds and microseconds below 1000000),
// done in 64 bits so that no intermediate step can overflow.
#include "kelInt.h"

#include <cstdint>

namespace {

constexpr int64_t kMicro = 1000000;

int64_t Micros(const Kel_Time *t)
{
    return static_cast<int64_t>(t->sec) * kMicro + t->usec;
}

// Stores a count of microseconds as a normalised time, clamped to what the
// 32-bit seconds can hold.
void FromMicros(int64_t micros, Kel_Time *out)
{
    int64_t sec = micros / kMicro;
    int64_t usec = micros % kMicro;
    if (usec < 0) {
        usec += kMicro;
        sec--;
    }
    if (sec > INT32_MAX) {
        sec = INT32_MAX;
        usec = kMicro - 1;
    } else if (sec < INT32_MIN) {
        sec = INT32_MIN;
        usec = 0;
    }
    out->sec = static_cast<int32_t>(sec);
    out->usec = static_cast<int32_t>(usec);
}

}  // namespace

extern "C" {

// base plus ms milliseconds.
void KelTimeAddMs(const Kel_Time *base, int ms, Kel_Time *out)
{
    FromMicros(Micros(base) + static_cast<int64_t>(ms) * 1000, out);
}

// Orders two times: seconds first, then microseconds.
int KelTimeCompare(const Kel_Time *a, const Kel_Time *b)
{
    if (a->sec != b->sec) {
        return a->sec < b->sec ? -1 : 1;
    }
    if (a->usec != b->usec) {
        return a->usec < b->usec ? -1 : 1;
    }
    return 0;
}

// The span from now until due; zero when due has passed.
void KelTimeUntil(const Kel_Time *due, const Kel_Time *now, Kel_Time *out)
{
    int64_t span = Micros(due) - Micros(now);
    FromMicros(span > 0 ? span : 0, out);
}

}  // extern "C"
