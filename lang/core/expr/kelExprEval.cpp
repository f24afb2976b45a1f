// The expression evaluator: precedence climbing over the lexer's tokens,
// with lazy operands for &&, || and ?: and calls of math functions.
//
// Every operand lives on the stack of the evaluating call.  An operand
// that is skipped (the right side of a decided && or ||, the branch of ?:
// not taken) is still parsed, with the interpreter's no-evaluation counter
// raised, so its syntax is checked but no command runs, no variable is
// read and no operation is done.  Integer arithmetic wraps in 32 bits.
#include "kelExpr.h"
#include "kelText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// "can't use floating-point value as operand of \"op\"" or its
// non-numeric-string form, chosen by the offending operand's type.
int TypeError(Kel_Interp *interp, int type, int op)
{
    Kel_ResetResult(interp);
    KelAppendMessage(interp, "can't use ",
                     type == KEL_EXPR_DOUBLE ? "floating-point value" : "non-numeric string",
                     " as operand of \"", kelExprOperatorNames[op], "\"", nullptr);
    return KEL_ERROR;
}

int DivideByZero(Kel_Interp *interp)
{
    Kel_ResetResult(interp);
    Kel_SetResult(interp, "divide by zero", KEL_STATIC);
    Kel_SetErrorCode(interp, "ARITH", "DIVZERO", interp->result, nullptr);
    return KEL_ERROR;
}

inline void ToDouble(KelExprValue *value)
{
    if (value->type == KEL_EXPR_INT) {
        value->doubleValue = value->intValue;
        value->type = KEL_EXPR_DOUBLE;
    }
}

inline void SetInt(KelExprValue *value, int32_t n)
{
    value->intValue = n;
    value->type = KEL_EXPR_INT;
}

}  // namespace

// Active ExprEvaluate calls, over all expressions being evaluated (nested
// commands start new ones): bounded so that deep parentheses, even in
// recursive procedures, end in an error instead of overflowing the C stack.
int kelExprDepth = 0;

// Makes the left operand of &&, || or ?: an integer truth value.
int ExprToTruth(Kel_Interp *interp, KelExprValue *value, int op)
{
    if (value->type == KEL_EXPR_DOUBLE) {
        SetInt(value, value->doubleValue != 0.0);
    } else if (value->type == KEL_EXPR_STRING) {
        if (reinterpret_cast<KelInterp *>(interp)->noEvalDepth == 0) {
            return TypeError(interp, KEL_EXPR_STRING, op);
        }
        SetInt(value, 0);
    }
    return KEL_OK;
}

// Applies a unary operator to value.
int ExprApplyUnary(Kel_Interp *interp, int op, KelExprValue *value)
{
    if (value->type == KEL_EXPR_STRING ||
        (op == TOKEN_BIT_NOT && value->type == KEL_EXPR_DOUBLE)) {
        return TypeError(interp, value->type, op);
    }
    bool isInt = value->type == KEL_EXPR_INT;
    switch (op) {
    case TOKEN_UNARY_MINUS:
        if (isInt) {
            value->intValue = ExprWrap(0u - ExprWord(value->intValue));
        } else {
            value->doubleValue = -value->doubleValue;
        }
        break;
    case TOKEN_NOT:
        SetInt(value, isInt ? value->intValue == 0 : value->doubleValue == 0.0);
        break;
    case TOKEN_BIT_NOT:
        value->intValue = ExprWrap(~ExprWord(value->intValue));
        break;
    default: // unary plus
        break;
    }
    return KEL_OK;
}

