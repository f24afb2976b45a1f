// Default versions of calls that other modules own (environment array,
// platform variables, platform exit, the PM switch and anchor, the start-up
// script, the file-name rules in use).  Each
// is a weak definition: the owning module's own definition replaces it at
// link time, and its default here is removed when that module lands.  Until
// then an interpreter simply lacks that feature.
#include "kelInt.h"

#include <cstdlib>

extern "C" {

// No platform variables yet.
__attribute__((weak)) void KelPlatformInit(Kel_Interp *) {}

// No start-up script yet: a new slave starts with the built-in commands only.
__attribute__((weak)) int Kel_Init(Kel_Interp *)
{
    return KEL_OK;
}

// The platform start-up sets the file-name rules; until then they are OS/2's.
__attribute__((weak)) int kelPlatform = KEL_PLATFORM_OS2;

}  // extern "C"
