// Math functions: registration, the twenty-three built-in functions and the
// runtime's math-error hook.
//
// Functions of the C math library are called with errno cleared and judged
// by errno afterwards (EDOM a domain error, ERANGE an overflow or
// underflow); floating-point exceptions stay masked, so a failing call
// returns a special value instead of trapping.
#include "kelExpr.h"

#include <cerrno>
#include <cmath>

extern "C" {
int kel_MathInProgress = 0;
}

namespace {

using UnaryFn = double (*)(double);
using BinaryFn = double (*)(double, double);

// Calls the one-argument C function in clientData.
int ExprUnaryFunc(ClientData clientData, Kel_Interp *interp, KelMathArg *args,
                  KelMathArg *resultPtr)
{
    auto fn = reinterpret_cast<UnaryFn>(clientData);
    errno = 0;
    double value = fn(args[0].doubleValue);
    if (errno != 0) {
        KelExprFloatError(interp, value);
        return KEL_ERROR;
    }
    resultPtr->type = KEL_MATH_DOUBLE;
    resultPtr->doubleValue = value;
    return KEL_OK;
}

// Calls the two-argument C function in clientData.
int ExprBinaryFunc(ClientData clientData, Kel_Interp *interp, KelMathArg *args,
                   KelMathArg *resultPtr)
{
    auto fn = reinterpret_cast<BinaryFn>(clientData);
    errno = 0;
    double value = fn(args[0].doubleValue, args[1].doubleValue);
    if (errno != 0) {
        KelExprFloatError(interp, value);
        return KEL_ERROR;
    }
    resultPtr->type = KEL_MATH_DOUBLE;
    resultPtr->doubleValue = value;
    return KEL_OK;
}

// abs(x): the magnitude; the most negative integer has none.
int ExprAbsFunc(ClientData, Kel_Interp *interp, KelMathArg *args, KelMathArg *resultPtr)
{
    resultPtr->type = args[0].type;
    if (args[0].type == KEL_MATH_DOUBLE) {
        resultPtr->doubleValue = std::fabs(args[0].doubleValue);
        return KEL_OK;
    }
    int32_t value = args[0].intValue;
    if (value == INT32_MIN) {
        return ExprIntOverflow(interp);
    }
    resultPtr->intValue = value < 0 ? -value : value;
    return KEL_OK;
}

// double(x)
int ExprDoubleFunc(ClientData, Kel_Interp *, KelMathArg *args, KelMathArg *resultPtr)
{
    resultPtr->type = KEL_MATH_DOUBLE;
    resultPtr->doubleValue =
        args[0].type == KEL_MATH_DOUBLE ? args[0].doubleValue : args[0].intValue;
    return KEL_OK;
}

// Truncates value toward zero into *out; value must lie in the integer range.
int TruncateToInt(double value, KelMathArg *out)
{
    out->type = KEL_MATH_INT;
    out->intValue = static_cast<int32_t>(std::trunc(value));
    return KEL_OK;
}

// int(x): truncation toward zero of a double from -2147483648.0 to
// 2147483647.0 (NaN is refused too).
int ExprIntFunc(ClientData, Kel_Interp *interp, KelMathArg *args, KelMathArg *resultPtr)
{
    if (args[0].type == KEL_MATH_INT) {
        *resultPtr = args[0];
        return KEL_OK;
    }
    double value = args[0].doubleValue;
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
        return ExprIntOverflow(interp);
    }
    return TruncateToInt(value, resultPtr);
}

// round(x): halves round away from zero; x must lie above -2147483648.5
// and below 2147483647.5 (NaN is refused too).
int ExprRoundFunc(ClientData, Kel_Interp *interp, KelMathArg *args, KelMathArg *resultPtr)
{
    if (args[0].type == KEL_MATH_INT) {
        *resultPtr = args[0];
        return KEL_OK;
    }
    double value = args[0].doubleValue;
    if (value < 0.0) {
        if (value <= -2147483648.5) {
            return ExprIntOverflow(interp);
        }
        return TruncateToInt(value - 0.5, resultPtr);
    }
    if (!(value < 2147483647.5)) {
        return ExprIntOverflow(interp);
    }
    return TruncateToInt(value + 0.5, resultPtr);
}

struct BuiltinMathFunc {
    const char *name;
    int numArgs;
    int argTypes[5];
    KelMathFuncProc *proc;
    ClientData clientData;
};

template <typename Fn>
ClientData FnData(Fn fn)
{
    return reinterpret_cast<ClientData>(fn);
}

constexpr int D = KEL_MATH_DOUBLE;
constexpr int E = KEL_MATH_EITHER;

const BuiltinMathFunc kBuiltinMathFuncs[] = {
    {"acos", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::acos)},
    {"asin", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::asin)},
    {"atan", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::atan)},
    {"atan2", 2, {D, D}, ExprBinaryFunc, FnData<BinaryFn>(::atan2)},
    {"ceil", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::ceil)},
    {"cos", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::cos)},
    {"cosh", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::cosh)},
    {"exp", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::exp)},
    {"floor", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::floor)},
    {"fmod", 2, {D, D}, ExprBinaryFunc, FnData<BinaryFn>(::fmod)},
    {"hypot", 2, {D, D}, ExprBinaryFunc, FnData<BinaryFn>(::hypot)},
    {"log", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::log)},
    {"log10", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::log10)},
    {"pow", 2, {D, D}, ExprBinaryFunc, FnData<BinaryFn>(::pow)},
    {"sin", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::sin)},
    {"sinh", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::sinh)},
    {"sqrt", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::sqrt)},
    {"tan", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::tan)},
    {"tanh", 1, {D}, ExprUnaryFunc, FnData<UnaryFn>(::tanh)},
    {"abs", 1, {E}, ExprAbsFunc, nullptr},
    {"double", 1, {E}, ExprDoubleFunc, nullptr},
    {"int", 1, {E}, ExprIntFunc, nullptr},
    {"round", 1, {E}, ExprRoundFunc, nullptr},
};

}  // namespace

// Registers every built-in function, replacing any function of the same
// name defined before.
void KelRegisterBuiltinMathFuncs(Kel_Interp *interp)
{
    for (const BuiltinMathFunc &f : kBuiltinMathFuncs) {
        Kel_CreateMathFunc(interp, f.name, f.numArgs, f.argTypes, f.proc, f.clientData);
    }
}

extern "C" {

// Defines or redefines the math function name with numArgs arguments (cut
// to 0..5) of the given types.
void Kel_CreateMathFunc(Kel_Interp *interp, const char *name, int numArgs, const int *argTypes,
                        KelMathFuncProc *proc, ClientData clientData)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&iPtr->mathFunctions, name, &isNew);
    KelMathFunc *func;
    if (isNew) {
        func = static_cast<KelMathFunc *>(Kel_Alloc(sizeof(KelMathFunc)));
        Kel_SetHashValue(entry, func);
    } else {
        func = static_cast<KelMathFunc *>(Kel_GetHashValue(entry));
    }
    numArgs = numArgs < 0 ? 0 : numArgs > 5 ? 5 : numArgs;
    func->numArgs = numArgs;
    for (int i = 0; i < numArgs; i++) {
        func->argTypes[i] = argTypes[i];
    }
    func->proc = proc;
    func->clientData = clientData;
}

// The runtime's math-error hook: inside a math function an error only sets
// errno (ERANGE), which the function then reports; elsewhere the runtime's
// default handling stands.
int _matherr(void *)
{
    if (kel_MathInProgress) {
        errno = ERANGE;
        return 1;
    }
    return 0;
}

}  // extern "C"
