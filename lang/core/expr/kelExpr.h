// kelExpr.h -- records shared by the expression evaluator's files: operand
// values, the lexer state, token numbers and the math-function record.
//
// An operand is an integer, a double or a string.  Its text lives in a
// 150-character space inside the value (on the stack of the evaluating
// call) and moves to the heap only when a longer string needs it; the
// destructor frees that block.  Integers are 32-bit and every arithmetic
// operation on them wraps.
#ifndef KEL_EXPR_H
#define KEL_EXPR_H

#include "kelInt.h"

#include <cstdint>

// Operand types.
enum : int { KEL_EXPR_INT = 0, KEL_EXPR_DOUBLE = 1, KEL_EXPR_STRING = 2 };

// Token numbers; they index kelExprOperatorNames and kelExprPrecedence.
enum : int {
    TOKEN_VALUE = 0,
    TOKEN_OPEN_PAREN = 1,
    TOKEN_CLOSE_PAREN = 2,
    TOKEN_COMMA = 3,
    TOKEN_END = 4,
    TOKEN_UNKNOWN = 5,
    TOKEN_MULT = 8,
    TOKEN_DIVIDE = 9,
    TOKEN_MOD = 10,
    TOKEN_PLUS = 11,
    TOKEN_MINUS = 12,
    TOKEN_LEFT_SHIFT = 13,
    TOKEN_RIGHT_SHIFT = 14,
    TOKEN_LESS = 15,
    TOKEN_GREATER = 16,
    TOKEN_LEQ = 17,
    TOKEN_GEQ = 18,
    TOKEN_EQUAL = 19,
    TOKEN_NEQ = 20,
    TOKEN_BIT_AND = 21,
    TOKEN_BIT_XOR = 22,
    TOKEN_BIT_OR = 23,
    TOKEN_AND = 24,
    TOKEN_OR = 25,
    TOKEN_QUESTY = 26,
    TOKEN_COLON = 27,
    TOKEN_UNARY_MINUS = 28,
    TOKEN_UNARY_PLUS = 29,
    TOKEN_NOT = 30,
    TOKEN_BIT_NOT = 31,
};

extern const char *const kelExprOperatorNames[32];
extern const unsigned char kelExprPrecedence[32];

constexpr int KEL_EXPR_SPACE = 150; // inline text space of an operand

// One operand.  pv.buffer holds the text of a string operand.
struct KelExprValue {
    int32_t intValue = 0;
    double doubleValue = 0.0;
    KelParseValue pv;
    int type = KEL_EXPR_INT;
    char space[KEL_EXPR_SPACE];

    KelExprValue() : pv{space, space, space + KEL_EXPR_SPACE - 1, KelExpandParseValue, 0, 0} {}
    ~KelExprValue()
    {
        if (pv.allocated) {
            Kel_Free(pv.buffer);
        }
    }
    KelExprValue(const KelExprValue &) = delete;
    KelExprValue &operator=(const KelExprValue &) = delete;
};

// Where the lexer is in one expression.
struct KelExprLexState {
    const char *expr;  // the whole text, quoted in messages
    const char *next;  // next character to read
    int token;         // the current token
};

// A registered math function (one value of the interpreter's table).
struct KelMathFunc {
    int numArgs;
    int argTypes[5];
    KelMathFuncProc *proc;
    ClientData clientData;
};

// White space between tokens and around numbers: blank, tab, newline,
// vertical tab, form feed, carriage return.
inline bool ExprIsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Integer arithmetic wraps in 32 bits.
inline int32_t ExprWrap(uint32_t word)
{
    return static_cast<int32_t>(word);
}

