// The "file" channel driver: channels over handles that the system opens
// as files (disk files, devices, and the standard handles whatever they
// are).  A channel made here translates line ends automatically (CRLF on
// output) and ends its input at a control-Z, as files of this system are
// written and read.
//
// Invariant: a channel that reads and writes one handle holds one handle
// record in both directions, and its close closes the handle once.
#include "kelChannelInt.h"
#include "kelOS2HandlePair.h"

#include "os2dos.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>

namespace {

// The instance data of a file channel.
struct KelOS2FileState {
    int nonBlocking; // the block-mode entry was asked for non-blocking mode
    int append;      // every write goes to the end of the file
    Kel_File readFile;  // NULL when not readable
    Kel_File writeFile; // NULL when not writable; may equal readFile
};

// The -eofchar setting of every file channel: control-Z ends input, and
// output writes no end-of-file character.
const char kEofSetting[] = "\x1a {}";

// The state behind a channel's instance data.
KelOS2FileState *State(ClientData instanceData)
{
    return static_cast<KelOS2FileState *>(instanceData);
}

// The OS/2 handle of a handle record.
HFILE Handle(Kel_File file)
{
    int kind;
    return static_cast<HFILE>(Kel_GetFileInfo(file, &kind));
}

// Records the mode; no system call depends on it.
int KelOS2FileBlockModeProc(ClientData instanceData, int mode)
{
    State(instanceData)->nonBlocking = mode != 0;
    return 0;
}

// Closes the handles (once when both directions share one) and frees the
// state; returns 0 or the error of the first failing close.
int KelOS2FileCloseProc(ClientData instanceData, Kel_Interp *interp)
{
    KelOS2FileState *state = State(instanceData);
    int error = 0;
    if (state->readFile != nullptr) {
        if (state->writeFile == state->readFile) {
            state->writeFile = nullptr;
        }
        APIRET rc = DosClose(Handle(state->readFile));
        if (rc != NO_ERROR) {
            kelOS2LastError = rc;
            KelOS2ConvertError(rc);
            error = errno;
        }
        Kel_FreeFile(state->readFile);
    }
    if (state->writeFile != nullptr) {
        APIRET rc = DosClose(Handle(state->writeFile));
        if (rc != NO_ERROR && error == 0) {
            kelOS2LastError = rc;
            KelOS2ConvertError(rc);
            error = errno;
        }
        Kel_FreeFile(state->writeFile);
    }
    Kel_Free(state);
    return error;
}

// Reads up to toRead bytes; 0 at end of file, and at a broken pipe.
int KelOS2FileInputProc(ClientData instanceData, char *buf, int toRead, int *errorCodePtr)
{
    *errorCodePtr = 0;
    ULONG count = 0;
    APIRET rc = DosRead(Handle(State(instanceData)->readFile), buf, static_cast<ULONG>(toRead),
                        &count);
    if (rc == NO_ERROR) {
        return static_cast<int>(count);
    }
    kelOS2LastError = rc;
    KelOS2ConvertError(rc);
    *errorCodePtr = errno;
    return errno == EPIPE ? 0 : -1;
}

// Writes the bytes (at the end of the file in append mode); a write into a
// pipe without a reader is the error EPIPE.
int KelOS2FileOutputProc(ClientData instanceData, const char *buf, int toWrite, int *errorCodePtr)
{
    *errorCodePtr = 0;
    KelOS2FileState *state = State(instanceData);
    HFILE handle = Handle(state->writeFile);
    if (state->append) {
        ULONG position;
        DosSetFilePtr(handle, 0, FILE_END, &position);
    }
    ULONG count = 0;
    APIRET rc = DosWrite(handle, buf, static_cast<ULONG>(toWrite), &count);
    if (rc == NO_ERROR) {
        DosResetBuffer(handle);
        return static_cast<int>(count);
    }
    kelOS2LastError = rc;
    KelOS2ConvertError(rc);
    *errorCodePtr = errno;
    return -1;
}

// Moves the file pointer: mode 0 from the start, 1 from the current
// position, else from the end.  Positions are 32-bit.
long KelOS2FileSeekProc(ClientData instanceData, long offset, int mode, int *errorCodePtr)
{
    *errorCodePtr = 0;
    KelOS2FileState *state = State(instanceData);
    Kel_File file = state->readFile != nullptr ? state->readFile : state->writeFile;
    if (file == nullptr) {
        *errorCodePtr = EFAULT;
        return -1;
    }
    if (offset < INT32_MIN || offset > INT32_MAX) {
        *errorCodePtr = EINVAL;
        return -1;
    }
    ULONG method = mode == 0 ? FILE_BEGIN : mode == 1 ? FILE_CURRENT : FILE_END;
    ULONG position = 0;
    APIRET rc = DosSetFilePtr(Handle(file), static_cast<LONG>(offset), method, &position);
    kelOS2LastError = rc;
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        *errorCodePtr = errno;
        return -1;
    }
    return static_cast<long>(position);
}

