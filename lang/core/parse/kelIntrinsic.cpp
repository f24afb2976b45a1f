// Faster paths of the built-in commands the compiled evaluator runs most:
// set, incr and expr.  Each gives what the command's procedure gives for
// the same words: the variable is found through the template's cache, the
// expression through the template's compiled form, and a number already
// known is kept with the variable.  Whenever the faster path does not
// apply (traces, arrays, elements, errors), the command's own procedure
// runs, before anything has changed.
#include "kelExprCode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Whether a literal name names a scalar: no "(" ending in ")" (the form
// that names an element).
bool IsScalarName(const char *name)
{
    const char *open = strchr(name, '(');
    size_t length = strlen(name);
    return open == nullptr || name[length - 1] != ')' || open == name + length - 1;
}

// The variable of the command's second word when it is a literal scalar
// name, or NULL.
KelVar *NamedVariable(KelInterp *iPtr, KelCmdTpl &cmd, const char *name)
{
    if (cmd.plainName == 0) {
        KelClassifyName(cmd, name);
    }
    return cmd.plainName > 0 ? KelCachedVar(iPtr, &cmd.nameVar, name) : nullptr;
}

// set varName ?newValue?
int RunSet(KelInterp *iPtr, KelCmdTpl &cmd, int argc, char **argv)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (argc == 2 || argc == 3) {
        KelVar *var = NamedVariable(iPtr, cmd, argv[1]);
        if (var != nullptr && argc == 2 && KelReadsPlainly(var)) {
            interp->result = const_cast<char *>(KelVarText(var));
            return KEL_OK;
        }
        if (var != nullptr && argc == 3 && KelWritesPlainly(var)) {
            // A variable's text given as the word is shared when long, else
            // copied with its length and the number it reads as.
            const KelHeldText *held = KelHeldWord(interp, argv, 2);
            if (held != nullptr && KelSharesHeld(held)) {
                interp->result = const_cast<char *>(KelSetPlainHeld(iPtr, var, held));
                return KEL_OK;
            }
            const char *text =
                held != nullptr
                    ? KelSetPlainText(iPtr, var, held->text, static_cast<size_t>(held->length))
                    : KelSetPlainValue(iPtr, var, argv[2]);
            if (text != nullptr) {
                if (held != nullptr && held->numberKind != KELVAR_NUMBER_NONE) {
                    var->numberKind = held->numberKind;
                    var->intValue = held->intValue;
                    var->doubleValue = held->doubleValue;
                } else {
                    KelKeepResultNumber(iPtr, var);
                }
                interp->result = const_cast<char *>(text);
                return KEL_OK;
            }
        }
        if (cmd.plainName < 0 && argc == 2) {
            // A name made by substitution (as an element's) that reads plainly.
            var = KelPlainScalar(iPtr, argv[1]);
            if (var != nullptr) {
                interp->result = const_cast<char *>(KelVarText(var));
                return KEL_OK;
            }
        }
    }
    return Kel_SetCmd(nullptr, interp, argc, argv);
}

// Reads incr's third word as an integer, once for a literal word (the
// same text always reads the same).
bool ReadIncrement(KelCmdTpl &cmd, const char *word, int *increment)
{
    if (!cmd.words[2].isLiteral) {
        return Kel_GetInt(nullptr, word, increment) == KEL_OK;
    }
    if (cmd.incrementState == 0) {
        int value;
        cmd.incrementState = Kel_GetInt(nullptr, word, &value) == KEL_OK ? 1 : -1;
        cmd.increment = value;
    }
    *increment = cmd.increment;
    return cmd.incrementState > 0;
}

// incr varName ?increment?
int RunIncr(KelInterp *iPtr, KelCmdTpl &cmd, int argc, char **argv, bool resultUnused)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (argc == 2 || argc == 3) {
        KelVar *var = NamedVariable(iPtr, cmd, argv[1]);
        int value;
        int increment = 1;
        if (var != nullptr && KelReadsPlainly(var) && var->entry != nullptr &&
            (var->numberKind == KELVAR_NUMBER_INT
                 ? (value = var->intValue, true)
                 : Kel_GetInt(nullptr, KelVarText(var), &value) == KEL_OK) &&
            (argc == 2 || ReadIncrement(cmd, argv[2], &increment))) {
            int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(value) +
                                               static_cast<uint32_t>(increment));
            if (resultUnused && KelResultMayBeOwed(iPtr)) {
                KelSetNumberValue(iPtr, var, KELVAR_NUMBER_INT, sum, 0.0);
                iPtr->owedResult = var;
                return KEL_OK;
            }
            char text[KEL_INT_SPACE];
            KelFormatInt(sum, text);
            interp->result = const_cast<char *>(KelReplaceValue(iPtr, var, text));
            var->numberKind = KELVAR_NUMBER_INT;
            var->intValue = sum;
            return KEL_OK;
        }
    }
    return Kel_IncrCmd(nullptr, interp, argc, argv);
}

