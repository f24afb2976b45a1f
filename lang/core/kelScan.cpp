// The scan command: scanf-style parsing of a string into variables.
//
// The format is checked and translated for the C library's sscanf, so that
// every conversion that assigns writes into storage of the right kind and
// size: numbers into 4- or 8-byte words, strings into room for the whole
// input.  Conversions that could write elsewhere (%n, %p, sizes other than
// the dropped l, h and L) are refused.
#include "kelInt.h"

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

// Buffers of one scan, freed with it.
struct ScanBuffers {
    char *format = nullptr;
    char *storage = nullptr;
    ~ScanBuffers()
    {
        Kel_Free(format);
        Kel_Free(storage);
    }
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
    Kel_AppendResult(interp, "bad scan conversion character \"", text, "\"", nullptr);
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
            // Not assigned: passed on as written.
            *out++ = *p++;
            while (IsDigit(*p)) {
                *out++ = *p++;
            }
            if (*p != '\0') {
                *out++ = *p++;
            }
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

// The text of a converted field.
const char *FieldText(Kel_Interp *interp, const ScanField &field, char *buffer, size_t size)
{
    switch (field.kind) {
    case 'c':
        snprintf(buffer, size, "%d", static_cast<unsigned char>(field.storage[0]));
        return buffer;
    case 'd':
        snprintf(buffer, size, "%d", *reinterpret_cast<int *>(field.storage));
        return buffer;
    case 'u':
        snprintf(buffer, size, "%u", *reinterpret_cast<unsigned *>(field.storage));
        return buffer;
    case 'f':
        Kel_PrintDouble(interp, *reinterpret_cast<double *>(field.storage), buffer);
        return buffer;
    default:
        return field.storage;
    }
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
    ScanBuffers buffers;
    buffers.format = static_cast<char *>(Kel_Alloc(2 * strlen(format) + 1));
    ScanField fields[kMaxFields];
    int fieldCount;
    if (TranslateFormat(interp, format, buffers.format, strlen(input) + 1, fields, &fieldCount) !=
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
    buffers.storage = static_cast<char *>(Kel_Alloc(total > 0 ? total : 1));
    memset(buffers.storage, 0, total);
    void *addresses[kMaxFields] = {};
    for (size_t i = 0, offset = 0; i < static_cast<size_t>(fieldCount); i++) {
        fields[i].storage = buffers.storage + offset;
        addresses[i] = fields[i].storage;
        offset += fields[i].size;
    }
    int converted = sscanf(input, buffers.format, addresses[0], addresses[1], addresses[2],
                           addresses[3], addresses[4], addresses[5], addresses[6], addresses[7],
                           addresses[8], addresses[9], addresses[10], addresses[11],
                           addresses[12], addresses[13], addresses[14], addresses[15],
                           addresses[16], addresses[17], addresses[18], addresses[19]);
    for (int i = 0; i < converted && i < fieldCount; i++) {
        char text[KEL_DOUBLE_SPACE];
        const char *value = FieldText(interp, fields[i], text, sizeof(text));
        if (Kel_SetVar(interp, argv[3 + i], value, 0) == nullptr) {
            Kel_AppendResult(interp, "couldn't set variable \"", argv[3 + i], "\"", nullptr);
            return KEL_ERROR;
        }
    }
    KelSetIntResult(interp, converted);
    return KEL_OK;
}

}  // extern "C"
