// Vek_Init: loads the toolkit into an interpreter.  It takes the toolkit's
// own options out of "argv", makes the main window "." of the new
// application, requires the language package, provides "Vek" and runs the
// start-up script that finds and sources vek.kel.
#include "vekOS2Int.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The toolkit's command-line options, cleared by every Vek_Init.
char *colormapOption;
char *displayOption;
char *geometryOption;
char *nameOption;
char *visualOption;
int syncOption;
int restIndex;  // where the words after "--" start; they stay in argv

Vek_ArgvInfo VekInitArgTable[] = {
    {"-colormap", VEK_ARGV_STRING, nullptr, reinterpret_cast<char *>(&colormapOption),
     "Colormap for main window"},
    {"-display", VEK_ARGV_STRING, nullptr, reinterpret_cast<char *>(&displayOption),
     "Display to use"},
    {"-geometry", VEK_ARGV_STRING, nullptr, reinterpret_cast<char *>(&geometryOption),
     "Initial geometry for window"},
    {"-name", VEK_ARGV_STRING, nullptr, reinterpret_cast<char *>(&nameOption),
     "Name to use for application"},
    {"-sync", VEK_ARGV_CONSTANT, reinterpret_cast<char *>(1), reinterpret_cast<char *>(&syncOption),
     "Use synchronous mode for display server"},
    {"-visual", VEK_ARGV_STRING, nullptr, reinterpret_cast<char *>(&visualOption),
     "Visual for main window"},
    {"--", VEK_ARGV_REST, nullptr, reinterpret_cast<char *>(&restIndex),
     "Pass all remaining arguments through to script"},
    {nullptr, VEK_ARGV_END, nullptr, nullptr, nullptr},
};

// Takes the toolkit's options out of the global "argv", leaving the other
// words in "argv" and their count in "argc".  The option values point into
// *words, which the caller frees once it is done with them.
int ParseArgv(Kel_Interp *interp, char ***words)
{
    const char *argv = Kel_GetVar(interp, "argv", KEL_GLOBAL_ONLY);
    if (argv == nullptr) {
        return KEL_OK;
    }
    int count;
    if (Kel_SplitList(interp, argv, &count, words) != KEL_OK ||
        Vek_ParseArgv(interp, nullptr, &count, *words, VekInitArgTable,
                      VEK_ARGV_DONT_SKIP_FIRST_ARG | VEK_ARGV_NO_DEFAULTS) != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (processing arguments in argv variable)");
        return KEL_ERROR;
    }
    char *rest = KelMerge(interp, count, *words);
    if (rest == nullptr) {
        Kel_AddErrorInfo(interp, "\n    (processing arguments in argv variable)");
        return KEL_ERROR;
    }
    Kel_SetVar(interp, "argv", rest, KEL_GLOBAL_ONLY);
    Kel_Free(rest);
    Kel_SetVar(interp, "argc", std::to_string(count).c_str(), KEL_GLOBAL_ONLY);
    return KEL_OK;
}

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

// Makes the main window "." as a toplevel frame of the application's name
// and class, on the display of "-display" (the default one without), with
// the colormap and visual of "-colormap" and "-visual".
int CreateMainWindow(Kel_Interp *interp, std::string appName)
{
    if (displayOption != nullptr && Vek_GetNumMainWindows() == 0) {
        Kel_SetVar2(interp, "env", "DISPLAY", displayOption, KEL_GLOBAL_ONLY);
    }
    std::string className = ClassName(appName);
    std::vector<char *> args = {const_cast<char *>("toplevel"), const_cast<char *>("."),
                                const_cast<char *>("-class"), className.data()};
    const std::pair<const char *, char *> options[] = {
        {"-screen", displayOption}, {"-colormap", colormapOption}, {"-visual", visualOption}};
    for (const auto &[name, value] : options) {
        if (value != nullptr) {
            args.push_back(const_cast<char *>(name));
            args.push_back(value);
        }
    }
    int code = VekCreateFrame(nullptr, interp, static_cast<int>(args.size()), args.data(), 1,
                              appName.data());
    if (code != KEL_OK) {
        return code;
    }
    if (syncOption) {
        Vek_MainWindow(interp)->display->request++;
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
    int code = KelDStringAppendElement(interp, &command, geometryOption);
    if (code == KEL_OK) {
        code = Kel_Eval(interp, command.text);
    }
    Kel_DStringFree(&command);
    return code;
}

// Everything after the options: the main window, "-geometry", the
// packages and the start-up script.
int StartApplication(Kel_Interp *interp)
{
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

}  // namespace

extern "C" {

// Loads the toolkit into interp; the code, with the message in the result
// on failure.  Also the init procedure of the static package "Vek".
int Vek_Init(Kel_Interp *interp)
{
    colormapOption = displayOption = geometryOption = nameOption = visualOption = nullptr;
    syncOption = 0;
    char **words = nullptr;
    int code = ParseArgv(interp, &words);
    if (code == KEL_OK) {
        code = StartApplication(interp);
    }
    Kel_Free(words);
    return code;
}

}  // extern "C"
