/*
 * curdir.cpp -- the current drive and directories, and the file system of
 * a drive.
 */
#include "dos/drive.h"
#include "dos/error.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

extern "C" APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical)
{
    if (!pdisknum || !plogical)
        return ERROR_INVALID_PARAMETER;
    *pdisknum = dos::current_drive();
    // Bit 0 stands for A: and bit 25 for Z:, so a machine with only A: and C: reports 1 + 4 = 5.
    ULONG map = 0;
    for (ULONG d = 1; d <= 26; ++d)
        if (!dos::drive_root(d).empty())
            map |= 1u << (d - 1);
    *plogical = map;
    return NO_ERROR;
}

extern "C" APIRET DosSetDefaultDisk(ULONG disknum)
{
    return dos::make_current(disknum);
}

extern "C" APIRET DosQueryCurrentDir(ULONG disknum, PSZ pBuf, PULONG pcbBuf)
{
    if (!pcbBuf)
        return ERROR_INVALID_PARAMETER;
    // Drive 0 means the current drive; 1 is A:.
    ULONG drive = disknum == 0 ? dos::current_drive() : disknum;
    if (dos::drive_root(drive).empty())
        return ERROR_INVALID_DRIVE;
    std::string rel;
    if (APIRET rc = dos::drive_rel_dir(drive, rel))
        return rc;
    for (char &c : rel)
        if (c == '/')
            c = '\\';
    // The size needed includes the NUL: "DIR\SUB" takes 8 bytes. With a null or short buffer
    // nothing is copied, and the caller gets the size to try again with.
    if (*pcbBuf < rel.size() + 1 || !pBuf) {
        *pcbBuf = static_cast<ULONG>(rel.size() + 1);
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pBuf, rel.c_str(), rel.size() + 1);
    return NO_ERROR;
}

/* On the current drive the process changes directory, and is brought back
   to the root when ".." led above it; another drive only remembers the
   directory, which must exist. */
extern "C" APIRET DosSetCurrentDir(PCSZ pszDir)
{
    if (!pszDir)
        return ERROR_INVALID_PARAMETER;
    ULONG drive = dos::drive_of(pszDir);
    std::string root = dos::drive_root(drive);
    if (root.empty())
        return ERROR_INVALID_DRIVE;
    std::string path, rel;
    if (APIRET rc = dos::to_linux(pszDir, path))
        return rc;
    if (drive == dos::current_drive()) {
        // The process really moves here, before the check against the drive's root, because only
        // the resulting directory shows where ".." and symbolic links led.
        if (chdir(path.c_str()) != 0)
            return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : dos::from_errno(errno);
        char cwd[PATH_MAX];
        // If the new directory can't be read or lies outside the drive's root, the process goes to
        // that root, and the call still succeeds unless this second chdir() fails. Drive C: skips
        // the check.
        if (drive != dos::DRIVE_C && (!getcwd(cwd, sizeof cwd) || !dos::below_root(drive, cwd, rel)) &&
            chdir(root.c_str()) != 0)
            return dos::from_errno(errno);
        return NO_ERROR;
    }
    char resolved[PATH_MAX];
    struct stat st;
    // realpath() resolves links and ".." without moving the process, so below_root() compares the
    // directory really meant.
    if (!realpath(path.c_str(), resolved) || stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
        return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    // A directory outside the drive's root is remembered as the root itself, the empty relative
    // path.
    if (!dos::below_root(drive, resolved, rel))
        rel.clear();
    dos::remember_dir(drive, rel);
    return NO_ERROR;
}

namespace {

/* The file-system name a drive reports: the setting OS2HOST_FS_<letter>
   when it holds 1 to 15 characters, else "EXT2FS". */
std::string fs_name(ULONG drive)
{
    char var[] = "OS2HOST_FS_?";
    // sizeof counts the closing NUL, so the index of the "?" is sizeof var - 2. Drive 3 gives
    // "OS2HOST_FS_C".
    var[sizeof var - 2] = static_cast<char>('A' + drive - 1);
    const char *value = std::getenv(var);
    if (!value || !*value || std::strlen(value) > 15)
        return "EXT2FS";
    return value;
}

}  // namespace

extern "C" APIRET DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel,
                                   PFSQBUFFER2 pfsqb, PULONG pcbBuffLength)
{
    ULONG drive;
    // Each level uses one way of naming the drive and ignores the other: the ordinal, where 1 is
    // A:, or the device name.
    if (ulFSAInfoLevel == FSAIL_DRVNUMBER)
        drive = ulOrdinal;
    else if (ulFSAInfoLevel == FSAIL_QUERYNAME) {
        // Only a letter and a colon are accepted: "c:" gives drive 3, "C:\" is refused. The tests
        // run left to right and stop at the first mismatch, so a shorter string is not read past
        // its NUL.
        if (!pszDeviceName || !std::isalpha(static_cast<unsigned char>(pszDeviceName[0])) ||
            pszDeviceName[1] != ':' || pszDeviceName[2] != '\0')
            return ERROR_INVALID_DRIVE;
        drive = static_cast<ULONG>(std::toupper(static_cast<unsigned char>(pszDeviceName[0])) - 'A' + 1);
    } else
        return ERROR_INVALID_LEVEL;
    if (!pfsqb || !pcbBuffLength)
        return ERROR_INVALID_PARAMETER;
    if (dos::drive_root(drive).empty())
        return ERROR_INVALID_DRIVE;
    const char name[] = {static_cast<char>('A' + drive - 1), ':', '\0'};
    std::string fsd = fs_name(drive);
    size_t at = offsetof(FSQBUFFER2, szName);
    // Both strings are stored with their NULs, one after the other from szName on: for "C:" and
    // "EXT2FS" that is 3 + 7 = 10 bytes after the offset.
    size_t needed = at + sizeof name + fsd.size() + 1;
    if (*pcbBuffLength < needed) {
        *pcbBuffLength = static_cast<ULONG>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    pfsqb->iType = FSAT_LOCALDRV;
    // The length fields leave out the NULs, unlike the size computed above.
    pfsqb->cbName = sizeof name - 1;
    pfsqb->cbFSDName = static_cast<USHORT>(fsd.size());
    pfsqb->cbFSAData = 0;
    auto *bytes = reinterpret_cast<char *>(pfsqb);
    std::memcpy(bytes + at, name, sizeof name);
    // The second string starts right after the first one's NUL, so its place is computed in bytes
    // from the start of the buffer.
    std::memcpy(bytes + at + sizeof name, fsd.c_str(), fsd.size() + 1);
    *pcbBuffLength = static_cast<ULONG>(needed);
    return NO_ERROR;
}
