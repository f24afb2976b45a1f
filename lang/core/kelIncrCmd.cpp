// The incr command: adds to an integer variable, wrapping in 32 bits.
#include "kelInt.h"

#include <cstdint>

extern "C" {

// incr varName ?increment?
int Kel_IncrCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2 && argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "varName ?increment?");
    }
    // A plain scalar is looked up once; anything else (traces, elements,
    // missing variables) takes the general calls.
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelVar *var = KelPlainScalar(iPtr, argv[1]);
    const char *old;
    if (var != nullptr) {
        old = KelVarText(var);
    } else {
        old = Kel_GetVar(interp, argv[1], KEL_LEAVE_ERR_MSG);
        if (old == nullptr) {
            return KEL_ERROR;
        }
    }
    int value;
    if (Kel_GetInt(interp, old, &value) != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (reading value of variable to increment)");
        return KEL_ERROR;
    }
    int increment = 1;
    if (argc == 3 && Kel_GetInt(interp, argv[2], &increment) != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (reading increment)");
        return KEL_ERROR;
    }
    char text[KEL_INT_SPACE];
    KelFormatInt(static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(increment)),
                 text);
    const char *result = var != nullptr ? KelReplaceValue(iPtr, var, text)
                                        : Kel_SetVar(interp, argv[1], text, KEL_LEAVE_ERR_MSG);
    if (result == nullptr) {
        return KEL_ERROR;
    }
    // Like set, the result is the variable's own text, not a copy.
    Kel_SetResult(interp, const_cast<char *>(result), KEL_STATIC);
    return KEL_OK;
}

}  // extern "C"
