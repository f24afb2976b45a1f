/*
 * fnlinux.cpp -- _fnlinux: the Linux name of an OS/2 name, for the C
 * library's own file calls.
 */
#include "os2emx.h"

#include "dos/drive.h"

#include <cerrno>
#include <cstring>
#include <string>

extern "C" size_t _fnlinux(const char *name, char *buf, size_t size)
{
    std::string path;
    if (!name || dos::to_linux(name, path) != NO_ERROR) {
        errno = ENOENT;
        return static_cast<size_t>(-1);
    }
    if (size > 0) {
        size_t n = path.size() < size ? path.size() : size - 1;
        std::memcpy(buf, path.data(), n);
        buf[n] = '\0';
    }
    return path.size();
}
