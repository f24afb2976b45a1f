// The exec command: runs a command pipeline and returns its output, or
// starts it in the background and returns the process ids.
#include "kelChannelInt.h"
#include "kelOS2Process.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The size of each read of the pipeline's output.
constexpr int kReadPiece = 4096;

// Removes one "\n" at the end of the result.
void TrimNewline(Kel_Interp *interp)
{
    size_t length = strlen(interp->result);
    if (length == 0 || interp->result[length - 1] != '\n') {
        return;
    }
    KelInterp *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (interp->result == iPtr->inlineResult || interp->freeProc == KEL_DYNAMIC) {
        interp->result[length - 1] = '\0';
        return;
    }
    std::string trimmed(interp->result, length - 1);
    Kel_SetResult(interp, trimmed.c_str(), KEL_VOLATILE);
}

// Reads the whole output of the channel into the result; KEL_ERROR with a
// message when a read fails or the output is too long.
int ReadOutput(Kel_Interp *interp, Kel_Channel chan)
{
    Kel_DString output;
    Kel_DStringInit(&output);
    int done = KelReadChannel(chan, &output, SIZE_MAX, kReadPiece);
    if (done <= 0) {
        Kel_DStringFree(&output);
        if (done == 0) {
            return KelLengthError(interp);
        }
        KelAppendMessage(interp, "error reading output from command: ", Kel_PosixError(interp),
                         nullptr);
        return KEL_ERROR;
    }
    Kel_DStringResult(interp, &output);
    return KEL_OK;
}

}  // namespace

extern "C" {

// exec ?-keepnewline? ?--? arg ?arg ...?
int Kel_ExecCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    bool keepNewline = false;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; first++) {
        if (strcmp(argv[first], "-keepnewline") == 0) {
            keepNewline = true;
        } else if (strcmp(argv[first], "--") == 0) {
            first++;
            break;
        } else {
            KelAppendMessage(interp, "bad switch \"", argv[first],
                             "\": must be -keepnewline or --", nullptr);
            return KEL_ERROR;
        }
    }
    if (first >= argc) {
        return KelWrongNumArgs(interp, argv[0], "?switches? arg ?arg ...?");
    }
    int words = argc - first;
    bool background = strcmp(argv[argc - 1], "&") == 0;
    if (background) {
        words--;
    }
    Kel_Channel chan = Kel_OpenCommandChannel(interp, words, argv + first,
                                              background ? 0 : KEL_STDOUT | KEL_STDERR);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    if (background) {
        if (KelGetAndDetachPids(interp, chan) != KEL_OK) {
            Kel_Close(nullptr, chan);
            return KEL_ERROR;
        }
        return Kel_Close(interp, chan) == KEL_OK ? KEL_OK : KEL_ERROR;
    }
    if (Kel_GetChannelFile(chan, KEL_READABLE) != nullptr && ReadOutput(interp, chan) != KEL_OK) {
        Kel_Close(nullptr, chan);
        return KEL_ERROR;
    }
    int code = Kel_Close(interp, chan) == KEL_OK ? KEL_OK : KEL_ERROR;
    if (!keepNewline) {
        TrimNewline(interp);
    }
    return code;
}

}  // extern "C"
