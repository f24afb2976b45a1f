// Default versions of the set-up and tear-down calls that other modules own
// (environment array, sub-interpreter records, platform variables, packages,
// exit handlers, the PM anchor).  Each is a weak definition: the owning
// module's own definition replaces it at link time, and its default here is
// removed when that module lands.  Until then an interpreter simply lacks that feature.
#include "kelInt.h"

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

}  // extern "C"
