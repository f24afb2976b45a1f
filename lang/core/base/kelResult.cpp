// The interpreter result: the free-procedure protocol, the calls that set,
// reset and append to it, the append buffer, and errorInfo / errorCode.
//
// Invariants: result is always NUL-terminated text in one of three places:
// inlineResult (freeProc 0), appendBuffer (freeProc 0), or storage named by
// freeProc.  When result == appendBuffer, appendLength is the length of the
// text unless someone changed it in place (detected by a non-NUL at
// appendBuffer[appendLength]).
#include "kelInt.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kAppendKeepLimit = 500; // larger buffers are dropped when unused
constexpr int kAppendMinimum = 200;   // smallest buffer for needs below 100

// Frees text by the protocol of freeProc.
void FreeByProtocol(char *text, Kel_FreeProc *freeProc)
{
    if (freeProc == nullptr) {
        return;
    }
    if (freeProc == KEL_DYNAMIC || freeProc == reinterpret_cast<Kel_FreeProc *>(free)) {
        Kel_Free(text);
    } else {
        (*freeProc)(text);
    }
}

// What an append must give up only after it copied its arguments, which may
// point into the old result or the old buffer.
struct Deferred {
    char *oldBuffer = nullptr;
    char *oldResult = nullptr;
    Kel_FreeProc *oldFreeProc = nullptr;

    ~Deferred()
    {
        Kel_Free(oldBuffer);
        FreeByProtocol(oldResult, oldFreeProc);
    }
};

// Makes the append buffer the result with room for n more characters.
// Appending cannot report an error: a result that would pass the largest
// length is the out-of-memory panic.
void GrowAppendBuffer(KelInterp *iPtr, size_t n, Deferred &deferred)
{
    if (iPtr->result != iPtr->appendBuffer) {
        if (iPtr->appendSize > kAppendKeepLimit) {
            deferred.oldBuffer = iPtr->appendBuffer;
            iPtr->appendBuffer = nullptr;
            iPtr->appendSize = 0;
        }
        iPtr->appendLength = static_cast<int>(KelCheckLength(strlen(iPtr->result)));
    } else if (iPtr->appendBuffer[iPtr->appendLength] != '\0') {
        iPtr->appendLength = static_cast<int>(KelCheckLength(strlen(iPtr->result)));
    }
    size_t total = KelCheckLength(n + static_cast<size_t>(iPtr->appendLength));
    if (total >= static_cast<size_t>(iPtr->appendSize)) {
        size_t newSize = total < 100 ? kAppendMinimum : 2 * total;
        if (newSize > kelMaxLength + 1) {
            newSize = kelMaxLength + 1;
        }
        char *block = static_cast<char *>(Kel_Alloc(newSize));
        memcpy(block, iPtr->result, static_cast<size_t>(iPtr->appendLength) + 1);
        if (deferred.oldBuffer == nullptr) {
            deferred.oldBuffer = iPtr->appendBuffer;
        } else {
            Kel_Free(iPtr->appendBuffer);
        }
        iPtr->appendBuffer = block;
        iPtr->appendSize = static_cast<int>(newSize);
    } else if (iPtr->result != iPtr->appendBuffer) {
        memmove(iPtr->appendBuffer, iPtr->result, static_cast<size_t>(iPtr->appendLength) + 1);
    }
    if (iPtr->result != iPtr->appendBuffer) {
        deferred.oldResult = iPtr->result;
        deferred.oldFreeProc = iPtr->freeProc;
    }
    iPtr->result = iPtr->appendBuffer;
    iPtr->freeProc = nullptr;
}

// True when the append buffer already is the result, intact, with room for n more.
bool AppendFits(const KelInterp *iPtr, size_t n)
{
    return iPtr->result == iPtr->appendBuffer && iPtr->appendBuffer[iPtr->appendLength] == '\0' &&
           n + static_cast<size_t>(iPtr->appendLength) < static_cast<size_t>(iPtr->appendSize);
}