namespace {

// Checks and aligns the operand types for op; returns KEL_ERROR with the
// type message when they do not suit it.
int AlignOperands(Kel_Interp *interp, int op, KelExprValue *left, KelExprValue *right)
{
    switch (op) {
    case TOKEN_LESS:
    case TOKEN_GREATER:
    case TOKEN_LEQ:
    case TOKEN_GEQ:
    case TOKEN_EQUAL:
    case TOKEN_NEQ:
        if (left->type == KEL_EXPR_STRING || right->type == KEL_EXPR_STRING) {
            if (left->type != KEL_EXPR_STRING) {
                ExprValueToString(interp, left);
            } else if (right->type != KEL_EXPR_STRING) {
                ExprValueToString(interp, right);
            }
            return KEL_OK;
        }
        [[fallthrough]];
    case TOKEN_MULT:
    case TOKEN_DIVIDE:
    case TOKEN_PLUS:
    case TOKEN_MINUS:
        if (left->type == KEL_EXPR_STRING || right->type == KEL_EXPR_STRING) {
            return TypeError(interp, KEL_EXPR_STRING, op);
        }
        if (left->type == KEL_EXPR_DOUBLE || right->type == KEL_EXPR_DOUBLE) {
            ToDouble(left);
            ToDouble(right);
        }
        return KEL_OK;
    case TOKEN_AND:
    case TOKEN_OR:
        if (left->type == KEL_EXPR_STRING || right->type == KEL_EXPR_STRING) {
            return TypeError(interp, KEL_EXPR_STRING, op);
        }
        return KEL_OK;
    case TOKEN_COLON:
        return KEL_OK;
    default: // % << >> & ^ |: integers only, the left side checked first
        if (left->type != KEL_EXPR_INT) {
            return TypeError(interp, left->type, op);
        }
        if (right->type != KEL_EXPR_INT) {
            return TypeError(interp, right->type, op);
        }
        return KEL_OK;
    }
}

}  // namespace

// Applies binary operator op to left and right, leaving the result in left.
int ExprApplyBinary(Kel_Interp *interp, int op, KelExprValue *left, KelExprValue *right)
{
    if (AlignOperands(interp, op, left, right) != KEL_OK) {
        return KEL_ERROR;
    }
    if (op >= TOKEN_LESS && op <= TOKEN_NEQ) {
        bool result;
        if (left->type == KEL_EXPR_STRING) {
            result = ExprCompare(op, strcmp(left->pv.buffer, right->pv.buffer), 0);
        } else if (left->type == KEL_EXPR_DOUBLE) {
            result = ExprCompare(op, left->doubleValue, right->doubleValue);
        } else {
            result = ExprCompare(op, left->intValue, right->intValue);
        }
        SetInt(left, result);
        return KEL_OK;
    }
    if (left->type == KEL_EXPR_DOUBLE) {
        // && and || with a double left operand cannot reach here
        if (!ExprDoubleOperator(op, left->doubleValue, right->doubleValue, &left->doubleValue) &&
            op == TOKEN_DIVIDE) {
            return DivideByZero(interp);
        }
        return KEL_OK;
    }
    if (op == TOKEN_AND || op == TOKEN_OR) {
        bool r = right->type == KEL_EXPR_DOUBLE ? right->doubleValue != 0.0 : right->intValue != 0;
        bool l = left->intValue != 0;
        SetInt(left, op == TOKEN_AND ? (l && r) : (l || r));
        return KEL_OK;
    }
    int32_t a;
    if (!ExprIntOperator(op, left->intValue, right->intValue, &a)) {
        if (op == TOKEN_DIVIDE || op == TOKEN_MOD) {
            return DivideByZero(interp);
        }
        // ":" without "?" before it
        Kel_ResetResult(interp);
        Kel_SetResult(interp, "can't have : operator without ? first", KEL_STATIC);
        return KEL_ERROR;
    }
    SetInt(left, a);
    return KEL_OK;
}

namespace {

// Evaluates an operand with the no-evaluation counter raised.
int Skip(Kel_Interp *interp, KelExprLexState *lex, int prec, KelExprValue *value)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    iPtr->noEvalDepth++;
    int code = ExprEvaluate(interp, lex, prec, value);
    iPtr->noEvalDepth--;
    return code;
}

