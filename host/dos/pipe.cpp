/*
 * pipe.cpp -- anonymous pipes and duplicated handles.
 *
 * Pipe ends and duplicates made on a new number are close-on-exec, so a
 * child process gets only what was placed on a chosen number (the standard
 * handles before a start).
 */
#include "dos/error.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

extern "C" APIRET DosDupHandle(HFILE hf, PHFILE phfNew)
{
    if (!phfNew)
        return ERROR_INVALID_PARAMETER;
    if (hf > INT_MAX || fcntl(static_cast<int>(hf), F_GETFD) < 0)
        return ERROR_INVALID_HANDLE;
    int fd = static_cast<int>(hf);
    if (*phfNew == DUP_ANY_HANDLE) {
        int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return dos::from_errno(errno);
        *phfNew = static_cast<HFILE>(copy);
        return NO_ERROR;
    }
    if (*phfNew > INT_MAX)
        return ERROR_INVALID_HANDLE;
    if (*phfNew == hf)
        return NO_ERROR;
    int r;
    do
        r = dup2(fd, static_cast<int>(*phfNew));
    while (r < 0 && (errno == EINTR || errno == EBUSY));
    return r < 0 ? dos::from_errno(errno) : NO_ERROR;
}

extern "C" APIRET DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb)
{
    if (!phfRead || !phfWrite)
        return ERROR_INVALID_PARAMETER;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return dos::from_errno(errno);
    *phfRead = static_cast<HFILE>(fds[0]);
    *phfWrite = static_cast<HFILE>(fds[1]);
    return NO_ERROR;
}
