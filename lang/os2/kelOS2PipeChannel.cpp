// The "pipe" channel driver: a running pipeline seen as a channel.  The
// script reads the output of the last process through the read end and
// writes the input of the first one through the write end; closing the
// channel waits for every process and reports how they ended, together
// with what they wrote to standard error.
#include "kelOS2HandlePair.h"
#include "kelOS2Process.h"

#include "os2dos.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

KelOS2PipeState *StateOf(ClientData instanceData)
{
    return static_cast<KelOS2PipeState *>(instanceData);
}

int HandleOf(Kel_File file)
{
    return Kel_GetFileInfo(file, nullptr);
}

// Puts one end of the pipe into or out of non-blocking mode; 0 or an error
// number.
int SetNonBlocking(Kel_File file, int on)
{
    if (file == nullptr) {
        return 0;
    }
    int handle = HandleOf(file);
    int flags = fcntl(handle, F_GETFL);
    if (flags < 0) {
        return errno;
    }
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle, F_SETFL, flags) < 0 ? errno : 0;
}

int PipeBlockModeProc(ClientData instanceData, int mode)
{
    KelOS2PipeState *state = StateOf(instanceData);
    int error = SetNonBlocking(state->readFile, mode);
    if (error == 0) {
        error = SetNonBlocking(state->writeFile, mode);
    }
    if (error == 0) {
        state->nonBlocking = mode != 0;
    }
    return error;
}

int PipeInputProc(ClientData instanceData, char *buf, int toRead, int *errorCodePtr)
{
    *errorCodePtr = 0;
    ULONG count;
    APIRET rc = DosRead(static_cast<HFILE>(HandleOf(StateOf(instanceData)->readFile)), buf,
                        static_cast<ULONG>(toRead), &count);
    if (rc == NO_ERROR) {
        return static_cast<int>(count);
    }
    KelOS2ConvertError(rc);
    *errorCodePtr = Kel_GetErrno();
    return *errorCodePtr == EPIPE ? 0 : -1;
}

int PipeOutputProc(ClientData instanceData, const char *buf, int toWrite, int *errorCodePtr)
{
    *errorCodePtr = 0;
    ULONG count;
    APIRET rc = DosWrite(static_cast<HFILE>(HandleOf(StateOf(instanceData)->writeFile)), buf,
                         static_cast<ULONG>(toWrite), &count);
    if (rc == NO_ERROR) {
        return static_cast<int>(count);
    }
    KelOS2ConvertError(rc);
    if (Kel_GetErrno() == EPIPE) {
        return 0;
    }
    *errorCodePtr = Kel_GetErrno();
    return -1;
}

void PipeWatchProc(ClientData instanceData, int mask)
{
    KelOS2PipeState *state = StateOf(instanceData);
    KelOS2WatchHandlePair(state->readFile, state->writeFile, mask);
}

int PipeReadyProc(ClientData instanceData, int mask)
{
    KelOS2PipeState *state = StateOf(instanceData);
    return KelOS2HandlePairReady(state->readFile, state->writeFile, mask);
}

Kel_File PipeGetFileProc(ClientData instanceData, int direction)
{
    KelOS2PipeState *state = StateOf(instanceData);
    return KelOS2HandlePairFile(state->readFile, state->writeFile, direction);
}

// Closes one pipe end; 0 or the error number of a failed close.
int ClosePipeEnd(Kel_File file)
{
    APIRET rc = DosClose(static_cast<HFILE>(HandleOf(file)));
    Kel_FreeFile(file);
    if (rc == NO_ERROR) {
        return 0;
    }
    KelOS2ConvertError(rc);
    return Kel_GetErrno();
}

// Closes the pipe ends, then waits for the children and reports their ends
// and error output in the interpreter (when there is one).
int PipeCloseProc(ClientData instanceData, Kel_Interp *interp)
{
    KelOS2PipeState *state = StateOf(instanceData);
    int error = 0;
    if (state->readFile != nullptr) {
        error = ClosePipeEnd(state->readFile);
    }
    if (state->writeFile != nullptr) {
        int writeError = ClosePipeEnd(state->writeFile);
        if (error == 0) {
            error = writeError;
        }
    }
    // The file driver finds the error file's handle record by its number,
    // so its channel takes over the record, and with it the file's deletion.
    Kel_Channel errorChannel = nullptr;
    if (state->errorFile != nullptr) {
        errorChannel = Kel_MakeFileChannel(HandleOf(state->errorFile), 0, KEL_READABLE);
    }
    int result = KelCleanupChildren(interp, state->numPids, state->pids, errorChannel);
    if (state->numPids > 0) {
        Kel_Free(state->pids);
    }
    Kel_Free(state);
    return error != 0 ? error : result;
}

}  // namespace

extern "C" {

Kel_ChannelType KelOS2PipeChannelType = {
    "pipe",
    PipeBlockModeProc,
    PipeCloseProc,
    PipeInputProc,
    PipeOutputProc,
    nullptr,
    nullptr,
    nullptr,
    PipeWatchProc,
    PipeReadyProc,
    PipeGetFileProc,
};

Kel_Channel KelCreateCommandChannel(Kel_File readFile, Kel_File writeFile, Kel_File errorFile,
                                    int numPids, int *pids)
{
    auto *state = static_cast<KelOS2PipeState *>(Kel_Alloc(sizeof(KelOS2PipeState)));
    *state = {0, readFile, writeFile, errorFile, numPids, pids};
    Kel_File named = readFile != nullptr ? readFile : writeFile != nullptr ? writeFile : errorFile;
    char name[32];
    snprintf(name, sizeof(name), "file%d", named != nullptr ? HandleOf(named) : 0);
    int mask = (readFile != nullptr ? KEL_READABLE : 0) | (writeFile != nullptr ? KEL_WRITABLE : 0);
    Kel_Channel chan = Kel_CreateChannel(&KelOS2PipeChannelType, name, state, mask);
    if (chan == nullptr) {
        Kel_Free(state);
        return nullptr;
    }
    if (Kel_SetChannelOption(nullptr, chan, "-translation", "auto") != KEL_OK ||
        Kel_SetChannelOption(nullptr, chan, "-eofchar", KEL_CTRL_Z_EOF) != KEL_OK) {
        // The files and processes stay the caller's to release.
        *state = {0, nullptr, nullptr, nullptr, 0, nullptr};
        Kel_Close(nullptr, chan);
        return nullptr;
    }
    return chan;
}

void KelOS2ClosePipeInput(ClientData instanceData)
{
    KelOS2PipeState *state = StateOf(instanceData);
    if (state->readFile != nullptr) {
        ClosePipeEnd(state->readFile);
        state->readFile = nullptr;
    }
}

void KelClosePipeFile(Kel_File file)
{
    int kind;
    int handle = Kel_GetFileInfo(file, &kind);
    if (kind == KEL_OS2_PIPE_HANDLE || kind == KEL_OS2_FILE_HANDLE) {
        DosClose(static_cast<HFILE>(handle));
    }
    Kel_FreeFile(file);
}

int KelGetAndDetachPids(Kel_Interp *interp, Kel_Channel chan)
{
    if (Kel_GetChannelType(chan) != &KelOS2PipeChannelType) {
        return KEL_OK;
    }
    KelOS2PipeState *state = StateOf(Kel_GetChannelInstanceData(chan));
    int code = KelAppendPids(interp, state->numPids, state->pids);
    if (state->numPids > 0) {
        Kel_DetachPids(state->numPids, state->pids);
        Kel_Free(state->pids);
    }
    state->numPids = 0;
    state->pids = nullptr;
    return code;
}

}  // extern "C"
