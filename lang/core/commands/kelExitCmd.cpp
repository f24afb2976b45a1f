// The exit command: ends the process through Kel_Exit.
#include "kelInt.h"

extern "C" {

// exit ?returnCode?
int Kel_ExitCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc > 2) {
        return KelWrongNumArgs(interp, argv[0], "?returnCode?");
    }
    int status = 0;
    if (argc == 2 && Kel_GetInt(interp, argv[1], &status) != KEL_OK) {
        return KEL_ERROR;
    }
    Kel_Exit(status);
}

}  // extern "C"
