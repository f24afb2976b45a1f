// kelExprCode.h -- expressions compiled once and evaluated many times.
//
// Only an expression the lexer and the precedence-climbing evaluator would
// read to its end without a syntax error is compiled (nor one whose
// literals fail to convert, nor one with a syntax error in a nested
// command): every other text is evaluated by the parser's evaluator, so its
// messages stay the same.  A compiled expression is a tree whose nodes are
// evaluated in the order the parser's evaluator reads and applies them,
// with the same side effects: variables read (and the result reset after
// each), nested commands run, operands that && || ?: skip walked with the
// no-evaluation counter raised, math functions looked up and called, and
// the same checks and messages for every operand and operator.
//
// Each node records which call of the parser's evaluator (counted from 1 at
// the top) reads or applies it, so that the count of active calls
// (kelExprDepth) is the same while nested commands and traces run; an
// expression that would go past the limit is left to the parser.
//
// A chain of left-associative operators (1+1+...+1) is a tree as deep as
// the chain is long, down the left sides of its operators.  Every walk of
// the tree therefore goes down the left sides in a loop (KelExprLeftmost)
// and back up through the up links; it recurses only into the other
// operands, which lie one evaluator call deeper each (so no deeper than
// the evaluator's nesting limit).
#ifndef KEL_EXPR_CODE_H
#define KEL_EXPR_CODE_H

#include "kelCompiled.h"
#include "kelExpr.h"

#include <cfloat>
#include <cmath>

struct KelExprNode {
    enum Kind : uint8_t { Const, Var, Command, Word, Unary, Binary, And, Or, Choice, Func };
    Kind kind;
    uint8_t op;     // Unary, Binary, And, Or: the operator's token number
    uint8_t inert;  // skipping it does nothing but reset the result when hasVar
    uint8_t hasVar;
    // Made only of numbers, scalar variables and operators: it can be
    // evaluated without the evaluator's operands when every variable read
    // holds a number (see the fast evaluation in kelExprRun.cpp).
    uint8_t numeric;
    int32_t depth;  // the evaluator call that reads or applies it
    // Const: the value of a literal.
    int type;
    int32_t intValue;
    double doubleValue;
    const char *text;
    size_t length;
    // Var: the reference (NULL for a "$" that starts no name).
    const KelPart *part;
    // Command: the nested command.
    KelScript *script;
    // Word: a quoted word with substitutions.
    const KelWordTpl *word;
    // Operands: Unary and Choice's condition in left; then right; else third.
    KelExprNode *left;
    KelExprNode *right;
    KelExprNode *third;
    // The operator whose left operand this node is (NULL for every other node).
    KelExprNode *up;
    // Func: the name, the arguments as written, and the first token of the
    // first argument when it is an operand (read alone when the function
    // takes no arguments).
    const char *name;
    KelExprNode **args;
    uint32_t argCount;
    KelExprNode *firstToken;
    KelInterp *funcInterp; // the function last found by name, in this interpreter
    KelMathFunc *func;
};

// Whether a node is an operator, whose left operand is evaluated first.
inline bool KelExprIsOperator(const KelExprNode *node)
{
    switch (node->kind) {
    case KelExprNode::Unary:
    case KelExprNode::Binary:
    case KelExprNode::And:
    case KelExprNode::Or:
    case KelExprNode::Choice:
        return true;
    default:
        return false;
    }
}

// The operand evaluated first of all in node: the end of the chain of left
// operands from node down, reached in a loop.  The walk back up to node
// follows the up links.
inline const KelExprNode *KelExprLeftmost(const KelExprNode *node)
{
    while (KelExprIsOperator(node)) {
        node = node->left;
    }
    return node;
}

// The most numbers the direct evaluation keeps at once.
constexpr int KEL_FAST_STACK = 32;

// One step of the direct evaluation of a numeric expression (see
// KelExprNode::numeric): the tree in postfix order over a stack of numbers,
// with jumps for && || ?: (target: the step to go on with), ended by End.
// A binary operator whose right operand is a literal or a variable takes
// it from the step itself (BinaryInt, BinaryDouble, BinaryVar) instead of
// a push of its own.  The four arithmetic operators have steps of their
// own (Add... Div... after Binary, BinaryDouble and BinaryVar, in that
// order), which apply the operator straight to two doubles.
struct KelFastOp {
    enum Code : uint8_t { PushInt, PushDouble, PushVar, Unary,
                          Binary, AddStack, SubStack, MulStack, DivStack,
                          BinaryInt,
                          BinaryDouble, AddDouble, SubDouble, MulDouble, DivDouble,
                          BinaryVar, AddVar, SubVar, MulVar, DivVar,
                          AndJump, OrJump, Truth, FalseJump, Jump, End };
    Code code;
    uint8_t op;       // Unary, Binary...: the operator's token number
    int32_t value;    // PushInt, BinaryInt: the integer; the jumps: the target
    double number;    // PushDouble, BinaryDouble
    const KelPart *part; // PushVar, BinaryVar
};

struct KelExprCode {
    KelExprNode *root;
    // The direct evaluation of a numeric root (NULL when there is none),
    // its steps and the deepest stack it needs.
    KelFastOp *fast;
    // The steps are PushVar, a binary step with its own operand, End.
    bool pair;
    // The root is a binary operator of two nested commands ([f $a] + [f $b]).
    bool commandPair;
    int maxDepth; // the deepest evaluator call the text needs
    int refCount;
    KelArena *arena;
    size_t bytes;
};

