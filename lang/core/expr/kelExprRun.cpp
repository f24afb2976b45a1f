// The evaluator of compiled expressions, and the calls that choose between
// compiled code and the parser's evaluator.
//
// Each node is evaluated as the parser's evaluator evaluates what it was
// compiled from (see kelExprCode.h); the operators, operand checks and
// conversions are the parser's own functions.
#include "kelArena.h"
#include "kelExprCode.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// One evaluation: its interpreter, the expression's text, and the count of
// evaluator calls active around it.
struct Run {
    KelInterp *iPtr;
    Kel_Interp *interp;
    const char *base;
    int depthBase;
};

int Eval(Run &run, const KelExprNode *node, KelExprValue *value);

// Sets the count of active evaluator calls to what it is while the node is
// read, for as long as this lives: nested commands, traces and math
// functions see it as under the parser's evaluator.
class AtDepth {
public:
    AtDepth(const Run &run, const KelExprNode *node) : run_(run)
    {
        kelExprDepth = run.depthBase + node->depth;
    }
    ~AtDepth() { kelExprDepth = run_.depthBase; }
    AtDepth(const AtDepth &) = delete;
    AtDepth &operator=(const AtDepth &) = delete;

private:
    const Run &run_;
};

inline void SetInt(KelExprValue *value, int32_t n)
{
    value->intValue = n;
    value->type = KEL_EXPR_INT;
}

// Evaluates an operand that is skipped, with the no-evaluation counter
// raised.  Most operands have no effect then but the result reset that a
// variable read makes.
int Skip(Run &run, const KelExprNode *node)
{
    if (node->inert) {
        if (node->hasVar) {
            Kel_ResetResult(run.interp);
        }
        return KEL_OK;
    }
    KelExprValue scratch;
    run.iPtr->noEvalDepth++;
    int code = Eval(run, node, &scratch);
    run.iPtr->noEvalDepth--;
    return code;
}

// A scalar's value as an operand, typed once per write of the variable.
int VariableValue(Run &run, KelVar *var, KelExprValue *value)
{
    switch (var->numberKind) {
    case KELVAR_NUMBER_INT:
        value->intValue = var->intValue;
        value->type = KEL_EXPR_INT;
        return KEL_OK;
    case KELVAR_NUMBER_DOUBLE:
        value->doubleValue = var->doubleValue;
        value->type = KEL_EXPR_DOUBLE;
        return KEL_OK;
    case KELVAR_NUMBER_STRING: {
        const char *text = KelVarText(var);
        ExprSetString(value, text, static_cast<size_t>(var->valueLength));
        return KEL_OK;
    }
    default:
        break;
    }
    int code = ExprStringToValue(run.interp, KelVarText(var), value);
    if (code == KEL_OK) {
        var->numberKind = value->type == KEL_EXPR_INT      ? KELVAR_NUMBER_INT
                          : value->type == KEL_EXPR_DOUBLE ? KELVAR_NUMBER_DOUBLE
                                                           : KELVAR_NUMBER_STRING;
        var->intValue = value->intValue;
        var->doubleValue = value->doubleValue;
    }
    return code;
}

using Number = KelExprNumber;

// Types a plain scalar's text as VariableValue types it, once per write,
// when it reads as a number; false otherwise (nothing changed).
[[gnu::noinline]] bool TypeVariable(KelVar *var)
{
    int32_t n;
    double d;
    switch (ExprClassifyText(KelVarText(var), &n, &d)) {
    case ExprTextKind::Int:
        var->numberKind = KELVAR_NUMBER_INT;
        var->intValue = n;
        return true;
    case ExprTextKind::Double:
        var->numberKind = KELVAR_NUMBER_DOUBLE;
        var->doubleValue = d;
        return true;
    default:
        return false;
    }
}

// A scalar read as a number, typed once per write as VariableValue types
// it; false when it is not a plain scalar holding a number.
[[gnu::always_inline]] inline bool FastVariable(KelInterp *iPtr, const KelPart &part,
                                                Number *value)
{
    KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
    if (var == nullptr || !KelReadsPlainly(var)) {
        return false;
    }
    if (var->numberKind == KELVAR_NUMBER_NONE && !TypeVariable(var)) {
        return false;
    }
    if (var->numberKind == KELVAR_NUMBER_INT) {
        value->type = KEL_EXPR_INT;
        value->intValue = var->intValue;
        return true;
    }
    if (var->numberKind == KELVAR_NUMBER_DOUBLE) {
        value->type = KEL_EXPR_DOUBLE;
        value->doubleValue = var->doubleValue;
        return true;
    }
    return false;
}

inline bool Truth(const Number &value)
{
    return value.type == KEL_EXPR_INT ? value.intValue != 0 : value.doubleValue != 0.0;
}

// Applies unary operator op to a number; false when it does not suit it.
inline bool FastUnary(int op, Number *value)
{
    switch (op) {
    case TOKEN_UNARY_MINUS:
        if (value->type == KEL_EXPR_INT) {
            value->intValue = ExprWrap(0u - ExprWord(value->intValue));
        } else {
            value->doubleValue = -value->doubleValue;
        }
        return true;
    case TOKEN_NOT:
        value->intValue = !Truth(*value);
        value->type = KEL_EXPR_INT;
        return true;
    case TOKEN_BIT_NOT:
        if (value->type != KEL_EXPR_INT) {
            return false;
        }
        value->intValue = ExprWrap(~ExprWord(value->intValue));
        return true;
    default: // unary plus
        return true;
    }
}

