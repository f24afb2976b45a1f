// interp share and interp transfer: making a channel known to another
// interpreter of the tree, and for a transfer forgetting it in the first.
#include "kelInterpInt.h"

extern "C" {

// interp share|transfer srcPath channelId destPath (transfer nonzero for transfer).
int KelShareChannelCmd(Kel_Interp *interp, KelMasterRecord *masterPtr, int argc, char **argv,
                       int transfer)
{
    if (argc != 5) {
        return KelWrongNumArgs(interp, argv[0],
                               transfer ? "transfer srcPath channelId destPath"
                                        : "share srcPath channelId destPath");
    }
    Kel_Interp *source = KelFindInterp(interp, masterPtr, argv[2], "interpreter \"", nullptr);
    if (source == nullptr) {
        return KEL_ERROR;
    }
    Kel_Interp *dest = KelFindInterp(interp, masterPtr, argv[4], "interpreter \"", nullptr);
    if (dest == nullptr) {
        return KEL_ERROR;
    }
    Kel_Channel chan = Kel_GetChannel(source, argv[3], nullptr);
    if (chan == nullptr) {
        KelTransferResult(source, interp);
        return KEL_ERROR;
    }
    Kel_RegisterChannel(dest, chan);
    if (transfer && Kel_UnregisterChannel(source, chan) != KEL_OK) {
        KelTransferResult(source, interp);
        return KEL_ERROR;
    }
    return KEL_OK;
}

}  // extern "C"
