/*
 * kelOS2Load.cpp -- loading extension DLLs for the load command and finding
 * their initialisation procedures.
 *
 * Every module loaded here is kept in a list and stays loaded until the
 * language library itself is unloaded, even when its initialisation failed.
 */
#include "kelInt.h"

#include <cstring>

#include "os2dos.h"

namespace {

struct LoadedModule {
    HMODULE handle;
    LoadedModule *nextPtr;
};

LoadedModule *firstModulePtr = nullptr; // newest first

// The procedure name in the module, or "_" followed by name; NULL when neither exists.
Kel_PackageInitProc *FindProc(HMODULE handle, const char *name)
{
    PFN proc;
    APIRET rc = DosQueryProcAddr(handle, 0, name, &proc);
    if (rc != NO_ERROR) {
        Kel_DString underscored;
        Kel_DStringInit(&underscored);
        Kel_DStringAppend(&underscored, "_", 1);
        Kel_DStringAppend(&underscored, name, -1);
        rc = DosQueryProcAddr(handle, 0, underscored.text, &proc);
        Kel_DStringFree(&underscored);
    }
    if (rc != NO_ERROR) {
        return nullptr;
    }
    // The module's export is an initialisation procedure by convention; the
    // detour through void (*)(void) is the portable generic function pointer.
    return reinterpret_cast<Kel_PackageInitProc *>(reinterpret_cast<void (*)(void)>(proc));
}

}  // namespace

extern "C" {

// Loads the module; its handle, or 0 with errno set.
uint32_t KelOS2LoadLibrary(const char *moduleName)
{
    char failName[256];
    HMODULE handle;
    APIRET rc = DosLoadModule(failName, sizeof(failName), moduleName, &handle);
    if (rc != NO_ERROR) {
        KelOS2ConvertError(rc);
        return 0;
    }
    auto *modPtr = static_cast<LoadedModule *>(Kel_Alloc(sizeof(LoadedModule)));
    modPtr->handle = handle;
    modPtr->nextPtr = firstModulePtr;
    firstModulePtr = modPtr;
    return handle;
}

// Frees every module loaded by KelOS2LoadLibrary; called when the library is unloaded.
void KelOS2UnloadLibraries(void)
{
    while (firstModulePtr != nullptr) {
        LoadedModule *modPtr = firstModulePtr;
        firstModulePtr = modPtr->nextPtr;
        DosFreeModule(modPtr->handle);
        Kel_Free(modPtr);
    }
}

// Loads fileName and finds the two procedures (each NULL when missing).
int KelLoadFile(Kel_Interp *interp, const char *fileName, const char *initName,
                const char *safeInitName, Kel_PackageInitProc **initProcOut,
                Kel_PackageInitProc **safeInitProcOut)
{
    HMODULE handle = KelOS2LoadLibrary(fileName);
    if (handle == 0) {
        KelAppendMessage(interp, "couldn't load file \"", fileName, "\": ", "file not found",
                         nullptr);
        return KEL_ERROR;
    }
    *initProcOut = FindProc(handle, initName);
    *safeInitProcOut = FindProc(handle, safeInitName);
    return KEL_OK;
}

// A DLL does not name its package: always 0, leaving name untouched.
int KelGuessPackageName(const char *, Kel_DString *)
{
    return 0;
}

}  // extern "C"