// Compiles text as a whole expression; NULL when it is left to the parser.
// The code is returned held once.
KelExprCode *KelCompileExpr(const char *text, size_t length);
void KelHoldExpr(KelExprCode *code);
void KelReleaseExpr(KelExprCode *code);

// Evaluates an expression as the parser's evaluator does: the compiled code
// when given (base is its text or an identical copy), else text through the
// interpreter's cache when it has been seen before, else by parsing it.
int KelExprEvaluate(Kel_Interp *interp, KelExprCode *code, const char *text, KelExprValue *value);

// Runs a nested command's script as KelExecute does, a script of one
// command of simple words through the executor's cheap path for it.
int KelExecuteNested(KelInterp *iPtr, KelScript *script, const char *base, int flags);
// KelExecuteNested's one-step run of a script of one command of exprWord
// (see KelCmdTpl; the caller checks): kDeclinedRun, with nothing done,
// when it does not apply.
int KelRunCallOfExprWord(KelInterp *iPtr, KelScript *script, const char *base, int flags);

// A number as the direct evaluation keeps it.
struct KelExprNumber {
    int type; // KEL_EXPR_INT or KEL_EXPR_DOUBLE
    int32_t intValue;
    double doubleValue;
};

// The direct evaluation of steps (KelFastOp) while every variable they read
// holds a number and no operator fails: the value, with no side effect but
// the result resets of the variable reads (left to the caller).  False,
// with nothing changed that a script can see, when that does not hold.
// KelFastPair takes the steps of a pair (KelExprCode::pair).
bool KelFastEval(KelInterp *iPtr, const KelFastOp *ops, KelExprNumber *number);
bool KelFastPair(KelInterp *iPtr, const KelFastOp *ops, KelExprNumber *number);

// The value of compiled code by its direct evaluation (see KelFastOp), with
// what evaluating it would leave (the result reset before and after
// reading variables; the math functions registered), when that evaluation
// applies and gives a finite number; false, with nothing changed that a
// script can see, when the code must be evaluated in full (KelExprEvaluate).
inline bool KelExprFastValue(Kel_Interp *interp, const KelExprCode *code, KelExprNumber *number)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (code->fast == nullptr || iPtr->noEvalDepth != 0 ||
        kelExprDepth + code->maxDepth > KEL_EXPR_MAX_DEPTH ||
        !(iPtr->flags & INTERP_MATH_READY) ||
        !(code->pair ? KelFastPair(iPtr, code->fast, number)
                     : KelFastEval(iPtr, code->fast, number)) ||
        (number->type == KEL_EXPR_DOUBLE && !std::isfinite(number->doubleValue))) {
        return false;
    }
    if (code->root->hasVar || interp->result[0] != '\0' || interp->freeProc != KEL_STATIC) {
        KelResetResult(iPtr);
    }
    return true;
}

// Whether a double's text, as the interpreter writes it now, reads back as
// the same double without error, so that the double may be kept beside
// the text: only at the full precision, and not for a denormal (whose text
// reads as "too small to represent").
inline bool KelDoubleTextReadsBack(const KelInterp *iPtr, double value)
{
    return iPtr->doublePrecision == 17 && (value == 0.0 || std::fabs(value) >= DBL_MIN);
}

// The public calls with compiled code (NULL: by text).
int KelExprStringOf(Kel_Interp *interp, KelExprCode *code, const char *text);
// The result Kel_ExprString leaves for a value, and its text without
// setting the result (buffer holds KEL_DOUBLE_SPACE bytes).
void KelExprSetResult(Kel_Interp *interp, KelExprValue *value);
const char *KelExprValueText(Kel_Interp *interp, KelExprValue *value, char *buffer);
int KelExprBooleanOf(Kel_Interp *interp, KelExprCode *code, const char *text, int *boolOut);

// The expression for argv[index] of the command now being called: from
// the command's template when that word is literal, else from the cache
// (compiled at once when hot).  NULL: evaluate the text.
KelExprCode *KelWordExpr(Kel_Interp *interp, char **argv, int index, bool hot);

// The cache of compiled expressions (shared with scripts, see
// KelCachedScript).
KelExprCode *KelCachedExpr(KelInterp *iPtr, const char *text, bool hot);

// A command's word as an expression it may evaluate several times.
class KelWordExprRef {
public:
    KelWordExprRef(Kel_Interp *interp, char **argv, int index, bool hot)
        : interp_(interp), text_(argv[index]), code_(KelWordExpr(interp, argv, index, hot))
    {
        if (code_ != nullptr) {
            KelHoldExpr(code_);
        }
    }
    ~KelWordExprRef()
    {
        if (code_ != nullptr) {
            KelReleaseExpr(code_);
        }
    }
    KelWordExprRef(const KelWordExprRef &) = delete;
    KelWordExprRef &operator=(const KelWordExprRef &) = delete;

    int Boolean(int *boolOut) { return KelExprBooleanOf(interp_, code_, text_, boolOut); }

private:
    Kel_Interp *interp_;
    const char *text_;
    KelExprCode *code_;
};

#endif /* KEL_EXPR_CODE_H */
