// vekScriptTest: runs .test files of case tables (tests/README.md) through
// the language with the toolkit core: every case's interpreter has the
// toolkit's main window "." on the headless desktop, and is deleted with its
// application after the case.
//
// Prints every failure, then "N passed, N failed"; exits 1 on any failure,
// and also when a case ends the process (a wait for events that nothing can
// end makes the session, and the process, end).
#include "casesRunner.h"
#include "vekHeadless.h"
#include "vekInt.h"
#include "vekTestCmds.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool running = false;

void ExitGuard()
{
    if (running) {
        fprintf(stderr, "the process ended inside a test file\n");
        fflush(stdout);
        fflush(stderr);
        _exit(1);
    }
}

// A case's interpreter: the toolkit's main window "." of application
// "vektest" on the emulated display, with vek_library naming the script
// library of the build tree (cases that want the class bindings source
// $vek_library/vek.kel).
Kel_Interp *CreateCaseInterp()
{
    Kel_Interp *interp = Kel_CreateInterp();
    if (VekCreateMainWindow(interp, "PM:0", "vektest") == nullptr) {
        fprintf(stderr, "cannot create the main window: %s\n", interp->result);
    } else {
        VekTestCmdsInit(interp);
        Kel_SetVar(interp, "vek_library", VEK_BUILD_LIBRARY, KEL_GLOBAL_ONLY);
    }
    Kel_ResetResult(interp);
    return interp;
}

// Destroys what is left of the case's application, then its interpreter.
void DeleteCaseInterp(Kel_Interp *interp)
{
    VekWindow *mainWindow = Vek_MainWindow(interp);
    if (mainWindow != nullptr) {
        Vek_DestroyWindow(mainWindow);
    }
    Kel_DeleteInterp(interp);
}

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s file.test ?file.test ...?\n", argv[0]);
        return 2;
    }
    atexit(ExitGuard);
    running = true;
    int status = RunCaseFiles(argc - 1, argv + 1, {CreateCaseInterp, DeleteCaseInterp});
    running = false;
    return status;
}
