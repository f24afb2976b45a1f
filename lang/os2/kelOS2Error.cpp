// OS/2 return codes as POSIX error numbers: one table indexed by return
// codes 0 to 250; every code it does not list, and every code above 250,
// is EINVAL.  The layer keeps the last return code it met in one word.
#include "kelInt.h"

#include <array>
#include <cerrno>
#include <initializer_list>

namespace {

constexpr int kTableSize = 251;

struct Row {
    int error;
    std::initializer_list<int> codes;
};

// The table, built once at compile time from the codes of each error.
constexpr std::array<signed char, kTableSize> BuildTable()
{
    const Row rows[] = {
        {EPERM, {86}},
        {ENOENT, {2, 3, 15, 18, 35, 36, 50, 53, 55, 63, 64, 66, 67, 68, 84, 110, 119, 120, 125,
                  126, 159, 160, 161, 165, 174, 175}},
        {ESRCH, {127}},
        {EIO, {20, 22, 23, 24, 25, 26, 27, 29, 30, 31, 34, 38, 57, 58, 59, 69, 83, 88, 111}},
        {E2BIG, {10}},
        {ENOEXEC, {11}},
        {EBADF, {6, 114}},
        {ECHILD, {128, 129, 184, 228}},
        {EAGAIN, {21, 28, 51, 54, 56, 70, 72, 74, 89, 99, 142, 148, 170, 231}},
        {ENOMEM, {7, 8, 9, 14, 75}},
        {EACCES, {5, 12, 16, 32, 33, 65, 73, 102, 104, 108, 115, 131, 133, 134, 135, 136, 137,
                  138, 139, 140, 141, 143, 144, 145, 146, 147, 149, 156, 158, 167, 192, 196, 197,
                  212}},
        {EEXIST, {52, 80, 85, 101, 183}},
        {EXDEV, {17, 107}},
        {EMFILE, {4, 113}},
        {ENOSPC, {39, 61, 62, 82, 112}},
        {ESPIPE, {132}},
        {EROFS, {19}},
        {EPIPE, {109, 230, 233}},
        {ERANGE, {194, 199}},
        {ENAMETOOLONG, {206, 208}},
    };
    std::array<signed char, kTableSize> table {};
    for (int code = 1; code < kTableSize; code++) {
        table[code] = EINVAL;
    }
    for (const Row &row : rows) {
        for (int code : row.codes) {
            table[code] = static_cast<signed char>(row.error);
        }
    }
    return table;
}

constexpr std::array<signed char, kTableSize> kErrorTable = BuildTable();

}  // namespace

extern "C" {

uint32_t kelOS2LastError = 0;

// Stores the POSIX number of an OS/2 return code in the runtime's errno.
void KelOS2ConvertError(uint32_t returnCode)
{
    errno = returnCode < kTableSize ? kErrorTable[returnCode] : EINVAL;
}

}  // extern "C"
