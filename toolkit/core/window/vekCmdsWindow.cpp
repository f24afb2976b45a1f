// The commands that act on windows as a whole: "destroy", "lower" and
// "raise".
#include "vekInt.h"

namespace {

// Whether the application of mainWindow still exists.
bool ApplicationAlive(VekWindow *mainWindow)
{
    for (VekMainWindowInfo *info = vekMainWindowList; info != nullptr; info = info->next) {
        if (info->mainWindow == mainWindow) {
            return true;
        }
    }
    return false;
}

// lower and raise: restacks argv[1] below or above argv[2] (or all its
// siblings).
int Restack(VekWindow *mainWindow, Kel_Interp *interp, int argc, char *argv[], int aboveOrBelow)
{
    const bool raise = aboveOrBelow == Above;
    if (argc != 2 && argc != 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         raise ? " window ?aboveThis?\"" : " window ?belowThis?\"", nullptr);
        return KEL_ERROR;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[1], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    VekWindow *other = nullptr;
    if (argc == 3) {
        other = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (other == nullptr) {
            return KEL_ERROR;
        }
    }
    if (Vek_RestackWindow(window, aboveOrBelow, other) != KEL_OK) {
        KelAppendMessage(interp, raise ? "can't raise \"" : "can't lower \"", argv[1],
                         raise ? "\" above \"" : "\" below \"", argc == 3 ? argv[2] : "", "\"",
                         nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

}  // namespace

extern "C" {

// destroy ?window window ...?: destroys each window in order.  Destroying
// the main window destroys the whole application, which ends the command.
int Vek_DestroyCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    for (int i = 1; i < argc; i++) {
        VekWindow *window = Vek_NameToWindow(interp, argv[i], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        Vek_DestroyWindow(window);
        if (!ApplicationAlive(mainWindow)) {
            break;
        }
    }
    return KEL_OK;
}

// lower window ?belowThis?
int Vek_LowerCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    return Restack(static_cast<VekWindow *>(clientData), interp, argc, argv, Below);
}

// raise window ?aboveThis?
int Vek_RaiseCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    return Restack(static_cast<VekWindow *>(clientData), interp, argc, argv, Above);
}

}  // extern "C"
