// Kel_Main: the console shell proper.  With a script file on the command
// line it evaluates the file; otherwise it reads commands from standard
// input, evaluating each complete command with history, prompting and
// echoing results when standard input is a terminal.  Start-up messages go
// to the runtime's standard error stream; everything the loop writes goes
// through the language's standard channels.
#include "kelMain.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "os2emx.h"

namespace {

// Reports a broken invariant of the library and ends the process.  The
// message is formatted into a buffer that grows to fit it.  The shell uses
// no C++ run-time library of its own (no allocation by new, no exceptions),
// so that starting it sets none up: buffers come from malloc.
void KelshPanic(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char first[1024];
    char *message = first;
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(first, sizeof(first), format, copy);
    va_end(copy);
    if (length >= static_cast<int>(sizeof(first))) {
        char *grown = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
        if (grown != nullptr) {
            vsnprintf(grown, static_cast<size_t>(length) + 1, format, args);
            message = grown;
        }
    }
    va_end(args);
    fprintf(stderr, "FATAL: %s\n", length < 0 ? format : message);
    fflush(stderr);
    exit(1);
}

// The standard channels, fetched again after anything that may replace them.
struct StdChannels {
    Kel_Channel in, out, err;
    void Fetch()
    {
        in = Kel_GetStdChannel(KEL_STDIN);
        out = Kel_GetStdChannel(KEL_STDOUT);
        err = Kel_GetStdChannel(KEL_STDERR);
    }
};

// Writes text and a newline on chan, when there is a channel.
void WriteLine(Kel_Channel chan, const char *text)
{
    if (chan != nullptr) {
        Kel_Write(chan, text, -1);
        Kel_Write(chan, "\n", 1);
    }
}

// Sources the rc file named by kel_rcFileName, when it exists.
void SourceRcFile(Kel_Interp *interp)
{
    const char *name = Kel_GetVar(interp, "kel_rcFileName", KEL_GLOBAL_ONLY);
    if (name == nullptr) {
        return;
    }
    Kel_DString buffer;
    const char *fullName = Kel_TranslateFileName(interp, name, &buffer);
    if (fullName == nullptr) {
        fprintf(stderr, "%s\n", interp->result);
        Kel_DStringFree(&buffer);
        return;
    }
    // A missing rc file is normal: probe it with the runtime's own open.
    char linuxName[4096];
    size_t length = _fnlinux(fullName, linuxName, sizeof(linuxName));
    FILE *probe = length < sizeof(linuxName) ? fopen(linuxName, "r") : nullptr;
    if (probe != nullptr) {
        if (Kel_EvalFile(interp, fullName) != KEL_OK) {
            fprintf(stderr, "%s\n", interp->result);
        }
        fclose(probe);
    }
    Kel_DStringFree(&buffer);
}

// Shows the prompt: the script in kel_prompt2 while a command is
// incomplete, else in kel_prompt1, or by default "% " (nothing for a
// continuation line).
void Prompt(Kel_Interp *interp, StdChannels &channels, int partial)
{
    const char *script = Kel_GetVar(interp, partial ? "kel_prompt2" : "kel_prompt1",
                                    KEL_GLOBAL_ONLY);
    bool shown = false;
    if (script != nullptr) {
        // The script may change its own variable while it runs.
        Kel_DString text;
        Kel_DStringInit(&text);
        Kel_DStringAppend(&text, script, -1);
        int code = Kel_Eval(interp, text.text);
        Kel_DStringFree(&text);
        channels.Fetch();
        if (code == KEL_OK) {
            shown = true;
        } else {
            WriteLine(channels.err, interp->result);
            Kel_AddErrorInfo(interp, "\n    (script that generates prompt)");
        }
    }
    if (!shown && !partial && channels.out != nullptr) {
        Kel_Write(channels.out, "% ", 2);
    }
    if (channels.out != nullptr) {
        Kel_Flush(channels.out);
    }
}

// The read-eval-print loop over standard input; the process's exit status.
int Loop(Kel_Interp *interp, bool terminal)
{
    Kel_DString command;
    Kel_DStringInit(&command);
    int partial = 0;
    StdChannels channels;
    channels.Fetch();
    int status = 0;
    for (;;) {
        Kel_DoOneEvent(KEL_ALL_EVENTS);
        if (terminal) {
            Prompt(interp, channels, partial);
        }
        if (channels.in == nullptr) {
            break;
        }
        int count = Kel_Gets(channels.in, &command);
        if (count < 0) {
            if (!Kel_Eof(channels.in)) {
                // A failing standard input is no normal end.
                fprintf(stderr, "error reading standard input: %s\n",
                        Kel_ErrnoMsg(Kel_GetErrno()));
                status = 1;
            }
            break;
        }
        if (count == 0 && Kel_Eof(channels.in) && !partial) {
            break;
        }
        Kel_DStringAppend(&command, "\n", 1);
        if (!Kel_CommandComplete(command.text)) {
            partial = 1;
            continue;
        }
        partial = 0;
        int code = Kel_RecordAndEval(interp, command.text, 0);
        channels.Fetch();
        Kel_DStringFree(&command);
        if (code != KEL_OK) {
            WriteLine(channels.err, interp->result);
        } else if (terminal && interp->result[0] != '\0') {
            WriteLine(channels.out, interp->result);
        }
    }
    Kel_DStringFree(&command);
    return status;
}

}  // namespace

void Kel_Main(int argc, char **argv, Kel_AppInitProc *appInitProc)
{
    int exitCode = 0;
    bool terminal = isatty(0);

    Kel_SetPanicProc(KelshPanic);
    KelOS2SetUsePm(0);
    Kel_FindExecutable(argv[0]);
    Kel_Interp *interp = Kel_CreateInterp();

    const char *fileName = nullptr;
    if (argc > 1 && argv[1][0] != '-') {
        fileName = argv[1];
        argc--;
        argv++;
    }
    char *args = Kel_Merge(argc - 1, argv + 1);
    Kel_SetVar(interp, "argv", args, KEL_GLOBAL_ONLY);
    Kel_Free(args);
    char number[32];
    snprintf(number, sizeof(number), "%d", argc - 1);
    Kel_SetVar(interp, "argc", number, KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "argv0", fileName != nullptr ? fileName : argv[0], KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "kel_interactive", fileName != nullptr ? "0" : "1", KEL_GLOBAL_ONLY);

    if ((*appInitProc)(interp) != KEL_OK) {
        fprintf(stderr, "application-specific initialization failed: %s\n", interp->result);
    }

    if (fileName != nullptr) {
        if (Kel_EvalFile(interp, fileName) != KEL_OK) {
            fprintf(stderr, "%s\n", interp->result);
            exitCode = 1;
        }
    } else {
        SourceRcFile(interp);
        exitCode = Loop(interp, terminal);
    }

    KelOS2PMShutdown();
    char exitCommand[32];
    snprintf(exitCommand, sizeof(exitCommand), "exit %d", exitCode);
    Kel_Eval(interp, exitCommand);
}
