// The console channels: "console0", "console1" and "console2" stand in for
// standard input, output and error in the windowing shells, which have no
// terminal.  Each channel's instance data is the number of the standard
// channel it serves (KEL_STDIN, KEL_STDOUT, KEL_STDERR).  Output goes to the
// console interpreter once the console exists (VekConsoleInit); without a
// console (a script file runs, or the console is not made yet) it goes to
// the process's own standard output or error, so that a script's output
// and its errors reach whoever started it.  Input is always at its end.
#include "vekInt.h"

#include <cstdio>

namespace {

// Reading the console's standard input yields nothing: end of file.
int ConsoleInput(ClientData instanceData, char *buf, int toRead, int *errorCodePtr)
{
    *errorCodePtr = 0;
    return 0;
}

// Hands the bytes to the console, or without one to the process's own
// standard output or error through the runtime library, flushed at once
// so the two keep their order.  All bytes count as written: a standard
// handle that is closed or broken loses them, as a missing console would.
int ConsoleOutput(ClientData instanceData, const char *buf, int toWrite, int *errorCodePtr)
{
    *errorCodePtr = 0;
    Kel_SetErrno(0);
    const int number = static_cast<int>(reinterpret_cast<intptr_t>(instanceData));
    if (vekConsoleMainInterp != nullptr) {
        VekConsolePrint(vekConsoleMainInterp, number, buf, toWrite);
    } else {
        FILE *stream = number == KEL_STDERR ? stderr : stdout;
        fwrite(buf, 1, static_cast<size_t>(toWrite), stream);
        fflush(stream);
    }
    return toWrite;
}

int ConsoleClose(ClientData instanceData, Kel_Interp *interp)
{
    return 0;
}

// Nothing to watch: the console never becomes ready by itself.
void ConsoleWatch(ClientData instanceData, int mask)
{
}

int ConsoleReady(ClientData instanceData, int mask)
{
    return 0;
}

// No operating-system handle stands behind a console channel.
Kel_File ConsoleGetFile(ClientData instanceData, int direction)
{
    return nullptr;
}

// No block mode, seek or options of its own.
Kel_ChannelType consoleChannelType = {
    "console",
    nullptr,
    ConsoleClose,
    ConsoleInput,
    ConsoleOutput,
    nullptr,
    nullptr,
    nullptr,
    ConsoleWatch,
    ConsoleReady,
    ConsoleGetFile,
};

// Makes one console channel in the given direction, unbuffered with plain
// line feeds, and makes it the standard channel it serves.  The standard
// slot holds a reference, as it does for the default standard channels, so
// the channel outlives every interpreter that uses it.
void MakeStandardChannel(const char *name, int standard, int mask)
{
    Kel_Channel chan = Kel_CreateChannel(&consoleChannelType, name,
                                         reinterpret_cast<ClientData>(intptr_t{standard}), mask);
    Kel_SetChannelOption(nullptr, chan, "-translation", "lf");
    Kel_SetChannelOption(nullptr, chan, "-buffering", "none");
    Kel_SetStdChannel(chan, standard);
    Kel_RegisterChannel(nullptr, chan);
}

}  // namespace

extern "C" {

// Creates the three console channels and makes them the process's standard
// channels; called by the windowing shells before any interpreter exists.
void VekConsoleCreate(void)
{
    MakeStandardChannel("console0", KEL_STDIN, KEL_READABLE);
    MakeStandardChannel("console1", KEL_STDOUT, KEL_WRITABLE);
    MakeStandardChannel("console2", KEL_STDERR, KEL_WRITABLE);
}

}  // extern "C"
