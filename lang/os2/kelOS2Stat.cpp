// The runtime's status and access calls on OS/2 names.  Translated names
// keep their drive letters ("C:/x") and may hold backslashes; the runtime
// of this system took such names, so they are handed to the C library in
// the form the host gives them.
#include "kelInt.h"

#include "os2emx.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The host's name for path, or false (errno set) when its drive is unknown.
bool HostName(const char *path, std::string *out)
{
    out->resize(256);
    for (;;) {
        size_t length = _fnlinux(path, out->data(), out->size());
        if (length == static_cast<size_t>(-1)) {
            return false;
        }
        if (length < out->size()) {
            out->resize(length);
            return true;
        }
        out->resize(length + 1);
    }
}

}  // namespace

extern "C" {

// stat, following symbolic links.
int KelpStat(const char *path, struct stat *buf)
{
    std::string name;
    return HostName(path, &name) ? stat(name.c_str(), buf) : -1;
}

// stat of the name itself, a symbolic link not followed.
int KelpLstat(const char *path, struct stat *buf)
{
    std::string name;
    return HostName(path, &name) ? lstat(name.c_str(), buf) : -1;
}

// access with the modes F_OK, R_OK, W_OK and X_OK.
int KelpAccess(const char *path, int mode)
{
    std::string name;
    return HostName(path, &name) ? access(name.c_str(), mode) : -1;
}

}  // extern "C"
