// The generic channel options (-blocking, -buffering, -buffersize,
// -eofchar, -translation), the hand-over of other options to the driver,
// and moving the access point: Kel_Seek and Kel_Tell.
//
// An option name matches when it is a prefix of the option at least as long
// as the option's minimum; so "-buffer" names neither -buffering nor
// -buffersize and goes to the driver.
#include "kelChannelInt.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Option { BLOCKING, BUFFERING, BUFFERSIZE, EOFCHAR, TRANSLATION, OPTION_COUNT };

struct GenericOption {
    const char *name;
    size_t minLength;
};

const GenericOption kOptions[OPTION_COUNT] = {
    {"-blocking", 3}, {"-buffering", 8}, {"-buffersize", 8}, {"-eofchar", 2}, {"-translation", 2},
};

// The generic option a name stands for, or OPTION_COUNT.
int MatchOption(const char *name)
{
    size_t length = strlen(name);
    for (int i = 0; i < OPTION_COUNT; i++) {
        if (length >= kOptions[i].minLength && length <= strlen(kOptions[i].name) &&
            strncmp(name, kOptions[i].name, length) == 0) {
            return i;
        }
    }
    return OPTION_COUNT;
}

const char *ModeName(int mode)
{
    switch (mode) {
    case KEL_EOL_AUTO:
        return "auto";
    case KEL_EOL_CR:
        return "cr";
    case KEL_EOL_CRLF:
        return "crlf";
    default:
        return "lf";
    }
}

// Appends one value per direction the channel has, input first: as one
// sublist when both exist and all options are listed, else as elements.
// A channel with neither direction (a listening socket) lists an empty
// value, so that the full listing stays a list of names and values.
void AppendDirectionValues(KelChannel *chan, Kel_DString *ds, bool all, const char *inValue,
                           const char *outValue)
{
    if ((chan->flags & KEL_CHAN_DIRECTIONS) == 0) {
        if (all) {
            Kel_DStringAppendElement(ds, "");
        }
        return;
    }
    bool both = (chan->flags & KEL_CHAN_DIRECTIONS) == KEL_CHAN_DIRECTIONS;
    if (both && all) {
        Kel_DStringStartSublist(ds);
    }
    if (chan->flags & KEL_READABLE) {
        Kel_DStringAppendElement(ds, inValue);
    }
    if (chan->flags & KEL_WRITABLE) {
        Kel_DStringAppendElement(ds, outValue);
    }
    if (both && all) {
        Kel_DStringEndSublist(ds);
    }
}

// Appends the value of one generic option.
void AppendOptionValue(KelChannel *chan, int option, Kel_DString *ds, bool all)
{
    switch (option) {
    case BLOCKING:
        Kel_DStringAppendElement(ds, (chan->flags & KEL_CHAN_NONBLOCKING) ? "0" : "1");
        break;
    case BUFFERING:
        Kel_DStringAppendElement(ds, (chan->flags & KEL_CHAN_LINE_BUFFERED) ? "line"
                                     : (chan->flags & KEL_CHAN_UNBUFFERED) ? "none"
                                                                            : "full");
        break;
    case BUFFERSIZE: {
        char text[16];
        snprintf(text, sizeof(text), "%d", chan->bufSize);
        Kel_DStringAppendElement(ds, text);
        break;
    }
    case EOFCHAR: {
        char in[2] = {static_cast<char>(chan->inEofChar), '\0'};
        char out[2] = {static_cast<char>(chan->outEofChar), '\0'};
        AppendDirectionValues(chan, ds, all, in, out);
        break;
    }
    default:
        AppendDirectionValues(chan, ds, all, ModeName(chan->inputTranslation),
                              ModeName(chan->outputTranslation));
        break;
    }
}

// Leaves a message in the interpreter when there is one; returns KEL_ERROR.
int OptionError(Kel_Interp *interp, const char *message)
{
    if (interp != nullptr) {
        KelAppendMessage(interp, message, nullptr);
    }
    return KEL_ERROR;
}

// Sets blocking (mode 0) or non-blocking (mode 1) through the driver.
// Going blocking gives up a pending background flush; the queued output
// waits for the next flush.
int SetBlockMode(Kel_Interp *interp, KelChannel *chan, int mode)
{
    if (chan->channelType->blockModeProc != nullptr) {
        int error = (*chan->channelType->blockModeProc)(chan->instanceData, mode);
        if (error != 0) {
            Kel_SetErrno(error);
            if (interp != nullptr) {
                KelAppendMessage(interp, "error setting blocking mode: ", Kel_PosixError(interp),
                                 nullptr);
            }
            return KEL_ERROR;
        }
    }
    if (mode == 0) {
        chan->flags &= ~KEL_CHAN_NONBLOCKING;
        KelStopBackgroundFlush(chan);
    } else {
        chan->flags |= KEL_CHAN_NONBLOCKING;
    }
    return KEL_OK;
}

