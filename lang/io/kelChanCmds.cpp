// The commands that inspect and manage channels: seek, tell, eof,
// fblocked, close, fconfigure, fileevent and open.
#include "kelChannelInt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

// Makes the result "1" or "0".
void SetBooleanResult(Kel_Interp *interp, int value)
{
    // Both texts are literals that outlive the call, hence KEL_STATIC. Any nonzero value gives
    // "1", so callers may pass a flag bit unnormalized.
    Kel_SetResult(interp, value ? "1" : "0", KEL_STATIC);
}

}  // namespace

extern "C" {

// seek channelId offset ?origin?
int Kel_SeekCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 3 && argc != 4) {
        return KelWrongNumArgs(interp, argv[0], "channelId offset ?origin?");
    }
    Kel_Channel chan = Kel_GetChannel(interp, argv[1], nullptr);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    // The offset is parsed as an int, which bounds how far one seek can move. Text that isn't an
    // integer ends the command before the channel is moved.
    int offset;
    if (Kel_GetInt(interp, argv[2], &offset) != KEL_OK) {
        return KEL_ERROR;
    }
    // Without an origin word the offset counts from the start. The codes 0, 1 and 2 follow the
    // usual lseek order of start, current, end: "seek $f -10 end" arrives at Kel_Seek as offset
    // -10, origin 2.
    int origin = 0;
    if (argc == 4) {
        const char *word = argv[3];
        if (KelMatchAbbrev(word, "start", 1)) {
            origin = 0;
        } else if (KelMatchAbbrev(word, "current", 1)) {
            origin = 1;
        } else if (KelMatchAbbrev(word, "end", 1)) {
            origin = 2;
        } else {
            KelAppendMessage(interp, "bad origin \"", word, "\": should be start, current, or end",
                             nullptr);
            return KEL_ERROR;
        }
    }
    // Only a negative return counts as failure; the new position itself is not reported, so the
    // result of a successful seek is not set here.
    if (Kel_Seek(chan, offset, origin) < 0) {
        return KelChannelError(interp, "error during seek on", argv[1]);
    }
    return KEL_OK;
}

// tell channelId: the position, or -1 when it cannot be told.
int Kel_TellCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "channelId");
    }
    Kel_Channel chan = Kel_GetChannel(interp, argv[1], nullptr);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    // A 64-bit long needs at most 19 digits, a sign and the terminating zero, 21 bytes, so 24 are
    // enough. The array is local, so the result must be set as KEL_VOLATILE.
    char text[24];
    snprintf(text, sizeof(text), "%ld", Kel_Tell(chan));
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

// eof channelId
int Kel_EofCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "channelId");
    }
    Kel_Channel chan = Kel_GetChannel(interp, argv[1], nullptr);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    SetBooleanResult(interp, Kel_Eof(chan));
    return KEL_OK;
}

// fblocked channelId
int Kel_FblockedCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "channelId");
    }
    // Being blocked concerns input, so the lookup asks for a readable channel, where eof and tell
    // accept whatever channel the name gives.
    KelChannel *chan = KelGetChannelFor(interp, argv[1], KEL_READABLE);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    SetBooleanResult(interp, Kel_InputBlocked(chan));
    return KEL_OK;
}

// close channelId: the interpreter lets go of the channel.  A failure
// passes on the driver's message (one trailing newline removed), or the
// error's own message when the driver left none.
int Kel_CloseCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "channelId");
    }
    Kel_Channel chan = Kel_GetChannel(interp, argv[1], nullptr);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    if (Kel_UnregisterChannel(interp, chan) == KEL_OK) {
        return KEL_OK;
    }
    // The result is examined only after a failed close. A message that is not empty and has no
    // final newline is left exactly as it stands.
    size_t length = strlen(interp->result);
    if (length == 0) {
        Kel_SetResult(interp, Kel_PosixError(interp), KEL_VOLATILE);
    } else if (interp->result[length - 1] == '\n') {
        // The shortened message is built in a separate string because its source is the result
        // being replaced. For "failed\n" the length is 7, so 6 characters are copied; a lone
        // newline gives an empty message.
        Kel_DString message;
        Kel_DStringInit(&message);
        Kel_DStringAppend(&message, interp->result, static_cast<int>(length) - 1);
        // Kel_SetResult, unlike a reset, keeps the errorCode the driver set.
        Kel_SetResult(interp, message.text, KEL_VOLATILE);
        Kel_DStringFree(&message);
    }
    return KEL_ERROR;
}