// Binary operator op on two doubles (an integer operand made a double
// first), leaving the result in left; false for an operator that takes
// only integers and for a zero divisor.
inline bool FastDoubleBinary(int op, Number *left, double a, double b)
{
    switch (op) {
    case TOKEN_MULT: left->doubleValue = a * b; break;
    case TOKEN_PLUS: left->doubleValue = a + b; break;
    case TOKEN_MINUS: left->doubleValue = a - b; break;
    case TOKEN_DIVIDE:
        if (b == 0.0) {
            return false;
        }
        left->doubleValue = a / b;
        break;
    case TOKEN_LESS: left->intValue = a < b; left->type = KEL_EXPR_INT; return true;
    case TOKEN_GREATER: left->intValue = a > b; left->type = KEL_EXPR_INT; return true;
    case TOKEN_LEQ: left->intValue = a <= b; left->type = KEL_EXPR_INT; return true;
    case TOKEN_GEQ: left->intValue = a >= b; left->type = KEL_EXPR_INT; return true;
    case TOKEN_EQUAL: left->intValue = a == b; left->type = KEL_EXPR_INT; return true;
    case TOKEN_NEQ: left->intValue = a != b; left->type = KEL_EXPR_INT; return true;
    default: return false;
    }
    left->type = KEL_EXPR_DOUBLE;
    return true;
}

// op applied to two integers, the commonest operators inline; false where
// it fails (a zero divisor, an operator integers do not take).
[[gnu::always_inline]] inline bool FastIntBinary(int op, int32_t a, int32_t b, int32_t *result)
{
    switch (op) {
    case TOKEN_PLUS: *result = ExprWrap(ExprWord(a) + ExprWord(b)); return true;
    case TOKEN_MINUS: *result = ExprWrap(ExprWord(a) - ExprWord(b)); return true;
    case TOKEN_MULT: *result = ExprWrap(ExprWord(a) * ExprWord(b)); return true;
    case TOKEN_LESS: *result = a < b; return true;
    case TOKEN_GREATER: *result = a > b; return true;
    case TOKEN_LEQ: *result = a <= b; return true;
    case TOKEN_GEQ: *result = a >= b; return true;
    case TOKEN_EQUAL: *result = a == b; return true;
    case TOKEN_NEQ: *result = a != b; return true;
    default: return ExprIntOperator(op, a, b, result);
    }
}

// Applies binary operator op to two numbers, leaving the result in left;
// false when it would fail (a type it does not take, a zero divisor).
inline bool FastBinary(int op, Number *left, const Number &right)
{
    if (left->type == KEL_EXPR_DOUBLE || right.type == KEL_EXPR_DOUBLE) {
        double a = left->type == KEL_EXPR_DOUBLE ? left->doubleValue : left->intValue;
        double b = right.type == KEL_EXPR_DOUBLE ? right.doubleValue : right.intValue;
        return FastDoubleBinary(op, left, a, b);
    }
    return FastIntBinary(op, left->intValue, right.intValue, &left->intValue);
}

// The right operand a binary step carries itself (BinaryInt, BinaryDouble
// to DivDouble, BinaryVar to DivVar); false when its variable does not
// hold a number.
inline bool StepOperand(KelInterp *iPtr, const KelFastOp &op, Number *operand)
{
    if (op.code == KelFastOp::BinaryInt) {
        operand->type = KEL_EXPR_INT;
        operand->intValue = op.value;
        return true;
    }
    if (op.code < KelFastOp::BinaryVar) {
        operand->type = KEL_EXPR_DOUBLE;
        operand->doubleValue = op.number;
        return true;
    }
    return FastVariable(iPtr, *op.part, operand);
}

// Arithmetic operator Op (+ - * /) on left and right, leaving the result
// in left, straight when both are doubles; as FastBinary applies it (and
// false when it does) otherwise.
template <int Op>
inline bool FastArithmetic(Number *left, const Number &right)
{
    if (left->type != KEL_EXPR_DOUBLE || right.type != KEL_EXPR_DOUBLE) {
        return FastBinary(Op, left, right);
    }
    double a = left->doubleValue;
    double b = right.doubleValue;
    if constexpr (Op == TOKEN_PLUS) {
        left->doubleValue = a + b;
    } else if constexpr (Op == TOKEN_MINUS) {
        left->doubleValue = a - b;
    } else if constexpr (Op == TOKEN_MULT) {
        left->doubleValue = a * b;
    } else {
        if (b == 0.0) {
            return false;
        }
        left->doubleValue = a / b;
    }
    return true;
}

// An arithmetic step whose right operand is a double literal.
template <int Op>
inline bool DoubleLiteralStep(const KelFastOp &op, Number *top)
{
    Number operand;
    operand.type = KEL_EXPR_DOUBLE;
    operand.doubleValue = op.number;
    return FastArithmetic<Op>(top, operand);
}

