// The default standard channels until the file driver provides them: the
// process's descriptors 0, 1 and 2 under a small driver of their own, set
// up as the file driver sets up its standard channels (auto translation,
// control-Z ends input, stdin and stdout line buffered, stderr unbuffered).
// KelGetDefaultStdChannel is a weak definition: the file driver's own
// replaces it at link time, and this file goes when that driver lands.
#include "kelChannelInt.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

struct StdState {
    int fd;
    Kel_File file;
    int direction; // KEL_READABLE or KEL_WRITABLE
};

StdState *State(ClientData data)
{
    return static_cast<StdState *>(data);
}

int StdClose(ClientData data, Kel_Interp *)
{
    StdState *state = State(data);
    int error = close(state->fd) < 0 ? errno : 0;
    Kel_FreeFile(state->file);
    Kel_Free(state);
    return error;
}

int StdInput(ClientData data, char *buf, int toRead, int *errorCodePtr)
{
    ssize_t count = read(State(data)->fd, buf, static_cast<size_t>(toRead));
    if (count < 0) {
        *errorCodePtr = errno;
        return -1;
    }
    return static_cast<int>(count);
}

int StdOutput(ClientData data, const char *buf, int toWrite, int *errorCodePtr)
{
    ssize_t count = write(State(data)->fd, buf, static_cast<size_t>(toWrite));
    if (count < 0) {
        *errorCodePtr = errno;
        return -1;
    }
    return static_cast<int>(count);
}

void StdWatch(ClientData data, int mask)
{
    Kel_WatchFile(State(data)->file, mask);
}

int StdReady(ClientData data, int mask)
{
    return Kel_FileReady(State(data)->file, mask);
}

Kel_File StdGetFile(ClientData data, int direction)
{
    return direction == State(data)->direction ? State(data)->file : nullptr;
}

Kel_ChannelType stdChannelType = {
    "file",  nullptr, StdClose, StdInput,   StdOutput, nullptr,
    nullptr, nullptr, StdWatch, StdReady, StdGetFile,
};

}  // namespace

extern "C" {

// The channel over descriptor 0, 1 or 2 for KEL_STDIN, KEL_STDOUT or KEL_STDERR.
__attribute__((weak)) Kel_Channel KelGetDefaultStdChannel(int type)
{
    int fd = type == KEL_STDIN ? 0 : type == KEL_STDOUT ? 1 : type == KEL_STDERR ? 2 : -1;
    if (fd < 0) {
        return nullptr;
    }
    auto *state = static_cast<StdState *>(Kel_Alloc(sizeof(StdState)));
    state->fd = fd;
    state->file = Kel_GetFile(fd, KEL_OS2_FILE_HANDLE);
    state->direction = fd == 0 ? KEL_READABLE : KEL_WRITABLE;
    char name[16];
    snprintf(name, sizeof(name), "file%d", fd);
    Kel_Channel chan = Kel_CreateChannel(&stdChannelType, name, state, state->direction);
    Kel_SetChannelOption(nullptr, chan, "-translation", "auto");
    Kel_SetChannelOption(nullptr, chan, "-eofchar", "\x1a {}");
    Kel_SetChannelOption(nullptr, chan, "-buffering", fd == 2 ? "none" : "line");
    return chan;
}

}  // extern "C"
