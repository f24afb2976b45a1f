// Platform set-up of each new interpreter: file-name rules, floating-point
// mode, the library directory, the kel_platform array and a home directory.
//
// The library directory is the top of an installation (the directory that
// holds lib/kel7.6).  It comes from env(KEL_LIBRARY), else from the user
// profile, else from where this library was loaded: an installation keeps
// it in <top>/lib, and the build tree mirrors that.
#include "kelFileName.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "os2dos.h"
#include "os2emx.h"
#include "os2prf.h"

extern "C" {

int kelPlatform = 3;

// The address of the word naming the file-name rules.
int *KelOS2GetPlatform(void)
{
    return &kelPlatform;
}

}  // extern "C"

namespace {

constexpr ULONG kProfileValueSize = 260;

// The top of the installation this library was loaded from: two directory
// levels above the library file; empty when the loader cannot say.
std::string LoadedInstallation()
{
    char file[CCHMAXPATH];
    if (DosQueryModuleName(KelOS2GetKelInstance(), sizeof(file), file) != NO_ERROR) {
        return std::string();
    }
    std::string top(file);
    for (int level = 0; level < 2; level++) {
        size_t slash = top.find_last_of("/\\");
        if (slash == std::string::npos) {
            return std::string();
        }
        top.erase(slash == 0 ? 1 : slash);
    }
    return top;
}

std::string LibraryDirectory(Kel_Interp *interp)
{
    const char *fromEnv = Kel_GetVar2(interp, "env", "KEL_LIBRARY", KEL_GLOBAL_ONLY);
    if (fromEnv != nullptr) {
        return fromEnv;
    }
    char value[kProfileValueSize];
    ULONG length = sizeof(value);
    BOOL found = PrfQueryProfileData(HINI_USERPROFILE, "Kel " KEL_VERSION, "KEL_LIBRARY", value,
                                     &length);
    kelOS2LastError = found ? NO_ERROR : ERROR_FILE_NOT_FOUND;
    if (found) {
        return std::string(value, strnlen(value, length));
    }
    return LoadedInstallation();
}

// Sets varName to dir joined with tail.  A name that would pass the
// largest length is not set, as setting it would fail: the variable keeps
// its value.
void SetJoined(Kel_Interp *interp, const char *varName, const std::string &dir, const char *tail)
{
    const char *parts[] = {dir.c_str(), tail};
    if (!KelLengthFits(KelJoinedPathLength(2, parts))) {
        return;
    }
    Kel_DString joined;
    Kel_DStringInit(&joined);
    Kel_SetVar(interp, varName, Kel_JoinPath(2, parts, &joined), KEL_GLOBAL_ONLY);
    Kel_DStringFree(&joined);
}

}  // namespace

extern "C" {

// The system version as scripts see it: major 20 with a minor above 11
// reads as the minor's two digits (20.45 -> "4.5"), anything else as
// major / 10 and the minor (20.11 -> "2.11").
void KelOS2FormatVersion(unsigned major, unsigned minor, char text[KEL_OS_VERSION_SPACE])
{
    unsigned first = major / 10, second = minor;
    if (major == 20 && minor > 11) {
        first = minor / 10;
        second = minor % 10;
    }
    snprintf(text, KEL_OS_VERSION_SPACE, "%u.%u", first, second);
}

// Called by Kel_CreateInterp once the "env" array exists.
void KelPlatformInit(Kel_Interp *interp)
{
    kelPlatform = 3;
    // Invalid operations, division by zero, overflow and the rest give
    // special values instead of traps; expressions test results themselves.
    _control87(MCW_EM, MCW_EM);

    std::string dir = LibraryDirectory(interp);
    Kel_SetVar(interp, "kel_library", dir.c_str(), KEL_GLOBAL_ONLY);
    if (!dir.empty()) {
        SetJoined(interp, "kel_pkgPath", dir, "lib");
        SetJoined(interp, "kel_library", dir, "lib/kel" KEL_VERSION);
    }

    Kel_SetVar2(interp, "kel_platform", "platform", "os2", KEL_GLOBAL_ONLY);
    Kel_SetVar2(interp, "kel_platform", "os", "OS/2", KEL_GLOBAL_ONLY);
    ULONG version[2] = {0, 0};
    DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, version, sizeof(version));
    char versionText[KEL_OS_VERSION_SPACE];
    KelOS2FormatVersion(version[0], version[1], versionText);
    Kel_SetVar2(interp, "kel_platform", "osVersion", versionText, KEL_GLOBAL_ONLY);
    Kel_SetVar2(interp, "kel_platform", "machine", "intel", KEL_GLOBAL_ONLY);

    if (Kel_GetVar2(interp, "env", "HOME", KEL_GLOBAL_ONLY) == nullptr) {
        std::string home;
        for (const char *part : {"HOMEDRIVE", "HOMEPATH"}) {
            if (const char *value = Kel_GetVar2(interp, "env", part, KEL_GLOBAL_ONLY)) {
                home += value;
            }
        }
        Kel_SetVar2(interp, "env", "HOME", home.empty() ? "c:/" : home.c_str(), KEL_GLOBAL_ONLY);
    }
}

}  // extern "C"
