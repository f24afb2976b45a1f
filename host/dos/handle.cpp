/*
 * handle.cpp -- reading, writing, positioning and closing handles.
 *
 * Handles are Linux file descriptors. Interrupted system calls are
 * repeated, so callers never see an interruption.
 */
#include "dos/error.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* The descriptor of a handle; -1 (never valid) for numbers beyond int. */
int fd_of(HFILE hf) { return hf > INT_MAX ? -1 : static_cast<int>(hf); }

/* Writes as much as the descriptor takes; stops early only at an error or
   when a non-blocking descriptor is full after a partial write. Returns the
   errno value of the error, 0 without one. */
int write_all(int fd, const char *p, ULONG cb, ULONG &done)
{
    done = 0;
    while (done < cb) {
        ssize_t n = write(fd, p + done, cb - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && done > 0)
                return 0;
            return errno;
        }
        done += static_cast<ULONG>(n);
    }
    return 0;
}

}  // namespace

extern "C" APIRET DosClose(HFILE hf)
{
    int fd = fd_of(hf);
    if (fd < 0)
        return ERROR_INVALID_HANDLE;
    if (close(fd) == 0 || errno == EINTR)  // the descriptor is gone either way
        return NO_ERROR;
    return dos::from_errno(errno);
}

extern "C" APIRET DosRead(HFILE hf, PVOID pBuffer, ULONG cb, PULONG pcbActual)
{
    if (!pcbActual || (!pBuffer && cb))
        return ERROR_INVALID_PARAMETER;
    *pcbActual = 0;
    ssize_t n;
    do
        n = read(fd_of(hf), pBuffer, cb);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return dos::from_errno(errno);
    *pcbActual = static_cast<ULONG>(n);
    return NO_ERROR;
}

/* SIGPIPE is blocked while writing; one raised by this write is taken back
   before the mask is restored, so a closed pipe gives ERROR_BROKEN_PIPE
   whatever the process's disposition of SIGPIPE is. */
extern "C" APIRET DosWrite(HFILE hf, const VOID *pBuffer, ULONG cb, PULONG pcbActual)
{
    if (!pcbActual || (!pBuffer && cb))
        return ERROR_INVALID_PARAMETER;
    sigset_t pipeOnly, old;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    ULONG done = 0;
    int err = write_all(fd_of(hf), static_cast<const char *>(pBuffer), cb, done);
    if (err == EPIPE && !sigismember(&old, SIGPIPE)) {
        struct timespec now {};
        while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    *pcbActual = done;
    return dos::from_errno(err);
}

extern "C" APIRET DosSetFilePtr(HFILE hf, LONG ib, ULONG method, PULONG ibActual)
{
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR
               : method == FILE_END   ? SEEK_END : -1;
    if (whence < 0)
        return ERROR_INVALID_FUNCTION;
    if (!ibActual)
        return ERROR_INVALID_PARAMETER;
    int fd = fd_of(hf);
    off_t before = lseek(fd, 0, SEEK_CUR);
    if (before < 0)
        return dos::from_errno(errno);
    off_t pos = lseek(fd, ib, whence);
    if (pos < 0)
        return errno == EINVAL ? ERROR_NEGATIVE_SEEK : dos::from_errno(errno);
    if (pos > static_cast<off_t>(UINT32_MAX)) {
        lseek(fd, before, SEEK_SET);
        return ERROR_INVALID_PARAMETER;
    }
    *ibActual = static_cast<ULONG>(pos);
    return NO_ERROR;
}

extern "C" APIRET DosResetBuffer(HFILE hf)
{
    return fcntl(fd_of(hf), F_GETFD) < 0 ? ERROR_INVALID_HANDLE : NO_ERROR;
}

extern "C" APIRET DosQueryHType(HFILE hf, PULONG pType, PULONG pAttr)
{
    if (!pType || !pAttr)
        return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (fstat(fd_of(hf), &st) != 0)
        return ERROR_INVALID_HANDLE;
    if (S_ISCHR(st.st_mode))
        *pType = HANDTYPE_DEVICE;
    else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        *pType = HANDTYPE_PIPE;
    else
        *pType = HANDTYPE_FILE;
    *pAttr = 0;
    return NO_ERROR;
}
