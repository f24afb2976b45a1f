// The commands that raise, catch and pass completion codes: catch, error
// and return.
#include "kelCompiled.h"

#include <cstring>

namespace {

char *CopyText(const char *text)
{
    size_t size = strlen(text) + 1;
    char *copy = static_cast<char *>(Kel_Alloc(size));
    memcpy(copy, text, size);
    return copy;
}

// Replaces an owned text of the interpreter by a copy of text.
void Keep(char **slot, const char *text)
{
    Kel_Free(*slot);
    *slot = CopyText(text);
}

// Frees a kept text, if any, and empties its slot (most returns keep none).
void Forget(char **slot)
{
    if (*slot != nullptr) {
        Kel_Free(*slot);
        *slot = nullptr;
    }
}

// The completion code named by a word of return's -code option.
int ParseCompletionCode(Kel_Interp *interp, const char *word, int *codeOut)
{
    static const char *const kNames[] = {"ok", "error", "return", "break", "continue"};
    for (int code = KEL_OK; code <= KEL_CONTINUE; code++) {
        if (strcmp(word, kNames[code]) == 0) {
            *codeOut = code;
            return KEL_OK;
        }
    }
    if (Kel_GetInt(interp, word, codeOut) != KEL_OK) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "bad completion code \"", word,
                         "\": must be ok, error, return, break, continue, or an integer", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

}  // namespace

extern "C" {

// catch command ?varName?: the code of the script as the result.
int Kel_CatchCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2 && argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "command ?varName?");
    }
    int code = KelEvalWord(interp, argv, 1);
    if (argc == 3 && Kel_SetVar(interp, argv[2], interp->result, 0) == nullptr) {
        Kel_ResetResult(interp);
        Kel_SetResult(interp, "couldn't save command result in variable", KEL_STATIC);
        return KEL_ERROR;
    }
    Kel_ResetResult(interp);
    KelSetIntResult(interp, code);
    return KEL_OK;
}

// error message ?errorInfo? ?errorCode?
int Kel_ErrorCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2 || argc > 4) {
        return KelWrongNumArgs(interp, argv[0], "message ?errorInfo? ?errorCode?");
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (argc >= 3 && argv[2][0] != '\0') {
        // The given errorInfo stands for this level's context line.
        Kel_AddErrorInfo(interp, argv[2]);
        iPtr->flags |= INTERP_ERROR_LOGGED;
    }
    if (argc == 4) {
        Kel_SetVar2(interp, "errorCode", nullptr, argv[3], KEL_GLOBAL_ONLY);
        iPtr->flags |= INTERP_ERRORCODE_GIVEN;
    }
    Kel_SetResult(interp, argv[1], KEL_VOLATILE);
    return KEL_ERROR;
}

// return ?-code code? ?-errorinfo info? ?-errorcode code? ?string?
int Kel_ReturnCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Forget(&iPtr->returnErrorInfo);
    Forget(&iPtr->returnErrorCode);
    int code = KEL_OK;
    int i = 1;
    for (; argc - i >= 2; i += 2) {
        if (strcmp(argv[i], "-code") == 0) {
            if (ParseCompletionCode(interp, argv[i + 1], &code) != KEL_OK) {
                return KEL_ERROR;
            }
        } else if (strcmp(argv[i], "-errorinfo") == 0) {
            Keep(&iPtr->returnErrorInfo, argv[i + 1]);
        } else if (strcmp(argv[i], "-errorcode") == 0) {
            Keep(&iPtr->returnErrorCode, argv[i + 1]);
        } else {
            return KelBadOption(interp, "option", argv[i],
                                "must be -code, -errorcode, or -errorinfo");
        }
    }
    if (i < argc) {
        Kel_SetResult(interp, argv[i], KEL_VOLATILE);
    }
    iPtr->pendingReturnCode = code;
    return KEL_RETURN;
}

}  // extern "C"

int KelReturnValue(KelInterp *iPtr, const char *value)
{
    Forget(&iPtr->returnErrorInfo);
    Forget(&iPtr->returnErrorCode);
    if (value != nullptr) {
        Kel_SetResult(reinterpret_cast<Kel_Interp *>(iPtr), value, KEL_VOLATILE);
    }
    iPtr->pendingReturnCode = KEL_OK;
    return KEL_RETURN;
}