// Evaluates the two branches of "?" after its condition (in value).
int EvaluateChoice(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value,
                   KelExprValue *other)
{
    constexpr int kBranchPrec = 1; // that of "?" less one
    bool condition = value->intValue != 0;
    int code = condition ? ExprEvaluate(interp, lex, kBranchPrec, value)
                         : Skip(interp, lex, kBranchPrec, other);
    if (code != KEL_OK) {
        return code;
    }
    if (lex->token != TOKEN_COLON) {
        return ExprSyntaxError(interp, lex);
    }
    return condition ? Skip(interp, lex, kBranchPrec, other)
                     : ExprEvaluate(interp, lex, kBranchPrec, value);
}

// Reads and checks the arguments of a math function into args.
int ReadMathArgs(Kel_Interp *interp, KelExprLexState *lex, const KelMathFunc *func,
                 KelMathArg *args, KelExprValue *value)
{
    for (int i = 0; i < func->numArgs; i++) {
        int code = ExprEvaluate(interp, lex, -1, value);
        if (code != KEL_OK) {
            return code;
        }
        code = ExprMathArgument(interp, func, i, value, &args[i]);
        if (code != KEL_OK) {
            return code;
        }
        bool last = i == func->numArgs - 1;
        int expected = last ? TOKEN_CLOSE_PAREN : TOKEN_COMMA;
        if (lex->token != expected) {
            if (lex->token == (last ? TOKEN_COMMA : TOKEN_CLOSE_PAREN)) {
                return ExprMathArgCountError(interp, last);
            }
            return ExprSyntaxError(interp, lex);
        }
    }
    return KEL_OK;
}

}  // namespace

// Checks the value of argument i of func and converts it to the argument's
// type into arg.
int ExprMathArgument(Kel_Interp *interp, const KelMathFunc *func, int i, KelExprValue *value,
                     KelMathArg *arg)
{
    if (value->type == KEL_EXPR_STRING) {
        Kel_ResetResult(interp);
        Kel_SetResult(interp, "argument to math function didn't have numeric value", KEL_STATIC);
        return KEL_ERROR;
    }
    if (value->type == KEL_EXPR_INT) {
        arg->type = KEL_MATH_INT;
        arg->intValue = value->intValue;
        if (func->argTypes[i] == KEL_MATH_DOUBLE) {
            arg->type = KEL_MATH_DOUBLE;
            arg->doubleValue = value->intValue;
        }
        return KEL_OK;
    }
    arg->type = KEL_MATH_DOUBLE;
    arg->doubleValue = value->doubleValue;
    if (func->argTypes[i] == KEL_MATH_INT) {
        if (!std::isfinite(value->doubleValue)) {
            errno = 0;
            KelExprFloatError(interp, value->doubleValue);
            return KEL_ERROR;
        }
        arg->type = KEL_MATH_INT;
        arg->intValue = ExprDoubleToInt(value->doubleValue);
    }
    return KEL_OK;
}

// Leaves "too many arguments for math function" (or "too few") and returns
// KEL_ERROR.
int ExprMathArgCountError(Kel_Interp *interp, bool tooMany)
{
    Kel_ResetResult(interp);
    Kel_SetResult(interp,
                  tooMany ? "too many arguments for math function"
                          : "too few arguments for math function",
                  KEL_STATIC);
    return KEL_ERROR;
}

// Calls func with args and leaves its result in value.
int ExprCallMathProc(Kel_Interp *interp, const KelMathFunc *func, KelMathArg *args,
                     KelExprValue *value)
{
    KelMathArg result;
    kel_MathInProgress++;
    int code = (*func->proc)(func->clientData, interp, args, &result);
    kel_MathInProgress--;
    if (code != KEL_OK) {
        return code;
    }
    if (result.type == KEL_MATH_DOUBLE) {
        value->doubleValue = result.doubleValue;
        value->type = KEL_EXPR_DOUBLE;
    } else {
        value->intValue = result.intValue;
        value->type = KEL_EXPR_INT;
    }
    return KEL_OK;
}

// Leaves "syntax error in expression \"text\"" and returns KEL_ERROR.
int ExprSyntaxError(Kel_Interp *interp, KelExprLexState *lex)
{
    Kel_ResetResult(interp);
    KelAppendMessage(interp, "syntax error in expression \"", lex->expr, "\"", nullptr);
    return KEL_ERROR;
}