// The wait's view of the channel's handles.
void KelOS2FileWatchProc(ClientData instanceData, int mask)
{
    KelOS2FileState *state = State(instanceData);
    KelOS2WatchHandlePair(state->readFile, state->writeFile, mask);
}

int KelOS2FileReadyProc(ClientData instanceData, int mask)
{
    KelOS2FileState *state = State(instanceData);
    return KelOS2HandlePairReady(state->readFile, state->writeFile, mask);
}

Kel_File KelOS2FileGetFileProc(ClientData instanceData, int direction)
{
    KelOS2FileState *state = State(instanceData);
    return KelOS2HandlePairFile(state->readFile, state->writeFile, direction);
}

Kel_ChannelType KelOS2FileChannelType = {
    "file",
    KelOS2FileBlockModeProc,
    KelOS2FileCloseProc,
    KelOS2FileInputProc,
    KelOS2FileOutputProc,
    KelOS2FileSeekProc,
    nullptr,
    nullptr,
    KelOS2FileWatchProc,
    KelOS2FileReadyProc,
    KelOS2FileGetFileProc,
};

// A new channel of this driver over the state, named after the handle.
Kel_Channel MakeChannel(KelOS2FileState *state, HFILE handle, int mask)
{
    char name[32];
    snprintf(name, sizeof(name), "file%u", static_cast<unsigned>(handle));
    return Kel_CreateChannel(&KelOS2FileChannelType, name, state, mask);
}