// An arithmetic step whose right operand is a variable.
template <int Op>
inline bool VariableStep(KelInterp *iPtr, const KelFastOp &op, Number *top)
{
    Number operand;
    return FastVariable(iPtr, *op.part, &operand) && FastArithmetic<Op>(top, operand);
}

// The direct evaluation of a numeric expression (see KelFastOp) while
// every variable it reads holds a number and no operator fails: the value
// Eval gives, with no side effect but the result resets of the variable
// reads (left to the caller).  False, with nothing changed that a script
// can see, when that does not hold; Eval then evaluates the expression.
bool FastEval(KelInterp *iPtr, const KelFastOp *ops, Number *value)
{
    // top points at the last value pushed; stack[0] stays unused so that
    // the empty stack needs no pointer before the array.
    Number stack[KEL_FAST_STACK + 1];
    Number *top = stack;
    Number operand;
    for (const KelFastOp *op = ops;; op++) {
        switch (op->code) {
        case KelFastOp::PushInt:
            ++top;
            top->type = KEL_EXPR_INT;
            top->intValue = op->value;
            break;
        case KelFastOp::PushDouble:
            ++top;
            top->type = KEL_EXPR_DOUBLE;
            top->doubleValue = op->number;
            break;
        case KelFastOp::PushVar:
            if (!FastVariable(iPtr, *op->part, ++top)) {
                return false;
            }
            break;
        case KelFastOp::Unary:
            if (!FastUnary(op->op, top)) {
                return false;
            }
            break;
        case KelFastOp::Binary:
            --top;
            if (!FastBinary(op->op, top, top[1])) {
                return false;
            }
            break;
        case KelFastOp::AddStack:
            --top;
            if (!FastArithmetic<TOKEN_PLUS>(top, top[1])) {
                return false;
            }
            break;
        case KelFastOp::SubStack:
            --top;
            if (!FastArithmetic<TOKEN_MINUS>(top, top[1])) {
                return false;
            }
            break;
        case KelFastOp::MulStack:
            --top;
            if (!FastArithmetic<TOKEN_MULT>(top, top[1])) {
                return false;
            }
            break;
        case KelFastOp::DivStack:
            --top;
            if (!FastArithmetic<TOKEN_DIVIDE>(top, top[1])) {
                return false;
            }
            break;
        case KelFastOp::AddDouble:
            if (!DoubleLiteralStep<TOKEN_PLUS>(*op, top)) {
                return false;
            }
            break;
        case KelFastOp::SubDouble:
            if (!DoubleLiteralStep<TOKEN_MINUS>(*op, top)) {
                return false;
            }
            break;
        case KelFastOp::MulDouble:
            if (!DoubleLiteralStep<TOKEN_MULT>(*op, top)) {
                return false;
            }
            break;
        case KelFastOp::DivDouble:
            if (!DoubleLiteralStep<TOKEN_DIVIDE>(*op, top)) {
                return false;
            }
            break;
        case KelFastOp::AddVar:
            if (!VariableStep<TOKEN_PLUS>(iPtr, *op, top)) {
                return false;
            }
            break;
        case KelFastOp::SubVar:
            if (!VariableStep<TOKEN_MINUS>(iPtr, *op, top)) {
                return false;
            }
            break;
        case KelFastOp::MulVar:
            if (!VariableStep<TOKEN_MULT>(iPtr, *op, top)) {
                return false;
            }
            break;
        case KelFastOp::DivVar:
            if (!VariableStep<TOKEN_DIVIDE>(iPtr, *op, top)) {
                return false;
            }
            break;
        case KelFastOp::BinaryInt:
        case KelFastOp::BinaryDouble:
        case KelFastOp::BinaryVar:
            if (!StepOperand(iPtr, *op, &operand) || !FastBinary(op->op, top, operand)) {
                return false;
            }
            break;
        case KelFastOp::AndJump:
        case KelFastOp::OrJump: {
            // Decided by the left side: the right side is skipped (it reads nothing).
            bool left = Truth(*top);
            if (left == (op->code == KelFastOp::OrJump)) {
                top->type = KEL_EXPR_INT;
                top->intValue = left;
                op = ops + op->value - 1;
            } else {
                --top;
            }
            break;
        }
        case KelFastOp::Truth:
            top->intValue = Truth(*top);
            top->type = KEL_EXPR_INT;
            break;
        case KelFastOp::FalseJump: {
            bool condition = Truth(*top);
            --top;
            if (!condition) {
                op = ops + op->value - 1;
            }
            break;
        }
        case KelFastOp::Jump:
            op = ops + op->value - 1;
            break;
        case KelFastOp::End:
            *value = *top;
            return true;
        }
    }
}

// Applies binary operator op to two number operands as ExprApplyBinary
// does, when it can do so without failing; false, with nothing changed,
// otherwise (strings, a zero divisor, a type the operator does not take).
inline bool ApplyToNumbers(int op, KelExprValue *left, const KelExprValue &right)
{
    if (left->type == KEL_EXPR_STRING || right.type == KEL_EXPR_STRING) {
        return false;
    }
    Number a{left->type, left->intValue, left->doubleValue};
    Number b{right.type, right.intValue, right.doubleValue};
    if (!FastBinary(op, &a, b)) {
        return false;
    }
    left->type = a.type;
    left->intValue = a.intValue;
    left->doubleValue = a.doubleValue;
    return true;
}

