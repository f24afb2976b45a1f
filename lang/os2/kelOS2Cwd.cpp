// The current drive and directory: changing them (cd) and reading them
// (pwd) as "X:/dir".  The last answer is cached until the next change made
// through KelChdir; a change made by other means is seen after that.
#include "kelInt.h"

#include "os2dos.h"

#include <cerrno>
#include <cstring>

namespace {

char *cwdCache = nullptr;  // "X:/dir", or NULL

const char kDriveLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void FreeCache()
{
    Kel_Free(cwdCache);
    cwdCache = nullptr;
}

// Leaves the invalid-drive message (the letter and the POSIX message) in interp.
int InvalidDrive(Kel_Interp *interp, char letter)
{
    if (interp != nullptr) {
        char text[2] = {letter, '\0'};
        KelAppendMessage(interp, "invalid drive specification '", text, "': ",
                         Kel_PosixError(interp), nullptr);
    }
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// Makes dirName the current directory; a leading "x:" makes drive x
// current first.  A drive that does not exist fails, and a failure leaves
// the current drive as it was.
int KelChdir(Kel_Interp *interp, const char *dirName)
{
    FreeCache();
    const char *rest = dirName;
    ULONG previous = 0, map;
    if (dirName[0] != '\0' && dirName[1] == ':') {
        char letter = dirName[0];
        if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
            errno = EINVAL;
            return InvalidDrive(interp, letter);
        }
        DosQueryCurrentDisk(&previous, &map);
        APIRET rc = DosSetDefaultDisk(static_cast<ULONG>((letter & ~0x20) - 'A' + 1));
        kelOS2LastError = rc;
        if (rc != NO_ERROR) {
            KelOS2ConvertError(rc);
            return InvalidDrive(interp, dirName[0]);
        }
        rest = dirName + 2;
        if (*rest == '\0') {
            return KEL_OK;
        }
    }
    APIRET rc = DosSetCurrentDir(rest);
    kelOS2LastError = rc;
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        int error = errno;
        if (previous != 0) {
            DosSetDefaultDisk(previous);
        }
        errno = error;
        if (interp != nullptr) {
            KelAppendMessage(interp, "couldn't change working directory to \"", rest, "\": ",
                             Kel_PosixError(interp), nullptr);
        }
        return KEL_ERROR;
    }
    return KEL_OK;
}

// The current drive and directory as "X:/dir" with slashes; the text is
// the library's and stays valid until the next KelChdir.  NULL with a
// message in interp (when given) on failure.
const char *KelGetCwd(Kel_Interp *interp)
{
    if (cwdCache != nullptr) {
        return cwdCache;
    }
    ULONG drive, map;
    APIRET rc = DosQueryCurrentDisk(&drive, &map);
    kelOS2LastError = rc;
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        if (interp != nullptr) {
            KelAppendMessage(interp, "error getting default drive: ", Kel_PosixError(interp),
                             nullptr);
        }
        return nullptr;
    }
    char dir[CCHMAXPATH + 1];
    ULONG size = sizeof(dir);
    rc = DosQueryCurrentDir(0, dir, &size);
    kelOS2LastError = rc;
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        if (interp != nullptr) {
            if (size > sizeof(dir)) {
                KelAppendMessage(interp, "working directory name is too long", nullptr);
            } else {
                KelAppendMessage(interp, "error getting working directory name: ",
                                 Kel_PosixError(interp), nullptr);
            }
        }
        return nullptr;
    }
    size_t length = strlen(dir);
    cwdCache = static_cast<char *>(Kel_Alloc(length + 4));
    cwdCache[0] = kDriveLetters[(drive - 1) % 26];
    cwdCache[1] = ':';
    cwdCache[2] = '/';
    for (size_t i = 0; i <= length; i++) {
        cwdCache[3 + i] = dir[i] == '\\' ? '/' : dir[i];
    }
    return cwdCache;
}

}  // extern "C"
