// The handles a pipeline opens for its children: anonymous pipes and files
// named by redirections, each registered in the handle registry and
// close-on-exec (a child gets one only on a standard handle).
#include "kelOS2Process.h"

#include "os2dos.h"

#include <cerrno>
#include <fcntl.h>

namespace {

// The DosOpen action for the creation flags of an access-mode word.
ULONG OpenAction(int mode)
{
    bool create = mode & O_CREAT;
    bool truncate = mode & O_TRUNC;
    bool exclusive = mode & O_EXCL;
    if (create && exclusive) {
        return OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS;
    }
    if (create) {
        return OPEN_ACTION_CREATE_IF_NEW |
               (truncate ? OPEN_ACTION_REPLACE_IF_EXISTS : OPEN_ACTION_OPEN_IF_EXISTS);
    }
    return OPEN_ACTION_FAIL_IF_NEW |
           (truncate ? OPEN_ACTION_REPLACE_IF_EXISTS : OPEN_ACTION_OPEN_IF_EXISTS);
}

// Sets the error number of a failed open.  DosOpen reports both "exists"
// (when creation must be new) and "missing" (when it must exist) as a
// failed open; the creation flag tells which.
void SetOpenError(APIRET rc, int mode)
{
    if (rc == ERROR_OPEN_FAILED) {
        Kel_SetErrno((mode & O_CREAT) ? EEXIST : ENOENT);
    } else {
        KelOS2ConvertError(rc);
    }
}

}  // namespace

extern "C" {

int KelCreatePipe(Kel_File *readOut, Kel_File *writeOut)
{
    HFILE readHandle, writeHandle;
    APIRET rc = DosCreatePipe(&readHandle, &writeHandle, 1024);
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        return 0;
    }
    *readOut = Kel_GetFile(static_cast<int>(readHandle), KEL_OS2_PIPE_HANDLE);
    *writeOut = Kel_GetFile(static_cast<int>(writeHandle), KEL_OS2_PIPE_HANDLE);
    return 1;
}

Kel_File KelOpenFile(const char *name, int mode)
{
    ULONG access;
    switch (mode & O_ACCMODE) {
    case O_RDONLY:
        access = OPEN_ACCESS_READONLY;
        break;
    case O_WRONLY:
        access = OPEN_ACCESS_WRITEONLY;
        break;
    case O_RDWR:
        access = OPEN_ACCESS_READWRITE;
        break;
    default:
        KelOS2ConvertError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    ULONG attribute = FILE_NORMAL;
    FILESTATUS3 status;
    if (!(mode & O_CREAT) &&
        DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof(status)) == NO_ERROR) {
        attribute = status.attrFile;
    }
    HFILE handle;
    ULONG action;
    APIRET rc = DosOpen(name, &handle, &action, 0, attribute, OpenAction(mode),
                        access | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT, nullptr);
    if (rc != NO_ERROR) {
        SetOpenError(rc, mode);
        return nullptr;
    }
    return Kel_GetFile(static_cast<int>(handle), KEL_OS2_FILE_HANDLE);
}

int KelCloseFile(Kel_File file)
{
    int kind;
    int handle = Kel_GetFileInfo(file, &kind);
    if (kind != KEL_OS2_PIPE_HANDLE && kind != KEL_OS2_FILE_HANDLE) {
        panic("Kel_CloseFile: unexpected file type");
    }
    APIRET rc = DosClose(static_cast<HFILE>(handle));
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        return -1;
    }
    Kel_FreeFile(file);
    return 0;
}

long KelSeekFile(Kel_File file, long offset, int mode)
{
    int kind;
    int handle = Kel_GetFileInfo(file, &kind);
    if (kind != KEL_OS2_FILE_HANDLE) {
        panic("KelSeekFile: unexpected file type");
    }
    ULONG method = mode == 0 ? FILE_BEGIN : mode == 1 ? FILE_CURRENT : FILE_END;
    ULONG position;
    APIRET rc = DosSetFilePtr(static_cast<HFILE>(handle), static_cast<LONG>(offset), method,
                              &position);
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        return -1;
    }
    return static_cast<long>(position);
}

}  // extern "C"