// The number a command just left as the result, when it is the text of the
// number an expression last made (see KelNoteResultNumber): that text reads
// as that number, so it need not be read again.
template <typename Value>
inline bool NotedResult(KelInterp *iPtr, Value *value)
{
    if (iPtr->resultNumberKind == KELVAR_NUMBER_NONE) {
        return false;
    }
    if (!KelResultIsNotedText(iPtr)) {
        return false;
    }
    if (iPtr->resultNumberKind == KELVAR_NUMBER_INT) {
        value->type = KEL_EXPR_INT;
        value->intValue = iPtr->resultInt;
    } else {
        value->type = KEL_EXPR_DOUBLE;
        value->doubleValue = iPtr->resultDouble;
    }
    return true;
}

// The direct evaluation of the commonest shape (see KelExprCode::pair): a
// variable with an operator and a literal or a variable ($i < $n, $n - 1),
// as FastEval evaluates its steps, without the loop and the stack.
[[gnu::flatten, gnu::noinline]] bool FastPair(KelInterp *iPtr, const KelFastOp *ops, Number *value)
{
    const KelFastOp &op = ops[1];
    Number operand;
    if (!FastVariable(iPtr, *ops[0].part, value) || !StepOperand(iPtr, op, &operand)) {
        return false;
    }
    return FastBinary(op.op, value, operand);
}

// A variable's value as an operand, read through the variable calls (its
// traces run at its node's depth), or 0 when skipped.  Out of line, with
// the room its reading takes on the stack: Eval, which recurses, stays
// small.
[[gnu::noinline]] int ReadVariableSlowly(Run &run, const KelExprNode *node, KelExprValue *value)
{
    const char *text = "$";
    if (node->part != nullptr) {
        AtDepth at(run, node);
        const char *stop;
        text = KelReadVariable(run.iPtr, *node->part, run.base, &stop);
        if (text == nullptr) {
            return KEL_ERROR;
        }
    }
    int code = KEL_OK;
    if (run.iPtr->noEvalDepth > 0) {
        SetInt(value, 0);
    } else {
        code = ExprStringToValue(run.interp, text, value);
    }
    if (code == KEL_OK) {
        Kel_ResetResult(run.interp);
    }
    return code;
}

int ReadVariable(Run &run, const KelExprNode *node, KelExprValue *value)
{
    if (node->part != nullptr && run.iPtr->noEvalDepth == 0) {
        // A variable that reads plainly: no traces run, so no depth to set.
        const KelPart &part = *node->part;
        KelVar *var = nullptr;
        if (part.index == nullptr) {
            var = KelCachedVar(run.iPtr, &part.var, part.text);
            if (var != nullptr && !KelReadsPlainly(var)) {
                var = nullptr;
            }
        }
        if (var != nullptr) {
            int code = VariableValue(run, var, value);
            if (code == KEL_OK) {
                KelResetResult(run.iPtr);
            }
            return code;
        }
    }
    return ReadVariableSlowly(run, node, value);
}

// Runs a nested command of an expression at its node's depth.
[[gnu::always_inline]] inline int RunNodeCommand(Run &run, const KelExprNode *node)
{
    AtDepth at(run, node);
    run.iPtr->nextEvalFlags = 0;
    // A call whose word is "[expr {...}]" (fib's) goes straight to its
    // one step.
    KelScript *script = node->script;
    int code = script->commandCount == 1 && script->commands[0].exprWord
                   ? KelRunCallOfExprWord(run.iPtr, script, run.base, KEL_EVAL_BRACKET_END)
                   : kDeclinedRun;
    if (code == kDeclinedRun) {
        code = KelExecuteNested(run.iPtr, script, run.base, KEL_EVAL_BRACKET_END);
    }
    return code;
}

// The result a nested command left, read as an operand, and the result
// reset.
[[gnu::always_inline]] inline int ReadCommandResult(Run &run, KelExprValue *value)
{
    int code = KEL_OK;
    if (run.iPtr->noEvalDepth > 0) {
        SetInt(value, 0);
    } else if (!NotedResult(run.iPtr, value)) {
        const char *result = run.interp->result;
        if (result[0] >= '0' && result[0] <= '9' && result[1] == '\0') {
            // One digit (a truth value, a count) reads as itself.
            SetInt(value, result[0] - '0');
        } else {
            code = ExprStringToValue(run.interp, result, value);
        }
    }
    if (code == KEL_OK) {
        KelResetResult(run.iPtr);
    }
    return code;
}

[[gnu::always_inline]] inline int RunCommandInline(Run &run, const KelExprNode *node,
                                                  KelExprValue *value)
{
    int code = RunNodeCommand(run, node);
    if (code != KEL_OK) {
        return code;
    }
    return ReadCommandResult(run, value);
}

// RunCommandInline in a frame of its own, for a binary operator's operands:
// Eval's own case keeps it inline.
[[gnu::noinline]] int RunCommand(Run &run, const KelExprNode *node, KelExprValue *value)
{
    return RunCommandInline(run, node, value);
}

