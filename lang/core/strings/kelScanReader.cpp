// The scan command's own reader (kelScanReader.h): the C library's rules
// for reading a string by a scanf format, for the conversions scan uses.
// Each step follows the library's: blanks in the format skip blanks of
// the input at the next literal or conversion, every conversion but c and
// [ skips leading blanks, an input that ends before a conversion or a
// literal ends the reading (-1 when nothing was assigned yet), a mismatch
// ends it with the count so far, and the characters a number takes are
// those the library collects before converting them.
#include "kelScanReader.h"

#include "kelInt.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <langinfo.h>

namespace {

// Blanks as the library's isspace sees them, in the current locale.
inline bool IsSpace(unsigned char c)
{
    return c < 0x80 ? c == ' ' || (c >= '\t' && c <= '\r') : isspace(c) != 0;
}

// Whether c ends a string field: the input's end or a blank.
inline bool EndsString(unsigned char c)
{
    constexpr uint64_t kEnds = UINT64_C(1) | UINT64_C(1) << ' ' | UINT64_C(0x3e00); // NUL, \t to \r
    return c <= ' ' ? ((kEnds >> c) & 1) != 0 : c >= 0x80 && isspace(c) != 0;
}

inline bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The value of c as a digit of base (8, 10 or 16), or -1.
inline int DigitValue(unsigned char c, int base)
{
    int value = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : base;
    return value < base ? value : -1;
}

// How a step of the reading ended.
enum class Step {
    Ok,         // go on
    InputEnded, // the input ended where a character was needed
    NoMatch,    // the input does not match
    Declined,   // not read here
};

// One reading of an input by a format.
class Reader {
public:
    Reader(const char *input, void *const *addresses, int addressCount)
        : p_(reinterpret_cast<const unsigned char *>(input)), addresses_(addresses),
          addressCount_(addressCount)
    {
    }

    int Run(const char *format);

private:
    Step Literal(unsigned char fc);
    Step Conversion(const unsigned char *&f);
    Step Chars(int width, bool suppress);
    Step String(int width, bool suppress);
    Step Set(const unsigned char *&f, int width, bool suppress);
    Step Integer(int width, int base, bool isSigned, bool suppress);
    Step Float(bool suppress);
    // The storage of the next assigned field, or NULL when there is none.
    void *NextAddress() { return next_ < addressCount_ ? addresses_[next_++] : nullptr; }
    Step StoreText(const unsigned char *start, bool suppress);