inline uint32_t ExprWord(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// Floor division of integers: the quotient rounds toward minus infinity and
// the remainder takes the divisor's sign.  Computed in 64 bits, so only the
// quotient of -2147483648 / -1 needs wrapping.
inline void ExprFloorDivide(int32_t dividend, int32_t divisor, int32_t *quotient,
                            int32_t *remainder)
{
    int64_t q = static_cast<int64_t>(dividend) / divisor;
    int64_t r = static_cast<int64_t>(dividend) % divisor;
    if (r != 0 && ((r < 0) != (divisor < 0))) {
        q--;
        r += divisor;
    }
    *quotient = ExprWrap(static_cast<uint32_t>(static_cast<uint64_t>(q)));
    *remainder = static_cast<int32_t>(r);
}

// The comparison op (< > <= >= == !=) of a and b.
template <typename T>
inline bool ExprCompare(int op, T a, T b)
{
    switch (op) {
    case TOKEN_LESS: return a < b;
    case TOKEN_GREATER: return a > b;
    case TOKEN_LEQ: return a <= b;
    case TOKEN_GEQ: return a >= b;
    case TOKEN_EQUAL: return a == b;
    default: return a != b;
    }
}

// Arithmetic operator op (* / + -) on doubles into *out; false for a zero
// divisor, and for another operator (nothing done).
inline bool ExprDoubleOperator(int op, double a, double b, double *out)
{
    switch (op) {
    case TOKEN_MULT: *out = a * b; return true;
    case TOKEN_PLUS: *out = a + b; return true;
    case TOKEN_MINUS: *out = a - b; return true;
    case TOKEN_DIVIDE:
        if (b == 0.0) {
            return false;
        }
        *out = a / b;
        return true;
    default:
        return false;
    }
}

// Integer operator op (* + - / % << >> & ^ |) into *out; false for a zero
// divisor of / or %, and for another operator.
inline bool ExprIntOperator(int op, int32_t a, int32_t b, int32_t *out)
{
    int32_t quotient;
    int32_t remainder;
    switch (op) {
    case TOKEN_MULT: *out = ExprWrap(ExprWord(a) * ExprWord(b)); return true;
    case TOKEN_PLUS: *out = ExprWrap(ExprWord(a) + ExprWord(b)); return true;
    case TOKEN_MINUS: *out = ExprWrap(ExprWord(a) - ExprWord(b)); return true;
    case TOKEN_DIVIDE:
    case TOKEN_MOD:
        if (b == 0) {
            return false;
        }
        ExprFloorDivide(a, b, &quotient, &remainder);
        *out = op == TOKEN_DIVIDE ? quotient : remainder;
        return true;
    case TOKEN_LEFT_SHIFT: *out = ExprWrap(ExprWord(a) << (ExprWord(b) & 31)); return true;
    case TOKEN_RIGHT_SHIFT: {
        uint32_t n = ExprWord(b) & 31;
        *out = a < 0 ? ExprWrap(~(~ExprWord(a) >> n)) : ExprWrap(ExprWord(a) >> n);
        return true;
    }
    case TOKEN_BIT_AND: *out = a & b; return true;
    case TOKEN_BIT_XOR: *out = a ^ b; return true;
    case TOKEN_BIT_OR: *out = a | b; return true;
    default: return false;
    }
}

// Operand conversions (kelExprValue.cpp).
bool ExprIsIntegerText(const char *text);
bool ExprReadShortDecimal(const char *text, const char **endOut, int32_t *valueOut);
unsigned long ExprStrtoul(const char *text, char **endOut);
double ExprStrtod(const char *text, char **endOut);
enum class ExprTextKind { Int, Double, String, IntOverflow, FloatError };
ExprTextKind ExprClassifyText(const char *text, int32_t *intOut, double *doubleOut);
int ExprStringToValue(Kel_Interp *interp, const char *text, KelExprValue *value);
void ExprSetString(KelExprValue *value, const char *text, size_t length);
void ExprValueToString(Kel_Interp *interp, KelExprValue *value);
int ExprIntOverflow(Kel_Interp *interp);
int32_t ExprDoubleToInt(double value);

// Operators (kelExprEval.cpp): the left operand of &&, || and ?: made a
// truth value, and unary and binary operators applied in place.
int ExprToTruth(Kel_Interp *interp, KelExprValue *value, int op);
int ExprApplyUnary(Kel_Interp *interp, int op, KelExprValue *value);
int ExprApplyBinary(Kel_Interp *interp, int op, KelExprValue *left, KelExprValue *right);

// Math function calls (kelExprEval.cpp): argument i of func checked and
// converted, the message for a wrong number of arguments, and the call.
int ExprMathArgument(Kel_Interp *interp, const KelMathFunc *func, int i, KelExprValue *value,
                     KelMathArg *arg);
int ExprMathArgCountError(Kel_Interp *interp, bool tooMany);
int ExprCallMathProc(Kel_Interp *interp, const KelMathFunc *func, KelMathArg *args,
                     KelExprValue *value);

// Active ExprEvaluate calls over all expressions being evaluated (nested
// commands start new ones), bounded so that deep nesting ends in an error
// instead of overflowing the C stack.  The recursive steps of the
// evaluator, the compiler and compiled code keep their frames small (what
// needs room is out of line), so that nesting up to the limit fits the
// stack in every build, the sanitizers' larger frames included.
constexpr int KEL_EXPR_MAX_DEPTH = 5000;
extern int kelExprDepth;

// Lexer (kelExprLex.cpp) and evaluator (kelExprEval.cpp).
int ExprReadToken(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value);
int ExprEvaluate(Kel_Interp *interp, KelExprLexState *lex, int prec, KelExprValue *value);
int ExprCallMathFunc(Kel_Interp *interp, KelExprLexState *lex, KelExprValue *value);
int ExprEvaluateTop(Kel_Interp *interp, const char *text, KelExprValue *value);
int ExprSyntaxError(Kel_Interp *interp, KelExprLexState *lex);

// Registers the built-in math functions (kelMathFunc.cpp).
void KelRegisterBuiltinMathFuncs(Kel_Interp *interp);

// Raised around every call of a math function procedure (process-wide).
extern "C" int kel_MathInProgress;

#endif /* KEL_EXPR_H */