[[gnu::noinline]] int SubstituteWord(Run &run, const KelExprNode *node, KelExprValue *value)
{
    int code;
    {
        AtDepth at(run, node);
        const char *stop;
        value->pv.next = value->pv.buffer;
        code = KelEvalParts(run.iPtr, node->word, run.base, 0, &value->pv, &stop);
    }
    if (code != KEL_OK) {
        return code;
    }
    return ExprStringToValue(run.interp, value->pv.buffer, value);
}

int SyntaxError(Run &run)
{
    KelExprLexState lex = {run.base, run.base, TOKEN_END};
    return ExprSyntaxError(run.interp, &lex);
}

// A math function call: the function is found by name (even when skipped),
// its arguments are evaluated and checked as many as it takes, and a
// count that does not match the call as written fails where the parser
// would notice it.
[[gnu::noinline]] int CallFunction(Run &run, KelExprNode *node, KelExprValue *value)
{
    KelMathFunc *func = node->func;
    if (node->funcInterp != run.iPtr || func == nullptr) {
        Kel_HashEntry *entry = Kel_FindHashEntry(&run.iPtr->mathFunctions, node->name);
        if (entry == nullptr) {
            Kel_ResetResult(run.interp);
            KelAppendMessage(run.interp, "unknown math function \"", node->name, "\"", nullptr);
            return KEL_ERROR;
        }
        // Records of math functions live as long as their interpreter.
        func = static_cast<KelMathFunc *>(Kel_GetHashValue(entry));
        node->funcInterp = run.iPtr;
        node->func = func;
    }
    KelMathArg args[5];
    int numArgs = func->numArgs;
    if (numArgs == 0) {
        if (node->argCount > 0) {
            // The token after "(" is read alone, by the call that read the name.
            if (node->firstToken != nullptr) {
                run.depthBase--;
                int code = Eval(run, node->firstToken, value);
                run.depthBase++;
                if (code != KEL_OK) {
                    return code;
                }
            }
            return SyntaxError(run);
        }
    } else if (node->argCount == 0) {
        return SyntaxError(run);
    } else {
        uint32_t count = node->argCount;
        for (int i = 0; i < numArgs; i++) {
            int code = Eval(run, node->args[i], value);
            if (code != KEL_OK) {
                return code;
            }
            code = ExprMathArgument(run.interp, func, i, value, &args[i]);
            if (code != KEL_OK) {
                return code;
            }
            bool last = i == numArgs - 1;
            bool closes = static_cast<uint32_t>(i) == count - 1;
            if (last != closes) {
                return ExprMathArgCountError(run.interp, last);
            }
        }
    }
    if (run.iPtr->noEvalDepth > 0) {
        SetInt(value, 0);
        return KEL_OK;
    }
    AtDepth at(run, node);
    return ExprCallMathProc(run.interp, func, args, value);
}

// Evaluates an operand that is not an operator.
int EvalOperand(Run &run, const KelExprNode *node, KelExprValue *value)
{
    switch (node->kind) {
    case KelExprNode::Const:
        if (node->type == KEL_EXPR_STRING) {
            ExprSetString(value, node->text, node->length);
        } else {
            value->type = node->type;
            value->intValue = node->intValue;
            value->doubleValue = node->doubleValue;
        }
        return KEL_OK;
    case KelExprNode::Var:
        return ReadVariable(run, node, value);
    case KelExprNode::Command:
        return RunCommandInline(run, node, value);
    case KelExprNode::Word:
        return SubstituteWord(run, node, value);
    case KelExprNode::Func:
        return CallFunction(run, const_cast<KelExprNode *>(node), value);
    default:
        return KEL_ERROR;
    }
}

// Applies ?: to its condition, evaluated into value.  An else-operand
// that is itself a ?: (c1 ? a : c2 ? b : ...) is taken in this loop, so
// that a long chain takes no C stack for its length: once a branch is
// chosen, the rest of the chain is skipped, with the no-evaluation counter
// raised, into scratch.
[[gnu::noinline]] int ApplyChoice(Run &run, const KelExprNode *node, KelExprValue *value)
{
    KelExprValue scratch;
    KelExprValue *into = value;
    bool skipping = false;
    int code;
    for (;;) {
        code = ExprToTruth(run.interp, into, TOKEN_QUESTY);
        if (code != KEL_OK) {
            break;
        }
        bool condition = into->intValue != 0;
        code = condition ? Eval(run, node->right, into) : Skip(run, node->right);
        if (code != KEL_OK) {
            break;
        }
        const KelExprNode *otherwise = node->third;
        bool skipsNow = condition && !skipping;
        if (skipsNow && (otherwise->inert || otherwise->kind != KelExprNode::Choice)) {
            code = Skip(run, otherwise);
            break;
        }
        if (otherwise->kind != KelExprNode::Choice) {
            code = Eval(run, otherwise, into);
            break;
        }
        if (skipsNow) {
            skipping = true;
            run.iPtr->noEvalDepth++;
            into = &scratch;
        }
        code = Eval(run, otherwise->left, into);
        if (code != KEL_OK) {
            break;
        }
        node = otherwise;
    }
    if (skipping) {
        run.iPtr->noEvalDepth--;
    }
    return code;
}

