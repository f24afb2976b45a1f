// The update command: runs the event loop until nothing is ready, never
// waiting; with "idletasks", only idle callbacks (and what must not wait).
#include "kelInt.h"

#include <cstring>

// update ?idletasks?
extern "C" int Kel_UpdateCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    int flags;
    if (argc == 1) {
        flags = KEL_ALL_EVENTS | KEL_DONT_WAIT;
    } else if (argc == 2) {
        size_t length = strlen(argv[1]);
        if (length > strlen("idletasks") || strncmp(argv[1], "idletasks", length) != 0) {
            return KelBadOption(interp, "option", argv[1], "must be idletasks");
        }
        flags = KEL_IDLE_EVENTS | KEL_DONT_WAIT;
    } else {
        return KelWrongNumArgs(interp, argv[0], "?idletasks?");
    }
    while (Kel_DoOneEvent(flags) != 0) {
    }
    Kel_ResetResult(interp);
    return KEL_OK;
}
