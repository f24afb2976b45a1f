/*
 * fileops.cpp -- DosMove, DosDelete, DosCreateDir, DosDeleteDir.
 *
 * The refusals OS/2 makes are kept where callers rely on them: a rename
 * never replaces its target, a read-only file or a directory is not
 * deleted as a file.
 */
#include "dos/drive.h"
#include "dos/error.h"
#include "dos/fileinfo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* Both names in Linux form, or the error of the first that has none. */
APIRET two_names(PCSZ a, PCSZ b, std::string &la, std::string &lb)
{
    if (!a || !b)
        return ERROR_INVALID_PARAMETER;
    if (APIRET rc = dos::to_linux(a, la))
        return rc;
    return dos::to_linux(b, lb);
}

}  // namespace

extern "C" APIRET DosMove(PCSZ pszOld, PCSZ pszNew)
{
    std::string from, to;
    if (APIRET rc = two_names(pszOld, pszNew, from, to))
        return rc;
    struct stat st;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return NO_ERROR;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // The file system cannot refuse to replace by itself: look first.
        if (lstat(to.c_str(), &st) == 0)
            return lstat(from.c_str(), &st) == 0 ? ERROR_ACCESS_DENIED : dos::missing_name(from);
        if (rename(from.c_str(), to.c_str()) == 0)
            return NO_ERROR;
        err = errno;
    }
    if (err == EEXIST)
        return ERROR_ACCESS_DENIED;
    if (err == ENOENT)
        return lstat(from.c_str(), &st) != 0 ? dos::missing_name(from) : ERROR_PATH_NOT_FOUND;
    return dos::from_errno(err);
}

extern "C" APIRET DosDelete(PCSZ pszFile)
{
    if (!pszFile)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (APIRET rc = dos::to_linux(pszFile, path))
        return rc;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return dos::from_errno_for(errno, path);
    if (S_ISDIR(st.st_mode) || dos::is_read_only(st))
        return ERROR_ACCESS_DENIED;
    return unlink(path.c_str()) == 0 ? NO_ERROR : dos::from_errno_for(errno, path);
}

extern "C" APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2)
{
    if (!pszDirName || peaop2)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (APIRET rc = dos::to_linux(pszDirName, path))
        return rc;
    return mkdir(path.c_str(), 0777) == 0 ? NO_ERROR : dos::from_errno_for(errno, path);
}

extern "C" APIRET DosDeleteDir(PCSZ pszDir)
{
    if (!pszDir)
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (APIRET rc = dos::to_linux(pszDir, path))
        return rc;
    if (rmdir(path.c_str()) == 0)
        return NO_ERROR;
    int err = errno;
    struct stat st;
    if (err == ENOTEMPTY || err == EEXIST)
        return ERROR_DIR_NOT_EMPTY;
    if (err == ENOTDIR && lstat(path.c_str(), &st) == 0)
        return ERROR_ACCESS_DENIED;
    return dos::from_errno_for(err, path);
}
