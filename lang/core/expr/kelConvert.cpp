// Reading numbers and booleans from text.
//
// Language integers are 32 bits wide: text is read as an unsigned 32-bit
// number (base prefixes 0x and 0 allowed) and wraps, so 4294967295 reads as
// -1; anything beyond 32 bits is an overflow even though the C library's own
// conversion is 64-bit here.
#include "kelInt.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

inline bool IsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

void ExpectedError(Kel_Interp *interp, const char *what, const char *string)
{
    if (interp != nullptr) {
        KelAppendMessage(interp, "expected ", what, " but got \"", string, "\"", nullptr);
    }
}

}  // namespace

extern "C" {

// Writes value in decimal as "%d" does; returns the length.
int KelFormatInt(int32_t value, char *buffer)
{
    char *end = std::to_chars(buffer, buffer + KEL_INT_SPACE - 1, value).ptr;
    *end = '\0';
    return static_cast<int>(end - buffer);
}

// The C library's unsigned conversion with a 32-bit result: white space and
// one sign are skipped, a "-" negates modulo 2^32, and a magnitude above
// 4294967295 sets errno to ERANGE and gives 4294967295.  *endOut is string
// when no digits were read.  Decimal digits without a leading zero (the
// common case, and the same value in every base that reads them) are read
// here directly; other forms go through the C library.
unsigned long KelStrtoul(const char *string, char **endOut, int base)
{
    const char *p = string;
    while (IsSpace(*p)) {
        p++;
    }
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        p++;
    }
    bool digit = base == 16 ? isxdigit(static_cast<unsigned char>(*p)) != 0
                            : (*p >= '0' && *p <= '9');
    if (!digit) {
        *endOut = const_cast<char *>(string);
        return 0;
    }
    if ((base == 0 || base == 10) && *p >= '1' && *p <= '9') {
        uint64_t value = 0;
        bool tooLarge = false;
        for (; *p >= '0' && *p <= '9'; p++) {
            value = value * 10 + static_cast<uint64_t>(*p - '0');
            if (value > UINT32_MAX) {
                tooLarge = true;
                value = UINT32_MAX; // stays small; the digits are still consumed
            }
        }
        *endOut = const_cast<char *>(p);
        if (tooLarge) {
            errno = ERANGE;
            return UINT32_MAX;
        }
        auto word = static_cast<uint32_t>(value);
        return negative ? static_cast<uint32_t>(0u - word) : word;
    }
    char *end;
    unsigned long long value = strtoull(p, &end, base);
    if (end == p) {
        *endOut = const_cast<char *>(string);
        return 0;
    }
    *endOut = end;
    if (value > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    auto word = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - word) : word;
}

// Reads a 32-bit integer; surrounding white space is allowed.  The
// commonest text, an optional "-" and one to nine decimal digits without a
// leading zero and nothing around them, is read at once (it cannot
// overflow); every other text takes the general reading.
int Kel_GetInt(Kel_Interp *interp, const char *string, int *intOut)
{
    errno = 0;
    const char *p = string;
    {
        const char *digits = *p == '-' ? p + 1 : p;
        if (*digits >= '1' && *digits <= '9') {
            uint32_t value = static_cast<uint32_t>(*digits - '0');
            const char *q = digits + 1;
            for (; *q >= '0' && *q <= '9' && q - digits < 9; q++) {
                value = value * 10 + static_cast<uint32_t>(*q - '0');
            }
            if (*q == '\0') {
                *intOut = static_cast<int32_t>(digits != p ? 0u - value : value);
                return KEL_OK;
            }
        }
    }
    while (IsSpace(*p)) {
        p++;
    }
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        p++;
    }
    char *end;
    auto value = static_cast<uint32_t>(KelStrtoul(p, &end, 0));
    if (end == p) {
        ExpectedError(interp, "integer", string);
        return KEL_ERROR;
    }
    if (errno == ERANGE) {
        if (interp != nullptr) {
            Kel_SetResult(interp, "integer value too large to represent", KEL_STATIC);
            Kel_SetErrorCode(interp, "ARITH", "IOVERFLOW", interp->result, nullptr);
        }
        return KEL_ERROR;
    }
    while (IsSpace(*end)) {
        end++;
    }
    if (*end != '\0') {
        ExpectedError(interp, "integer", string);
        return KEL_ERROR;
    }
    *intOut = static_cast<int32_t>(negative ? 0u - value : value);
    return KEL_OK;
}

// Reads a double; surrounding white space is allowed.  Overflow and
// underflow are reported by KelExprFloatError.
int Kel_GetDouble(Kel_Interp *interp, const char *string, double *doubleOut)
{
    errno = 0;
    char *end;
    double value = KelStrtod(string, &end);
    if (end == string) {
        ExpectedError(interp, "floating-point number", string);
        return KEL_ERROR;
    }
    if (errno != 0) {
        if (interp != nullptr) {
            KelExprFloatError(interp, value);
        }
        return KEL_ERROR;
    }
    while (IsSpace(*end)) {
        end++;
    }
    if (*end != '\0') {
        ExpectedError(interp, "floating-point number", string);
        return KEL_ERROR;
    }
    *doubleOut = value;
    return KEL_OK;
}

// Reads a boolean: 0, 1, or a prefix (in any case) of yes, no, true, false,
// on (two letters at least) or off.
int Kel_GetBoolean(Kel_Interp *interp, const char *string, int *boolOut)
{
    constexpr int kMaxLength = 9;
    char lower[kMaxLength + 1];
    int n = 0;
    for (; n < kMaxLength && string[n] != '\0'; n++) {
        char c = string[n];
        lower[n] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    lower[n] = '\0';
    auto prefixOf = [&](const char *word) { return strncmp(lower, word, static_cast<size_t>(n)) == 0; };
    int value = -1;
    switch (lower[0]) {
    case '0':
    case '1':
        if (n == 1) {
            value = lower[0] - '0';
        }
        break;
    case 'y':
        value = prefixOf("yes") ? 1 : -1;
        break;
    case 'n':
        value = prefixOf("no") ? 0 : -1;
        break;
    case 't':
        value = prefixOf("true") ? 1 : -1;
        break;
    case 'f':
        value = prefixOf("false") ? 0 : -1;
        break;
    case 'o':
        if (n >= 2) {
            value = prefixOf("on") ? 1 : prefixOf("off") ? 0 : -1;
        }
        break;
    default:
        break;
    }
    if (value < 0) {
        ExpectedError(interp, "boolean value", string);
        return KEL_ERROR;
    }
    *boolOut = value;
    return KEL_OK;
}

}  // extern "C"
