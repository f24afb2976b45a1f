// The puts command of the Terminal: text without a channel, and text for
// the standard channels in interactive use, appears in the Terminal; any
// other channel is written as the ordinary puts writes it.
#include "kelshpm.h"

#include <cstring>

namespace {

// Whether word is a prefix of "nonewline" (the empty word is one).
bool IsNonewline(const char *word)
{
    size_t length = strlen(word);
    return length <= strlen("nonewline") && strncmp(word, "nonewline", length) == 0;
}

}  // namespace

// puts ?-nonewline? ?channelId? string, and the old form
// puts channelId string nonewline.
int TerminalPutsCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    int lineEnd = 1;
    int first = 1;
    if (argc >= 2 && strcmp(argv[1], "-nonewline") == 0) {
        lineEnd = 0;
        first = 2;
    }
    int words = argc - first;
    if (words < 1 || words > 3) {
        Kel_AppendResult(interp, "wrong # args: should be \"", argv[0],
                         " ?-nonewline? ?channelId? string\"", nullptr);
        return KEL_ERROR;
    }
    if (words == 3) {
        if (!IsNonewline(argv[first + 2])) {
            Kel_AppendResult(interp, "bad argument \"", argv[first + 2],
                             "\": should be \"nonewline\"", nullptr);
            return KEL_ERROR;
        }
        lineEnd = 0;
    }
    if (words == 1) {
        TerminalOutput(argv[first], lineEnd);
        return KEL_OK;
    }
    const char *name = argv[first];
    const char *text = argv[first + 1];
    const char *interactive = Kel_GetVar(interp, "kel_interactive", KEL_GLOBAL_ONLY);
    if (interactive != nullptr && strcmp(interactive, "1") == 0 &&
        (strcmp(name, "stdout") == 0 || strcmp(name, "stderr") == 0)) {
        TerminalOutput(text, lineEnd);
        return KEL_OK;
    }
    int mode;
    Kel_Channel chan = Kel_GetChannel(interp, name, &mode);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    if (!(mode & KEL_WRITABLE)) {
        Kel_AppendResult(interp, "channel \"", name, "\" wasn't opened for writing", nullptr);
        return KEL_ERROR;
    }
    if (Kel_Write(chan, text, -1) < 0 || (lineEnd && Kel_Write(chan, "\n", 1) < 0)) {
        Kel_AppendResult(interp, "error writing \"", Kel_GetChannelName(chan),
                         "\": ", Kel_PosixError(interp), nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}
