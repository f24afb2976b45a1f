// Setting the result from a piece of text that is not NUL-terminated.
#include "kelInt.h"

#include <cstring>

extern "C" {

// The result becomes a copy of length bytes: in the inline space when they
// fit, else in an allocated block.  bytes must not lie in the current result.
void KelSetResultBytes(Kel_Interp *interp, const char *bytes, size_t length)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Kel_SetResult(interp, nullptr, KEL_STATIC);
    if (length <= KEL_RESULT_SIZE) {
        memcpy(iPtr->inlineResult, bytes, length);
        iPtr->inlineResult[length] = '\0';
        return;
    }
    char *block = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(block, bytes, length);
    block[length] = '\0';
    Kel_SetResult(interp, block, KEL_DYNAMIC);
}

}  // extern "C"