// The values of append or lappend after the first, which went straight to
// var (its text is now text): each is appended in turn while the variable
// writes plainly (appending runs nothing, so it stays so); a value that
// would pass the largest length leaves it and the values after it to the
// command's own procedure, which fails as it would have.
[[gnu::noinline]] int AppendRest(KelInterp *iPtr, KelVar *var, int argc, char **argv,
                                 bool element, const char *text)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    for (int i = 3; i < argc; i++) {
        text = KelAppendPlainValue(iPtr, var, argv[i], element);
        if (text == nullptr) {
            // The command's words less the values already appended.
            std::vector<char *> rest{argv[0], argv[1]};
            rest.insert(rest.end(), argv + i, argv + argc + 1);
            int count = static_cast<int>(rest.size()) - 1;
            return element ? Kel_LappendCmd(nullptr, interp, count, rest.data())
                           : Kel_AppendCmd(nullptr, interp, count, rest.data());
        }
    }
    interp->result = const_cast<char *>(text);
    return KEL_OK;
}

// append and lappend (element set for lappend) with one value or more,
// straight to a variable that writes plainly.
int RunAppend(KelInterp *iPtr, KelCmdTpl &cmd, int argc, char **argv, bool element)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (argc >= 3) {
        KelVar *var = NamedVariable(iPtr, cmd, argv[1]);
        if (var != nullptr && KelWritesPlainly(var)) {
            const KelHeldText *held =
                !element && KelHoldsNoText(var) ? KelHeldWord(interp, argv, 2) : nullptr;
            const char *text = held != nullptr && KelSharesHeld(held)
                                   ? KelSetPlainHeld(iPtr, var, held)
                                   : KelAppendPlainValue(iPtr, var, argv[2], element);
            if (text != nullptr) {
                if (argc > 3) {
                    return AppendRest(iPtr, var, argc, argv, element, text);
                }
                interp->result = const_cast<char *>(text);
                return KEL_OK;
            }
        }
    }
    return element ? Kel_LappendCmd(nullptr, interp, argc, argv)
                   : Kel_AppendCmd(nullptr, interp, argc, argv);
}

// Word i of the command as an expression or a script, as KelWordExpr and
// KelWordScript find it (the command is running through its template).
KelExprCode *WordExpr(KelInterp *iPtr, KelCmdTpl &cmd, char **argv, int i)
{
    KelWordTpl &word = cmd.words[i];
    if (!word.isLiteral) {
        return KelCachedExpr(iPtr, argv[i], false);
    }
    return KelCompiledLiteralExpr(word);
}

// expr arg ?arg ...?: one literal argument is compiled once.
int RunExpr(KelInterp *iPtr, KelCmdTpl &cmd, int argc, char **argv)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (argc != 2 || !KelCompiling(iPtr)) {
        return Kel_ExprCmd(nullptr, interp, argc, argv);
    }
    return KelExprStringOf(interp, WordExpr(iPtr, cmd, argv, 1), argv[1]);
}

// Evaluates word i of the command as a script; resultUnused: no one reads
// the result it leaves (see KelEvalScript).
int EvalWord(KelInterp *iPtr, KelCmdTpl &cmd, char **argv, int i, bool resultUnused)
{
    KelScript *script = cmd.words[i].isLiteral ? KelLiteralScript(cmd.words[i])
                                               : KelCachedScript(iPtr, argv[i], false);
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (script != nullptr) {
        int code = KelEvalReturnScript(iPtr, script, argv[i]);
        if (code != kDeclinedRun) {
            return code;
        }
    }
    return script != nullptr ? KelEvalScript(interp, script, argv[i], resultUnused)
                             : Kel_Eval(interp, argv[i]);
}

