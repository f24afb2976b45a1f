// Load and unload of the language library: _DLL_InitTerm, called by an ELF
// constructor and destructor of this library with its own module handle.
#include "kelInt.h"

#include "os2dos.h"

namespace {

HMODULE kelModule = 0;

}  // namespace

extern "C" {

// The library's start-up (flag 0: remember the module handle) and shut-down
// (flag 1: free every module the load command brought in).  1 on success,
// 0 for any other flag.  Hidden, so each library of the process keeps its own.
__attribute__((visibility("hidden"))) unsigned long _DLL_InitTerm(unsigned long module,
                                                                  unsigned long flag)
{
    switch (flag) {
    case 0:
        kelModule = static_cast<HMODULE>(module);
        return 1;
    case 1:
        KelOS2UnloadLibraries();
        return 1;
    default:
        return 0;
    }
}

// The library's own module handle (0 when the loader could not say).
uint32_t KelOS2GetKelInstance(void)
{
    return kelModule;
}

}  // extern "C"

namespace {

__attribute__((constructor)) void LibraryLoaded()
{
    HMODULE module = 0;
    ULONG object, offset;
    char name[CCHMAXPATHCOMP];
    DosQueryModFromEIP(&module, &object, sizeof(name), name, &offset,
                       reinterpret_cast<const void *>(&LibraryLoaded));
    _DLL_InitTerm(module, 0);
}

__attribute__((destructor)) void LibraryUnloaded()
{
    _DLL_InitTerm(kelModule, 1);
}

}  // namespace
