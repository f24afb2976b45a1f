// The format command: printf-style formatting with positional ("%n$")
// specifiers and output of any length.
//
// Each specifier is checked and rebuilt for the C library's snprintf, which
// formats into a buffer grown to the size snprintf reports, so no estimate
// of the output length is ever trusted.  Widths and precisions are clamped
// to 0..kMaxWidth before they reach snprintf or any size computation.
#include "kelInt.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxWidth = 100000;

// The output text: on the stack while short, then a Kel_Alloc block that
// doubles as it grows.  Always has room for a terminating NUL.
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

    void Append(const char *bytes, size_t count)
    {
        Reserve(count);
        memcpy(data_ + length_, bytes, count);
        length_ += count;
    }

    void AppendBlanks(size_t count)
    {
        Reserve(count);
        memset(data_ + length_, ' ', count);
        length_ += count;
    }

    // Formats one value with a checked specifier.
    template <typename T>
    void Print(const char *spec, T value)
    {
        size_t room = capacity_ - length_;
        int written = snprintf(data_ + length_, room, spec, value);
        if (written < 0) {
            panic("Kel_FormatCmd: snprintf failed on \"%s\"", spec);
        }
        if (static_cast<size_t>(written) >= room) {
            Reserve(static_cast<size_t>(written));
            snprintf(data_ + length_, capacity_ - length_, spec, value);
        }
        length_ += static_cast<size_t>(written);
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
    // Makes room for count more characters and the NUL.
    void Reserve(size_t count)
    {
        if (count < capacity_ - length_) {
            return;
        }
        if (count > (SIZE_MAX / 2 - 1) - length_) {
            panic("Kel_FormatCmd: result of %zu + %zu characters is too large", length_, count);
        }
        size_t capacity = 2 * (length_ + count) + 1;
        char *block = static_cast<char *>(Kel_Alloc(capacity));
        memcpy(block, data_, length_);
        if (data_ != local_) {
            Kel_Free(data_);
        }
        data_ = block;
        capacity_ = capacity;
    }

    char local_[256];
    char *data_ = local_;
    size_t length_ = 0;
    size_t capacity_ = sizeof(local_);
};

// Reads a run of digits, saturating above kMaxWidth; p is left after them.
int ReadNumber(const char *&p)
{
    int value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (value <= kMaxWidth) {
            value = value * 10 + (*p - '0');
        }
    }
    return value;
}

inline int Clamp(int value)
{
    return value < 0 ? 0 : value > kMaxWidth ? kMaxWidth : value;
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

int Formatter::Run(const char *format)
{
    const char *p = format;
    while (*p != '\0') {
        if (*p != '%') {
            const char *run = p;
            while (*p != '\0' && *p != '%') {
                p++;
            }
            out_.Append(run, static_cast<size_t>(p - run));
        } else if (p[1] == '%') {
            out_.Append("%", 1);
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

// Formats one specifier; p starts after its "%" and is left after it.
int Formatter::Specifier(const char *&p)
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

    // The specifier handed to snprintf: each flag once, the clamped width
    // and precision, 'h' for integers, the conversion.
    char spec[32];
    char *s = spec;
    *s++ = '%';
    bool leftAlign = false;
    for (; *p != '\0' && strchr("-#0 +", *p) != nullptr; p++) {
        if (memchr(spec + 1, *p, static_cast<size_t>(s - spec - 1)) == nullptr) {
            *s++ = *p;
        }
        leftAlign = leftAlign || *p == '-';
    }
    int width = 0;
    if (*p == '*') {
        p++;
        const char *arg = NextArg();
        if (arg == nullptr || Kel_GetInt(interp_, arg, &width) != KEL_OK) {
            return KEL_ERROR;
        }
    } else {
        width = ReadNumber(p);
    }
    width = Clamp(width);
    if (width != 0) {
        s += snprintf(s, 8, "%d", width);
    }
    bool hasPrecision = false;
    int precision = 0;
    if (*p == '.') {
        p++;
        *s++ = '.';
        hasPrecision = true;
        if (*p == '*') {
            p++;
            const char *arg = NextArg();
            if (arg == nullptr || Kel_GetInt(interp_, arg, &precision) != KEL_OK) {
                return KEL_ERROR;
            }
        } else {
            precision = ReadNumber(p);
        }
        precision = Clamp(precision);
        if (precision != 0) {
            s += snprintf(s, 8, "%d", precision);
        }
    }
    bool isShort = false;
    if (*p == 'h') {
        isShort = true;
        p++;
    } else if (*p == 'l') {
        p++;
    }
    char conversion = *p;
    switch (conversion) {
    case '\0':
        return Fail("format string ended in middle of field specifier");
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
    case 'e': case 'E': case 'f': case 'g': case 'G': case 's':
        break;
    default: {
        char message[40];
        snprintf(message, sizeof(message), "bad field specifier \"%c\"", conversion);
        Kel_SetResult(interp_, message, KEL_VOLATILE);
        return KEL_ERROR;
    }
    }
    p++;
    const char *arg = NextArg();
    if (arg == nullptr) {
        return KEL_ERROR;
    }
    switch (conversion) {
    case 's': {
        // Strings are copied here: they can be longer than snprintf can count.
        size_t length = hasPrecision ? strnlen(arg, static_cast<size_t>(precision)) : strlen(arg);
        size_t padding = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
        if (!leftAlign) {
            out_.AppendBlanks(padding);
        }
        out_.Append(arg, length);
        if (leftAlign) {
            out_.AppendBlanks(padding);
        }
        return KEL_OK;
    }
    case 'e': case 'E': case 'f': case 'g': case 'G': {
        double value;
        if (Kel_GetDouble(interp_, arg, &value) != KEL_OK) {
            return KEL_ERROR;
        }
        s[0] = conversion;
        s[1] = '\0';
        out_.Print(spec, value);
        return KEL_OK;
    }
    default: {
        int value;
        if (Kel_GetInt(interp_, arg, &value) != KEL_OK) {
            return KEL_ERROR;
        }
        if (isShort && conversion != 'c') {
            *s++ = 'h';
        }
        s[0] = conversion == 'i' ? 'd' : conversion;
        s[1] = '\0';
        if (conversion == 'd' || conversion == 'i' || conversion == 'c') {
            out_.Print(spec, value);
        } else {
            out_.Print(spec, static_cast<unsigned>(value));
        }
        return KEL_OK;
    }
    }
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
