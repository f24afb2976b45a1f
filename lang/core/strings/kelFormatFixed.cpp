// The exact "%.Nf" writer (kelFormatFixed.h).  A finite double is
// mantissa x 2^exponent exactly; mantissa x 10^N fits in 128 bits for N up
// to 17, so the value times 10^N, rounded, is computed with integers: the
// bits shifted out decide the rounding, exactly.  The digits of that
// integer, with a point N digits from the right, are the text.
#include "kelFormatFixed.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kPowersOfTen[18] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
    10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL};

}  // namespace

size_t KelFormatFixed(double value, int precision, char *buffer, size_t room)
{
    if (!std::isfinite(value) || precision < 0 || precision > 17) {
        return 0;
    }
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    bool negative = (bits >> 63) != 0;
    auto exponentField = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((UINT64_C(1) << 52) - 1);
    int exponent = -1074;
    if (exponentField != 0) {
        mantissa |= UINT64_C(1) << 52;
        exponent = exponentField - 1075;
    }
    using U128 = unsigned __int128;
    // Below 2^53 x 10^17 < 2^110.
    U128 scaled = static_cast<U128>(mantissa) * kPowersOfTen[precision];
    U128 units;
    if (exponent >= 0) {
        if (exponent > 64 || (scaled >> (64 - exponent)) != 0) {
            return 0;
        }
        units = scaled << exponent;
    } else if (exponent < -120) {
        units = 0; // below 2^-11 of a unit: rounds to 0
    } else {
        int shift = -exponent;
        units = scaled >> shift;
        U128 rest = scaled - (units << shift);
        U128 half = static_cast<U128>(1) << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0)) {
            units++;
        }
    }
    if ((units >> 64) != 0) {
        return 0;
    }
    char digits[24];
    char *end = std::to_chars(digits, digits + sizeof(digits), static_cast<uint64_t>(units)).ptr;
    auto digitCount = static_cast<size_t>(end - digits);
    auto fraction = static_cast<size_t>(precision);
    // At least one digit before the point: leading zeros when needed.
    size_t zeros = digitCount <= fraction ? fraction + 1 - digitCount : 0;
    size_t length = (negative ? 1 : 0) + zeros + digitCount + (fraction > 0 ? 1 : 0);
    if (length > room) {
        return 0;
    }
    char *p = buffer;
    if (negative) {
        *p++ = '-';
    }
    // The digits with zeros in front, the point inserted before the last
    // fraction of them.
    size_t total = zeros + digitCount;
    for (size_t i = 0; i < total; i++) {
        if (fraction > 0 && i == total - fraction) {
            *p++ = '.';
        }
        *p++ = i < zeros ? '0' : digits[i - zeros];
    }
    return length;
}
