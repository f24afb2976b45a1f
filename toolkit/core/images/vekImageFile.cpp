// Opening image files with the runtime's standard I/O.  Names are the
// system's (drive letters, either separator); the C library here takes
// Linux names, so each name is turned into its Linux form first, as the
// system's own runtime would take it.
#include "vekImageInt.h"

#include "os2emx.h"

#include <string>

extern "C" {

// Opens the file of a system name in the given fopen mode; NULL with errno
// set when the name has no Linux form or the file cannot be opened.
FILE *VekOpenImageFile(const char *name, const char *mode)
{
    char buffer[1024];
    size_t length = _fnlinux(name, buffer, sizeof(buffer));
    if (length == static_cast<size_t>(-1)) {
        return nullptr;
    }
    if (length < sizeof(buffer)) {
        return fopen(buffer, mode);
    }
    std::string linuxName(length + 1, '\0');
    _fnlinux(name, linuxName.data(), linuxName.size());
    return fopen(linuxName.c_str(), mode);
}

}  // extern "C"
