// Default versions of calls the open command makes into the file and
// pipeline channel drivers, which are not here yet.  Each is a weak
// definition that the owning module's definition replaces at link time;
// remove the default here when that module lands.  Until then opening
// files and pipelines fails with ENOSYS.
#include "kelChannelInt.h"

#include <cerrno>

namespace {

// Reports that opening what was asked for is not available.
void NotAvailable(Kel_Interp *interp, const char *what, const char *name)
{
    Kel_SetErrno(ENOSYS);
    if (interp != nullptr) {
        Kel_AppendResult(interp, "couldn't open ", what, "\"", name, "\": ", Kel_PosixError(interp),
                         nullptr);
    }
}

}  // namespace

extern "C" {

__attribute__((weak)) int KelGetOpenMode(Kel_Interp *interp, const char *string, int *seekFlagOut)
{
    *seekFlagOut = 0;
    NotAvailable(interp, "with access mode ", string);
    return -1;
}

__attribute__((weak)) Kel_Channel Kel_OpenFileChannel(Kel_Interp *interp, const char *fileName,
                                                      const char *, int)
{
    NotAvailable(interp, "", fileName);
    return nullptr;
}

__attribute__((weak)) Kel_Channel Kel_OpenCommandChannel(Kel_Interp *interp, int argc, char **argv,
                                                         int)
{
    NotAvailable(interp, "pipeline ", argc > 0 ? argv[0] : "");
    return nullptr;
}

}  // extern "C"
