// The command "bind": binds scripts to event sequences of a window (by its
// path name) or of a tag (a class name, "all" or any other word), shows
// them, and deletes them.
#include "vekBindInt.h"

extern "C" {

// bind window ?pattern? ?command?
int Vek_BindCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2 || argc > 4) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " window ?pattern? ?command?\"", nullptr);
        return KEL_ERROR;
    }
    ClientData object;
    if (argv[1][0] == '.') {
        VekWindow *window = Vek_NameToWindow(interp, argv[1], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        object = window->pathName;
    } else {
        object = const_cast<char *>(Vek_GetUid(argv[1]));
    }
    Vek_BindingTable table = mainWindow->mainInfo->bindingTable;

    if (argc == 4) {
        char *command = argv[3];
        if (command[0] == '\0') {
            return Vek_DeleteBinding(interp, table, object, argv[2]);
        }
        int append = 0;
        if (command[0] == '+') {
            command++;
            append = 1;
        }
        if (Vek_CreateBinding(interp, table, object, argv[2], command, append) == 0) {
            return KEL_ERROR;
        }
        return KEL_OK;
    }
    if (argc == 3) {
        const char *command = Vek_GetBinding(interp, table, object, argv[2]);
        Kel_ResetResult(interp);
        if (command != nullptr) {
            Kel_SetResult(interp, command, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    return Vek_GetAllBindings(interp, table, object);
}

}  // extern "C"