// KelExprBooleanOf of compiled code whose whole expression is one nested
// command, as in "if {[info exists a($i)]} ...", step for step as the full
// evaluation takes it (the result emptied, the code held, the nested
// command run at its node's depth, its result read as an operand and the
// result reset, the value checked and read as a truth value), without the
// evaluator's layers.  Any other code, or one that the full evaluation
// would leave to the parser or that would register the math functions
// first, goes to KelExprBooleanOf.
int ConditionOf(KelInterp *iPtr, KelExprCode *code, const char *text, int *boolOut)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (code == nullptr || code->root->kind != KelExprNode::Command ||
        kelExprDepth + code->maxDepth > KEL_EXPR_MAX_DEPTH ||
        !(iPtr->flags & INTERP_MATH_READY)) {
        return KelExprBooleanOf(interp, code, text, boolOut);
    }
    if (interp->result[0] != '\0' || interp->freeProc != KEL_STATIC) {
        Kel_ResetResult(interp);
    }
    KelHoldExpr(code);
    int depthBase = kelExprDepth;
    kelExprDepth = depthBase + code->root->depth;
    iPtr->nextEvalFlags = 0;
    int status = KelExecuteNested(iPtr, code->root->script, text, KEL_EVAL_BRACKET_END);
    kelExprDepth = depthBase;
    KelExprValue value;
    if (status == KEL_OK) {
        const char *result = interp->result;
        if (iPtr->noEvalDepth > 0) {
            value.intValue = 0;
        } else if (result[0] >= '0' && result[0] <= '9' && result[1] == '\0') {
            value.intValue = result[0] - '0';
        } else {
            status = ExprStringToValue(interp, result, &value);
        }
        if (status == KEL_OK) {
            KelResetResult(iPtr);
        }
    }
    KelReleaseExpr(code);
    if (status != KEL_OK) {
        return status;
    }
    if (value.type == KEL_EXPR_INT) {
        *boolOut = value.intValue != 0;
    } else if (value.type == KEL_EXPR_DOUBLE) {
        if (!std::isfinite(value.doubleValue)) {
            errno = 0;
            KelExprFloatError(interp, value.doubleValue);
            return KEL_ERROR;
        }
        *boolOut = value.doubleValue != 0.0;
    } else {
        return Kel_GetBoolean(interp, value.pv.buffer, boolOut);
    }
    return KEL_OK;
}

// Whether word is the keyword (of if), tested on its first letter first.
inline bool IsKeyword(const char *word, const char *keyword)
{
    return word[0] == keyword[0] && strcmp(word, keyword) == 0;
}

int MissingAfter(Kel_Interp *interp, const char *what, const char *word)
{
    KelAppendMessage(interp, "wrong # args: no ", what, " \"", word, "\" argument", nullptr);
    return KEL_ERROR;
}

// if expr1 ?then? body1 elseif expr2 ?then? body2 ... ?else? ?bodyN?: the
// steps of Kel_IfCmd.  The body run leaves the if's result, so no one reads
// the body's result when no one reads the if's (resultUnused).
int RunIf(KelInterp *iPtr, KelCmdTpl &cmd, int argc, char **argv, bool resultUnused)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    if (!KelCompiling(iPtr)) {
        return Kel_IfCmd(nullptr, interp, argc, argv);
    }
    int i = 1;
    for (;;) {
        if (i >= argc) {
            return MissingAfter(interp, "expression after", argv[i - 1]);
        }
        int value;
        int code = ConditionOf(iPtr, WordExpr(iPtr, cmd, argv, i), argv[i], &value);
        if (code != KEL_OK) {
            return code;
        }
        i++;
        if (i < argc && IsKeyword(argv[i], "then")) {
            i++;
        }
        if (i >= argc) {
            return MissingAfter(interp, "script following", argv[i - 1]);
        }
        if (value) {
            return EvalWord(iPtr, cmd, argv, i, resultUnused);
        }
        i++;
        if (i >= argc) {
            return KEL_OK;
        }
        if (!IsKeyword(argv[i], "elseif")) {
            break;
        }
        i++;
    }
    if (IsKeyword(argv[i], "else")) {
        i++;
        if (i >= argc) {
            return MissingAfter(interp, "script following", "else");
        }
    }
    return EvalWord(iPtr, cmd, argv, i, resultUnused);
}

}  // namespace