// Applies a binary operator, && or || to its left operand, evaluated into
// value: its right operand evaluated or skipped, and its result.
[[gnu::noinline]] int ApplyBinary(Run &run, const KelExprNode *node, KelExprValue *value)
{
    Kel_Interp *interp = run.interp;
    KelExprValue right;
    int code;
    if (node->kind == KelExprNode::Binary) {
        // An operand that is a nested command ([fib ...] + [fib ...]) is
        // run without a call of Eval of its own.
        code = node->right->kind == KelExprNode::Command ? RunCommand(run, node->right, &right)
                                                         : Eval(run, node->right, &right);
        if (code == KEL_OK && run.iPtr->noEvalDepth == 0 &&
            !ApplyToNumbers(node->op, value, right)) {
            code = ExprApplyBinary(interp, node->op, value, &right);
        }
        return code;
    }
    code = ExprToTruth(interp, value, node->op);
    if (code != KEL_OK) {
        return code;
    }
    if ((node->kind == KelExprNode::And) == (value->intValue == 0)) {
        code = Skip(run, node->right);
        SetInt(value, node->kind == KelExprNode::Or);
        return code;
    }
    code = Eval(run, node->right, &right);
    if (code == KEL_OK && run.iPtr->noEvalDepth == 0) {
        code = ExprApplyBinary(interp, node->op, value, &right);
    }
    return code;
}

// Applies an operator to its left operand, evaluated into value: the rest
// of the operator (its other operands evaluated or skipped) and its result.
// The operators with other operands are out of line, each with the room
// it needs on the stack: Eval, which recurses into them, stays small.
inline int ApplyOperator(Run &run, const KelExprNode *node, KelExprValue *value)
{
    switch (node->kind) {
    case KelExprNode::Unary:
        if (run.iPtr->noEvalDepth == 0) {
            return ExprApplyUnary(run.interp, node->op, value);
        }
        return KEL_OK;
    case KelExprNode::Binary:
    case KelExprNode::And:
    case KelExprNode::Or:
        return ApplyBinary(run, node, value);
    case KelExprNode::Choice:
        return ApplyChoice(run, node, value);
    default:
        return KEL_ERROR;
    }
}

// Evaluates node into value: its first operand, then each operator above
// it up to node in turn, in a loop however long the chain of operators
// (see KelExprLeftmost).
int Eval(Run &run, const KelExprNode *node, KelExprValue *value)
{
    const KelExprNode *at = KelExprLeftmost(node);
    int code = EvalOperand(run, at, value);
    while (code == KEL_OK && at != node) {
        at = at->up;
        code = ApplyOperator(run, at, value);
    }
    return code;
}

// Evaluates compiled code as ExprEvaluateTop evaluates its text.
[[gnu::noinline]] int EvalCode(Kel_Interp *interp, KelExprCode *code, const char *base, KelExprValue *value)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (kelExprDepth + code->maxDepth > KEL_EXPR_MAX_DEPTH) {
        return ExprEvaluateTop(interp, base, value);
    }
    if (interp->result[0] != '\0' || interp->freeProc != KEL_STATIC) {
        Kel_ResetResult(interp);
    }
    if (!(iPtr->flags & INTERP_MATH_READY)) {
        iPtr->flags |= INTERP_MATH_READY;
        KelRegisterBuiltinMathFuncs(interp);
    }
    Run run{iPtr, interp, base, kelExprDepth};
    KelHoldExpr(code);
    int result = Eval(run, code->root, value);
    KelReleaseExpr(code);
    if (result != KEL_OK) {
        return result;
    }
    if (value->type == KEL_EXPR_DOUBLE && !std::isfinite(value->doubleValue)) {
        errno = 0;
        KelExprFloatError(interp, value->doubleValue);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Releases what the literal words of the nested commands, quoted words and
// indexes below node have been compiled into: the operators' left
// operands in a loop, their other operands by recursion.
void ReleaseNodeLiterals(KelExprNode *node)
{
    for (; node != nullptr; node = node->left) {
        switch (node->kind) {
        case KelExprNode::Var:
            if (node->part != nullptr && node->part->index != nullptr) {
                KelReleaseWordLiterals(*node->part->index);
            }
            return;
        case KelExprNode::Command:
            KelReleaseScriptLiterals(node->script);
            return;
        case KelExprNode::Word:
            KelReleaseWordLiterals(*const_cast<KelWordTpl *>(node->word));
            return;
        case KelExprNode::Func:
            for (uint32_t i = 0; i < node->argCount; i++) {
                ReleaseNodeLiterals(node->args[i]);
            }
            return;
        case KelExprNode::Const:
            return;
        default:
            ReleaseNodeLiterals(node->right);
            ReleaseNodeLiterals(node->third);
            break;
        }
    }
}

}  // namespace

void KelHoldExpr(KelExprCode *code)
{
    code->refCount++;
}

// Frees the code when the last holder lets go.  Nested commands of the
// expression keep what their literal words were compiled into.
void KelReleaseExpr(KelExprCode *code)
{
    if (--code->refCount > 0) {
        return;
    }
    ReleaseNodeLiterals(code->root);
    delete code->arena;
}

