// Reporting a failed floating-point conversion or operation.
#include "kelInt.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>

extern "C" {

// Sets the result and errorCode for a floating-point failure, from errno
// and the value the operation produced.  A nonzero value below the smallest
// normal double (a denormal, which the C library gives with ERANGE on
// underflow) counts as an underflow.
void KelExprFloatError(Kel_Interp *interp, double value)
{
    const char *kind;
    const char *message;
    char unknown[60];
    if (errno == EDOM || std::isnan(value)) {
        kind = "DOMAIN";
        message = "domain error: argument not in valid range";
    } else if (errno == ERANGE || std::fabs(value) > DBL_MAX) {
        if (std::fabs(value) < DBL_MIN) {
            kind = "UNDERFLOW";
            message = "floating-point value too small to represent";
        } else {
            kind = "OVERFLOW";
            message = "floating-point value too large to represent";
        }
    } else {
        kind = "UNKNOWN";
        snprintf(unknown, sizeof(unknown), "unknown floating-point error, errno = %d", errno);
        message = unknown;
    }
    Kel_SetResult(interp, message, KEL_VOLATILE);
    Kel_SetErrorCode(interp, "ARITH", kind, interp->result, nullptr);
}

}  // extern "C"
