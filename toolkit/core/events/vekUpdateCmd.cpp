// The command "update": serves pending events (or only idle callbacks)
// until none is left.
#include "vekInt.h"

#include <cstring>

extern "C" {

// update ?idletasks?
int Vek_UpdateCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    int flags;
    if (argc == 1) {
        flags = KEL_DONT_WAIT;
    } else if (argc == 2) {
        if (strncmp(argv[1], "idletasks", strlen(argv[1])) != 0) {
            KelAppendMessage(interp, "bad option \"", argv[1], "\": must be idletasks", nullptr);
            return KEL_ERROR;
        }
        flags = KEL_IDLE_EVENTS;
    } else {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ?idletasks?\"", nullptr);
        return KEL_ERROR;
    }
    // The display is read before serving: events may destroy the main
    // window, never the display.
    Display *display = mainWindow->display;
    for (;;) {
        while (Kel_DoOneEvent(flags) != 0) {
        }
        display->request++;
        if (Kel_DoOneEvent(flags) == 0) {
            break;
        }
    }
    Kel_ResetResult(interp);
    return KEL_OK;
}

}  // extern "C"