// Leaves "expression nested too deeply" and returns KEL_ERROR.
int ExprDepthError(Kel_Interp *interp)
{
    Kel_ResetResult(interp);
    Kel_SetResult(interp, "expression nested too deeply", KEL_STATIC);
    return KEL_ERROR;
}

namespace {

// Reads the first operand of an evaluator call into value, and the token
// after it.  That token goes into value too: an operand there is a syntax
// error whatever it holds.  Out of line, as is ApplyOperators, so that
// the calls nested for parentheses, unary operators and math functions
// carry no right operand: each level takes little of the stack.
[[gnu::noinline]] int FirstOperand(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value)
{
    int code = ExprReadToken(interp, lex, value);
    if (code != KEL_OK) {
        return code;
    }
    if (lex->token == TOKEN_OPEN_PAREN) {
        code = ExprEvaluate(interp, lex, -1, value);
        if (code != KEL_OK) {
            return code;
        }
        if (lex->token != TOKEN_CLOSE_PAREN) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "unmatched parentheses in expression \"", lex->expr, "\"",
                             nullptr);
            return KEL_ERROR;
        }
    } else if (lex->token == TOKEN_MINUS || lex->token == TOKEN_PLUS ||
               lex->token == TOKEN_NOT || lex->token == TOKEN_BIT_NOT) {
        int op = lex->token == TOKEN_MINUS  ? TOKEN_UNARY_MINUS
                 : lex->token == TOKEN_PLUS ? TOKEN_UNARY_PLUS
                                            : lex->token;
        code = ExprEvaluate(interp, lex, kelExprPrecedence[op], value);
        if (code == KEL_OK && reinterpret_cast<KelInterp *>(interp)->noEvalDepth == 0) {
            code = ExprApplyUnary(interp, op, value);
        }
        return code;
    } else if (lex->token != TOKEN_VALUE) {
        return ExprSyntaxError(interp, lex);
    }
    return ExprReadToken(interp, lex, value);
}

// Applies the binary operators of precedence above prec that follow the
// operand in value; on success the current token is the one that ended
// them (END, ")", "," or an operator of precedence prec or lower).
[[gnu::noinline]] int ApplyOperators(Kel_Interp *interp, KelExprLexState *lex, int prec,
                                     KelExprValue *value)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelExprValue right;
    for (;;) {
        int op = lex->token;
        if (op == TOKEN_END || op == TOKEN_CLOSE_PAREN || op == TOKEN_COMMA) {
            return KEL_OK;
        }
        if (op < TOKEN_MULT || op > TOKEN_COLON) {
            return ExprSyntaxError(interp, lex);
        }
        int opPrec = kelExprPrecedence[op];
        if (opPrec <= prec) {
            return KEL_OK;
        }
        int code;
        if (op == TOKEN_AND || op == TOKEN_OR || op == TOKEN_QUESTY) {
            code = ExprToTruth(interp, value, op);
            if (code != KEL_OK) {
                return code;
            }
            if (op == TOKEN_QUESTY) {
                code = EvaluateChoice(interp, lex, value, &right);
                if (code != KEL_OK) {
                    return code;
                }
                continue;
            }
            if ((op == TOKEN_AND) == (value->intValue == 0)) {
                code = Skip(interp, lex, opPrec, &right);
                if (code != KEL_OK) {
                    return code;
                }
                SetInt(value, op == TOKEN_OR);
                continue;
            }
        }
        code = ExprEvaluate(interp, lex, opPrec, &right);
        if (code != KEL_OK) {
            return code;
        }
        if (iPtr->noEvalDepth == 0) {
            code = ExprApplyBinary(interp, op, value, &right);
            if (code != KEL_OK) {
                return code;
            }
        }
    }
}

}  // namespace

