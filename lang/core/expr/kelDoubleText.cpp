// Doubles to text and back, exactly as the C library does it, but cheaper
// for the forms that matter most.
//
// Text: a finite double at a precision becomes what printf's "%.Ng" makes
// of it; std::to_chars writes exactly that (it is specified as printf's
// conversion in the "C" locale), so it is used whenever the locale's
// decimal point is ".", which is when the two cannot differ.  Magnitudes
// from 1e-5 to 1e17 at precisions up to 17, the commonest, are written
// by integer arithmetic instead (FormatModerate), which is several times
// cheaper and gives the same text.
//
// Reading: plain decimal text (digits, a point, an exponent) whose value is
// a normal double reads the same with std::from_chars as with strtod: both
// round correctly.  Every other text (hexadecimal, infinities and NaNs,
// zeros and values that underflow or overflow, where strtod sets errno)
// goes to strtod itself.
#include "kelInt.h"

#include <charconv>
#include <cerrno>
#include <cstdint>
#include <langinfo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

inline bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Powers of ten that a 64-bit integer holds.
constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

using Wide = unsigned __int128;

// 10 to the power n (0 <= n <= 38).
inline Wide Pow10(int n)
{
    return n < 20 ? Wide{kPow10[n]} : Wide{kPow10[n - 19]} * kPow10[19];
}

// m * 2^q * 10^k rounded to an integer, ties to even, computed exactly;
// the caller keeps every product within 128 bits.
uint64_t RoundScaled(uint64_t m, int q, int k)
{
    Wide num = m;
    Wide den = 1;
    if (k >= 0) {
        num *= Pow10(k);
    } else {
        den = Pow10(-k);
    }
    if (q >= 0) {
        num <<= q;
    } else if (den == 1) {
        // A division by a power of two: a shift and the bits shifted out.
        Wide quotient = num >> -q;
        Wide rest = num - (quotient << -q);
        Wide half = Wide{1} << (-q - 1);
        if (rest > half || (rest == half && (quotient & 1) != 0)) {
            quotient++;
        }
        return static_cast<uint64_t>(quotient);
    } else {
        den <<= -q;
    }
    Wide quotient = num / den;
    Wide rest = num - quotient * den;
    if (2 * rest > den || (2 * rest == den && (quotient & 1) != 0)) {
        quotient++;
    }
    return static_cast<uint64_t>(quotient);
}

// Writes the significant digits of digits (count of them, no leading
// zero), the trailing zeros dropped, from position first on; returns the end.
char *PutDigits(char *out, const char *digits, int first, int count)
{
    while (count > first && digits[count - 1] == '0') {
        count--;
    }
    for (int i = first; i < count; i++) {
        *out++ = digits[i];
    }
    return out;
}

// "%.Pg" of a double whose magnitude lies in [1e-5, 1e17), for precision
// P from 1 to 17, exactly as printf writes it: the value scaled by a power
// of ten and rounded once, in integers, to P digits (ties to even), then
// laid out by the rules of %g.  Returns the length.
int FormatModerate(double value, int precision, char *buffer)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    bool negative = (bits >> 63) != 0;
    uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    int q = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
    // The decimal exponent: first estimated from the binary one (never
    // above the true one), then raised until the rounded digits fit.
    int exponent = ((q + 52) * 78913) >> 18;
    uint64_t digits;
    for (;;) {
        digits = RoundScaled(m, q, precision - 1 - exponent);
        if (digits >= kPow10[precision]) {
            exponent++;
        } else if (digits < kPow10[precision - 1]) {
            exponent--;
        } else {
            break;
        }
    }
    char text[20];
    for (int i = precision - 1; i >= 0; i--) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    char *out = buffer;
    if (negative) {
        *out++ = '-';
    }
    if (exponent < -4 || exponent >= precision) {
        *out++ = text[0];
        char *point = out;
        *out++ = '.';
        out = PutDigits(out, text, 1, precision);
        if (out == point + 1) {
            out = point;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        int magnitudeOfExponent = exponent < 0 ? -exponent : exponent;
        *out++ = static_cast<char>('0' + magnitudeOfExponent / 10);
        *out++ = static_cast<char>('0' + magnitudeOfExponent % 10);
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; i++) {
            *out++ = text[i];
        }
        char *point = out;
        *out++ = '.';
        out = PutDigits(out, text, exponent + 1, precision);
        if (out == point + 1) {
            out = point;
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -exponent - 1; i++) {
            *out++ = '0';
        }
        out = PutDigits(out, text, 0, precision);
    }
    *out = '\0';
    return static_cast<int>(out - buffer);
}

// Whether the locale writes and reads numbers with a "." (checked each
// time: a program may change its locale whenever it likes).
inline bool PointIsDot()
{
    const char *point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == '\0';
}

}  // namespace

extern "C" {

// Reads a double as strtod does (white space, a sign, and the number;
// *endOut is where it stopped, errno is ERANGE on overflow and underflow).
double KelStrtod(const char *text, char **endOut)
{
    const char *p = text;
    while (IsSpace(*p)) {
        p++;
    }
    const char *number = *p == '+' ? p + 1 : p;
    const char *digits = *number == '-' ? number + 1 : number;
    bool decimal = (*digits >= '0' && *digits <= '9') || *digits == '.';
    bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (decimal && !hex && (number == p || *number != '-') && PointIsDot()) {
        double value;
        std::from_chars_result r = std::from_chars(number, number + strlen(number), value);
        if (r.ec == std::errc() && std::isnormal(value)) {
            *endOut = const_cast<char *>(r.ptr);
            return value;
        }
    }
    return strtod(text, endOut);
}

// Writes value as "%.Ng" with precision N does, NUL-terminated; buffer
// holds KEL_DOUBLE_SPACE - 2 bytes.  Returns the length.
int KelFormatDouble(double value, int precision, char *buffer)
{
    constexpr int kSpace = KEL_DOUBLE_SPACE - 2;
    double magnitude = std::fabs(value);
    if (precision >= 1 && precision <= 17 && magnitude >= 1e-5 && magnitude < 1e17 &&
        PointIsDot()) {
        return FormatModerate(value, precision, buffer);
    }
    if (std::isfinite(value) && PointIsDot()) {
        std::to_chars_result r = std::to_chars(buffer, buffer + kSpace - 1, value,
                                               std::chars_format::general, precision);
        if (r.ec == std::errc()) {
            *r.ptr = '\0';
            return static_cast<int>(r.ptr - buffer);
        }
    }
    return snprintf(buffer, kSpace, "%.*g", precision, value);
}

}  // extern "C"
