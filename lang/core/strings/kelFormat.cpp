// The format command: printf-style formatting with positional ("%n$")
// specifiers and output of any length.
//
// Each specifier is checked first; widths and precisions are clamped to
// 0..kMaxWidth before any size computation depends on them, and a result
// that would pass the largest length fails with "string too long".  The text of
// each conversion is written here, digits of doubles coming from
// std::to_chars (or, for "%f" of moderate values, the exact integer
// arithmetic of kelFormatFixed.h); only doubles with the '#' flag go
// through snprintf, with a rebuilt specifier, into a buffer grown to the
// size snprintf reports.
#include "kelFormatFixed.h"
#include "kelInt.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kMaxWidth = 100000;

// The output text: on the stack while short, then a Kel_Alloc block that
// doubles as it grows.  Always has room for a terminating NUL.  The calls
// that add text refuse (false, nullptr) text that would pass the largest
// length, and add nothing then.
class FormatBuffer {
public:
    FormatBuffer() = default;
    FormatBuffer(const FormatBuffer &) = delete;
    FormatBuffer &operator=(const FormatBuffer &) = delete;
    ~FormatBuffer()
    {
        if (data_ != local_) {
            Kel_Free(data_);
        }
    }

    bool Append(const char *bytes, size_t count)
    {
        if (!Reserve(count)) {
            return false;
        }
        memcpy(data_ + length_, bytes, count);
        length_ += count;
        return true;
    }

    // Adds count characters to the text and returns where they start, for
    // the caller to fill.
    char *Extend(size_t count)
    {
        if (!Reserve(count)) {
            return nullptr;
        }
        char *start = data_ + length_;
        length_ += count;
        return start;
    }

    // Formats one value with a checked specifier.
    template <typename T>
    bool Print(const char *spec, T value)
    {
        size_t room = capacity_ - length_;
        int written = snprintf(data_ + length_, room, spec, value);
        if (written < 0) {
            panic("Kel_FormatCmd: snprintf failed on \"%s\"", spec);
        }
        if (static_cast<size_t>(written) >= room) {
            if (!Reserve(static_cast<size_t>(written))) {
                return false;
            }
            snprintf(data_ + length_, capacity_ - length_, spec, value);
        }
        length_ += static_cast<size_t>(written);
        return true;
    }

    // Hands the text to the interpreter's result.
    void SetResult(Kel_Interp *interp)
    {
        if (data_ == local_ || length_ <= KEL_RESULT_SIZE) {
            KelSetResultBytes(interp, data_, length_);
            return;
        }
        data_[length_] = '\0';
        Kel_SetResult(interp, data_, KEL_DYNAMIC);
        data_ = local_;
    }

private:
    // Makes room for count more characters and the NUL; false when the text
    // would pass the largest length.
    bool Reserve(size_t count)
    {
        if (count < capacity_ - length_) {
            return true;
        }
        if (count > kelMaxLength - length_) {
            return false;
        }
        size_t capacity = 2 * (length_ + count) + 1;
        if (capacity > kelMaxLength + 1) {
            capacity = kelMaxLength + 1;
        }
        char *block = static_cast<char *>(Kel_Alloc(capacity));
        memcpy(block, data_, length_);
        if (data_ != local_) {
            Kel_Free(data_);
        }
        data_ = block;
        capacity_ = capacity;
        return true;
    }

    char local_[256];
    char *data_ = local_;
    size_t length_ = 0;
    size_t capacity_ = sizeof(local_);
};

