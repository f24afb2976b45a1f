// The X bitmap (XBM) reader: bitmap data from C-like text given as a string
// or in a file.  The text is read as words separated by white space and
// commas; "_width", "_height", "_x_hot" and "_y_hot" words take the whole
// integer that follows, and the word "char" starts the data, which follows
// the next "{" word as ((width + 7) / 8) x height byte values.  Everything
// else is skipped.  Words are cut at 100 characters, so no text can overflow
// the reader, and the size is checked against the image limit before any
// data is read.
//
// Every read ends, whatever the source gives (a device or pipe may never
// end): the text before the data is read up to kMaxHeaderText bytes, and
// each data value adds kMaxValueText bytes to what may be read (real texts
// take about 6 a value); beyond that the text is taken to end.  The data's
// memory grows with the values read, so a short text that declares a large
// image takes little.
#include "vekImageInt.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxWord = 100;
constexpr long long kMaxHeaderText = 64 * 1024;
constexpr long long kMaxValueText = 24;
constexpr size_t kFirstDataBytes = 4096;

// Where the words come from, and the word just read.
struct XbmParseState {
    const char *string; // the text, or NULL when reading the stream
    FILE *stream;
    long long textLeft; // bytes that may still be read
    char word[kMaxWord + 1];
    int wordLength;
};

// The separators: the white space of the "C" locale, and the comma.
bool IsSeparator(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ',';
}

// The next character of the text, or EOF at its end or its limit.
int NextChar(XbmParseState *ps)
{
    if (ps->textLeft <= 0) {
        return EOF;
    }
    ps->textLeft--;
    if (ps->string == nullptr) {
        return getc(ps->stream);
    }
    if (*ps->string == '\0') {
        return EOF;
    }
    return static_cast<unsigned char>(*ps->string++);
}

// Reads the next word into the state: 0 with the word, 1 at the end of the
// text or for a word longer than kMaxWord characters.
int ReadXbmWord(XbmParseState *ps)
{
    int c;
    do {
        c = NextChar(ps);
    } while (c != EOF && IsSeparator(c));
    ps->wordLength = 0;
    while (c != EOF && !IsSeparator(c)) {
        if (ps->wordLength == kMaxWord) {
            return 1;
        }
        ps->word[ps->wordLength++] = static_cast<char>(c);
        c = NextChar(ps);
    }
    ps->word[ps->wordLength] = '\0';
    return ps->wordLength == 0 ? 1 : 0;
}

// Whether the current word ends in suffix and is at least minLength long.
bool EndsIn(const XbmParseState *ps, const char *suffix, int minLength)
{
    int length = static_cast<int>(strlen(suffix));
    return ps->wordLength >= minLength && strcmp(ps->word + ps->wordLength - length, suffix) == 0;
}

// Reads the next word as a whole integer (sign, then decimal, 0x hexadecimal
// or 0 octal digits, nothing after them); false when it is missing or not one.
bool ReadWholeInteger(XbmParseState *ps, long *valuePtr)
{
    if (ReadXbmWord(ps) != 0) {
        return false;
    }
    char *end;
    *valuePtr = strtol(ps->word, &end, 0);
    return end != ps->word && *end == '\0';
}

