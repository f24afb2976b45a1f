// The application initialisation of vektest: that of veksh42 (the script
// library, the toolkit, the static package "Vek", the console in
// interactive use), then the test package, also as the static package
// "Vektest", and the name of the user's rc file.
#include "vektestPackage.h"
#include "veksh.h"

#include <cstring>

int Vek_AppInit(Kel_Interp *interp)
{
    if (Kel_Init(interp) != KEL_OK || Vek_Init(interp) != KEL_OK) {
        return KEL_ERROR;
    }
    Kel_StaticPackage(interp, "Vek", Vek_Init, nullptr);
    const char *interactive = Kel_GetVar(interp, "kel_interactive", KEL_GLOBAL_ONLY);
    if (interactive != nullptr && strcmp(interactive, "1") == 0 &&
        VekConsoleInit(interp) != KEL_OK) {
        VekshPanic("%s", interp->result);
    }
    if (Vektest_Init(interp) != KEL_OK) {
        VekshPanic("%s", interp->result);
    }
    Kel_StaticPackage(interp, "Vektest", Vektest_Init, nullptr);
    Kel_SetVar(interp, "kel_rcFileName", "~/vekshrc.kel", KEL_GLOBAL_ONLY);
    return KEL_OK;
}