// The end-of-line mode a -translation word gives one direction, or -1.
// binary is lf and also removes that direction's end-of-file character.
int TranslationMode(const char *word, bool input, bool *binaryOut)
{
    *binaryOut = strcmp(word, "binary") == 0;
    if (strcmp(word, "auto") == 0) {
        return input ? KEL_EOL_AUTO : KEL_EOL_CRLF;
    }
    if (*binaryOut || strcmp(word, "lf") == 0) {
        return KEL_EOL_LF;
    }
    if (strcmp(word, "cr") == 0) {
        return KEL_EOL_CR;
    }
    if (strcmp(word, "crlf") == 0 || strcmp(word, "platform") == 0) {
        return KEL_EOL_CRLF;
    }
    return -1;
}

const char kBadTranslation[] =
    "bad value for -translation: must be one of auto, binary, cr, lf, crlf, or platform";

// -translation with one word for both directions or {input output}; an
// empty element leaves its direction alone.  Every word used is checked
// before anything changes.
int SetTranslation(Kel_Interp *interp, KelChannel *chan, int argc, char **argv)
{
    if (argc < 1 || argc > 2) {
        return OptionError(interp,
                           "bad value for -translation: must be a one or two element list");
    }
    if (argc == 1 && argv[0][0] == '\0') {
        return OptionError(interp, kBadTranslation);
    }
    const char *inWord = (chan->flags & KEL_READABLE) ? argv[0] : "";
    const char *outWord = (chan->flags & KEL_WRITABLE) ? argv[argc - 1] : "";
    bool inBinary = false;
    bool outBinary = false;
    int inMode = *inWord ? TranslationMode(inWord, true, &inBinary) : 0;
    int outMode = *outWord ? TranslationMode(outWord, false, &outBinary) : 0;
    if (inMode < 0 || outMode < 0) {
        return OptionError(interp, kBadTranslation);
    }
    if (*inWord) {
        chan->flags &= ~KEL_CHAN_HELD_CR;
        chan->inputTranslation = inMode;
        if (inBinary) {
            chan->inEofChar = 0;
        }
    }
    if (*outWord) {
        chan->outputTranslation = outMode;
        if (outBinary) {
            chan->outEofChar = 0;
        }
    }
    return KEL_OK;
}

// -eofchar: {} clears both characters, one element sets each direction the
// channel has, two elements are {input output}.
int SetEofChar(Kel_Interp *interp, KelChannel *chan, int argc, char **argv)
{
    if (argc > 2) {
        return OptionError(interp,
                           "bad value for -eofchar: should be a list of one or two elements");
    }
    if (argc == 0) {
        chan->inEofChar = 0;
        chan->outEofChar = 0;
        return KEL_OK;
    }
    int in = static_cast<signed char>(argv[0][0]);
    int out = static_cast<signed char>(argv[argc - 1][0]);
    if (chan->flags & KEL_READABLE) {
        chan->inEofChar = in;
    }
    if (chan->flags & KEL_WRITABLE) {
        chan->outEofChar = out;
    }
    return KEL_OK;
}

// The option that takes a list value, with the list split for it.
int SetListOption(Kel_Interp *interp, KelChannel *chan, int option, const char *value)
{
    int argc;
    char **argv;
    if (Kel_SplitList(interp, value, &argc, &argv) != KEL_OK) {
        return KEL_ERROR;
    }
    int code = option == EOFCHAR ? SetEofChar(interp, chan, argc, argv)
                                 : SetTranslation(interp, chan, argc, argv);
    Kel_Free(argv);
    return code;
}

