// The pid command: the id of this process, or the ids of the processes of
// a command channel.
#include "kelOS2Process.h"

#include <cstdio>
#include <unistd.h>

extern "C" {

// Also serves KelGetAndDetachPids. With numPids 0 the loop never runs, so pids may then be null; a
// failed append stops it at once.
int KelAppendPids(Kel_Interp *interp, int numPids, const int *pids)
{
    for (int i = 0; i < numPids; i++) {
        char text[16];
        snprintf(text, sizeof(text), "%d", pids[i]);
        if (KelAppendElement(interp, text) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// pid ?channelId?
int Kel_PidCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc > 2) {
        return KelWrongNumArgs(interp, argv[0], "?channelId?");
    }
    if (argc == 1) {
        char text[24];
        snprintf(text, sizeof(text), "%ld", static_cast<long>(getpid()));
        Kel_SetResult(interp, text, KEL_VOLATILE);
        return KEL_OK;
    }
    Kel_Channel chan = Kel_GetChannel(interp, argv[1], nullptr);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    // The type check must come before the cast, because only this driver's instance data is known
    // to be a KelOS2PipeState.
    if (Kel_GetChannelType(chan) == &KelOS2PipeChannelType) {
        auto *state = static_cast<KelOS2PipeState *>(Kel_GetChannelInstanceData(chan));
        // After KelGetAndDetachPids has cleared the state, numPids is 0 and this adds nothing.
        return KelAppendPids(interp, state->numPids, state->pids);
    }
    // A channel of another type is no error; it just yields no ids.
    return KEL_OK;
}

}  // extern "C"
