// The scan command: scanf-style parsing of a string into variables.
//
// The format is checked and translated for the C library's sscanf, so that
// every conversion that assigns writes into storage of the right kind and
// size: numbers into 4- or 8-byte words, strings into room for the whole
// input.  Conversions that could write elsewhere (%n, %p, sizes other than
// the dropped l, h and L) are refused.  The translated format is read by
// the scan reader (kelScanReader.h), which reads what sscanf reads, and by
// sscanf itself for what the reader declines.
#include "kelInt.h"
#include "kelScanReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxFields = 20;

// One assigned field of the format.
struct ScanField {
    char kind;     // 'c', 'd', 'f', 's' or 'u'
    size_t size;   // bytes of its storage, a multiple of 8
    char *storage; // inside the block shared by all fields
};

// A buffer of one scan: on the stack while small, else a Kel_Alloc block
// freed with it.  Aligned for the doubles of the fields.
class ScanBuffer {
public:
    explicit ScanBuffer(size_t size)
        : data_(size <= sizeof(local_) ? local_ : static_cast<char *>(Kel_Alloc(size)))
    {
    }
    ScanBuffer(const ScanBuffer &) = delete;
    ScanBuffer &operator=(const ScanBuffer &) = delete;
    ~ScanBuffer()
    {
        if (data_ != local_) {
            Kel_Free(data_);
        }
    }
    char *get() { return data_; }

private:
    alignas(8) char local_[256];
    char *data_;
};

inline size_t RoundUp8(size_t size)
{
    return (size + 7) & ~static_cast<size_t>(7);
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int BadConversion(Kel_Interp *interp, char conversion)
{
    char text[2] = {conversion, '\0'};
    KelAppendMessage(interp, "bad scan conversion character \"", text, "\"", nullptr);
    return KEL_ERROR;
}

// A string field never takes more characters than the input holds, so a
// width beyond that changes nothing; it is rewritten (in the digits at
// widthText, up to out) as the input's length, because checked builds of
// the C library take the width as the number of bytes written.  Returns
// the new end of the translated text.
char *ClampStringWidth(char *widthText, char *out, size_t width, size_t stringSize)
{
    if (widthText == out || width < stringSize) {
        return out;
    }
    size_t clamped = stringSize > 1 ? stringSize - 1 : 1;
    return widthText + snprintf(widthText, static_cast<size_t>(out - widthText) + 1, "%zu", clamped);
}

// Translates format into out (room for 2 x its length + 1) and fills fields;
// stringSize is the storage of a string field.
int TranslateFormat(Kel_Interp *interp, const char *format, char *out, size_t stringSize,
                    ScanField *fields, int *countOut)
{
    int count = 0;
    const char *p = format;
    while (*p != '\0') {
        if (*p != '%') {
            *out++ = *p++;
            continue;
        }
        *out++ = *p++;
        if (*p == '%') {
            *out++ = *p++;
            continue;
        }
        if (*p == '*') {
            // Not assigned: passed on as written, unchecked.  One that the
            // format ends inside (before any conversion character) is left
            // out: the C library stops there as at the end of the format,
            // and checked builds of it read on past the end otherwise.
            char *start = out - 1;
            *out++ = *p++;
            while (IsDigit(*p)) {
                *out++ = *p++;
            }
            const char *size = p;
            while (*size != '\0' && strchr("hlLqjztm", *size) != nullptr) {
                size++;
            }
            if (*size == '\0') {
                out = start;
                p = size;
                continue;
            }
            *out++ = *p++;
            continue;
        }
        bool hasWidth = IsDigit(*p);
        char *widthText = out;
        size_t width = 0; // stops growing once it reaches stringSize
        while (IsDigit(*p)) {
            if (width < stringSize) {
                width = width * 10 + static_cast<size_t>(*p - '0');
            }
            *out++ = *p++;
        }
        if (*p == 'l' || *p == 'h' || *p == 'L') {
            p++;
        }
        // Every field takes a multiple of 8 bytes, so a double after an
        // integer stays aligned.
        ScanField field{'d', 8, nullptr};
        switch (*p) {
        case 'd': case 'i': case 'o': case 'x':
            *out++ = *p;
            break;
        case 'u':
            field.kind = 'u';
            *out++ = *p;
            break;
        case 'c':
            if (hasWidth) {
                Kel_SetResult(interp, "field width may not be specified in %c conversion",
                              KEL_STATIC);
                return KEL_ERROR;
            }
            field.kind = 'c';
            *out++ = *p;
            break;
        case 'e': case 'f': case 'g':
            field = ScanField{'f', 8, nullptr};
            *out++ = 'l';
            *out++ = 'f';
            break;
        case 's':
            field = ScanField{'s', RoundUp8(stringSize), nullptr};
            out = ClampStringWidth(widthText, out, width, stringSize);
            *out++ = *p;
            break;
        case '[': {
            field = ScanField{'s', RoundUp8(stringSize), nullptr};
            out = ClampStringWidth(widthText, out, width, stringSize);
            const char *close = strchr(p + 1, ']');
            if (close == nullptr) {
                Kel_SetResult(interp, "unmatched [ in format string", KEL_STATIC);
                return KEL_ERROR;
            }
            size_t setLength = static_cast<size_t>(close - p);
            memcpy(out, p, setLength);
            out += setLength;
            p = close;
            *out++ = *p;
            break;
        }
        default:
            return BadConversion(interp, *p);
        }
        p++;
        if (count == kMaxFields) {
            Kel_SetResult(interp, "too many fields to scan", KEL_STATIC);
            return KEL_ERROR;
        }
        fields[count++] = field;
    }
    *out = '\0';
    *countOut = count;
    return KEL_OK;
}

// The integer value of a converted c or d field.
int32_t FieldInt(const ScanField &field)
{
    if (field.kind == 'c') {
        return static_cast<unsigned char>(field.storage[0]);
    }
    int32_t value;
    memcpy(&value, field.storage, sizeof(value));
    return value;
}

// The text of a converted field, written as "%d", "%u" or Kel_PrintDouble
// would write it (buffer: KEL_DOUBLE_SPACE bytes).
const char *FieldText(Kel_Interp *interp, const ScanField &field, char *buffer)
{
    switch (field.kind) {
    case 'c':
    case 'd':
        KelFormatInt(FieldInt(field), buffer);
        return buffer;
    case 'u': {
        uint32_t value;
        memcpy(&value, field.storage, sizeof(value));
        *std::to_chars(buffer, buffer + KEL_DOUBLE_SPACE - 1, value).ptr = '\0';
        return buffer;
    }
    case 'f':
        Kel_PrintDouble(interp, *reinterpret_cast<double *>(field.storage), buffer);
        return buffer;
    default:
        return field.storage;
    }
}

// Sets the variable name to a converted field as Kel_SetVar would; NULL
// when it cannot be set.  A variable whose writing runs nothing (no
// traces) is written directly, an integer or, at precision 17, a finite
// double keeping its number, with its text made when first read.
const char *SetField(Kel_Interp *interp, const char *name, const ScanField &field)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelVar *var = KelPlainScalar(iPtr, name);
    if (var != nullptr) {
        if (field.kind == 'c' || field.kind == 'd') {
            KelSetNumberValue(iPtr, var, KELVAR_NUMBER_INT, FieldInt(field), 0.0);
            return "";
        }
        if (field.kind == 'f' && iPtr->doublePrecision == 17) {
            double value = *reinterpret_cast<double *>(field.storage);
            if (std::isfinite(value)) {
                KelSetNumberValue(iPtr, var, KELVAR_NUMBER_DOUBLE, 0, value);
                return "";
            }
        }
    }
    char text[KEL_DOUBLE_SPACE];
    const char *value = FieldText(interp, field, text);
    if (var != nullptr) {
        const char *stored = KelSetPlainValue(iPtr, var, value);
        if (stored != nullptr) {
            return stored;
        }
    }
    return Kel_SetVar(interp, name, value, 0);
}

}  // namespace