namespace {

// The operand a nested command of a command pair left: read as a number
// (its result reset) when it is the noted number or one digit, else left as
// the result for ReadCommandResult (kOperandText).
constexpr int kOperandText = kDeclinedRun - 1;

[[gnu::always_inline]] inline int RunCommandNumber(Run &run, const KelExprNode *node,
                                                  Number *value)
{
    int code = RunNodeCommand(run, node);
    if (code != KEL_OK) {
        return code;
    }
    if (run.iPtr->noEvalDepth > 0) {
        return kOperandText;
    }
    if (!NotedResult(run.iPtr, value)) {
        const char *result = run.interp->result;
        if (!(result[0] >= '0' && result[0] <= '9' && result[1] == '\0')) {
            return kOperandText;
        }
        value->type = KEL_EXPR_INT;
        value->intValue = result[0] - '0';
    }
    KelResetResult(run.iPtr);
    return KEL_OK;
}

// EvalCommandPair's evaluation from where its short way stops, as Eval and
// EvalCode go on: status is how the left operand's command ended (kOperandText:
// its result still to be read), or, with the left's number in left, how the
// right's ended (leftRead), or, with both numbers (rightRead), KEL_OK.
[[gnu::noinline]] int FinishCommandPair(Run &run, KelExprCode *code, int status, bool leftRead,
                                        bool rightRead, const Number &left, const Number &right)
{
    const KelExprNode *node = code->root;
    KelExprValue value;
    KelExprValue rightValue;
    if (!leftRead) {
        if (status == kOperandText) {
            status = ReadCommandResult(run, &value);
        }
        if (status == KEL_OK) {
            status = RunCommand(run, node->right, &rightValue);
        }
    } else {
        value.type = left.type;
        value.intValue = left.intValue;
        value.doubleValue = left.doubleValue;
        if (!rightRead) {
            if (status == kOperandText) {
                status = ReadCommandResult(run, &rightValue);
            }
        } else {
            rightValue.type = right.type;
            rightValue.intValue = right.intValue;
            rightValue.doubleValue = right.doubleValue;
        }
    }
    if (status == KEL_OK && run.iPtr->noEvalDepth == 0 &&
        !ApplyToNumbers(node->op, &value, rightValue)) {
        status = ExprApplyBinary(run.interp, node->op, &value, &rightValue);
    }
    KelReleaseExpr(code);
    if (status != KEL_OK) {
        return status;
    }
    if (value.type == KEL_EXPR_DOUBLE && !std::isfinite(value.doubleValue)) {
        errno = 0;
        KelExprFloatError(run.interp, value.doubleValue);
        return KEL_ERROR;
    }
    if (value.type == KEL_EXPR_INT) {
        KelSetNotedIntResult(run.iPtr, value.intValue);
    } else {
        KelExprSetResult(run.interp, &value);
    }
    return KEL_OK;
}

// KelExprStringOf of code whose root is a binary operator of two nested
// commands (KelExprCode::commandPair: fib's "[fib ...] + [fib ...]"), as
// EvalCode and Eval evaluate it, step for step: each command run at its
// node's depth, its result read as the operand and reset, the operator
// applied and the result made and noted; without the evaluator's operands
// while the commands leave noted numbers or digits.  kDeclinedRun, with
// nothing done, when EvalCode would leave the text to the parser, or would
// register the math functions first, or the no-evaluation counter is up.
[[gnu::noinline]] int EvalCommandPair(Kel_Interp *interp, KelExprCode *code, const char *base)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (kelExprDepth + code->maxDepth > KEL_EXPR_MAX_DEPTH ||
        !(iPtr->flags & INTERP_MATH_READY) || iPtr->noEvalDepth != 0) {
        return kDeclinedRun;
    }
    if (interp->result[0] != '\0' || interp->freeProc != KEL_STATIC) {
        Kel_ResetResult(interp);
    }
    Run run{iPtr, interp, base, kelExprDepth};
    KelHoldExpr(code);
    const KelExprNode *node = code->root;
    Number left;
    Number right;
    int status = RunCommandNumber(run, node->left, &left);
    if (status != KEL_OK) {
        return FinishCommandPair(run, code, status, false, false, left, right);
    }
    status = RunCommandNumber(run, node->right, &right);
    if (status != KEL_OK) {
        return FinishCommandPair(run, code, status, true, false, left, right);
    }
    // The commonest operators on two integers here, the others (and any
    // other operands) as Eval applies them.
    int32_t result;
    if (left.type != KEL_EXPR_INT || right.type != KEL_EXPR_INT) {
        return FinishCommandPair(run, code, KEL_OK, true, true, left, right);
    }
    int32_t a = left.intValue;
    int32_t b = right.intValue;
    switch (node->op) {
    case TOKEN_PLUS: result = ExprWrap(ExprWord(a) + ExprWord(b)); break;
    case TOKEN_MINUS: result = ExprWrap(ExprWord(a) - ExprWord(b)); break;
    case TOKEN_MULT: result = ExprWrap(ExprWord(a) * ExprWord(b)); break;
    default: return FinishCommandPair(run, code, KEL_OK, true, true, left, right);
    }
    KelReleaseExpr(code);
    KelSetNotedIntResult(iPtr, result);
    return KEL_OK;
}

}  // namespace

