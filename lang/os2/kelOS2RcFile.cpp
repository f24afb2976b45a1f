// Kel_SourceRCFile: evaluates the user's rc file, named by the global
// kel_rcFileName, for programs that run the event loop.  A missing file is
// normal and says nothing; a name that cannot be translated is reported on
// the standard error channel, and an error of the file in a message box.
#include "kelInt.h"

#include <string>

#include "os2pm.h"

namespace {

// Shows an error of the rc file to the user: in a message box in PM mode,
// on the standard error channel in console mode, where no PM call is made.
void ReportRcError(const char *message)
{
    std::string text(message);
    text += '\n';
    if (usePm) {
        WinMessageBox(HWND_DESKTOP, NULLHANDLE, text.c_str(), "Kelsh", 0, MB_OK | MB_WARNING);
    } else if (Kel_Channel err = Kel_GetStdChannel(KEL_STDERR)) {
        Kel_Write(err, text.c_str(), static_cast<int>(text.size()));
        Kel_Flush(err);
    }
}

}  // namespace

extern "C" {

// Sources the file named by kel_rcFileName, when that variable exists and
// the file can be opened; the file's result is discarded.
void Kel_SourceRCFile(Kel_Interp *interp)
{
    const char *name = Kel_GetVar(interp, "kel_rcFileName", KEL_GLOBAL_ONLY);
    if (name == nullptr) {
        return;
    }
    Kel_DString buffer;
    const char *fullName = Kel_TranslateFileName(interp, name, &buffer);
    if (fullName == nullptr) {
        if (Kel_Channel err = Kel_GetStdChannel(KEL_STDERR)) {
            Kel_Write(err, interp->result, -1);
            Kel_Write(err, "\n", 1);
            Kel_Flush(err);
        }
        Kel_DStringFree(&buffer);
        return;
    }
    Kel_Channel probe = Kel_OpenFileChannel(nullptr, fullName, "r", 0);
    if (probe != nullptr) {
        Kel_Close(nullptr, probe);
        if (Kel_EvalFile(interp, fullName) != KEL_OK) {
            ReportRcError(interp->result);
        }
    }
    Kel_DStringFree(&buffer);
}

}  // extern "C"
