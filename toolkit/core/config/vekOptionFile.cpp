// Option files: "name: value" lines with "!" and "#" comments and
// backslash-newline continuations, read from a file or from the
// resource-manager property, and the user's defaults loaded on an
// application's first use of the database.
#include "vekOption.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Leaves "<what> on line N" as the error.
int LineError(Kel_Interp *interp, const char *what, int line)
{
    char message[64];
    snprintf(message, sizeof message, "%s on line %d", what, line);
    Kel_SetResult(interp, message, KEL_VOLATILE);
    return KEL_ERROR;
}

// "<message> "name":<POSIX message>" after a failed channel call, with
// the channel closed.
int ChannelError(Kel_Interp *interp, const char *message, const char *fileName, Kel_Channel chan)
{
    int error = Kel_GetErrno();
    Kel_Close(nullptr, chan);
    Kel_SetErrno(error);
    KelAppendMessage(interp, message, fileName, "\":", Kel_PosixError(interp), nullptr);
    return KEL_ERROR;
}

// Adds the options of text to the database of window's application.
int AddOptions(Kel_Interp *interp, VekWindow *window, char *text, int priority)
{
    return VekOptionParseText(interp, text, [window, priority](char *name, char *value) {
        Vek_AddOption(window, name, value, priority);
    });
}

}  // namespace

// Hands each "name: value" line of text to add.  The text is cut in place:
// a name or value is compacted where backslash-newline pairs are dropped,
// and terminated where it ends.
int VekOptionParseText(Kel_Interp *interp, char *text,
                       const std::function<void(char *name, char *value)> &add)
{
    char *src = text;
    for (int line = 1;; line++) {
        while (IsBlank(*src)) {
            src++;
        }
        if (*src == '!' || *src == '#') {
            while (*src != '\0' && *src != '\n') {
                if (src[0] == '\\' && src[1] == '\n') {
                    src++;
                    line++;
                }
                src++;
            }
            if (*src == '\0') {
                return KEL_OK;
            }
            src++;
            continue;
        }
        if (*src == '\n') {
            src++;
            continue;
        }
        if (*src == '\0') {
            return KEL_OK;
        }

        char *name = src;
        char *dst = src;
        while (*src != ':') {
            if (*src == '\0' || *src == '\n') {
                return LineError(interp, "missing colon", line);
            }
            if (src[0] == '\\' && src[1] == '\n') {
                src += 2;
                line++;
            } else {
                *dst++ = *src++;
            }
        }
        src++;
        while (dst > name && IsBlank(dst[-1])) {
            dst--;
        }
        *dst = '\0';

        while (IsBlank(*src)) {
            src++;
        }
        if (*src == '\0') {
            return LineError(interp, "missing value", line);
        }
        char *value = src;
        dst = src;
        while (*src != '\n') {
            if (*src == '\0') {
                return LineError(interp, "missing newline", line);
            }
            if (src[0] == '\\' && src[1] == '\n') {
                src += 2;
                line++;
            } else {
                *dst++ = *src++;
            }
        }
        src++;
        *dst = '\0';
        add(name, value);
    }
}

// Reads the whole file named fileName (after ~ expansion) through a file
// channel, so line ends are translated, and adds its lines at priority.
int VekOptionReadFile(Kel_Interp *interp, VekWindow *window, const char *fileName, int priority)
{
    Kel_DString path;
    if (Kel_TranslateFileName(interp, fileName, &path) == nullptr) {
        return KEL_ERROR;
    }
    Kel_Channel chan = Kel_OpenFileChannel(interp, path.text, "r", 0);
    Kel_DStringFree(&path);
    if (chan == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "couldn't open \"", fileName, "\": ", Kel_PosixError(interp),
                         nullptr);
        return KEL_ERROR;
    }
    long size = Kel_Seek(chan, 0, SEEK_END);
    if (size < 0 || Kel_Seek(chan, 0, SEEK_SET) < 0) {
        return ChannelError(interp, "error seeking to end of file \"", fileName, chan);
    }
    // The whole file is read at once, and no string may be longer.
    if (!KelLengthFits(static_cast<size_t>(size))) {
        Kel_SetErrno(EFBIG);
        return ChannelError(interp, "error reading file \"", fileName, chan);
    }
    std::string text(static_cast<size_t>(size) + 1, '\0');
    int count = Kel_Read(chan, text.data(), static_cast<int>(size));
    if (count < 0) {
        return ChannelError(interp, "error reading file \"", fileName, chan);
    }
    Kel_Close(nullptr, chan);
    text[count] = '\0';
    return AddOptions(interp, window, text.data(), priority);
}

// Loads the user's defaults into the new database of mainWindow's
// application at userDefault priority: the resource-manager property of
// screen 0's root when it holds text, else "~/.Xdefaults".  The work runs
// in a scratch interpreter so that no message of it reaches any script.
void VekOptionLoadDefaults(VekWindow *mainWindow)
{
    Kel_Interp *scratch = Kel_CreateInterp();
    Display *display = mainWindow->display;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    int status = XGetWindowProperty(display, RootWindow(display, 0), XA_RESOURCE_MANAGER, 0,
                                    100000, False, XA_STRING, &type, &format, &count,
                                    &bytesAfter, &data);
    if (status == Success && data != nullptr && type == XA_STRING && format == 8) {
        std::string text(reinterpret_cast<char *>(data), count);
        AddOptions(scratch, mainWindow, text.data(), kOptionUserDefault);
    } else {
        VekOptionReadFile(scratch, mainWindow, "~/.Xdefaults", kOptionUserDefault);
    }
    Kel_Free(data);
    Kel_DeleteInterp(scratch);
}