extern "C" {

// scan string format ?varName varName ...?
int Kel_ScanCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return KelWrongNumArgs(interp, argv[0], "string format ?varName varName ...?");
    }
    const char *input = argv[1];
    const char *format = argv[2];
    ScanBuffer translated(2 * strlen(format) + 1);
    ScanField fields[kMaxFields];
    int fieldCount;
    if (TranslateFormat(interp, format, translated.get(), strlen(input) + 1, fields, &fieldCount) !=
        KEL_OK) {
        return KEL_ERROR;
    }
    if (fieldCount != argc - 3) {
        Kel_SetResult(interp, "different numbers of variable names and field specifiers",
                      KEL_STATIC);
        return KEL_ERROR;
    }
    size_t total = 0;
    for (int i = 0; i < fieldCount; i++) {
        total += fields[i].size;
    }
    ScanBuffer storage(total > 0 ? total : 1);
    memset(storage.get(), 0, total);
    void *addresses[kMaxFields] = {};
    for (size_t i = 0, offset = 0; i < static_cast<size_t>(fieldCount); i++) {
        fields[i].storage = storage.get() + offset;
        addresses[i] = fields[i].storage;
        offset += fields[i].size;
    }
    const char *readFormat = translated.get();
    int converted = KelScanRead(input, readFormat, addresses, fieldCount);
    if (converted == KEL_SCAN_DECLINED) {
        memset(storage.get(), 0, total);
        converted = sscanf(input, readFormat, addresses[0], addresses[1], addresses[2],
                           addresses[3], addresses[4], addresses[5], addresses[6], addresses[7],
                           addresses[8], addresses[9], addresses[10], addresses[11],
                           addresses[12], addresses[13], addresses[14], addresses[15],
                           addresses[16], addresses[17], addresses[18], addresses[19]);
    }
    for (int i = 0; i < converted && i < fieldCount; i++) {
        if (SetField(interp, argv[3 + i], fields[i]) == nullptr) {
            KelAppendMessage(interp, "couldn't set variable \"", argv[3 + i], "\"", nullptr);
            return KEL_ERROR;
        }
    }
    KelSetIntResult(interp, converted);
    return KEL_OK;
}

}  // extern "C"
