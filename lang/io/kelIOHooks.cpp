// Default version of the call the open command makes into the pipeline
// channel driver, which is not here yet.  It is a weak definition that the
// owning module's definition replaces at link time; remove the default
// here when that module lands.  Until then opening pipelines fails with
// ENOSYS.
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

__attribute__((weak)) Kel_Channel Kel_OpenCommandChannel(Kel_Interp *interp, int argc, char **argv,
                                                         int)
{
    NotAvailable(interp, "pipeline ", argc > 0 ? argv[0] : "");
    return nullptr;
}

}  // extern "C"
