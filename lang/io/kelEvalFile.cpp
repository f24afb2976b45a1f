// Script files: Kel_EvalFile reads a whole file through a file channel
// (so line ends are translated and a control-Z ends the script) and
// evaluates it, naming the file and line in errorInfo on an error.
#include "kelInt.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// "couldn't read file "name": message", errorCode set.
int ReadError(Kel_Interp *interp, const char *fileName)
{
    KelAppendMessage(interp, "couldn't read file \"", fileName, "\": ", Kel_PosixError(interp),
                     nullptr);
    return KEL_ERROR;
}

// Reads the whole file into text; KEL_ERROR with the message otherwise.
int ReadScript(Kel_Interp *interp, const char *fileName, const char *path, Kel_DString *text)
{
    struct stat st;
    if (KelpStat(path, &st) != 0) {
        return ReadError(interp, fileName);
    }
    if (st.st_size < 0 || !KelLengthFits(static_cast<size_t>(st.st_size))) {
        Kel_SetErrno(EFBIG);
        return ReadError(interp, fileName);
    }
    Kel_Channel chan = Kel_OpenFileChannel(interp, path, "r", 0644);
    if (chan == nullptr) {
        Kel_ResetResult(interp);
        return ReadError(interp, fileName);
    }
    int size = static_cast<int>(st.st_size);
    Kel_DStringSetLength(text, size);
    int count = Kel_Read(chan, text->text, size);
    if (count < 0) {
        int error = Kel_GetErrno();
        Kel_Close(interp, chan);
        Kel_SetErrno(error);
        return ReadError(interp, fileName);
    }
    Kel_DStringSetLength(text, count);
    return Kel_Close(interp, chan);
}

}  // namespace

extern "C" {

// Evaluates the script in a file; the result is the last command's, or
// the error message.  sourcedFile names the file while it runs.
int Kel_EvalFile(Kel_Interp *interp, const char *fileName)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Kel_ResetResult(interp);
    char *savedFile = iPtr->sourcedFile;
    iPtr->sourcedFile = const_cast<char *>(fileName);
    Kel_DString path, text;
    Kel_DStringInit(&text);
    int code = KEL_ERROR;
    if (Kel_TranslateFileName(interp, fileName, &path) != nullptr) {
        code = ReadScript(interp, fileName, path.text, &text);
        if (code == KEL_OK) {
            code = Kel_Eval(interp, text.text);
            if (code == KEL_RETURN) {
                code = KelUpdateReturnInfo(iPtr);
            } else if (code == KEL_ERROR) {
                KelAddErrorLine(interp, "\n    (file \"%.150s\" line %d)", fileName,
                                interp->errorLine);
            }
        }
    }
    iPtr->sourcedFile = savedFile;
    Kel_DStringFree(&path);
    Kel_DStringFree(&text);
    return code;
}

}  // extern "C"