// Reads a run of digits, saturating at INT_MAX; p is left after them.
int ReadNumber(const char *&p)
{
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = std::min<int64_t>(value * 10 + (*p - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

inline int Clamp(int value)
{
    return value < 0 ? 0 : value > kMaxWidth ? kMaxWidth : value;
}

// One conversion specifier, checked: width and precision within
// 0..kMaxWidth (precision -1 when not given).
struct FieldSpec {
    bool left = false;  // '-'
    bool plus = false;  // '+'
    bool space = false; // ' '
    bool alt = false;   // '#'
    bool zero = false;  // '0'
    int width = 0;
    int precision = -1;
    bool isShort = false; // 'h'
    char conversion = '\0';
};

// Writes count copies of c at p and returns their end; most paddings are
// empty, and then no call is made.
inline char *Fill(char *p, char c, size_t count)
{
    if (count != 0) {
        memset(p, c, count);
    }
    return p + count;
}

// Writes an integer conversion (d i o u x X) as the C library does, 'h'
// cutting the value to 16 bits.  Done here because it is the common case
// and much faster than going through snprintf.  False when too long.
bool PrintInteger(FormatBuffer &out, const FieldSpec &spec, int value)
{
    char conversion = spec.conversion;
    bool isSigned = conversion == 'd' || conversion == 'i';
    bool negative = false;
    uint32_t magnitude;
    if (isSigned) {
        int32_t signedValue = spec.isShort ? static_cast<int16_t>(value) : value;
        negative = signedValue < 0;
        magnitude = negative ? 0u - static_cast<uint32_t>(signedValue)
                             : static_cast<uint32_t>(signedValue);
    } else {
        magnitude = spec.isShort ? static_cast<uint16_t>(value) : static_cast<uint32_t>(value);
    }
    uint32_t base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    const char *digitSet = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[16]; // least significant first
    size_t digitCount = 0;
    if (magnitude != 0 || spec.precision != 0) {
        for (uint32_t rest = magnitude; digitCount == 0 || rest != 0; rest /= base) {
            digits[digitCount++] = digitSet[rest % base];
        }
    }
    size_t precision = spec.precision < 0 ? 0 : static_cast<size_t>(spec.precision);
    size_t zeros = precision > digitCount ? precision - digitCount : 0;
    if (spec.alt && conversion == 'o' && zeros == 0 &&
        (digitCount == 0 || digits[digitCount - 1] != '0')) {
        zeros = 1;
    }
    char prefix[2];
    size_t prefixLength = 0;
    if (isSigned && (negative || spec.plus || spec.space)) {
        prefix[prefixLength++] = negative ? '-' : spec.plus ? '+' : ' ';
    } else if (spec.alt && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion;
    }
    size_t width = static_cast<size_t>(spec.width);
    size_t body = prefixLength + zeros + digitCount;
    if (spec.zero && !spec.left && spec.precision < 0 && width > body) {
        zeros += width - body;
        body = width;
    }
    size_t padding = width > body ? width - body : 0;
    char *p = out.Extend(padding + body);
    if (p == nullptr) {
        return false;
    }
    if (!spec.left) {
        p = Fill(p, ' ', padding);
    }
    memcpy(p, prefix, prefixLength);
    p += prefixLength;
    p = Fill(p, '0', zeros);
    while (digitCount > 0) {
        *p++ = digits[--digitCount];
    }
    if (spec.left) {
        Fill(p, ' ', padding);
    }
    return true;
}

// Writes length bytes of text padded with blanks to the width, as %s and
// %c do.  False when too long.
bool PrintText(FormatBuffer &out, const FieldSpec &spec, const char *text, size_t length)
{
    size_t width = static_cast<size_t>(spec.width);
    size_t padding = width > length ? width - length : 0;
    char *p = out.Extend(padding + length);
    if (p == nullptr) {
        return false;
    }
    if (!spec.left) {
        p = Fill(p, ' ', padding);
    }
    memcpy(p, text, length);
    if (spec.left) {
        Fill(p + length, ' ', padding);
    }
    return true;
}

// Writes a floating conversion (e E f g G) with the '#' flag through
// snprintf, with a specifier rebuilt from the checked fields.  False when
// too long.
bool PrintDoubleAlternate(FormatBuffer &out, const FieldSpec &spec, double value)
{
    char text[40];
    char *s = text;
    *s++ = '%';
    for (auto [on, flag] : {std::pair{spec.left, '-'}, {spec.plus, '+'}, {spec.space, ' '},
                            {spec.alt, '#'}, {spec.zero, '0'}}) {
        if (on) {
            *s++ = flag;
        }
    }
    if (spec.width > 0) {
        s += snprintf(s, 16, "%d", spec.width);
    }
    if (spec.precision >= 0) {
        s += snprintf(s, 16, ".%d", spec.precision);
    }
    *s++ = spec.conversion;
    *s = '\0';
    return out.Print(text, value);
}

// Writes a floating conversion (e E f g G) exactly as the C library's
// printf does, digits from std::to_chars (which is specified to match it
// and is much faster), sign, zeros and padding added here.  False when too
// long.
bool PrintDouble(FormatBuffer &out, const FieldSpec &spec, double value)
{
    if (spec.alt) {
        return PrintDoubleAlternate(out, spec, value);
    }
    char conversion = spec.conversion;
    std::chars_format form = conversion == 'f'                     ? std::chars_format::fixed
                             : (conversion == 'e' || conversion == 'E') ? std::chars_format::scientific
                                                                        : std::chars_format::general;
    int precision = spec.precision < 0 ? 6 : spec.precision;
    // The longest text: sign, 309 integer digits, point, the precision's
    // digits, an exponent.
    size_t room = static_cast<size_t>(precision) + 330;
    char local[512];
    char *text = room <= sizeof(local) ? local : static_cast<char *>(Kel_Alloc(room));
    size_t exact = form == std::chars_format::fixed ? KelFormatFixed(value, precision, text, room)
                                                     : 0;
    std::to_chars_result converted{text + exact, std::errc()};
    if (exact == 0) {
        converted = std::to_chars(text, text + room, value, form, precision);
    }
    if (converted.ec != std::errc()) {
        panic("Kel_FormatCmd: no room to convert a double");
    }
    if (conversion == 'E' || conversion == 'G') {
        for (char *p = text; p < converted.ptr; p++) {
            if (*p >= 'a' && *p <= 'z') {
                *p = static_cast<char>(*p - 'a' + 'A');
            }
        }
    }
    const char *digits = text;
    bool negative = *digits == '-';
    if (negative) {
        digits++;
    }
    char sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : '\0';
    size_t digitCount = static_cast<size_t>(converted.ptr - digits);
    size_t width = static_cast<size_t>(spec.width);
    size_t body = (sign != '\0' ? 1 : 0) + digitCount;
    size_t zeros = 0;
    if (spec.zero && !spec.left && std::isfinite(value) && width > body) {
        zeros = width - body;
        body = width;
    }
    size_t padding = width > body ? width - body : 0;
    char *p = out.Extend(padding + body);
    if (p == nullptr) {
        if (text != local) {
            Kel_Free(text);
        }
        return false;
    }
    if (!spec.left) {
        p = Fill(p, ' ', padding);
    }
    if (sign != '\0') {
        *p++ = sign;
    }
    p = Fill(p, '0', zeros);
    memcpy(p, digits, digitCount);
    if (spec.left) {
        Fill(p + digitCount, ' ', padding);
    }
    if (text != local) {
        Kel_Free(text);
    }
    return true;
}

// Reads arg as Kel_GetDouble does.  The text of the number an expression
// last made (resultNumberText of KelInterp) is not read again: it reads
// back as that number, and a normal double or zero reads without error.
int GetDouble(Kel_Interp *interp, const char *arg, double *valueOut)
{
    const auto *iPtr = reinterpret_cast<const KelInterp *>(interp);
    if (iPtr->resultNumberKind == KELVAR_NUMBER_DOUBLE &&
        (std::isnormal(iPtr->resultDouble) || iPtr->resultDouble == 0.0) &&
        strncmp(arg, iPtr->resultNumberText, iPtr->resultNumberLength) == 0 &&
        arg[iPtr->resultNumberLength] == '\0') {
        *valueOut = iPtr->resultDouble;
        return KEL_OK;
    }
    return Kel_GetDouble(interp, arg, valueOut);
}

// Walks the format; one instance per command call.
class Formatter {
public:
    Formatter(Kel_Interp *interp, int argCount, char **args)
        : interp_(interp), argCount_(argCount), args_(args)
    {
    }

    int Run(const char *format);
    void SetResult() { out_.SetResult(interp_); }

private:
    int Specifier(const char *&p);
    int ParseSpec(const char *&p, FieldSpec *spec);
    int StarValue(int *valueOut);
    const char *NextArg();
    int Fail(const char *message)
    {
        Kel_SetResult(interp_, message, KEL_STATIC);
        return KEL_ERROR;
    }

    Kel_Interp *interp_;
    int argCount_;
    char **args_;
    int nextArg_ = 0;
    bool positional_ = false; // the format uses "%n$" specifiers
    bool sequential_ = false; // the format uses plain specifiers
    FormatBuffer out_;
};

// The next argument, or NULL with the message for a missing one.
const char *Formatter::NextArg()
{
    if (nextArg_ >= argCount_) {
        Fail(positional_ ? "\"%n$\" argument index out of range"
                         : "not enough arguments for all format specifiers");
        return nullptr;
    }
    return args_[nextArg_++];
}

// Reads a '*' width or precision from the next argument.
int Formatter::StarValue(int *valueOut)
{
    const char *arg = NextArg();
    if (arg == nullptr || Kel_GetInt(interp_, arg, valueOut) != KEL_OK) {
        return KEL_ERROR;
    }
    return KEL_OK;
}

int Formatter::Run(const char *format)
{
    const char *p = format;
    while (*p != '\0') {
        if (*p != '%') {
            const char *run = p;
            while (*p != '\0' && *p != '%') {
                p++;
            }
            if (!out_.Append(run, static_cast<size_t>(p - run))) {
                return KelLengthError(interp_);
            }
        } else if (p[1] == '%') {
            if (!out_.Append("%", 1)) {
                return KelLengthError(interp_);
            }
            p += 2;
        } else {
            p++;
            if (Specifier(p) != KEL_OK) {
                return KEL_ERROR;
            }
        }
    }
    return KEL_OK;
}

// Reads a specifier after its "%" up to its conversion character (p is
// left after it): the argument position, flags, width, precision, size.
int Formatter::ParseSpec(const char *&p, FieldSpec *spec)
{
    const char *digits = p;
    while (*digits >= '0' && *digits <= '9') {
        digits++;
    }
    bool isPositional = digits > p && *digits == '$';
    if (isPositional ? sequential_ : positional_) {
        return Fail("cannot mix \"%\" and \"%n$\" conversion specifiers");
    }
    (isPositional ? positional_ : sequential_) = true;
    if (isPositional) {
        int index = ReadNumber(p);
        p++; // the '$'
        if (index < 1 || index > argCount_) {
            return Fail("\"%n$\" argument index out of range");
        }
        nextArg_ = index - 1;
    }
    for (;; p++) {
        switch (*p) {
        case '-': spec->left = true; continue;
        case '+': spec->plus = true; continue;
        case ' ': spec->space = true; continue;
        case '#': spec->alt = true; continue;
        case '0': spec->zero = true; continue;
        default: break;
        }
        break;
    }
    if (*p == '*') {
        p++;
        if (StarValue(&spec->width) != KEL_OK) {
            return KEL_ERROR;
        }
    } else {
        spec->width = ReadNumber(p);
    }
    spec->width = Clamp(spec->width);
    if (*p == '.') {
        p++;
        int precision;
        if (*p == '*') {
            p++;
            if (StarValue(&precision) != KEL_OK) {
                return KEL_ERROR;
            }
        } else {
            precision = ReadNumber(p);
        }
        spec->precision = Clamp(precision);
    }
    if (*p == 'h') {
        spec->isShort = true;
        p++;
    } else if (*p == 'l') {
        p++;
    }
    spec->conversion = *p;
    switch (spec->conversion) {
    case '\0':
        return Fail("format string ended in middle of field specifier");
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
    case 'e': case 'E': case 'f': case 'g': case 'G': case 's':
        p++;
        return KEL_OK;
    default: {
        char message[40];
        snprintf(message, sizeof(message), "bad field specifier \"%c\"", spec->conversion);
        Kel_SetResult(interp_, message, KEL_VOLATILE);
        return KEL_ERROR;
    }
    }
}

// Formats one specifier; p starts after its "%" and is left after it.
int Formatter::Specifier(const char *&p)
{
    FieldSpec spec;
    if (ParseSpec(p, &spec) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *arg = NextArg();
    if (arg == nullptr) {
        return KEL_ERROR;
    }
    bool added;
    switch (spec.conversion) {
    case 's': {
        size_t length = spec.precision >= 0 ? strnlen(arg, static_cast<size_t>(spec.precision))
                                            : strlen(arg);
        added = PrintText(out_, spec, arg, length);
        break;
    }
    case 'e': case 'E': case 'f': case 'g': case 'G': {
        double value;
        if (GetDouble(interp_, arg, &value) != KEL_OK) {
            return KEL_ERROR;
        }
        added = PrintDouble(out_, spec, value);
        break;
    }
    default: {
        int value;
        if (Kel_GetInt(interp_, arg, &value) != KEL_OK) {
            return KEL_ERROR;
        }
        if (spec.conversion == 'c') {
            char byte = static_cast<char>(value);
            added = PrintText(out_, spec, &byte, 1);
        } else {
            added = PrintInteger(out_, spec, value);
        }
        break;
    }
    }
    return added ? KEL_OK : KelLengthError(interp_);
}

}  // namespace

extern "C" {

// format formatString ?arg arg ...?
int Kel_FormatCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "formatString ?arg arg ...?");
    }
    Formatter formatter(interp, argc - 2, argv + 2);
    if (formatter.Run(argv[1]) != KEL_OK) {
        return KEL_ERROR;
    }
    formatter.SetResult();
    return KEL_OK;
}

}  // extern "C"