void KelClassifyName(KelCmdTpl &cmd, const char *name)
{
    cmd.plainName = cmd.words[1].isLiteral && IsScalarName(name) ? 1 : -1;
}

bool KelTakesSharedWords(Kel_CmdProc *proc)
{
    // The procedures of the built-in command table, sorted once.
    static const std::vector<Kel_CmdProc *> builtins = [] {
        std::vector<Kel_CmdProc *> procs;
        for (const KelBuiltinCmd *row = KelBuiltinCommands; row->name != nullptr; row++) {
            procs.push_back(row->proc);
        }
        std::sort(procs.begin(), procs.end(), std::less<>());
        return procs;
    }();
    return KelIsProcedureProc(proc) ||
           std::binary_search(builtins.begin(), builtins.end(), proc, std::less<>());
}

KelIntrinsic KelIntrinsicOf(Kel_CmdProc *proc)
{
    if (proc == Kel_SetCmd) {
        return KelIntrinsic::Set;
    }
    if (proc == Kel_IncrCmd) {
        return KelIntrinsic::Incr;
    }
    if (proc == Kel_ExprCmd) {
        return KelIntrinsic::Expr;
    }
    if (proc == Kel_IfCmd) {
        return KelIntrinsic::If;
    }
    if (proc == Kel_AppendCmd) {
        return KelIntrinsic::Append;
    }
    if (proc == Kel_LappendCmd) {
        return KelIntrinsic::Lappend;
    }
    if (proc == Kel_ReturnCmd) {
        return KelIntrinsic::Return;
    }
    return KelIntrinsic::None;
}

int KelRunIntrinsic(KelInterp *iPtr, KelIntrinsic kind, KelCmdTpl &cmd, int argc, char **argv,
                    bool resultUnused)
{
    switch (kind) {
    case KelIntrinsic::Set:
        return RunSet(iPtr, cmd, argc, argv);
    case KelIntrinsic::Incr:
        return RunIncr(iPtr, cmd, argc, argv, resultUnused);
    case KelIntrinsic::Expr:
        return RunExpr(iPtr, cmd, argc, argv);
    case KelIntrinsic::If:
        return RunIf(iPtr, cmd, argc, argv, resultUnused);
    case KelIntrinsic::Append:
        return RunAppend(iPtr, cmd, argc, argv, false);
    case KelIntrinsic::Lappend:
        return RunAppend(iPtr, cmd, argc, argv, true);
    case KelIntrinsic::Return:
        return argc <= 2 ? KelReturnValue(iPtr, argc == 2 ? argv[1] : nullptr)
                         : Kel_ReturnCmd(nullptr, reinterpret_cast<Kel_Interp *>(iPtr), argc, argv);
    case KelIntrinsic::None:
        break;
    }
    return KEL_ERROR;
}

// Keeps with var the number its new text reads as, when an expression
// just made that text.
void KelKeepResultNumber(const KelInterp *iPtr, KelVar *var)
{
    if (iPtr->resultNumberKind != KELVAR_NUMBER_NONE &&
        static_cast<size_t>(var->valueLength) == iPtr->resultNumberLength &&
        memcmp(var->value.string, iPtr->resultNumberText, iPtr->resultNumberLength) == 0) {
        var->numberKind = iPtr->resultNumberKind;
        var->intValue = iPtr->resultInt;
        var->doubleValue = iPtr->resultDouble;
    }
}

// Notes the number whose text an expression just made.
void KelNoteResultNumber(KelInterp *iPtr, const char *text, int kind, int32_t intValue,
                         double doubleValue)
{
    KelNoteResultNumberText(iPtr, text, strlen(text), kind, intValue, doubleValue);
}

void KelNoteResultNumberText(KelInterp *iPtr, const char *text, size_t length, int kind,
                             int32_t intValue, double doubleValue)
{
    if (length >= sizeof(iPtr->resultNumberText)) {
        iPtr->resultNumberKind = KELVAR_NUMBER_NONE;
        return;
    }
    memcpy(iPtr->resultNumberText, text, length);
    iPtr->resultNumberLength = length;
    iPtr->resultNumberKind = kind;
    iPtr->resultInt = intValue;
    iPtr->resultDouble = doubleValue;
}
