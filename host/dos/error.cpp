/*
 * error.cpp -- OS/2 error numbers from Linux errors.
 *
 * Each errno value maps to the OS/2 number that converts back to the same
 * errno value (or the closest kind), so callers that turn OS/2 errors into
 * POSIX ones see the error Linux reported.
 */
#include "dos/error.h"

#include <cerrno>
#include <sys/stat.h>

namespace dos {

APIRET from_errno(int err)
{
    switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF:
    case ENOTSOCK: return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case E2BIG: return ERROR_BAD_ENVIRONMENT;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EIO: return ERROR_GEN_FAILURE;
    case ETXTBSY:
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENXIO:
    case ENODEV: return ERROR_OPEN_FAILED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ESPIPE: return ERROR_SEEK_ON_DEVICE;
    case EAGAIN: return ERROR_BUSY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ECHILD: return ERROR_WAIT_NO_CHILDREN;
    default: return ERROR_GEN_FAILURE;
    }
}

APIRET missing_name(const std::string &path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND;
    std::string dir = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

APIRET from_errno_for(int err, const std::string &path)
{
    return err == ENOENT ? missing_name(path) : from_errno(err);
}

}  // namespace dos