// The result's length, known without a walk while the intact append
// buffer is the result.
size_t ResultLength(const KelInterp *iPtr)
{
    if (iPtr->result == iPtr->appendBuffer && iPtr->appendBuffer[iPtr->appendLength] == '\0') {
        return static_cast<size_t>(iPtr->appendLength);
    }
    return strlen(iPtr->result);
}

// Appends string as a list element given its space (from KelElementSpace)
// and quoting flags.
void AppendElementSized(KelInterp *iPtr, const char *string, size_t size, int flags)
{
    Deferred deferred;
    if (!AppendFits(iPtr, size)) {
        GrowAppendBuffer(iPtr, size, deferred);
    }
    char *dst = iPtr->appendBuffer + iPtr->appendLength;
    if (KelNeedSpace(iPtr->appendBuffer, dst)) {
        *dst++ = ' ';
        iPtr->appendLength++;
    }
    iPtr->appendLength += Kel_ConvertElement(string, dst, flags);
}

}  // namespace

extern "C" {

// Releases the result's storage by its free procedure; result still points
// at it, so callers repoint result at once.
void KelReleaseResult(KelInterp *iPtr)
{
    FreeByProtocol(iPtr->result, iPtr->freeProc);
    iPtr->freeProc = nullptr;
}

// Sets the result.  The old result is released last, so the new text may be
// part of it when it is copied (KEL_VOLATILE).
void Kel_SetResult(Kel_Interp *interp, const char *string, Kel_FreeProc *freeProc)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    char *oldResult = iPtr->result;
    Kel_FreeProc *oldFreeProc = iPtr->freeProc;
    if (string == nullptr) {
        iPtr->inlineResult[0] = '\0';
        iPtr->result = iPtr->inlineResult;
        iPtr->freeProc = nullptr;
    } else if (freeProc == KEL_VOLATILE) {
        size_t length = strlen(string);
        if (length <= KEL_RESULT_SIZE) {
            memmove(iPtr->inlineResult, string, length + 1);
            iPtr->result = iPtr->inlineResult;
            iPtr->freeProc = nullptr;
        } else {
            char *block = static_cast<char *>(Kel_Alloc(length + 1));
            memcpy(block, string, length + 1);
            iPtr->result = block;
            iPtr->freeProc = KEL_DYNAMIC;
        }
    } else {
        iPtr->result = const_cast<char *>(string);
        iPtr->freeProc = freeProc;
    }
    if (oldResult != iPtr->result) {
        FreeByProtocol(oldResult, oldFreeProc);
    }
}

// Empties the result into the inline space and forgets the error in progress.
// The append buffer stays allocated.
void Kel_ResetResult(Kel_Interp *interp)
{
    KelResetResult(reinterpret_cast<KelInterp *>(interp));
}

// Appends every string up to a NULL to the result.  Any argument may point
// into the current result.
void Kel_AppendResult(Kel_Interp *interp, ...)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    va_list args;
    va_start(args, interp);
    size_t total = 0;
    for (const char *s; (s = va_arg(args, const char *)) != nullptr;) {
        total += strlen(s);
    }
    va_end(args);
    Deferred deferred;
    if (!AppendFits(iPtr, total)) {
        GrowAppendBuffer(iPtr, total, deferred);
    }
    va_start(args, interp);
    for (const char *s; (s = va_arg(args, const char *)) != nullptr;) {
        size_t length = strlen(s);
        memmove(iPtr->appendBuffer + iPtr->appendLength, s, length);
        iPtr->appendLength += static_cast<int>(length);
    }
    va_end(args);
    iPtr->appendBuffer[iPtr->appendLength] = '\0';
}

// KEL_OK when more bytes can be appended to the result within the largest
// length, else KelLengthError.
int KelResultRoom(Kel_Interp *interp, size_t more)
{
    if (!KelLengthFits(ResultLength(reinterpret_cast<KelInterp *>(interp)) + more)) {
        return KelLengthError(interp);
    }
    return KEL_OK;
}

