// The public calls that evaluate an expression and hand its value back as
// text, an integer, a double or a boolean.
#include "kelExprCode.h"

namespace {

int NotNumeric(Kel_Interp *interp)
{
    Kel_SetResult(interp, "expression didn't have numeric value", KEL_STATIC);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// Evaluates text and leaves its value as the result: an integer "%d", a
// double through Kel_PrintDouble, a string as it is.
int Kel_ExprString(Kel_Interp *interp, const char *text)
{
    return KelExprStringOf(interp, nullptr, text);
}

// Evaluates text as an integer.  A double is truncated toward zero and
// wrapped modulo 2^32 into the 32-bit range; a string is an error.
int Kel_ExprLong(Kel_Interp *interp, const char *text, long *longOut)
{
    KelExprValue value;
    int code = KelExprEvaluate(interp, nullptr, text, &value);
    if (code != KEL_OK) {
        return code;
    }
    if (value.type == KEL_EXPR_INT) {
        *longOut = value.intValue;
    } else if (value.type == KEL_EXPR_DOUBLE) {
        *longOut = ExprDoubleToInt(value.doubleValue);
    } else {
        return NotNumeric(interp);
    }
    return KEL_OK;
}

// Evaluates text as a double; a string is an error.
int Kel_ExprDouble(Kel_Interp *interp, const char *text, double *doubleOut)
{
    KelExprValue value;
    int code = KelExprEvaluate(interp, nullptr, text, &value);
    if (code != KEL_OK) {
        return code;
    }
    if (value.type == KEL_EXPR_INT) {
        *doubleOut = value.intValue;
    } else if (value.type == KEL_EXPR_DOUBLE) {
        *doubleOut = value.doubleValue;
    } else {
        return NotNumeric(interp);
    }
    return KEL_OK;
}

// Evaluates text as a truth value: a nonzero number is 1; a string is read
// as a boolean word (yes, no, true, false, on, off, ...).
int Kel_ExprBoolean(Kel_Interp *interp, const char *text, int *boolOut)
{
    return KelExprBooleanOf(interp, nullptr, text, boolOut);
}

}  // extern "C"

// Leaves an expression's value as the result, as Kel_ExprString does.
void KelExprSetResult(Kel_Interp *interp, KelExprValue *valuePtr)
{
    KelExprValue &value = *valuePtr;
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (value.type == KEL_EXPR_INT) {
        KelSetNotedIntResult(iPtr, value.intValue);
    } else if (value.type == KEL_EXPR_DOUBLE) {
        char buffer[KEL_DOUBLE_SPACE];
        Kel_PrintDouble(interp, value.doubleValue, buffer);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
        if (KelDoubleTextReadsBack(iPtr, value.doubleValue)) {
            KelNoteResultNumber(iPtr, iPtr->result, KELVAR_NUMBER_DOUBLE, 0, value.doubleValue);
        }
    } else if (value.pv.allocated) {
        // The grown block becomes the result's own text.
        value.pv.allocated = 0;
        Kel_SetResult(interp, value.pv.buffer, KEL_DYNAMIC);
    } else {
        Kel_SetResult(interp, value.pv.buffer, KEL_VOLATILE);
    }
}

// The text Kel_ExprString would leave for value: in buffer for a number,
// else the value's own text.
const char *KelExprValueText(Kel_Interp *interp, KelExprValue *value, char *buffer)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (value->type == KEL_EXPR_INT) {
        KelFormatInt(value->intValue, buffer);
        KelNoteResultNumber(iPtr, buffer, KELVAR_NUMBER_INT, value->intValue, 0.0);
        return buffer;
    }
    if (value->type == KEL_EXPR_DOUBLE) {
        Kel_PrintDouble(interp, value->doubleValue, buffer);
        if (KelDoubleTextReadsBack(iPtr, value->doubleValue)) {
            KelNoteResultNumber(iPtr, buffer, KELVAR_NUMBER_DOUBLE, 0, value->doubleValue);
        }
        return buffer;
    }
    return value->pv.buffer;
}

namespace {

// KelExprBooleanOf through the full evaluation (kept apart so that the
// direct one sets up no operand).
[[gnu::noinline]] int FullBoolean(Kel_Interp *interp, KelExprCode *compiled, const char *text,
                                  int *boolOut)
{
    KelExprValue value;
    int code = KelExprEvaluate(interp, compiled, text, &value);
    if (code != KEL_OK) {
        return code;
    }
    if (value.type == KEL_EXPR_INT) {
        *boolOut = value.intValue != 0;
    } else if (value.type == KEL_EXPR_DOUBLE) {
        *boolOut = value.doubleValue != 0.0;
    } else {
        return Kel_GetBoolean(interp, value.pv.buffer, boolOut);
    }
    return KEL_OK;
}

}  // namespace

// Kel_ExprBoolean of compiled code (text its text), or of text when code is NULL.
int KelExprBooleanOf(Kel_Interp *interp, KelExprCode *compiled, const char *text, int *boolOut)
{
    KelExprNumber number;
    if (compiled != nullptr && KelExprFastValue(interp, compiled, &number)) {
        *boolOut = number.type == KEL_EXPR_INT ? number.intValue != 0 : number.doubleValue != 0.0;
        return KEL_OK;
    }
    return FullBoolean(interp, compiled, text, boolOut);
}
