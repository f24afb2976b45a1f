// The commands that move data through channels: puts, flush, gets, read
// and the copy command unsupported0.
#include "kelChannelInt.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

extern "C" {

// The channel a command names, open in the given direction; NULL with the
// message in the interpreter otherwise.
KelChannel *KelGetChannelFor(Kel_Interp *interp, const char *name, int direction)
{
    int mode;
    Kel_Channel chan = Kel_GetChannel(interp, name, &mode);
    if (chan == nullptr) {
        return nullptr;
    }
    if (!(mode & direction)) {
        KelAppendMessage(interp, "channel \"", name, "\" wasn't opened for ",
                         direction == KEL_WRITABLE ? "writing" : "reading", nullptr);
        return nullptr;
    }
    return chan;
}

// Leaves "<what> \"name\": <POSIX message>" and returns KEL_ERROR.
int KelChannelError(Kel_Interp *interp, const char *what, const char *name)
{
    KelAppendMessage(interp, what, " \"", name, "\": ", Kel_PosixError(interp), nullptr);
    return KEL_ERROR;
}

// Appends input of chan to ds, piece bytes per read, until toRead bytes
// came or a read comes back short (the end of input, or nothing more yet on
// a non-blocking channel).  A piece ds has no room for is read aside first,
// so that ds grows (geometrically: this is linear in the bytes read) only
// when more input comes; a caller that knows how much will come makes the
// room first.  Returns 1 when done; 0 when toRead passes the largest length
// and the input does too (ds then holds that length); -1 on a read error,
// which is in the error slot.
int KelReadChannel(Kel_Channel chan, Kel_DString *ds, size_t toRead, int piece)
{
    size_t limit = toRead < kelMaxLength ? toRead : kelMaxLength;
    char localAside[4096];
    char *aside = nullptr;
    int done = 1;
    while (static_cast<size_t>(ds->length) < limit) {
        size_t length = static_cast<size_t>(ds->length);
        int want = limit - length < static_cast<size_t>(piece) ? static_cast<int>(limit - length)
                                                               : piece;
        bool fits = length + static_cast<size_t>(want) < static_cast<size_t>(ds->capacity);
        if (!fits && aside == nullptr) {
            aside = piece <= static_cast<int>(sizeof(localAside))
                        ? localAside
                        : static_cast<char *>(Kel_Alloc(static_cast<size_t>(piece)));
        }
        int count = Kel_Read(chan, fits ? ds->text + length : aside, want);
        if (count < 0) {
            done = -1;
            break;
        }
        if (!fits && count > 0) {
            KelDStringReserve(ds, length + static_cast<size_t>(count));
            memcpy(ds->text + length, aside, static_cast<size_t>(count));
        }
        ds->length += count;
        ds->text[ds->length] = '\0';
        if (count < want) {
            break;
        }
    }
    if (aside != localAside) {
        Kel_Free(aside);
    }
    if (done == 1 && toRead > limit && static_cast<size_t>(ds->length) == limit) {
        char extra;
        int count = Kel_Read(chan, &extra, 1);
        if (count != 0) {
            return count < 0 ? -1 : 0;
        }
    }
    return done;
}

}  // extern "C"

