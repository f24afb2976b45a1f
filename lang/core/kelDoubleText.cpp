// Doubles to text and back, exactly as the C library does it, but cheaper
// for the forms that matter most.
//
// Text: a finite double at a precision becomes what printf's "%.Ng" makes
// of it; std::to_chars writes exactly that (it is specified as printf's
// conversion in the "C" locale), so it is used whenever the locale's
// decimal point is ".", which is when the two cannot differ.
//
// Reading: plain decimal text (digits, a point, an exponent) whose value is
// a normal double reads the same with std::from_chars as with strtod: both
// round correctly.  Every other text (hexadecimal, infinities and NaNs,
// zeros and values that underflow or overflow, where strtod sets errno)
// goes to strtod itself.
#include "kelInt.h"

#include <charconv>
#include <cerrno>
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
