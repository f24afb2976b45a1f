// The main program of the windowing shells and the toolkit's event loop.
// Vek_Main makes the interpreter, takes a script file from the command
// line, runs the shell's application initialisation, then the script or,
// without one, the rc file and a reader of commands on standard input,
// and then serves events until no main window is left.  It never returns:
// the process ends through Kel_Exit.
#include "vekInt.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The interactive reader's state.  tty is always set at start (there is
// no terminal test on this platform) and cleared once a script file ran.
struct MainState {
    Kel_Interp *interp = nullptr;
    bool tty = true;
    bool partial = false;  // the command being gathered is incomplete
    Kel_DString command;   // the command being gathered
    Kel_DString line;      // the line just read
};

MainState state;

// Writes the prompt: the script in kel_prompt1 (kel_prompt2 while a
// command is incomplete), or by default "% " (nothing for a continuation
// line) when the variable is unset or its script fails.
void VekMainPrompt(Kel_Interp *interp, int partial)
{
    const char *script = Kel_GetVar(interp, partial ? "kel_prompt2" : "kel_prompt1",
                                    KEL_GLOBAL_ONLY);
    bool useDefault = script == nullptr;
    if (script != nullptr) {
        // The script may set its own variable while it runs.
        const std::string text(script);
        if (Kel_Eval(interp, text.c_str()) != KEL_OK) {
            Kel_AddErrorInfo(interp, "\n    (script that generates prompt)");
            if (Kel_Channel err = Kel_GetStdChannel(KEL_STDERR)) {
                Kel_Write(err, interp->result, -1);
                Kel_Write(err, "\n", 1);
            }
            useDefault = true;
        }
    }
    Kel_Channel out = Kel_GetStdChannel(KEL_STDOUT);
    if (out == nullptr) {
        return;
    }
    if (useDefault && !partial) {
        Kel_Write(out, "% ", 2);
    }
    Kel_Flush(out);
}

void VekMainStdinHandler(ClientData clientData, int mask);

// Ends the interactive input: the process when tty is set, else only the
// reading of the channel.
void EndOfInput(Kel_Channel chan)
{
    if (state.tty) {
        Kel_Exit(0);
    }
    Kel_DeleteChannelHandler(chan, VekMainStdinHandler, chan);
}

// The readable handler of standard input (client data: the channel).
// Lines are gathered until they make a complete command, which is then
// evaluated at global level and recorded in the history.  At the end of
// the input a pending incomplete command gets one empty line; if that does
// not complete it, it is dropped, so the reader never waits for more.
void VekMainStdinHandler(ClientData clientData, int mask)
{
    auto chan = static_cast<Kel_Channel>(clientData);
    Kel_Interp *interp = state.interp;
    int count = Kel_Gets(chan, &state.line);
    if (count < 0 && !state.partial) {
        EndOfInput(chan);
        return;
    }
    Kel_DStringAppend(&state.command, state.line.text, state.line.length);
    Kel_DStringAppend(&state.command, "\n", 1);
    Kel_DStringFree(&state.line);
    if (!Kel_CommandComplete(state.command.text)) {
        if (count < 0) {
            state.partial = false;
            Kel_DStringFree(&state.command);
            EndOfInput(chan);
            return;
        }
        state.partial = true;
        if (state.tty) {
            VekMainPrompt(interp, 1);
        }
        return;
    }
    state.partial = false;

    // The channel is not watched while the command runs; the command may
    // close or replace standard input, which then is not read again.
    Kel_CreateChannelHandler(chan, 0, VekMainStdinHandler, chan);
    int code = Kel_RecordAndEval(interp, state.command.text, KEL_HISTORY_GLOBAL);
    if (Kel_GetStdChannel(KEL_STDIN) == chan) {
        Kel_CreateChannelHandler(chan, KEL_READABLE, VekMainStdinHandler, chan);
    }
    Kel_DStringFree(&state.command);
    if (interp->result[0] != '\0' && (code != KEL_OK || state.tty)) {
        printf("%s\n", interp->result);
        fflush(stdout);
    }
    if (state.tty) {
        VekMainPrompt(interp, 0);
    }
    Kel_ResetResult(interp);
}

// Writes text and a newline on the standard error channel, when there is one.
void WriteError(const char *text)
{
    if (Kel_Channel err = Kel_GetStdChannel(KEL_STDERR)) {
        Kel_Write(err, text, -1);
        Kel_Write(err, "\n", 1);
        Kel_Flush(err);
    }
}

}  // namespace

extern "C" {

// The main program of a windowing shell; appInitProc adds the shell's
// packages to the interpreter.
void Vek_Main(int argc, char **argv, Vek_AppInitProc *appInitProc)
{
    Kel_FindExecutable(argv[0]);
    Kel_Interp *interp = Kel_CreateInterp();
    state.interp = interp;
    Kel_DStringInit(&state.command);
    Kel_DStringInit(&state.line);

    // A first argument "-f" ... "-file" only announces the script file.
    if (argc > 1) {
        size_t length = strlen(argv[1]);
        if (length >= 2 && strncmp("-file", argv[1], length) == 0) {
            argv[1] = argv[0];
            argc--;
            argv++;
        }
    }
    const char *fileName = nullptr;
    if (argc > 1 && argv[1][0] != '-') {
        fileName = argv[1];
        argv[1] = argv[0];
        argc--;
        argv++;
    }

    char *args = Kel_Merge(argc - 1, argv + 1);
    Kel_SetVar(interp, "argv", args, KEL_GLOBAL_ONLY);
    Kel_Free(args);
    Kel_SetVar(interp, "argc", std::to_string(argc - 1).c_str(), KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "argv0", fileName != nullptr ? fileName : argv[0], KEL_GLOBAL_ONLY);
    state.tty = true;
    Kel_SetVar(interp, "kel_interactive", fileName == nullptr ? "1" : "0", KEL_GLOBAL_ONLY);

    if ((*appInitProc)(interp) != KEL_OK) {
        std::string message = std::string("application-specific initialization failed: ") +
                              interp->result;
        WriteError(message.c_str());
    }

    if (fileName != nullptr) {
        if (Kel_EvalFile(interp, fileName) != KEL_OK) {
            Kel_AddErrorInfo(interp, "");
            const char *info = Kel_GetVar(interp, "errorInfo", KEL_GLOBAL_ONLY);
            WriteError(info != nullptr ? info : interp->result);
            Kel_DeleteInterp(interp);
            Kel_Exit(1);
        }
        state.tty = false;
    } else {
        Kel_SourceRCFile(interp);
        if (Kel_Channel in = Kel_GetStdChannel(KEL_STDIN)) {
            Kel_CreateChannelHandler(in, KEL_READABLE, VekMainStdinHandler, in);
        }
        if (state.tty) {
            VekMainPrompt(interp, 0);
        }
    }

    if (Kel_Channel out = Kel_GetStdChannel(KEL_STDOUT)) {
        Kel_Flush(out);
    }
    Kel_ResetResult(interp);
    Vek_MainLoop();
    Kel_DeleteInterp(interp);
    Kel_Exit(0);
}

// Serves events, waiting for them, for as long as any main window exists.
void Vek_MainLoop(void)
{
    while (Vek_GetNumMainWindows() > 0) {
        Kel_DoOneEvent(0);
    }
}

}  // extern "C"