// Evaluates operators of precedence above prec into value; on success the
// current token is the one that ended the operand (END, ")", "," or an
// operator of precedence prec or lower).
int ExprEvaluate(Kel_Interp *interp, KelExprLexState *lex, int prec, KelExprValue *value)
{
    if (kelExprDepth >= KEL_EXPR_MAX_DEPTH) {
        return ExprDepthError(interp);
    }
    kelExprDepth++;
    int code = FirstOperand(interp, lex, value);
    if (code == KEL_OK) {
        code = ApplyOperators(interp, lex, prec, value);
    }
    kelExprDepth--;
    return code;
}

namespace {

// Reads the name of a math-function call at lex->next (a letter) and the
// "(" after it, and finds the function: NULL, with the error in *code,
// when that fails.  Out of line, so that the name's copy is not on the
// stack while the arguments are evaluated.  The token after the name is
// read one level of nesting deeper: it may be a name itself, read as a
// call, and so on along a run of names.
[[gnu::noinline]] KelMathFunc *ReadFunctionName(Kel_Interp *interp, KelExprLexState *lex,
                                                KelExprValue *value, int *code)
{
    if (kelExprDepth >= KEL_EXPR_MAX_DEPTH) {
        *code = ExprDepthError(interp);
        return nullptr;
    }
    const char *name = lex->next;
    const char *p = name;
    while (isalnum(static_cast<unsigned char>(*p)) || *p == '_') {
        p++;
    }
    KelTextCopy nameCopy(name, static_cast<size_t>(p - name));
    lex->next = p;

    kelExprDepth++;
    *code = ExprReadToken(interp, lex, value);
    kelExprDepth--;
    if (*code != KEL_OK) {
        return nullptr;
    }
    if (lex->token != TOKEN_OPEN_PAREN) {
        *code = ExprSyntaxError(interp, lex);
        return nullptr;
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Kel_HashEntry *entry = Kel_FindHashEntry(&iPtr->mathFunctions, nameCopy.get());
    if (entry == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "unknown math function \"", nameCopy.get(), "\"", nullptr);
        *code = KEL_ERROR;
        return nullptr;
    }
    return static_cast<KelMathFunc *>(Kel_GetHashValue(entry));
}

}  // namespace

// Reads a math-function call at lex->next (a letter) and leaves its result
// in value as a VALUE token.
int ExprCallMathFunc(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value)
{
    int code;
    KelMathFunc *func = ReadFunctionName(interp, lex, value, &code);
    if (func == nullptr) {
        return code;
    }
    KelMathArg args[5];
    if (func->numArgs == 0) {
        code = ExprReadToken(interp, lex, value);
        if (code == KEL_OK && lex->token != TOKEN_CLOSE_PAREN) {
            code = ExprSyntaxError(interp, lex);
        }
    } else {
        code = ReadMathArgs(interp, lex, func, args, value);
    }
    if (code != KEL_OK) {
        return code;
    }
    lex->token = TOKEN_VALUE;
    if (reinterpret_cast<KelInterp *>(interp)->noEvalDepth > 0) {
        SetInt(value, 0);
        return KEL_OK;
    }
    return ExprCallMathProc(interp, func, args, value);
}

// Evaluates the whole text into value, starting from an empty result.  The
// built-in math functions are registered at an interpreter's first
// expression.  Text left after the expression is a syntax error; a NaN or
// infinite result is a float error.
int ExprEvaluateTop(Kel_Interp *interp, const char *text, KelExprValue *value)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (interp->result[0] != '\0' || interp->freeProc != KEL_STATIC) {
        Kel_ResetResult(interp);
    }
    if (!(iPtr->flags & INTERP_MATH_READY)) {
        iPtr->flags |= INTERP_MATH_READY;
        KelRegisterBuiltinMathFuncs(interp);
    }
    KelExprLexState lex = {text, text, TOKEN_END};
    int code = ExprEvaluate(interp, &lex, -1, value);
    if (code != KEL_OK) {
        return code;
    }
    if (lex.token != TOKEN_END) {
        return ExprSyntaxError(interp, &lex);
    }
    if (value->type == KEL_EXPR_DOUBLE && !std::isfinite(value->doubleValue)) {
        errno = 0;
        KelExprFloatError(interp, value->doubleValue);
        return KEL_ERROR;
    }
    return KEL_OK;
}
