// The command procedure that stands in for every toolkit command of an
// application whose windows are all gone.
#include "vekInt.h"

extern "C" {

// Always fails: the application has been destroyed.
int VekDeadAppCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    KelAppendMessage(interp, "can't invoke \"", argv[0],
                     "\" command:  application has been destroyed", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