bool KelFastEval(KelInterp *iPtr, const KelFastOp *ops, KelExprNumber *number)
{
    return FastEval(iPtr, ops, number);
}

namespace {

// The variable of cache only as KelCachedVar finds it without a search: a
// local from its slot, a global from the cache; else NULL.
[[gnu::always_inline]] inline const KelVar *QuickVar(const KelInterp *iPtr,
                                                    const KelCallFrame *frame,
                                                    const KelVarCache &cache)
{
    if (frame != nullptr) {
        if (cache.map == frame->slotMap && cache.map != nullptr) {
            return frame->slots[cache.slot];
        }
    } else if (cache.serial == iPtr->serial && cache.epoch == iPtr->globalsEpoch) {
        return cache.var;
    }
    return nullptr;
}

}  // namespace

bool KelFastPair(KelInterp *iPtr, const KelFastOp *ops, KelExprNumber *number)
{
    // The commonest pairs first: a variable that reads plainly and holds an
    // integer, with an integer literal ($n < 2, $n - 1, $i % 26) or another
    // such variable ($y >= $x).  Anything else (a link, a trace, a double,
    // a variable found by a search) goes through FastPair, which gives the
    // same for these cases.
    const KelFastOp &op = ops[1];
    const KelCallFrame *frame = iPtr->variableFrame;
    int32_t right;
    if (op.code == KelFastOp::BinaryInt) {
        right = op.value;
    } else if (op.code >= KelFastOp::BinaryVar && op.code <= KelFastOp::DivVar) {
        const KelVar *var = QuickVar(iPtr, frame, op.part->var);
        if (var == nullptr || var->numberKind != KELVAR_NUMBER_INT || !KelReadsPlainly(var)) {
            return FastPair(iPtr, ops, number);
        }
        right = var->intValue;
    } else {
        return FastPair(iPtr, ops, number);
    }
    const KelVar *var = QuickVar(iPtr, frame, ops[0].part->var);
    if (var != nullptr && var->numberKind == KELVAR_NUMBER_INT && KelReadsPlainly(var)) {
        int32_t result;
        if (!FastIntBinary(op.op, var->intValue, right, &result)) {
            return false;
        }
        number->type = KEL_EXPR_INT;
        number->intValue = result;
        return true;
    }
    return FastPair(iPtr, ops, number);
}

namespace {

[[gnu::always_inline]] inline int Evaluate(Kel_Interp *interp, KelExprCode *code, const char *text,
                                           KelExprValue *value)
{
    if (code == nullptr) {
        auto *iPtr = reinterpret_cast<KelInterp *>(interp);
        code = KelCachedExpr(iPtr, text, false);
        if (code == nullptr) {
            return ExprEvaluateTop(interp, text, value);
        }
    }
    KelExprNumber number;
    if (code->fast != nullptr && KelExprFastValue(interp, code, &number)) {
        value->type = number.type;
        value->intValue = number.intValue;
        value->doubleValue = number.doubleValue;
        return KEL_OK;
    }
    return EvalCode(interp, code, text, value);
}

}  // namespace

int KelExprEvaluate(Kel_Interp *interp, KelExprCode *code, const char *text, KelExprValue *value)
{
    return Evaluate(interp, code, text, value);
}

// Kel_ExprString of compiled code (text its text), or of text when code is
// NULL: the evaluation and, for an integer, the result made and noted as
// KelExprSetResult makes them, in one step.
int KelExprStringOf(Kel_Interp *interp, KelExprCode *compiled, const char *text)
{
    if (compiled != nullptr && compiled->commandPair) {
        int code = EvalCommandPair(interp, compiled, text);
        if (code != kDeclinedRun) {
            return code;
        }
    }
    KelExprValue value;
    int code = Evaluate(interp, compiled, text, &value);
    if (code != KEL_OK) {
        return code;
    }
    if (value.type == KEL_EXPR_INT) {
        KelSetNotedIntResult(reinterpret_cast<KelInterp *>(interp), value.intValue);
        return KEL_OK;
    }
    KelExprSetResult(interp, &value);
    return KEL_OK;
}

KelExprCode *KelLiteralExpr(KelWordTpl &word)
{
    if (word.literal == nullptr) {
        word.literal = static_cast<KelLiteral *>(Kel_Alloc(sizeof(KelLiteral)));
        *word.literal = KelLiteral{};
    }
    KelLiteral *literal = word.literal;
    if (literal->exprState == 0) {
        const char *text = word.partCount == 0 ? "" : word.parts[0].text;
        size_t length = word.partCount == 0 ? 0 : word.parts[0].length;
        literal->expr = KelCompileExpr(text, length);
        literal->exprState = literal->expr != nullptr ? 1 : -1;
    }
    return literal->expr;
}

KelExprCode *KelWordExpr(Kel_Interp *interp, char **argv, int index, bool hot)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (!KelCompiling(iPtr)) {
        return nullptr;
    }
    KelWordTpl *word = KelLiteralWord(interp, argv, index);
    if (word == nullptr) {
        return KelCachedExpr(iPtr, argv[index], hot);
    }
    return KelLiteralExpr(*word);
}
