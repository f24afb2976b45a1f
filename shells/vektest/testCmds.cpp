// The small commands of the test package: the PM clipboard's text, windows
// made to exist, and two commands kept for scripts written for other
// platforms (deleting registered applications, send's test hooks), which
// have nothing to do here.
#include "vektestPackage.h"

#include "vekOS2Int.h"

extern "C" {

// testclipboard: the text (CF_TEXT) on the PM clipboard, or empty.
// Arguments are ignored.
int TestclipboardCmd(ClientData, Kel_Interp *interp, int, char **)
{
    HAB hab = VekOS2GetAppInstance();
    if (WinOpenClipbrd(hab)) {
        const auto *text = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
        if (text != nullptr) {
            Kel_AppendResult(interp, text, nullptr);
        }
        WinCloseClipbrd(hab);
    }
    return KEL_OK;
}

// testdeleteapps: no registry of applications to clean here.
int TestdeleteappsCmd(ClientData, Kel_Interp *, int, char **)
{
    return KEL_OK;
}

// testmakeexist ?window ...?: makes each window's platform window exist, in
// order; a name that is no window stops with its error.
int TestmakeexistCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    for (int i = 1; i < argc; i++) {
        VekWindow *window = Vek_NameToWindow(interp, argv[i], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        Vek_MakeWindowExist(window);
    }
    return KEL_OK;
}

// testsend option ?arg ...?: send is inactive on this platform, so there
// is nothing to test.
int TestsendCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        Kel_AppendResult(interp, "wrong # args;  must be \"", argv[0], " option ?arg ...?\"",
                         nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

}  // extern "C"