    const unsigned char *p_; // the next input character; NUL at the end
    void *const *addresses_;
    int addressCount_;
    int next_ = 0;
    int done_ = 0;           // fields assigned
    bool skipSpace_ = false; // the format had blanks not yet applied
};

int Reader::Run(const char *format)
{
    const auto *f = reinterpret_cast<const unsigned char *>(format);
    while (*f != '\0') {
        unsigned char fc = *f++;
        Step step;
        if (fc >= 0x80) {
            return KEL_SCAN_DECLINED; // may start a multibyte character
        }
        if (fc == '%') {
            step = Conversion(f);
        } else if (IsSpace(fc)) {
            skipSpace_ = true;
            continue;
        } else {
            step = Literal(fc);
        }
        switch (step) {
        case Step::Ok:
            continue;
        case Step::InputEnded:
            return done_ == 0 ? -1 : done_;
        case Step::NoMatch:
            return done_;
        case Step::Declined:
            return KEL_SCAN_DECLINED;
        }
    }
    return done_;
}

// A character of the format other than a blank or a conversion.
Step Reader::Literal(unsigned char fc)
{
    if (*p_ == '\0') {
        return Step::InputEnded;
    }
    if (skipSpace_) {
        while (IsSpace(*p_)) {
            if (*++p_ == '\0') {
                return Step::InputEnded;
            }
        }
        skipSpace_ = false;
    }
    if (*p_ != fc) {
        return Step::NoMatch;
    }
    p_++;
    return Step::Ok;
}

// A conversion; f starts after its "%" and is left after it.
Step Reader::Conversion(const unsigned char *&f)
{
    bool suppress = false;
    if (*f == '*') {
        suppress = true;
        f++;
    }
    if (*f == '*' || *f == '\'' || *f == 'I') {
        return Step::Declined;
    }
    int width = 0;
    const unsigned char *digits = f;
    while (IsDigit(*f)) {
        if (f - digits == 9) {
            return Step::Declined; // a width of ten digits or more
        }
        width = width * 10 + (*f++ - '0');
    }
    if (*f == '$') {
        return Step::Declined;
    }
    if (width == 0) {
        width = -1; // no width, or a width of 0: no limit
    }
    bool isLong = false;
    if (*f == 'l') {
        isLong = true;
        f++;
    }
    switch (*f) {
    case 'h': case 'l': case 'L': case 'q': case 'j': case 'z': case 't':
        return Step::Declined;
    default:
        break;
    }
    if (*f == '\0') {
        return Step::NoMatch;
    }
    unsigned char fc = *f++;
    if (skipSpace_ || (fc != '[' && fc != 'c' && fc != 'C' && fc != 'n')) {
        while (IsSpace(*p_)) {
            p_++;
        }
        skipSpace_ = false;
    }
    switch (fc) {
    case '%':
        if (*p_ == '\0') {
            return Step::InputEnded;
        }
        if (*p_ != '%') {
            return Step::NoMatch;
        }
        p_++;
        return Step::Ok;
    case 'c':
        return isLong ? Step::Declined : Chars(width, suppress);
    case 's':
        return isLong ? Step::Declined : String(width, suppress);
    case '[':
        return isLong ? Step::Declined : Set(f, width, suppress);
    case 'd':
        return isLong ? Step::Declined : Integer(width, 10, true, suppress);
    case 'u':
        return isLong ? Step::Declined : Integer(width, 10, false, suppress);
    case 'o':
        return isLong ? Step::Declined : Integer(width, 8, false, suppress);
    case 'x': case 'X':
        return isLong ? Step::Declined : Integer(width, 16, false, suppress);
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
        // Assigned, only a double (lf) is read here.
        return width != -1 || (!isLong && !suppress) ? Step::Declined : Float(suppress);
    default:
        return Step::Declined;
    }
}

// Writes the characters from start to the input position as the next
// field's string, unless suppressed.
Step Reader::StoreText(const unsigned char *start, bool suppress)
{
    if (suppress) {
        return Step::Ok;
    }
    auto *to = static_cast<char *>(NextAddress());
    if (to == nullptr) {
        return Step::Declined;
    }
    size_t length = static_cast<size_t>(p_ - start);
    memcpy(to, start, length);
    to[length] = '\0';
    done_++;
    return Step::Ok;
}

// c: width characters (one by default), blanks included.
Step Reader::Chars(int width, bool suppress)
{
    if (width == -1) {
        width = 1;
    }
    if (*p_ == '\0') {
        return Step::InputEnded;
    }
    if (!suppress) {
        if (width != 1) {
            return Step::Declined;
        }
        auto *to = static_cast<unsigned char *>(NextAddress());
        if (to == nullptr) {
            return Step::Declined;
        }
        *to = *p_++;
        done_++;
        return Step::Ok;
    }
    for (; width > 0 && *p_ != '\0'; width--) {
        p_++;
    }
    return Step::Ok;
}

// s: the characters up to a blank, at most width.
Step Reader::String(int width, bool suppress)
{
    if (*p_ == '\0') {
        return Step::InputEnded;
    }
    const unsigned char *start = p_;
    for (int left = width; left != 0 && !EndsString(*p_); left -= left > 0 ? 1 : 0) {
        p_++;
    }
    return StoreText(start, suppress);
}

// [: the characters in (or with "^", not in) the set, at least one, at
// most width.  f starts after the "[" and is left after the set's "]".
Step Reader::Set(const unsigned char *&f, int width, bool suppress)
{
    bool notIn = false;
    if (*f == '^') {
        notIn = true;
        f++;
    }
    bool member[256] = {};
    if (*f == ']' || *f == '-') {
        // First in the set, these are members.
        member[*f++] = true;
    }
    unsigned char fc;
    while ((fc = *f++) != '\0' && fc != ']') {
        if (fc == '-' && *f != '\0' && *f != ']' && f[-2] <= *f) {
            // A range: from the character before the "-" up to the one
            // after it, which the next round adds.
            for (unsigned c = f[-2]; c < *f; c++) {
                member[c] = true;
            }
        } else {
            member[fc] = true;
        }
    }
    if (fc == '\0') {
        f--; // the format's end
        return Step::NoMatch;
    }
    if (*p_ == '\0') {
        return Step::InputEnded;
    }
    const unsigned char *start = p_;
    while (*p_ != '\0' && member[*p_] != notIn && (width < 0 || p_ - start < width)) {
        p_++;
    }
    if (p_ == start) {
        return Step::NoMatch;
    }
    return StoreText(start, suppress);
}

// d, u, o, x: a sign, digits of base (for 16 after a "0x", which counts in
// the width), converted as strtol (isSigned) or strtoul would convert
// them, saturating; the field gets the low 32 bits.
Step Reader::Integer(int width, int base, bool isSigned, bool suppress)
{
    if (*p_ == '\0') {
        return Step::InputEnded;
    }
    bool negative = false;
    if (*p_ == '-' || *p_ == '+') {
        negative = *p_++ == '-';
        if (width > 0) {
            width--;
        }
    }
    bool anyDigit = false;
    if (width != 0 && *p_ == '0') {
        anyDigit = true;
        p_++;
        if (width > 0) {
            width--;
        }
        if (width != 0 && *p_ >= 0x80) {
            return Step::Declined; // the library compares its lower case with "x"
        }
        if (width != 0 && (*p_ == 'x' || *p_ == 'X') && base == 16) {
            p_++;
            if (width > 0) {
                width--;
            }
        }
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    const unsigned char *digits = p_;
    for (int digit; width != 0 && (digit = DigitValue(*p_, base)) >= 0; p_++) {
        uint64_t next;
        if (magnitude >> 59 == 0) {
            // Below 2^59, a digit of base 16 at most cannot pass 64 bits.
            magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        } else if (overflow ||
                   __builtin_mul_overflow(magnitude, static_cast<uint64_t>(base), &next) ||
                   __builtin_add_overflow(next, static_cast<uint64_t>(digit), &next)) {
            overflow = true; // the value saturates
        } else {
            magnitude = next;
        }
        if (width > 0) {
            width--;
        }
    }
    if (!anyDigit && p_ == digits) {
        return Step::NoMatch;
    }
    uint64_t bits;
    if (isSigned) {
        constexpr uint64_t kLargest = INT64_MAX;
        if (overflow || magnitude > kLargest + (negative ? 1 : 0)) {
            bits = negative ? kLargest + 1 : kLargest;
        } else {
            bits = negative ? 0 - magnitude : magnitude;
        }
    } else {
        bits = overflow ? UINT64_MAX : negative ? 0 - magnitude : magnitude;
    }
    if (suppress) {
        return Step::Ok;
    }
    void *to = NextAddress();
    if (to == nullptr) {
        return Step::Declined;
    }
    auto value = static_cast<uint32_t>(bits);
    memcpy(to, &value, sizeof(value));
    done_++;
    return Step::Ok;
}

// e, f, g without a width: the characters of a decimal number the library
// collects (a sign, digits with one ".", an "e" after a digit and a sign
// right after it), converted by strtod; "0x", "inf" and "nan" are declined.
Step Reader::Float(bool suppress)
{
    if (*p_ == '\0') {
        return Step::InputEnded;
    }
    const char *point = nl_langinfo(RADIXCHAR);
    if (point[0] != '.' || point[1] != '\0') {
        return Step::Declined;
    }
    const unsigned char *q = p_;
    if (*q == '-' || *q == '+') {
        if (*++q == '\0') {
            return Step::NoMatch;
        }
    }
    unsigned char c = *q;
    if (c == 'n' || c == 'N' || c == 'i' || c == 'I' || c >= 0x80) {
        return Step::Declined;
    }
    bool gotDigit = false;
    if (c == '0') {
        c = *++q;
        if (c == 'x' || c == 'X' || c >= 0x80) {
            return Step::Declined;
        }
        gotDigit = true;
    }
    bool gotDot = false;
    bool gotE = false;
    bool afterE = false; // the last character taken was the "e"
    for (;; q++) {
        c = *q;
        if (IsDigit(c)) {
            gotDigit = true;
            afterE = false;
        } else if (afterE && (c == '-' || c == '+')) {
            afterE = false;
        } else if (gotDigit && !gotE && (c == 'e' || c == 'E')) {
            gotE = gotDot = afterE = true;
        } else if (c >= 0x80) {
            return Step::Declined;
        } else if (!gotDot && c == '.') {
            gotDot = true;
            afterE = false;
        } else {
            break;
        }
    }
    // The characters taken hold a decimal number, and strtod reads no
    // further than them: std::from_chars reads it as strtod does when the
    // value is normal, strtod itself reads the rest.
    const auto *text = reinterpret_cast<const char *>(p_);
    double value;
    std::from_chars_result read = std::from_chars(text + (*text == '+' ? 1 : 0),
                                                  reinterpret_cast<const char *>(q), value);
    const char *end = read.ptr;
    if (read.ec != std::errc() || !std::isnormal(value)) {
        char *stopped;
        value = KelStrtod(text, &stopped);
        end = stopped;
    }
    const auto *converted = reinterpret_cast<const unsigned char *>(end);
    if (converted == p_) {
        return Step::NoMatch;
    }
    if (converted > q) {
        return Step::Declined;
    }
    p_ = q;
    if (suppress) {
        return Step::Ok;
    }
    void *to = NextAddress();
    if (to == nullptr) {
        return Step::Declined;
    }
    memcpy(to, &value, sizeof(value));
    done_++;
    return Step::Ok;
}

}  // namespace

int KelScanRead(const char *input, const char *format, void *const *addresses, int addressCount)
{
    return Reader(input, addresses, addressCount).Run(format);
}
