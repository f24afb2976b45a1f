// vek_chooseColor: PM has no colour dialog, so the command hands over to the
// script library's procedure vekColorDialog, auto-loading it when it is
// not defined yet.
#include "vekOS2Dialog.h"

namespace {

// Calls the command name with the caller's words (argv[0] stays the
// caller's command name), auto-loading it first when it does not exist.
int VekOS2CallScriptCmd(Kel_Interp *interp, const char *name, int argc, char **argv)
{
    Kel_CommandInfo info;
    if (!Kel_GetCommandInfo(interp, name, &info)) {
        Kel_CommandInfo autoLoad;
        if (!Kel_GetCommandInfo(interp, "auto_load", &autoLoad)) {
            Kel_SetResult(interp, "cannot execute command \"auto_load\"", KEL_STATIC);
            return KEL_ERROR;
        }
        std::string loader = "auto_load";
        std::string wanted = name;
        char *words[] = {loader.data(), wanted.data(), nullptr};
        Kel_ResetResult(interp);
        if (autoLoad.proc(autoLoad.clientData, interp, 2, words) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!Kel_GetCommandInfo(interp, name, &info)) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "cannot auto-load command \"", name, "\"", nullptr);
            return KEL_ERROR;
        }
    }
    Kel_ResetResult(interp);
    return info.proc(info.clientData, interp, argc, argv);
}

}  // namespace

extern "C" {

int Vek_ChooseColorCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return VekOS2CallScriptCmd(interp, "vekColorDialog", argc, argv);
}

}  // extern "C"
