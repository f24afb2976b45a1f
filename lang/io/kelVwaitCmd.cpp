// The vwait command: runs the event loop until a global variable is written
// or unset.
#include "kelInt.h"

namespace {

constexpr int kTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;

// Marks the wait done; the client data is the caller's flag.
char *VwaitTraceProc(ClientData clientData, Kel_Interp *, const char *, const char *, int)
{
    *static_cast<int *>(clientData) = 1;
    return nullptr;
}

}  // namespace

// vwait name
extern "C" int Kel_VwaitCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "name");
    }
    int done = 0;
    if (Kel_TraceVar(interp, argv[1], kTraceFlags, VwaitTraceProc, &done) != KEL_OK) {
        return KEL_ERROR;
    }
    // A wait in an interpreter deleted meanwhile ends as the unset of its
    // variable by the deletion would end it: nothing can set it any more.
    int served;
    do {
        served = Kel_DoOneEvent(0);
    } while (!done && served && !Kel_InterpDeleted(interp));
    Kel_UntraceVar(interp, argv[1], kTraceFlags, VwaitTraceProc, &done);
    Kel_ResetResult(interp);
    if (!served) {
        KelAppendMessage(interp, "can't wait for variable \"", argv[1],
                         "\":  would wait forever", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}
