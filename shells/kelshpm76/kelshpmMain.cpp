// The program proper of kelshpm76: PM and the interpreter set up, then a
// script file run without a window, or the Terminal and the event loop.
#include "kelshpm.h"

#include <cstdio>

namespace {

// Takes a script file name off the command line (a first argument that does
// not begin with "-") and sets argv, argc, argv0 and kel_interactive.
// Returns the script file name, or NULL.
const char *SetCommandLine(Kel_Interp *interp, int argc, char **argv)
{
    const char *program = argv[0];
    const char *fileName = nullptr;
    if (argc >= 2 && argv[1][0] != '-') {
        fileName = argv[1];
        argc--;
        argv++;
    }
    char *args = Kel_Merge(argc - 1, argv + 1);
    Kel_SetVar(interp, "argv", args, KEL_GLOBAL_ONLY);
    Kel_Free(args);
    char count[24];
    snprintf(count, sizeof count, "%d", argc - 1);
    Kel_SetVar(interp, "argc", count, KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "argv0", fileName != nullptr ? fileName : program, KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "kel_interactive", fileName != nullptr ? "0" : "1", KEL_GLOBAL_ONLY);
    return fileName;
}

// Evaluates the user's rc file when kel_rcFileName names one that exists;
// failures are shown in boxes.
void SourceRcFile(Kel_Interp *interp)
{
    const char *name = Kel_GetVar(interp, "kel_rcFileName", KEL_GLOBAL_ONLY);
    if (name == nullptr) {
        return;
    }
    Kel_DString buffer;
    const char *fullName = Kel_TranslateFileName(interp, name, &buffer);
    if (fullName == nullptr) {
        KelshMessageBox(NULLHANDLE, KELSHPM_BOX_TITLE, MB_WARNING, "%s\n", interp->result);
        return;
    }
    Kel_Channel probe = Kel_OpenFileChannel(nullptr, fullName, "r", 0);
    if (probe != nullptr) {
        Kel_Close(nullptr, probe);
        if (Kel_EvalFile(interp, fullName) != KEL_OK) {
            KelshMessageBox(NULLHANDLE, KELSHPM_BOX_TITLE, MB_WARNING, "%s\n", interp->result);
        }
    }
    Kel_DStringFree(&buffer);
}

}  // namespace

// The program: a script file is evaluated without any window; otherwise the
// Terminal serves commands until the process ends (closing the window, the
// exit command or the end of the PM session).  Failing to start PM or the
// Terminal returns status 1.
int KelshPM_Main(int argc, char **argv, KelshAppInitProc *appInitProc)
{
    int exitCode = 0;
    Kel_SetPanicProc(KelshPMPanic);
    KelOS2SetUsePm(1);
    if (!KelOS2PMInitialize()) {
        return 1;
    }
    HAB hab = KelOS2GetHAB();
    if (!TerminalRegisterClass(hab)) {
        KelshMessageBox(NULLHANDLE, KELSHPM_BOX_TITLE, MB_ERROR, "Cannot register Terminal");
        KelOS2PMShutdown();
        return 1;
    }
    Kel_FindExecutable(argv[0]);
    Kel_Interp *interp = Kel_CreateInterp();
    const char *fileName = SetCommandLine(interp, argc, argv);
    if (appInitProc(interp) != KEL_OK) {
        KelshMessageBox(NULLHANDLE, KELSHPM_BOX_TITLE, MB_WARNING,
                        "application-specific initialization failed: %s\n", interp->result);
    }
    if (fileName != nullptr) {
        if (Kel_EvalFile(interp, fileName) != KEL_OK) {
            KelshMessageBox(NULLHANDLE, KELSHPM_BOX_TITLE, MB_ERROR, "%s\n", interp->result);
            exitCode = 1;
        }
        KelOS2PMShutdown();
        char command[32];
        snprintf(command, sizeof command, "exit %d", exitCode);
        Kel_Eval(interp, command);
        return exitCode;
    }
    SourceRcFile(interp);
    if (TerminalCreate(hab, interp) == NULLHANDLE) {
        KelshMessageBox(NULLHANDLE, KELSHPM_BOX_TITLE, MB_ERROR, "Cannot create Terminal");
        KelOS2PMShutdown();
        return 1;
    }
    for (;;) {
        Kel_DoOneEvent(KEL_ALL_EVENTS);
    }
}