// Counts pending input and output for seek and tell; both at once is EFAULT.
bool BothBuffered(KelChannel *chan, int *inputOut, int *outputOut)
{
    *inputOut = KelPendingInput(chan);
    *outputOut = KelPendingOutput(chan);
    if (*inputOut != 0 && *outputOut != 0) {
        Kel_SetErrno(EFAULT);
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

// Appends the value of one option, or every option with its name, to ds.
// Options the generic layer does not know go to the driver.
int Kel_GetChannelOption(Kel_Channel chan, const char *optionName, Kel_DString *dsPtr)
{
    if (chan->flags & KEL_CHAN_DRIVER_CLOSED) {
        Kel_SetErrno(EINVAL);
        return KEL_ERROR;
    }
    bool all = optionName == nullptr || optionName[0] == '\0';
    if (all) {
        for (int i = 0; i < OPTION_COUNT; i++) {
            Kel_DStringAppendElement(dsPtr, kOptions[i].name);
            AppendOptionValue(chan, i, dsPtr, true);
        }
    } else {
        int option = MatchOption(optionName);
        if (option != OPTION_COUNT) {
            AppendOptionValue(chan, option, dsPtr, false);
            return KEL_OK;
        }
    }
    if (chan->channelType->getOptionProc != nullptr) {
        return (*chan->channelType->getOptionProc)(chan->instanceData, optionName, dsPtr);
    }
    if (all) {
        return KEL_OK;
    }
    Kel_SetErrno(EINVAL);
    return KEL_ERROR;
}

// Sets one option; messages go to the interpreter when there is one.
int Kel_SetChannelOption(Kel_Interp *interp, Kel_Channel chan, const char *optionName,
                         const char *newValue)
{
    if (chan->flags & KEL_CHAN_DRIVER_CLOSED) {
        Kel_SetErrno(EINVAL);
        return KEL_ERROR;
    }
    switch (MatchOption(optionName)) {
    case BLOCKING: {
        int flag;
        if (Kel_GetBoolean(interp, newValue, &flag) != KEL_OK) {
            return KEL_ERROR;
        }
        return SetBlockMode(interp, chan, flag ? 0 : 1);
    }
    case BUFFERING: {
        int mode = KelMatchAbbrev(newValue, "full", 1)   ? 0
                   : KelMatchAbbrev(newValue, "line", 1) ? KEL_CHAN_LINE_BUFFERED
                   : KelMatchAbbrev(newValue, "none", 1) ? KEL_CHAN_UNBUFFERED
                                                         : -1;
        if (mode < 0) {
            return OptionError(interp,
                               "bad value for -buffering: must be one of full, line, or none");
        }
        chan->flags = (chan->flags & ~(KEL_CHAN_LINE_BUFFERED | KEL_CHAN_UNBUFFERED)) | mode;
        return KEL_OK;
    }
    case BUFFERSIZE: {
        long size = strtol(newValue, nullptr, 10);
        Kel_SetChannelBufferSize(chan, size < INT_MIN || size > INT_MAX ? 0 : static_cast<int>(size));
        return KEL_OK;
    }
    case EOFCHAR:
        return SetListOption(interp, chan, EOFCHAR, newValue);
    case TRANSLATION:
        return SetListOption(interp, chan, TRANSLATION, newValue);
    default:
        break;
    }
    if (chan->channelType->setOptionProc != nullptr) {
        return (*chan->channelType->setOptionProc)(chan->instanceData, interp, optionName,
                                                   newValue);
    }
    if (interp != nullptr) {
        KelAppendMessage(interp, "bad option \"", optionName,
                         "\": should be -blocking, -buffering, -buffersize, -eofchar, "
                         "-translation, or channel type specific option",
                         nullptr);
    }
    return KEL_ERROR;
}

// Moves the access point: unread input is dropped, unwritten output is
// written first, and a non-blocking channel is made blocking for the move.
// Returns the new position or -1 with the error in the error slot.
long Kel_Seek(Kel_Channel chan, long offset, int origin)
{
    if (KelTakeUnreportedError(chan)) {
        return -1;
    }
    if (!(chan->flags & KEL_CHAN_DIRECTIONS)) {
        Kel_SetErrno(EACCES);
        return -1;
    }
    if ((chan->flags & KEL_CHAN_DRIVER_CLOSED) || chan->channelType->seekProc == nullptr) {
        Kel_SetErrno(EINVAL);
        return -1;
    }
    int input, output;
    if (chan->curOut != nullptr && chan->curOut->nextAdded > chan->curOut->nextRemoved) {
        chan->flags |= KEL_CHAN_FLUSH_DUE;
    }
    if (BothBuffered(chan, &input, &output)) {
        return -1;
    }
    if (origin == 1) {
        offset -= input;
    }
    KelDiscardInputQueue(chan, 0);
    chan->flags &= ~(KEL_CHAN_AT_EOF | KEL_CHAN_STICKY_EOF | KEL_CHAN_BLOCKED | KEL_CHAN_HELD_CR);
    bool wasNonBlocking = (chan->flags & KEL_CHAN_NONBLOCKING) != 0;
    if (wasNonBlocking && SetBlockMode(nullptr, chan, 0) != KEL_OK) {
        return -1;
    }
    long position = -1;
    if (KelFlushChannel(nullptr, chan, 0) == 0) {
        int error = 0;
        position = (*chan->channelType->seekProc)(chan->instanceData, offset, origin, &error);
        if (position == -1) {
            Kel_SetErrno(error);
        }
    }
    if (wasNonBlocking && SetBlockMode(nullptr, chan, 1) != KEL_OK) {
        return -1;
    }
    return position;
}

// The access point as the script sees it: the driver's position less the
// unread input, or plus the unwritten output.  -1 with the error in the
// error slot on failure.
long Kel_Tell(Kel_Channel chan)
{
    if (KelTakeUnreportedError(chan)) {
        return -1;
    }
    if (chan->flags & KEL_CHAN_DRIVER_CLOSED) {
        Kel_SetErrno(EINVAL);
        return -1;
    }
    if (!(chan->flags & KEL_CHAN_DIRECTIONS)) {
        Kel_SetErrno(EACCES);
        return -1;
    }
    if (chan->channelType->seekProc == nullptr) {
        Kel_SetErrno(EINVAL);
        return -1;
    }
    int input, output;
    if (BothBuffered(chan, &input, &output)) {
        return -1;
    }
    int error = 0;
    long position = (*chan->channelType->seekProc)(chan->instanceData, 0, 1, &error);
    if (position == -1) {
        Kel_SetErrno(error);
        return -1;
    }
    return input != 0 ? position - input : position + output;
}

}  // extern "C"