// Sets up a file channel as every one is: automatic line ends (CRLF on
// output) and control-Z ending input.  The channel is closed when an
// option cannot be set.
int SetFileOptions(Kel_Interp *interp, Kel_Channel chan)
{
    if (Kel_SetChannelOption(interp, chan, "-translation", "auto") != KEL_OK ||
        Kel_SetChannelOption(nullptr, chan, "-eofchar", kEofSetting) != KEL_OK) {
        Kel_Close(nullptr, chan);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// The POSIX error of a failed open: "file exists" only when the open was
// to create the file, else the error the return code stands for.
int OpenError(APIRET rc, int mode)
{
    if (rc == ERROR_OPEN_FAILED) {
        return (mode & O_CREAT) ? EEXIST : ENOENT;
    }
    KelOS2ConvertError(rc);
    return errno;
}

// The permission bits of a new file: those asked for, less the process's
// file-creation mask.
mode_t CreationMode(int permissions)
{
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(permissions) & 07777 & ~mask;
}

}  // namespace

extern "C" {

long KelpFileBytesLeft(KelChannel *chan)
{
    if (chan->channelType != &KelOS2FileChannelType ||
        State(chan->instanceData)->readFile == nullptr) {
        return -1;
    }
    HFILE handle = Handle(State(chan->instanceData)->readFile);
    ULONG type = 0;
    ULONG attributes = 0;
    ULONG here = 0;
    ULONG end = 0;
    if (DosQueryHType(handle, &type, &attributes) != NO_ERROR || (type & 0xFF) != HANDTYPE_FILE ||
        DosSetFilePtr(handle, 0, FILE_CURRENT, &here) != NO_ERROR ||
        DosSetFilePtr(handle, 0, FILE_END, &end) != NO_ERROR) {
        return -1;
    }
    ULONG back;
    DosSetFilePtr(handle, static_cast<LONG>(here), FILE_BEGIN, &back);
    return end > here ? static_cast<long>(end - here) : 0;
}

// The kind of an existing handle: file, device or pipe, -1 when unknown.
int KelOS2GetHandleKind(uint32_t handle)
{
    ULONG type, attributes;
    if (DosQueryHType(handle, &type, &attributes) != NO_ERROR) {
        return -1;
    }
    switch (type & 0xFF) {
    case HANDTYPE_FILE: return KEL_OS2_FILE_HANDLE;
    case HANDTYPE_DEVICE: return KEL_OS2_DEVICE_HANDLE;
    case HANDTYPE_PIPE: return KEL_OS2_PIPE_HANDLE;
    default: return -1;
    }
}

// Opens a file as a channel; NULL with a message and errorCode in interp
// (when given) on failure.
Kel_Channel Kel_OpenFileChannel(Kel_Interp *interp, const char *fileName, const char *modeString,
                                int permissions)
{
    int seekFlag;
    int mode = KelGetOpenMode(interp, modeString, &seekFlag);
    if (mode < 0) {
        return nullptr;
    }
    ULONG openMode;
    int channelMask;
    switch (mode & O_ACCMODE) {
    case O_RDONLY:
        openMode = OPEN_ACCESS_READONLY;
        channelMask = KEL_READABLE;
        break;
    case O_WRONLY:
        openMode = OPEN_ACCESS_WRITEONLY;
        channelMask = KEL_WRITABLE;
        break;
    case O_RDWR:
        openMode = OPEN_ACCESS_READWRITE;
        channelMask = KEL_READABLE | KEL_WRITABLE;
        break;
    default:
        panic("Kel_OpenFileChannel: invalid mode value");
    }
    openMode |= OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT;
    if (mode & O_NONBLOCK) {
        openMode |= OPEN_FLAGS_NONBLOCK;
    }
    bool create = mode & O_CREAT, truncate = mode & O_TRUNC, exclusive = mode & O_EXCL;
    ULONG action = create && exclusive ? OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS
                   : create && truncate ? OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS
                   : create             ? OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS
                   : truncate           ? OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS
                                        : OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
    // The attribute matters only to a file made or replaced: a new file gets
    // it from the permissions, a replaced one keeps its own.  An open that
    // neither creates nor truncates (every read) leaves it alone, and so
    // does not ask for the file's status, whose dates would load the time
    // zone.
    ULONG attribute = FILE_NORMAL;
    if (create) {
        attribute = (permissions & 0200) ? FILE_NORMAL : FILE_READONLY;
    } else if (truncate) {
        FILESTATUS3 status;
        if (DosQueryPathInfo(fileName, FIL_STANDARD, &status, sizeof(status)) == NO_ERROR) {
            attribute = status.attrFile;
        }
    }

    Kel_DString translated;
    if (Kel_TranslateFileName(interp, fileName, &translated) == nullptr) {
        return nullptr;
    }
    HFILE handle;
    ULONG taken;
    APIRET rc = DosOpen(translated.text, &handle, &taken, 0, attribute, action, openMode, nullptr);
    Kel_DStringFree(&translated);
    kelOS2LastError = rc;
    if (rc != NO_ERROR) {
        Kel_SetErrno(OpenError(rc, mode));
        if (interp != nullptr) {
            KelAppendMessage(interp, "couldn't open \"", fileName, "\": ", Kel_PosixError(interp),
                             nullptr);
        }
        return nullptr;
    }
    if (taken == FILE_CREATED) {
        fchmod(static_cast<int>(handle), CreationMode(permissions));
    }

    Kel_File file = Kel_GetFile(static_cast<int>(handle), KEL_OS2_FILE_HANDLE);
    auto *state = static_cast<KelOS2FileState *>(Kel_Alloc(sizeof(KelOS2FileState)));
    state->nonBlocking = 0;
    state->append = (mode & O_APPEND) != 0;
    state->readFile = (channelMask & KEL_READABLE) ? file : nullptr;
    state->writeFile = (channelMask & KEL_WRITABLE) ? file : nullptr;
    Kel_Channel chan = MakeChannel(state, handle, channelMask);
    if (seekFlag && Kel_Seek(chan, 0, SEEK_END) < 0) {
        if (interp != nullptr) {
            KelAppendMessage(interp, "could not seek to end of file on \"",
                             Kel_GetChannelName(chan), "\": ", Kel_PosixError(interp), nullptr);
        }
        Kel_Close(nullptr, chan);
        return nullptr;
    }
    return SetFileOptions(interp, chan) == KEL_OK ? chan : nullptr;
}

// A channel over handles the process already has (mask: KEL_READABLE
// takes the read handle, KEL_WRITABLE the write handle).  The channel that
// already uses exactly these handles is returned as it is; NULL when
// another channel uses one of them, or a handle is not open.
Kel_Channel Kel_MakeFileChannel(uint32_t readHandle, uint32_t writeHandle, int mask)
{
    Kel_File readFile = nullptr, writeFile = nullptr;
    HFILE named = readHandle;
    for (int direction : {KEL_READABLE, KEL_WRITABLE}) {
        if (!(mask & direction)) {
            continue;
        }
        HFILE handle = direction == KEL_READABLE ? readHandle : writeHandle;
        int kind = KelOS2GetHandleKind(handle);
        if (kind < 0) {
            return nullptr;
        }
        (direction == KEL_READABLE ? readFile : writeFile) = Kel_GetFile(static_cast<int>(handle), kind);
        named = handle;
    }
    int used;
    KelChannel *existing = KelFindFileChannel(readFile, writeFile, &used);
    if (existing != nullptr || used) {
        return existing;
    }
    auto *state = static_cast<KelOS2FileState *>(Kel_Alloc(sizeof(KelOS2FileState)));
    state->nonBlocking = 0;
    state->append = 0;
    state->readFile = readFile;
    state->writeFile = writeFile;
    Kel_Channel chan = MakeChannel(state, named, mask & (KEL_READABLE | KEL_WRITABLE));
    return SetFileOptions(nullptr, chan) == KEL_OK ? chan : nullptr;
}

// The channel a standard slot gets when first asked for: handle 0 for
// input, 1 and 2 for output; standard error is unbuffered.
Kel_Channel KelGetDefaultStdChannel(int type)
{
    HFILE handle;
    int mask;
    const char *buffering;
    switch (type) {
    case KEL_STDIN:
        handle = 0;
        mask = KEL_READABLE;
        buffering = "line";
        break;
    case KEL_STDOUT:
        handle = 1;
        mask = KEL_WRITABLE;
        buffering = "line";
        break;
    case KEL_STDERR:
        handle = 2;
        mask = KEL_WRITABLE;
        buffering = "none";
        break;
    default:
        panic("KelGetDefaultStdChannel: Unexpected channel type");
    }
    Kel_Channel chan = Kel_MakeFileChannel(handle, handle, mask);
    if (chan == nullptr) {
        return nullptr;
    }
    if (Kel_SetChannelOption(nullptr, chan, "-translation", "auto") != KEL_OK ||
        Kel_SetChannelOption(nullptr, chan, "-eofchar", kEofSetting) != KEL_OK ||
        Kel_SetChannelOption(nullptr, chan, "-buffering", buffering) != KEL_OK) {
        Kel_Close(nullptr, chan);
        return nullptr;
    }
    return chan;
}

// The handle records of the standard handles 0, 1 and 2, as file handles.
void KelGetStdHandles(Kel_File *stdinPtr, Kel_File *stdoutPtr, Kel_File *stderrPtr)
{
    *stdinPtr = Kel_GetFile(0, KEL_OS2_FILE_HANDLE);
    *stdoutPtr = Kel_GetFile(1, KEL_OS2_FILE_HANDLE);
    *stderrPtr = Kel_GetFile(2, KEL_OS2_FILE_HANDLE);
}

}  // extern "C"