// fconfigure channelId ?optionName? ?value? ?optionName value?...
int Kel_FconfigureCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    // Two or three words are a query. Beyond that, options and values must pair up after the
    // channel name, which makes the count even: 4 words hold one pair and 6 hold two, while 5
    // leave an option without a value.
    if (argc < 2 || (argc > 3 && argc % 2 == 1)) {
        return KelWrongNumArgs(interp, argv[0],
                               "channelId ?optionName? ?value? ?optionName value?...");
    }
    Kel_Channel chan = Kel_GetChannel(interp, argv[1], nullptr);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    if (argc <= 3) {
        Kel_DString ds;
        Kel_DStringInit(&ds);
        // A null option name stands for a query without an option, as in "fconfigure $f". The
        // failure path has to free the string itself, since only success passes it to the result.
        if (Kel_GetChannelOption(chan, argc == 3 ? argv[2] : nullptr, &ds) != KEL_OK) {
            Kel_DStringFree(&ds);
            if (argc == 2) {
                Kel_SetResult(interp, "option retrieval failed", KEL_STATIC);
            } else {
                KelAppendMessage(interp, "bad option \"", argv[2],
                                 "\": must be -blocking, -buffering, -buffersize, -eofchar, "
                                 "-translation, or a channel type specific option",
                                 nullptr);
            }
            return KEL_ERROR;
        }
        Kel_DStringResult(interp, &ds);
        return KEL_OK;
    }
    // Pairs are applied from left to right, and the first failure ends the command. Nothing is
    // rolled back: if the second of three pairs fails, the first stays in effect and the third is
    // never tried.
    for (int i = 2; i < argc; i += 2) {
        if (Kel_SetChannelOption(interp, chan, argv[i], argv[i + 1]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// fileevent channelId event ?script?
int Kel_FileEventCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 3 && argc != 4) {
        KelAppendMessage(interp, "wrong # args: must be \"", argv[0], " channelId event ?script?",
                         nullptr);
        return KEL_ERROR;
    }
    int mask;
    if (KelMatchAbbrev(argv[2], "readable", 1)) {
        mask = KEL_READABLE;
    } else if (KelMatchAbbrev(argv[2], "writable", 1)) {
        mask = KEL_WRITABLE;
    } else {
        KelAppendMessage(interp, "bad event name \"", argv[2], "\": must be readable or writable",
                         nullptr);
        return KEL_ERROR;
    }
    int mode;
    Kel_Channel chan = Kel_GetChannel(interp, argv[1], &mode);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    // The mode filled in by the channel lookup decides which events may be used, so this test
    // comes before querying and deleting a script as well as before setting one.
    if (!(mode & mask)) {
        Kel_SetResult(interp,
                      mask == KEL_READABLE ? "channel is not readable" : "channel is not writable",
                      KEL_STATIC);
        return KEL_ERROR;
    }
    // Three words ask for the current script. With a fourth, an empty string removes the script
    // and other text installs it, so an empty script can't be installed.
    if (argc == 3) {
        KelGetFileEventScript(interp, chan, mask);
    } else if (argv[3][0] != '\0') {
        KelCreateFileEventScript(interp, chan, mask, argv[3]);
    } else {
        KelDeleteFileEventScript(interp, chan, mask);
    }
    return KEL_OK;
}

// open fileName ?access? ?permissions?: a file, or with a leading "|" a
// command pipeline; the result is the new channel's name.
int Kel_OpenCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2 || argc > 4) {
        return KelWrongNumArgs(interp, argv[0], "fileName ?access? ?permissions?");
    }
    const char *access = argc > 2 ? argv[2] : "r";
    // Octal 0666 is read and write for everyone. A given value is parsed even for a pipeline,
    // where it is otherwise not used, so a malformed one fails there too.
    int permissions = 0666;
    if (argc == 4 && Kel_GetInt(interp, argv[3], &permissions) != KEL_OK) {
        return KEL_ERROR;
    }
    Kel_Channel chan;
    if (argv[1][0] != '|') {
        chan = Kel_OpenFileChannel(interp, argv[1], access, permissions);
    } else {
        int cmdArgc;
        char **cmdArgv;
        // The text after the "|" is split as a list, giving the words of the pipeline. The array
        // must be freed once the split has succeeded, including when the access mode turns out to
        // be bad.
        if (Kel_SplitList(interp, argv[1] + 1, &cmdArgc, &cmdArgv) != KEL_OK) {
            return KEL_ERROR;
        }
        // Starting from null lets a bad access mode skip the opening, still pass through the
        // freeing of the words, and end in the common error return.
        chan = nullptr;
        int seekFlag;
        int mode = KelGetOpenMode(interp, access, &seekFlag);
        if (mode >= 0) {
            int flags;
            // The access modes are values of a masked field, not separate bits, so they are
            // compared after O_ACCMODE. The flags name the pipeline's ends: reading from the
            // channel takes the commands' standard output, and writing feeds their standard input.
            switch (mode & O_ACCMODE) {
            case O_RDONLY:
                flags = KEL_STDOUT;
                break;
            case O_WRONLY:
                flags = KEL_STDIN;
                break;
            case O_RDWR:
                flags = KEL_STDIN | KEL_STDOUT;
                break;
            default:
                panic("Kel_OpenCmd: invalid mode value");
            }
            chan = Kel_OpenCommandChannel(interp, cmdArgc, cmdArgv,
                                          flags | KEL_STDERR | KEL_ENFORCE_MODE);
        }
        Kel_Free(cmdArgv);
    }
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    // Files and pipelines meet here. Registering makes the channel known to the interpreter under
    // the name returned below, which is how the other commands find it and what close later
    // undoes.
    Kel_RegisterChannel(interp, chan);
    Kel_SetResult(interp, chan->name, KEL_VOLATILE);
    return KEL_OK;
}

}  // extern "C"
