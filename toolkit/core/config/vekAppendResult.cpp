// Kel_AppendResult for results the toolkit builds from script data, kept
// within the largest length of a string.
#include "vekInt.h"

#include <cstdarg>
#include <cstring>

extern "C" {

int VekAppendResult(Kel_Interp *interp, ...)
{
    size_t length = 0;
    va_list args;
    va_start(args, interp);
    for (const char *s; (s = va_arg(args, const char *)) != nullptr;) {
        length += strlen(s);
    }
    va_end(args);
    if (KelResultRoom(interp, length) != KEL_OK) {
        return KEL_ERROR;
    }
    va_start(args, interp);
    for (const char *s; (s = va_arg(args, const char *)) != nullptr;) {
        Kel_AppendResult(interp, s, nullptr);
    }
    va_end(args);
    return KEL_OK;
}

}  // extern "C"