namespace {

// The variable name of the current frame when gets may store a line in it
// without running anything, as KelPlainScalar tells; NULL otherwise.  Outside
// frames with slots, a name without parentheses is found through the
// channel's cache of the variable gets stored in last, which stays valid as
// compiled references' caches do.  (In a frame with slots KelPlainScalar
// is cheap, and a cached slot could outlive its frame's map.)
KelVar *LineVariable(KelInterp *iPtr, KelChannel *chan, const char *name)
{
    KelCallFrame *frame = iPtr->variableFrame;
    if (frame != nullptr && frame->slotMap != nullptr) {
        return KelPlainScalar(iPtr, name);
    }
    if (chan->lineVarInterp != iPtr || strcmp(chan->lineVarName, name) != 0) {
        size_t length = strlen(name);
        if (length >= sizeof(chan->lineVarName) || strchr(name, '(') != nullptr) {
            return KelPlainScalar(iPtr, name);
        }
        memcpy(chan->lineVarName, name, length + 1);
        chan->lineVarInterp = iPtr;
        chan->lineVarCache = KelVarCache{};
    }
    KelVar *var = KelLookUpCachedVar(iPtr, &chan->lineVarCache, name);
    if (var == nullptr || var->traces != nullptr || var->entry == nullptr ||
        (var->flags & (KELVAR_UNDEFINED | KELVAR_ARRAY | KELVAR_LINK))) {
        return nullptr;
    }
    return var;
}

// "word" is a prefix of "nonewline" (an empty word counts).
bool IsNonewline(const char *word)
{
    size_t length = strlen(word);
    return length <= 9 && strncmp(word, "nonewline", length) == 0;
}

}  // namespace

extern "C" {

// puts ?-nonewline? ?channelId? string
int Kel_PutsCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    int i = 1;
    bool newline = true;
    if (argc > 1 && argv[1][0] == '-' && strcmp(argv[1], "-nonewline") == 0) {
        newline = false;
        i++;
    }
    int words = argc - i;
    if (words < 1 || words > 3) {
        return KelWrongNumArgs(interp, argv[0], "?-nonewline? ?channelId? string");
    }
    if (words == 3) {
        if (!IsNonewline(argv[i + 2])) {
            KelAppendMessage(interp, "bad argument \"", argv[i + 2], "\": should be \"nonewline\"",
                             nullptr);
            return KEL_ERROR;
        }
        newline = false;
    }
    const char *name = words == 1 ? "stdout" : argv[i];
    const char *text = words == 1 ? argv[i] : argv[i + 1];
    KelChannel *chan = KelGetChannelFor(interp, name, KEL_WRITABLE);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    if (KelWriteText(chan, text, newline) < 0) {
        return KelChannelError(interp, "error writing", name);
    }
    return KEL_OK;
}

// flush channelId
int Kel_FlushCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "channelId");
    }
    KelChannel *chan = KelGetChannelFor(interp, argv[1], KEL_WRITABLE);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    if (Kel_Flush(chan) != KEL_OK) {
        return KelChannelError(interp, "error flushing", argv[1]);
    }
    return KEL_OK;
}

// gets channelId ?varName?
int Kel_GetsCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2 && argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "channelId ?varName?");
    }
    KelChannel *chan = KelGetChannelFor(interp, argv[1], KEL_READABLE);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    if (argc == 3) {
        // A buffered line goes straight into a variable without traces, as
        // set would store it: nothing can run between the read and the store.
        auto *iPtr = reinterpret_cast<KelInterp *>(interp);
        KelVar *var = LineVariable(iPtr, chan, argv[2]);
        const char *text;
        int length = var != nullptr ? KelGetsBuffered(chan, &text) : -1;
        if (length >= 0) {
            KelSetPlainText(iPtr, var, text, static_cast<size_t>(length));
            KelSetIntResult(interp, length);
            return KEL_OK;
        }
    }
    Kel_DString line;
    Kel_DStringInit(&line);
    int length = Kel_Gets(chan, &line);
    if (length < 0) {
        if (!Kel_Eof(chan) && !Kel_InputBlocked(chan)) {
            Kel_DStringFree(&line);
            if (Kel_GetErrno() == EOVERFLOW) {
                return KelLengthError(interp);
            }
            return KelChannelError(interp, "error reading", argv[1]);
        }
        length = -1;
    }
    if (argc == 3) {
        const char *value = Kel_SetVar(interp, argv[2], line.text, KEL_LEAVE_ERR_MSG);
        Kel_DStringFree(&line);
        if (value == nullptr) {
            return KEL_ERROR;
        }
        KelSetIntResult(interp, length);
    } else {
        Kel_DStringResult(interp, &line);
    }
    return KEL_OK;
}

