// Backslash sequences: the one character a sequence stands for.
#include "kelInt.h"

#include <cstdlib>

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

extern "C" {

// Decodes the sequence at src (which points at the backslash); countOut
// receives the number of characters it occupies.
char Kel_Backslash(const char *src, int *countOut)
{
    const char *p = src + 1;
    char result;
    int count = 2;
    switch (*p) {
    case '\0':
        result = '\\';
        count = 1;
        break;
    case '\n':
        result = ' ';
        for (p++; *p == ' ' || *p == '\t'; p++) {
            count++;
        }
        break;
    case 'a': result = 7; break;
    case 'b': result = 8; break;
    case 'f': result = 12; break;
    case 'n': result = 10; break;
    case 'r': result = 13; break;
    case 't': result = 9; break;
    case 'v': result = 11; break;
    case 'x':
        if (IsHexDigit(p[1])) {
            char *end;
            unsigned long value = strtoul(p + 1, &end, 16);
            count = static_cast<int>(end - src);
            result = static_cast<char>(value & 0xff);
        } else {
            result = 'x';
        }
        break;
    default:
        if (*p >= '0' && *p <= '9') {
            // Up to three digits read as octal; 8 and 9 count as digits too.
            unsigned value = static_cast<unsigned>(*p - '0');
            for (int i = 0; i < 2 && p[1] >= '0' && p[1] <= '9'; i++) {
                p++;
                count++;
                value = value * 8 + static_cast<unsigned>(*p - '0');
            }
            result = static_cast<char>(value & 0xff);
        } else {
            result = *p;
        }
        break;
    }
    if (countOut != nullptr) {
        *countOut = count;
    }
    return result;
}

}  // extern "C"
