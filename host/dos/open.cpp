/*
 * open.cpp -- DosOpen: opening and creating files by OS/2 open actions.
 *
 * The file is looked at first and the open action chosen from what is
 * there; a file that appears or vanishes between the look and the open
 * makes the call look again, so the action reported is the one taken.
 */
#include "dos/drive.h"
#include "dos/error.h"
#include "dos/fileinfo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* Linux access flags for an OS/2 access field, or -1 when it is invalid. */
int access_flags(ULONG mode)
{
    switch (mode & 0x7) {
    case OPEN_ACCESS_READONLY: return O_RDONLY;
    case OPEN_ACCESS_WRITEONLY: return O_WRONLY;
    case OPEN_ACCESS_READWRITE: return O_RDWR;
    default: return -1;
    }
}

/* Gives a created or replaced file its initial size and attribute. */
APIRET finish_new(int fd, ULONG cbFile, ULONG attr)
{
    if (cbFile > 0 && ftruncate(fd, cbFile) != 0)
        return dos::from_errno(errno);
    if (attr & FILE_READONLY) {
        struct stat st;
        if (fstat(fd, &st) != 0 || fchmod(fd, st.st_mode & 07555) != 0)
            return dos::from_errno(errno);
    }
    return NO_ERROR;
}

}  // namespace

extern "C" APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
                          ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2)
{
    int access = access_flags(fsOpenMode);
    if (access < 0)
        return ERROR_INVALID_ACCESS;
    ULONG ifExists = fsOpenFlags & 0x0F;
    ULONG ifNew = fsOpenFlags & 0xF0;
    if (!pszFileName || !phf || !pulAction || peaop2 || ifExists > OPEN_ACTION_REPLACE_IF_EXISTS ||
        (ifNew != OPEN_ACTION_FAIL_IF_NEW && ifNew != OPEN_ACTION_CREATE_IF_NEW) ||
        (fsOpenFlags & ~0xFFu))
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (APIRET rc = dos::to_linux(pszFileName, path))
        return rc;
    int flags = access | O_NOCTTY | ((fsOpenMode & OPEN_FLAGS_NOINHERIT) ? O_CLOEXEC : 0) |
                ((fsOpenMode & OPEN_FLAGS_NONBLOCK) ? O_NONBLOCK : 0);
    for (int attempt = 0; attempt < 16; ++attempt) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            if (ifExists == OPEN_ACTION_FAIL_IF_EXISTS)
                return ERROR_OPEN_FAILED;
            if (S_ISDIR(st.st_mode))
                return ERROR_ACCESS_DENIED;
            bool replace = ifExists == OPEN_ACTION_REPLACE_IF_EXISTS && S_ISREG(st.st_mode);
            if ((access != O_RDONLY || replace) && S_ISREG(st.st_mode) && dos::is_read_only(st))
                return ERROR_ACCESS_DENIED;
            int fd = open(path.c_str(), flags | (replace ? O_TRUNC : 0));
            if (fd < 0) {
                if (errno == ENOENT)
                    continue;
                return dos::from_errno_for(errno, path);
            }
            if (replace) {
                if (APIRET rc = finish_new(fd, cbFile, ulAttribute)) {
                    close(fd);
                    return rc;
                }
            }
            *phf = static_cast<HFILE>(fd);
            *pulAction = replace ? FILE_TRUNCATED : FILE_EXISTED;
            return NO_ERROR;
        }
        if (errno != ENOENT)
            return dos::from_errno_for(errno, path);
        if (ifNew != OPEN_ACTION_CREATE_IF_NEW) {
            APIRET missing = dos::missing_name(path);
            return missing == ERROR_PATH_NOT_FOUND ? missing : ERROR_OPEN_FAILED;
        }
        mode_t perm = (ulAttribute & FILE_READONLY) ? 0444 : 0666;
        int fd = open(path.c_str(), flags | O_CREAT | O_EXCL, perm);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return dos::from_errno_for(errno, path);
        }
        if (APIRET rc = finish_new(fd, cbFile, FILE_NORMAL)) {
            close(fd);
            unlink(path.c_str());
            return rc;
        }
        *phf = static_cast<HFILE>(fd);
        *pulAction = FILE_CREATED;
        return NO_ERROR;
    }
    return ERROR_OPEN_FAILED;
}
