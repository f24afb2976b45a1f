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
    // The number kept with a plain variable is what its text reads as.
    KelVar *var = KelPlainScalar(iPtr, argv[1]);
    int value;
    if (var == nullptr || var->numberKind != KELVAR_NUMBER_INT) {
        const char *old = var != nullptr ? KelVarText(var)
                                         : Kel_GetVar(interp, argv[1], KEL_LEAVE_ERR_MSG);
        if (old == nullptr) {
            return KEL_ERROR;
        }
        if (Kel_GetInt(interp, old, &value) != KEL_OK) {
            Kel_AddErrorInfo(interp, "\n    (reading value of variable to increment)");
            return KEL_ERROR;
        }
    } else {
        value = var->intValue;
    }
    int increment = 1;
    if (argc == 3 && Kel_GetInt(interp, argv[2], &increment) != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (reading increment)");
        return KEL_ERROR;
    }
    auto sum = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(increment));
    char text[KEL_INT_SPACE];
    int length = KelFormatInt(sum, text);
    const char *result;
    if (var != nullptr) {
        result = KelSetPlainText(iPtr, var, text, static_cast<size_t>(length));
        var->numberKind = KELVAR_NUMBER_INT;
        var->intValue = sum;
    } else {
        result = Kel_SetVar(interp, argv[1], text, KEL_LEAVE_ERR_MSG);
        if (result == nullptr) {
            return KEL_ERROR;
        }
    }
    // Like set, the result is the variable's own text, not a copy.
    Kel_SetResult(interp, const_cast<char *>(result), KEL_STATIC);
    return KEL_OK;
}

}  // extern "C"
