// Finding the file of a program: the name as given and with the extensions
// ".cmd", ".exe", ".bat" and ".com", each in the current directory and then
// along PATH, until one names a program.  Its kind says how it can start.
#include "kelOS2Process.h"

#include "os2dos.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char *const kExtensions[] = {"", ".cmd", ".exe", ".bat", ".com"};

// The longest name searched, before an extension is added.
constexpr size_t kMaxName = 255;

// Application types that are libraries or drivers, never started.
constexpr ULONG kNotStartable = FAPPTYP_DLL | FAPPTYP_PHYSDRV | FAPPTYP_VIRTDRV | FAPPTYP_PROTDLL;

// Whether a candidate names its own place: a drive letter or a leading
// backslash.  Other names are searched.
bool IsFullPath(const std::string &candidate)
{
    return (candidate.size() > 1 && candidate[1] == ':') ||
           (!candidate.empty() && candidate[0] == '\\');
}

// Leaves "couldn't execute \"name\": message" for the current error number.
int CannotExecute(Kel_Interp *interp, const char *name)
{
    KelAppendMessage(interp, "couldn't execute \"", name, "\": ", Kel_PosixError(interp), nullptr);
    return KEL_PROGRAM_NONE;
}

}  // namespace

extern "C" int KelOS2SearchProgram(Kel_Interp *interp, const char *name, char *fullPath)
{
    std::string base(name, strnlen(name, kMaxName));
    APIRET lastError = ERROR_FILE_NOT_FOUND;
    for (const char *extension : kExtensions) {
        std::string candidate = base + extension;
        if (IsFullPath(candidate)) {
            if (candidate.size() >= CCHMAXPATH) {
                lastError = ERROR_FILENAME_EXCED_RANGE;
                continue;
            }
            memcpy(fullPath, candidate.c_str(), candidate.size() + 1);
        } else {
            lastError = DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT |
                                          SEARCH_IGNORENETERRS,
                                      "PATH", candidate.c_str(), fullPath, CCHMAXPATH);
            if (lastError != NO_ERROR) {
                continue;
            }
        }
        FILESTATUS3 status;
        lastError = DosQueryPathInfo(fullPath, FIL_STANDARD, &status, sizeof(status));
        if (lastError != NO_ERROR) {
            continue;
        }
        if (status.attrFile & FILE_DIRECTORY) {
            lastError = ERROR_ACCESS_DENIED;
            continue;
        }
        ULONG type;
        lastError = DosQueryAppType(fullPath, &type);
        if (lastError != NO_ERROR) {
            continue;
        }
        if (type & kNotStartable) {
            lastError = ERROR_ACCESS_DENIED;
            continue;
        }
        if (type & FAPPTYP_DOS) {
            return KEL_PROGRAM_DOS;
        }
        if (type & FAPPTYP_WINDOWAPI) {
            return KEL_PROGRAM_OS2;
        }
        // A file that is no program at all ends the search.
        Kel_SetErrno(EACCES);
        return CannotExecute(interp, name);
    }
    KelOS2ConvertError(lastError);
    return CannotExecute(interp, name);
}
