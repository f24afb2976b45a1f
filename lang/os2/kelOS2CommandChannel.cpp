// Kel_OpenCommandChannel: a pipeline started from command words and the
// "pipe" channel over it.  On failure nothing is left behind: the pipe
// ends and error file are closed and the started processes detached.
#include "kelOS2Process.h"

#include <initializer_list>

extern "C" Kel_Channel Kel_OpenCommandChannel(Kel_Interp *interp, int argc, char **argv, int flags)
{
    int *pids = nullptr;
    Kel_File inPipe = nullptr;
    Kel_File outPipe = nullptr;
    Kel_File errorFile = nullptr;
    int count = KelCreatePipeline(interp, argc, argv, &pids,
                                  (flags & KEL_STDIN) ? &inPipe : nullptr,
                                  (flags & KEL_STDOUT) ? &outPipe : nullptr,
                                  (flags & KEL_STDERR) ? &errorFile : nullptr);
    if (count < 0) {
        return nullptr;
    }
    Kel_Channel chan = nullptr;
    if ((flags & KEL_ENFORCE_MODE) && (flags & KEL_STDOUT) && outPipe == nullptr) {
        KelAppendMessage(interp, "can't read output from command:",
                         " standard output was redirected", nullptr);
    } else if ((flags & KEL_ENFORCE_MODE) && (flags & KEL_STDIN) && inPipe == nullptr) {
        KelAppendMessage(interp, "can't write input to command:",
                         " standard input was redirected", nullptr);
    } else {
        chan = KelCreateCommandChannel(outPipe, inPipe, errorFile, count, pids);
        if (chan != nullptr) {
            return chan;
        }
        KelAppendMessage(interp, "pipe for command could not be created", nullptr);
    }
    if (count > 0) {
        Kel_DetachPids(count, pids);
    }
    Kel_Free(pids);
    for (Kel_File file : {inPipe, outPipe, errorFile}) {
        if (file != nullptr) {
            KelClosePipeFile(file);
        }
    }
    return nullptr;
}