// read channelId ?numBytes? | read ?-nonewline? channelId
int Kel_ReadCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    int i = 1;
    bool dropNewline = false;
    if (argc == 2 || argc == 3) {
        if (strcmp(argv[1], "-nonewline") == 0) {
            dropNewline = true;
            i++;
        }
    }
    if (i >= argc || argc > 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " channelId ?numBytes?\" or \"",
                         argv[0], " ?-nonewline? channelId\"", nullptr);
        return KEL_ERROR;
    }
    KelChannel *chan = KelGetChannelFor(interp, argv[i], KEL_READABLE);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    int toRead = INT_MAX;
    if (i + 1 < argc) {
        const char *word = argv[i + 1];
        if (isdigit(static_cast<unsigned char>(word[0]))) {
            if (Kel_GetInt(interp, word, &toRead) != KEL_OK) {
                return KEL_ERROR;
            }
        } else if (strcmp(word, "nonewline") == 0) {
            dropNewline = true;
        } else {
            KelAppendMessage(interp, "bad argument \"", word, "\": should be \"nonewline\"", nullptr);
            return KEL_ERROR;
        }
    }
    Kel_DString data;
    Kel_DStringInit(&data);
    // A file's rest (what the driver has not read yet and what waits in
    // the buffers) bounds what comes, unless the file grows meanwhile:
    // room for it is made at once.
    long left = KelpFileBytesLeft(chan);
    if (left > 0 && toRead > 0) {
        size_t room = static_cast<size_t>(left) + static_cast<size_t>(KelPendingInput(chan));
        if (room > static_cast<size_t>(toRead)) {
            room = static_cast<size_t>(toRead);
        }
        KelDStringReserve(&data, room < kelMaxLength ? room : kelMaxLength);
    }
    int done = KelReadChannel(chan, &data, toRead < 0 ? 0 : static_cast<size_t>(toRead),
                              Kel_GetChannelBufferSize(chan));
    if (done <= 0) {
        Kel_DStringFree(&data);
        return done < 0 ? KelChannelError(interp, "error reading", argv[i])
                        : KelLengthError(interp);
    }
    if (dropNewline && data.length > 0 && data.text[data.length - 1] == '\n') {
        Kel_DStringSetLength(&data, data.length - 1);
    }
    KelDStringTrim(&data);
    Kel_DStringResult(interp, &data);
    return KEL_OK;
}

// unsupported0 inChanId outChanId ?chunkSize?: copies up to chunkSize bytes
// and returns the count copied.
int KelUnsupported0Cmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 3 && argc != 4) {
        return KelWrongNumArgs(interp, argv[0], "inChanId outChanId ?chunkSize?");
    }
    KelChannel *in = KelGetChannelFor(interp, argv[1], KEL_READABLE);
    if (in == nullptr) {
        return KEL_ERROR;
    }
    KelChannel *out = KelGetChannelFor(interp, argv[2], KEL_WRITABLE);
    if (out == nullptr) {
        return KEL_ERROR;
    }
    int count = INT_MAX;
    if (argc == 4) {
        if (Kel_GetInt(interp, argv[3], &count) != KEL_OK) {
            return KEL_ERROR;
        }
        if (count < 0) {
            count = INT_MAX;
        }
    }
    char buffer[4096];
    int total = 0;
    while (total < count) {
        int want = count - total < static_cast<int>(sizeof(buffer)) ? count - total
                                                                     : static_cast<int>(sizeof(buffer));
        int got = Kel_Read(in, buffer, want);
        if (got < 0) {
            KelAppendMessage(interp, argv[0], ": ", argv[1], Kel_PosixError(interp), nullptr);
            return KEL_ERROR;
        }
        if (got == 0) {
            break;
        }
        if (Kel_Write(out, buffer, got) < 0) {
            KelAppendMessage(interp, argv[0], ": ", argv[2], Kel_PosixError(interp), nullptr);
            return KEL_ERROR;
        }
        total += got;
    }
    KelSetIntResult(interp, total);
    return KEL_OK;
}

}  // extern "C"
