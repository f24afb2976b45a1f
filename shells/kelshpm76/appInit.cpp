// The application initialisation of the shell.
#include "kelshpm.h"

// Runs the start-up script; on success names the user's rc file.
int Kel_AppInit(Kel_Interp *interp)
{
    if (Kel_Init(interp) == KEL_ERROR) {
        return KEL_ERROR;
    }
    Kel_SetVar(interp, "kel_rcFileName", "~/kelshrc.kel", KEL_GLOBAL_ONLY);
    return KEL_OK;
}