// Appends text to ds, cut to KEL_QUOTE_LIMIT characters and "..." when
// longer.
void KelDStringAppendQuoted(Kel_DString *ds, const char *text)
{
    size_t length = strnlen(text, KEL_QUOTE_LIMIT + 1);
    if (length <= KEL_QUOTE_LIMIT) {
        Kel_DStringAppend(ds, text, static_cast<int>(length));
    } else {
        Kel_DStringAppend(ds, text, KEL_QUOTE_LIMIT);
        Kel_DStringAppend(ds, "...", 3);
    }
}

// Appends every string up to a NULL to the result, each quoted as
// KelDStringAppendQuoted does.  Any argument may point into the result.
void KelAppendMessage(Kel_Interp *interp, ...)
{
    Kel_DString message;
    Kel_DStringInit(&message);
    va_list args;
    va_start(args, interp);
    for (const char *s; (s = va_arg(args, const char *)) != nullptr;) {
        KelDStringAppendQuoted(&message, s);
    }
    va_end(args);
    Kel_AppendResult(interp, message.text, nullptr);
    Kel_DStringFree(&message);
}

// Appends string to the result as a list element.
void Kel_AppendElement(Kel_Interp *interp, const char *string)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    int flags;
    size_t size = KelElementSpace(string, ResultLength(iPtr), &flags);
    AppendElementSized(iPtr, string, size, flags);
}

// Kel_AppendElement for commands: KelLengthError when the result would
// pass the largest length.
int KelAppendElement(Kel_Interp *interp, const char *string)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    int flags;
    size_t used = ResultLength(iPtr);
    size_t size = KelElementSpace(string, used, &flags);
    if (!KelLengthFits(used + size)) {
        return KelLengthError(interp);
    }
    AppendElementSized(iPtr, string, size, flags);
    return KEL_OK;
}

// Appends message to the global errorInfo, first starting errorInfo from the
// result (and errorCode with NONE) when no error information was started.
void Kel_AddErrorInfo(Kel_Interp *interp, const char *message)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (!(iPtr->flags & INTERP_ERROR_STARTED)) {
        Kel_SetVar2(interp, "errorInfo", nullptr, iPtr->result, KEL_GLOBAL_ONLY);
        iPtr->flags |= INTERP_ERROR_STARTED;
        if (!(iPtr->flags & INTERP_ERRORCODE_GIVEN)) {
            Kel_SetVar2(interp, "errorCode", nullptr, "NONE", KEL_GLOBAL_ONLY);
        }
    }
    Kel_SetVar2(interp, "errorInfo", nullptr, message, KEL_GLOBAL_ONLY | KEL_APPEND_VALUE);
}

// Sets the global errorCode to the list of the given elements (up to NULL).
void Kel_SetErrorCode(Kel_Interp *interp, ...)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    va_list args;
    va_start(args, interp);
    int flags = KEL_GLOBAL_ONLY | KEL_LIST_ELEMENT;
    for (const char *s; (s = va_arg(args, const char *)) != nullptr;) {
        Kel_SetVar2(interp, "errorCode", nullptr, s, flags);
        flags |= KEL_APPEND_VALUE;
    }
    va_end(args);
    iPtr->flags |= INTERP_ERRORCODE_GIVEN;
}

// Reads a list index: an integer (negative counts as 0) or a prefix of "end"
// (the largest int).
int KelGetListIndex(Kel_Interp *interp, const char *string, int *indexOut)
{
    if ((*string >= '0' && *string <= '9') || *string == '-') {
        if (Kel_GetInt(interp, string, indexOut) != KEL_OK) {
            return KEL_ERROR;
        }
        if (*indexOut < 0) {
            *indexOut = 0;
        }
        return KEL_OK;
    }
    if (strncmp(string, "end", strlen(string)) == 0) {
        *indexOut = INT_MAX;
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad index \"", string, "\": must be integer or \"end\"", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
