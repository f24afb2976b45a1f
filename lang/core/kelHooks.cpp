// Default versions of the set-up and tear-down calls that other modules own
// (environment array, sub-interpreter records, platform variables, packages,
// exit handlers, the PM anchor).  Each is a weak definition: the owning
// module's own definition replaces it at link time, and its default here is
// removed when that module lands.  Until then an interpreter simply lacks that feature.
#include "kelInt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" {

// No environment array yet.
__attribute__((weak)) void KelSetupEnv(Kel_Interp *) {}

// No master record for sub-interpreters yet.
__attribute__((weak)) int KelInterpInit(Kel_Interp *)
{
    return KEL_OK;
}

// No platform variables yet.
__attribute__((weak)) void KelPlatformInit(Kel_Interp *) {}

// Packages are not recorded yet.
__attribute__((weak)) int Kel_PkgProvide(Kel_Interp *, const char *, const char *)
{
    return KEL_OK;
}

// Frees the (empty) package table and the unknown script.
__attribute__((weak)) void KelFreePackageInfo(KelInterp *iPtr)
{
    Kel_DeleteHashTable(&iPtr->packages);
    Kel_Free(iPtr->packageUnknownScript);
    iPtr->packageUnknownScript = nullptr;
}

// Exit handlers are not run yet.
__attribute__((weak)) void Kel_CreateExitHandler(Kel_ExitProc *, ClientData) {}

// The library has not initialised PM itself: its anchor is 0.
__attribute__((weak)) uint32_t KelOS2GetHAB(void)
{
    return 0;
}

// No aliases yet, so no command can lead back to itself.
__attribute__((weak)) int KelPreventAliasLoop(Kel_Interp *, Kel_Interp *, const char *,
                                              Kel_CmdProc *, ClientData)
{
    return KEL_OK;
}

// Extensions cannot be loaded yet: `info loaded` says so instead of
// answering.
__attribute__((weak)) int KelGetLoadedPackages(Kel_Interp *interp, const char *)
{
    Kel_SetResult(interp, "loading extensions is not supported yet", KEL_STATIC);
    return KEL_ERROR;
}

// No program name has been recorded yet.
__attribute__((weak)) char *kelExecutableName = nullptr;

// No exit handlers are registered yet, so exiting is the runtime's exit.
__attribute__((weak)) void Kel_Exit(int status)
{
    exit(status);
}

// Until channels exist: reads the file as it is (no line-end translation,
// no "~" in names) and evaluates it, with the errorInfo line naming the file.
__attribute__((weak)) int Kel_EvalFile(Kel_Interp *interp, const char *fileName)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Kel_ResetResult(interp);
    FILE *file = fopen(fileName, "rb");
    if (file == nullptr) {
        Kel_AppendResult(interp, "couldn't read file \"", fileName, "\": ", Kel_ErrnoMsg(errno),
                         nullptr);
        return KEL_ERROR;
    }
    Kel_DString text;
    Kel_DStringInit(&text);
    char block[4096];
    for (size_t count; (count = fread(block, 1, sizeof(block), file)) > 0;) {
        Kel_DStringAppend(&text, block, static_cast<int>(count));
    }
    int readError = ferror(file) ? errno : 0;
    fclose(file);
    if (readError != 0) {
        Kel_DStringFree(&text);
        Kel_AppendResult(interp, "couldn't read file \"", fileName, "\": ", Kel_ErrnoMsg(readError),
                         nullptr);
        return KEL_ERROR;
    }
    char *saved = iPtr->sourcedFile;
    iPtr->sourcedFile = const_cast<char *>(fileName);
    int code = Kel_Eval(interp, text.text);
    iPtr->sourcedFile = saved;
    Kel_DStringFree(&text);
    if (code == KEL_RETURN) {
        code = KelUpdateReturnInfo(iPtr);
    } else if (code == KEL_ERROR) {
        KelAddErrorLine(interp, "\n    (file \"%.150s\" line %d)", fileName, interp->errorLine);
    }
    return code;
}

}  // extern "C"
