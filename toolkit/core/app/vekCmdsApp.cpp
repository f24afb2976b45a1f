// The commands of the application and its display: "bell" and "vek".
#include "vekInt.h"

#include <cstring>

namespace {

// The screen saver's reset mode of XForceScreenSaver.
constexpr int screenSaverReset = 0;

}  // namespace

extern "C" {

// bell ?-displayof window?: rings the display's bell and resets its screen
// saver.
int Vek_BellCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *window = static_cast<VekWindow *>(clientData);
    if (argc != 1 && argc != 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ?-displayof window?\"",
                         nullptr);
        return KEL_ERROR;
    }
    if (argc == 3) {
        size_t length = strlen(argv[1]);
        if (length < 2 || strncmp(argv[1], "-displayof", length) != 0) {
            KelAppendMessage(interp, "bad option \"", argv[1], "\": must be -displayof", nullptr);
            return KEL_ERROR;
        }
        window = Vek_NameToWindow(interp, argv[2], window);
        if (window == nullptr) {
            return KEL_ERROR;
        }
    }
    XBell(window->display, 0);
    XForceScreenSaver(window->display, screenSaverReset);
    Kel_ResetResult(interp);
    return KEL_OK;
}

// vek appname ?newName?: the application's name, after setting it.
int Vek_VekCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " option ?arg?\"",
                         nullptr);
        return KEL_ERROR;
    }
    size_t length = strlen(argv[1]);
    if (argv[1][0] != 'a' || strncmp(argv[1], "appname", length) != 0) {
        KelAppendMessage(interp, "bad option \"", argv[1], "\": must be appname", nullptr);
        return KEL_ERROR;
    }
    if (argc > 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " appname ?newName?\"",
                         nullptr);
        return KEL_ERROR;
    }
    if (argc == 3) {
        mainWindow->nameUid = Vek_GetUid(Vek_SetAppName(mainWindow, argv[2]));
    }
    Kel_SetResult(interp, mainWindow->nameUid, KEL_STATIC);
    return KEL_OK;
}

}  // extern "C"
