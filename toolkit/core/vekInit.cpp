// Vek_Init: loads the toolkit into an interpreter.  It takes the toolkit's
// own options out of "argv", makes the main window "." of the new
// application, requires the language package, provides "Vek" and runs the
// start-up script that finds and sources vek.kel.
#include "vekOS2Int.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The toolkit's command-line options, cleared by every Vek_Init.
char *colormapOption;
char *displayOption;
char *geometryOption;
char *nameOption;
char *visualOption;
int syncOption;

// The application's name: "-name", else the last part of argv0, else "vek".
std::string ApplicationName(Kel_Interp *interp)
{
    if (nameOption != nullptr) {
        return nameOption;
    }
    const char *argv0 = Kel_GetVar(interp, "argv0", KEL_GLOBAL_ONLY);
    if (argv0 == nullptr || argv0[0] == '\0') {
        return "vek";
    }
    const char *slash = strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

// The class of an application: its name with a lower-case first letter
// turned to upper case.
std::string ClassName(std::string name)
{
    if (!name.empty() && islower(static_cast<unsigned char>(name[0]))) {
        name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

// Until frames exist, the main window goes with its interpreter (as it
// does when the interpreter's deletion deletes the frame's command).
void DestroyMainWindowWithInterp(ClientData clientData, Kel_Interp *interp)
{
    if (VekWindow *mainWindow = Vek_MainWindow(interp)) {
        Vek_DestroyWindow(mainWindow);
    }
}

// Makes the main window "." with the application's name and class on the
// display of "-display" (the default one without).  Until frames and
// toplevels exist, "." is the bare top-level of the application record;
// "-colormap" and "-visual" are taken and not used.
int CreateMainWindow(Kel_Interp *interp, const std::string &appName)
{
    if (displayOption != nullptr && Vek_GetNumMainWindows() == 0) {
        Kel_SetVar2(interp, "env", "DISPLAY", displayOption, KEL_GLOBAL_ONLY);
    }
    VekWindow *mainWindow = VekCreateMainWindow(interp, displayOption, appName.c_str());
    if (mainWindow == nullptr) {
        return KEL_ERROR;
    }
    Vek_SetClass(mainWindow, ClassName(appName).c_str());
    Kel_CallWhenDeleted(interp, DestroyMainWindowWithInterp, nullptr);
    if (syncOption) {
        mainWindow->display->request++;
    }
    return KEL_OK;
}

// "-geometry": kept in the global "geometry" and given to the window
// manager; the value is one list element, so it never becomes script.
int ApplyGeometry(Kel_Interp *interp)
{
    Kel_SetVar(interp, "geometry", geometryOption, KEL_GLOBAL_ONLY);
    Kel_DString command;
    Kel_DStringInit(&command);
    Kel_DStringAppend(&command, "wm geometry .", -1);
    Kel_DStringAppendElement(&command, geometryOption);
    int code = Kel_Eval(interp, command.text);
    Kel_DStringFree(&command);
    return code;
}

}  // namespace

extern "C" {

// Loads the toolkit into interp; the code, with the message in the result
// on failure.  Also the init procedure of the static package "Vek".
int Vek_Init(Kel_Interp *interp)
{
    colormapOption = displayOption = geometryOption = nameOption = visualOption = nullptr;
    syncOption = 0;
    // The toolkit's options stay in "argv" until argument tables exist.

    int code = CreateMainWindow(interp, ApplicationName(interp));
    if (code != KEL_OK) {
        return code;
    }
    Kel_ResetResult(interp);
    if (geometryOption != nullptr && (code = ApplyGeometry(interp)) != KEL_OK) {
        return code;
    }
    if (Kel_PkgRequire(interp, "Kel", KEL_VERSION, 1) == nullptr) {
        return KEL_ERROR;
    }
    if ((code = Kel_PkgProvide(interp, "Vek", VEK_VERSION)) != KEL_OK) {
        return code;
    }
    return VekPlatformInit(interp);
}

}  // extern "C"
