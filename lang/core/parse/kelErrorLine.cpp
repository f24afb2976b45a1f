// Context lines that commands add to errorInfo after a nested error.
#include "kelInt.h"

#include <cstdarg>
#include <cstdio>

extern "C" {

// Formats a context line (printf style, at most 200 characters; callers cut
// long texts with a precision such as "%.50s") and appends it to errorInfo.
void KelAddErrorLine(Kel_Interp *interp, const char *format, ...)
{
    char line[KEL_PARSE_SPACE];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    Kel_AddErrorInfo(interp, line);
}

}  // extern "C"