// The value of a long as an int, cut to the int range.
int ClampToInt(long value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// How reading the data ended.
enum class XbmData { kRead, kFormatError, kTooLarge };

// Reads the data values behind "char": words up to a "{", then the bytes
// into *dataPtr (kRead).  Too large an image leaves its message.
XbmData ReadXbmData(Kel_Interp *interp, XbmParseState *ps, long width, long height,
                    char **dataPtr)
{
    do {
        if (ReadXbmWord(ps) != 0) {
            return XbmData::kFormatError;
        }
    } while (strcmp(ps->word, "{") != 0);
    if (width < 1 || height < 1) {
        return XbmData::kFormatError;
    }
    if (VekCheckImageSize(interp, static_cast<unsigned long long>(width),
                          static_cast<unsigned long long>(height)) != KEL_OK) {
        return XbmData::kTooLarge;
    }
    size_t numBytes = (static_cast<size_t>(width) + 7) / 8 * static_cast<size_t>(height);
    size_t room = std::min(numBytes, kFirstDataBytes);
    auto *data = static_cast<char *>(Kel_Alloc(room));
    for (size_t i = 0; i < numBytes; i++) {
        char *end = nullptr;
        long value = 0;
        ps->textLeft += kMaxValueText;
        if (ReadXbmWord(ps) == 0) {
            value = strtol(ps->word, &end, 0);
        }
        if (end == nullptr || end == ps->word) {
            Kel_Free(data);
            return XbmData::kFormatError;
        }
        if (i == room) {
            room = std::min(numBytes, 2 * room);
            data = static_cast<char *>(Kel_Realloc(data, room));
        }
        data[i] = static_cast<char>(value & 0xff);
    }
    *dataPtr = data;
    return XbmData::kRead;
}

// Parses the words of an XBM text.  NULL with a message on failure.
char *ParseXbm(Kel_Interp *interp, XbmParseState *ps, int *widthPtr, int *heightPtr,
               int *hotXPtr, int *hotYPtr)
{
    long width = 0, height = 0, hotX = -1, hotY = -1;
    while (ReadXbmWord(ps) == 0) {
        long *target = nullptr;
        if (EndsIn(ps, "_width", 6)) {
            target = &width;
        } else if (EndsIn(ps, "_height", 7)) {
            target = &height;
        } else if (EndsIn(ps, "_x_hot", 6)) {
            target = &hotX;
        } else if (EndsIn(ps, "_y_hot", 6)) {
            target = &hotY;
        } else if (strcmp(ps->word, "char") == 0) {
            char *data = nullptr;
            XbmData how = ReadXbmData(interp, ps, width, height, &data);
            if (how == XbmData::kTooLarge) {
                return nullptr;
            }
            if (how == XbmData::kFormatError) {
                break;
            }
            *widthPtr = static_cast<int>(width);
            *heightPtr = static_cast<int>(height);
            *hotXPtr = ClampToInt(hotX);
            *hotYPtr = ClampToInt(hotY);
            return data;
        } else if (strcmp(ps->word, "{") == 0) {
            Kel_SetResult(interp,
                          "format error in bitmap data; looks like it's an obsolete X10 bitmap file",
                          KEL_STATIC);
            return nullptr;
        }
        if (target != nullptr && !ReadWholeInteger(ps, target)) {
            break;
        }
    }
    Kel_SetResult(interp, "format error in bitmap data", KEL_STATIC);
    return nullptr;
}

}  // namespace

extern "C" {

// Reads X bitmap text from string, or from the named file when string is
// NULL.  Returns the data (Kel_Alloc; the caller frees it) with its size and
// hot spot (-1 where the text gives none), or NULL with a message.
char *VekGetBitmapData(Kel_Interp *interp, char *string, char *fileName, int *widthPtr,
                       int *heightPtr, int *hotXPtr, int *hotYPtr)
{
    XbmParseState ps = {};
    ps.string = string;
    ps.textLeft = kMaxHeaderText;
    if (string == nullptr) {
        Kel_DString buffer;
        const char *path = Kel_TranslateFileName(interp, fileName, &buffer);
        if (path == nullptr) {
            return nullptr;
        }
        ps.stream = VekOpenImageFile(path, "r");
        if (ps.stream == nullptr) {
            KelAppendMessage(interp, "couldn't read bitmap file \"", fileName,
                             "\": ", Kel_PosixError(interp), nullptr);
        }
        Kel_DStringFree(&buffer);
        if (ps.stream == nullptr) {
            return nullptr;
        }
    }
    char *data = ParseXbm(interp, &ps, widthPtr, heightPtr, hotXPtr, hotYPtr);
    if (ps.stream != nullptr) {
        fclose(ps.stream);
    }
    return data;
}

}  // extern "C"
