// Formatting doubles with the interpreter's precision, and the trace that
// keeps the precision in step with the variable "kel_precision".
#include "kelInt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// Formats value with the interpreter's precision (as its format
// "%.Ng" would); ".0" is added when the text has neither a "." nor a
// letter, so it always reads back as a double.
void Kel_PrintDouble(Kel_Interp *interp, double value, char *buffer)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelPrintDoubleAt(value, iPtr->doublePrecision, buffer);
}

int KelPrintDoubleAt(double value, int precision, char *buffer)
{
    int length = KelFormatDouble(value, precision, buffer);
    for (const char *p = buffer; *p != '\0'; p++) {
        if (*p == '.' || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) {
            return length;
        }
    }
    memcpy(buffer + length, ".0", 3);
    return length + 2;
}

// The trace on "kel_precision": a write of 1 to 17 sets the precision, any
// other value is put back and refused; an unset restores precision 6 and,
// unless the interpreter is going away, traces the variable again.
char *KelPrecTraceProc(ClientData clientData, Kel_Interp *interp, const char *name1,
                       const char *name2, int flags)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (flags & KEL_TRACE_UNSETS) {
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_TraceVar2(interp, name1, name2,
                          KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS, KelPrecTraceProc,
                          clientData);
        }
        strcpy(iPtr->doubleFormat, "%g");
        iPtr->doublePrecision = 6;
        return nullptr;
    }
    const char *value = Kel_GetVar2(interp, name1, name2, flags & KEL_GLOBAL_ONLY);
    if (value == nullptr) {
        value = "";
    }
    char *end;
    unsigned long precision = strtoul(value, &end, 10);
    if (end == value || *end != '\0' || precision < 1 || precision > 17) {
        char current[16];
        snprintf(current, sizeof(current), "%d", iPtr->doublePrecision);
        Kel_SetVar2(interp, name1, name2, current, flags & KEL_GLOBAL_ONLY);
        return const_cast<char *>("improper value for precision");
    }
    snprintf(iPtr->doubleFormat, sizeof(iPtr->doubleFormat), "%%.%lug", precision);
    iPtr->doublePrecision = static_cast<int>(precision);
    return nullptr;
}

}  // extern "C"
