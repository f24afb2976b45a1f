// The compiled evaluator: runs a compiled script as Kel_Eval runs its text.
//
// Every step of the parser's evaluator is here in the same order: the
// result emptied, the nesting limit, the deleted check before each command,
// the error flags cleared, the words substituted part by part into one
// buffer (nested commands evaluated with the same nesting, flags and result
// handling as the parser's), the command found by name or through
// "unknown", command traces, the command count, the call, asynchronous
// handlers, and the completion code and errorInfo line at the end.  Only
// reading the text is gone.
#include "kelArena.h"
#include "kelExprCode.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kArgSpace = 10;

inline Kel_Interp *Pub(KelInterp *iPtr)
{
    return reinterpret_cast<Kel_Interp *>(iPtr);
}

// Appends length bytes at pv->next, growing the buffer when they do not
// fit; false with "string too long" in the result when the word would pass
// the largest length, as the parser fails.
inline bool Append(KelInterp *iPtr, KelParseValue *pv, const char *text, size_t length)
{
    ptrdiff_t room = pv->end - pv->next; // -1 after a word that ended in the last byte
    if (room < 0 || static_cast<size_t>(room) < length) {
        if ((*pv->expandProc)(pv, length) != KEL_OK) {
            KelLengthError(Pub(iPtr));
            return false;
        }
    }
    memcpy(pv->next, text, length);
    pv->next += length;
    return true;
}

// Whether a command is called with its template's own vector: every word
// is literal, the command was found before (in this interpreter and command
// epoch, not through "unknown") and takes shared words, none of which it
// writes into, and nothing asks for the general path.
inline bool CallsLiteralVector(const KelInterp *iPtr, const KelCmdTpl &cmd, int flags)
{
    return cmd.literalArgv != nullptr && iPtr->noEvalDepth == 0 &&
           iPtr->commandTraces == nullptr && !(flags & KEL_EVAL_RECORD_BOUNDS) &&
           cmd.lookupInterp == iPtr && cmd.lookupEpoch == kelCommandEpoch && !cmd.viaUnknown &&
           cmd.sharedWords;
}

// Where the parse of a failed nested command stops: past its closing
// bracket when it ended at one.
inline const char *PastBracket(const char *end)
{
    return *end == ']' ? end + 1 : end;
}

// Runs the script of a "[...]" part, leaving its result as the result.
// *stop receives where its parse ended when it fails.
// A call whose word is "[expr {...}]" (tak's three inner calls) goes
// straight to its one step.
[[gnu::always_inline]] inline int RunNestedPart(KelInterp *iPtr, const KelPart &part,
                                                const char *base, int flags, const char **stop)
{
    iPtr->nextEvalFlags = 0;
    KelScript *script = part.script;
    flags = (part.plainFlags ? 0 : flags) | KEL_EVAL_BRACKET_END;
    int code = script->commandCount == 1 && script->commands[0].exprWord
                   ? KelRunCallOfExprWord(iPtr, script, base, flags)
                   : kDeclinedRun;
    if (code == kDeclinedRun) {
        code = KelExecuteNested(iPtr, script, base, flags);
    }
    if (code != KEL_OK) {
        *stop = PastBracket(iPtr->parseEnd);
    }
    return code;
}

// Appends the result a nested command of part left to pv and empties the
// result, as the parser does for "[...]"; *stop receives where the parse
// stops when the word would pass the largest length.
int AppendNestedResult(KelInterp *iPtr, const KelPart &part, const char *base,
                       KelParseValue *pv, const char **stop)
{
    if (!Append(iPtr, pv, iPtr->result, strlen(iPtr->result))) {
        *stop = base + part.end;
        return KEL_ERROR;
    }
    KelEmptyResult(iPtr);
    return KEL_OK;
}

// Evaluates a nested command and appends its result, as the parser does
// for "[...]".  *stop receives where its parse ended when it fails.
int EvalNested(KelInterp *iPtr, const KelPart &part, const char *base, int flags,
               KelParseValue *pv, const char **stop)
{
    int code = RunNestedPart(iPtr, part, base, flags, stop);
    if (code != KEL_OK) {
        return code;
    }
    return AppendNestedResult(iPtr, part, base, pv, stop);
}

inline bool IsLiteral(const KelWordTpl &word)
{
    return word.isLiteral;
}

// Whether word is the keyword (of if), tested on its first letter first.
inline bool IsKeyword(const char *word, const char *keyword)
{
    return word[0] == keyword[0] && strcmp(word, keyword) == 0;
}

// The command argv[0] names, or "unknown" (*viaUnknown set) when it is
// missing; NULL when both are missing.  A literal name's answer is kept in
// the template while no command table changes.
KelCommand *LookUpCommand(KelInterp *iPtr, KelCmdTpl &cmd, const char *name, bool *viaUnknown);

inline KelCommand *FindCommand(KelInterp *iPtr, KelCmdTpl &cmd, const char *name,
                               bool *viaUnknown)
{
    // Only a literal name's answer is kept (lookupInterp is set for no other).
    if (cmd.lookupInterp == iPtr && cmd.lookupEpoch == kelCommandEpoch) {
        *viaUnknown = cmd.viaUnknown;
        return cmd.command;
    }
    return LookUpCommand(iPtr, cmd, name, viaUnknown);
}

// The part of FindCommand that looks the name up.
KelCommand *LookUpCommand(KelInterp *iPtr, KelCmdTpl &cmd, const char *name, bool *viaUnknown)
{
    bool literal = IsLiteral(cmd.words[0]);
    cmd.intrinsic = KelIntrinsic::None;
    *viaUnknown = false;
    Kel_HashEntry *e = Kel_FindHashEntry(&iPtr->commands, name);
    if (e == nullptr) {
        e = Kel_FindHashEntry(&iPtr->commands, "unknown");
        if (e == nullptr) {
            return nullptr;
        }
        *viaUnknown = true;
    }
    auto *command = static_cast<KelCommand *>(Kel_GetHashValue(e));
    if (literal) {
        cmd.lookupInterp = iPtr;
        cmd.lookupEpoch = kelCommandEpoch;
        cmd.callReadyEpoch = 0;
        cmd.command = command;
        cmd.viaUnknown = *viaUnknown;
        cmd.intrinsic = *viaUnknown ? KelIntrinsic::None : KelIntrinsicOf(command->proc);
        cmd.sharedWords = KelTakesSharedWords(command->proc);
    }
    return command;
}


// What EvalNestedExpr returns when its conditions do not hold; nothing has
// changed then.
constexpr int kDeclined = kDeclinedRun;

// Evaluates a nested command of two literal words that is "expr" and its
// expression, as EvalNested would evaluate it through a run of its script,
// step for step, but without the run: the value is left in *value, and its
// text appended to pv when pv is not NULL.  kDeclined (nothing done) when
// the word does not name the built-in expr, the expression cannot be
// compiled, or the run would meet a limit, a deleted interpreter, command
// traces, recorded bounds or the no-evaluation counter.
[[gnu::always_inline]] inline int EvalNestedExprInline(KelInterp *iPtr, const KelPart &part,
                                                      const char *base, int flags,
                                                      KelParseValue *pv, const char **stop,
                                                      KelExprValue *value)
{
    Kel_Interp *interp = Pub(iPtr);
    KelScript *nested = part.script;
    KelCmdTpl &ncmd = nested->commands[0];
    if (iPtr->noEvalDepth > 0 || (flags & KEL_EVAL_RECORD_BOUNDS) ||
        iPtr->commandTraces != nullptr || iPtr->nestingLevel == 0 ||
        !KelEvalRoom(iPtr) || (iPtr->flags & INTERP_DELETED) || !KelCompiling(iPtr)) {
        return kDeclined;
    }
    bool viaUnknown;
    // Two literal words: the template's vector holds their texts.
    char **words = ncmd.literalArgv;
    KelCommand *command = FindCommand(iPtr, ncmd, words[0], &viaUnknown);
    if (command == nullptr || viaUnknown || ncmd.intrinsic != KelIntrinsic::Expr) {
        return kDeclined;
    }
    KelExprCode *code = KelCompiledLiteralExpr(ncmd.words[1]);
    if (code == nullptr) {
        return kDeclined;
    }
    const char *text = words[1];

    // The run of the nested script, and its one command (the result is
    // emptied once: the command's call would empty it again).
    iPtr->nextEvalFlags = 0;
    KelEmptyResult(iPtr);
    KelEnterEval(iPtr);
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);
    iPtr->commandCount++;
    int result = KelExprEvaluate(interp, code, text, value);
    bool inResult = false;
    if (KelAsyncReady()) {
        if (result == KEL_OK) {
            KelExprSetResult(interp, value);
            inResult = true;
        }
        result = Kel_AsyncInvoke(interp, result);
    }
    KelLeaveEval(iPtr);
    if (result != KEL_OK) {
        if (result == KEL_ERROR && !(iPtr->flags & INTERP_ERROR_LOGGED)) {
            KelLogCommandError(iPtr, base + nested->start, base + ncmd.start, base + ncmd.end, "");
        }
        iPtr->flags &= ~INTERP_ERROR_LOGGED;
        iPtr->parseEnd = base + ncmd.end;
        *stop = PastBracket(iPtr->parseEnd);
        return result;
    }
    iPtr->flags &= ~INTERP_ERROR_LOGGED;
    iPtr->parseEnd = base + nested->end;

    // What EvalNested does with the result.
    if (pv != nullptr) {
        char buffer[KEL_DOUBLE_SPACE];
        const char *valueText = buffer;
        size_t length;
        if (!inResult && value->type == KEL_EXPR_INT && pv->end - pv->next >= KEL_INT_SPACE) {
            // What KelExprValueText makes of an integer, made in place.
            length = static_cast<size_t>(KelFormatInt(value->intValue, pv->next));
            KelNoteResultInt(iPtr, pv->next, length, value->intValue);
            pv->next += length;
            KelEmptyResult(iPtr);
            return KEL_OK;
        }
        if (!inResult && value->type == KEL_EXPR_INT) {
            // What KelExprValueText makes of an integer, with its length.
            length = static_cast<size_t>(KelFormatInt(value->intValue, buffer));
            KelNoteResultInt(iPtr, buffer, length, value->intValue);
        } else {
            valueText = inResult ? iPtr->result : KelExprValueText(interp, value, buffer);
            length = strlen(valueText);
        }
        if (!Append(iPtr, pv, valueText, length)) {
            *stop = base + part.end;
            return KEL_ERROR;
        }
    }
    KelEmptyResult(iPtr);
    return KEL_OK;
}

int EvalNestedExpr(KelInterp *iPtr, const KelPart &part, const char *base, int flags,
                   KelParseValue *pv, const char **stop, KelExprValue *value)
{
    return EvalNestedExprInline(iPtr, part, base, flags, pv, stop, value);
}

}  // namespace

// Ends the word at pv->next with a NUL (not counted in pv->next); the NUL
// may take the byte kept after the last usable one.
static inline int EndWord(KelInterp *iPtr, KelParseValue *pv)
{
    if (pv->next > pv->end && !Append(iPtr, pv, "", 0)) {
        return KEL_ERROR;
    }
    *pv->next = '\0';
    return KEL_OK;
}

// The value of a variable reference, or NULL with the message in the result
// and *stop set.  An element's index is substituted first, in its own
// buffer, and a failure there adds the "parsing index" line.
const char *KelReadVariable(KelInterp *iPtr, const KelPart &part, const char *base,
                         const char **stop)
{
    Kel_Interp *interp = Pub(iPtr);
    if (part.index == nullptr) {
        if (iPtr->noEvalDepth > 0) {
            return "";
        }
        KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
        if (var != nullptr && KelReadsPlainly(var)) {
            return KelVarText(var);
        }
        const char *value = Kel_GetVar2(interp, part.text, nullptr, KEL_LEAVE_ERR_MSG);
        if (value == nullptr) {
            *stop = base + part.end;
        }
        return value;
    }
    char indexSpace[KEL_PARSE_SPACE];
    KelParseValue ipv = {indexSpace, indexSpace, indexSpace + sizeof(indexSpace) - 1,
                         KelExpandParseValue, 0, 0};
    int code;
    if (kelIndexDepth >= KEL_MAX_INDEX_DEPTH) {
        Kel_ResetResult(interp);
        Kel_SetResult(interp, "array indexes nested too deeply", KEL_STATIC);
        *stop = base + part.open;
        code = KEL_ERROR;
    } else {
        kelIndexDepth++;
        code = KelEvalParts(iPtr, part.index, base, 0, &ipv, stop);
        kelIndexDepth--;
    }
    const char *value = nullptr;
    if (code != KEL_OK) {
        KelAddIndexErrorLine(interp, part.text, part.length);
    } else {
        Kel_ResetResult(interp);
        if (iPtr->noEvalDepth > 0) {
            value = "";
        } else {
            KelVar *element = KelCachedElement(iPtr, part, ipv.buffer);
            value = element != nullptr
                        ? KelVarText(element)
                        : Kel_GetVar2(interp, part.text, ipv.buffer, KEL_LEAVE_ERR_MSG);
        }
        if (value == nullptr) {
            *stop = base + part.end;
        }
    }
    if (ipv.allocated) {
        Kel_Free(ipv.buffer);
    }
    return value;
}

// The element index of the array part names, when reading it runs nothing
// and it holds a value (see KelReadsPlainly); else NULL.
KelVar *KelCachedElement(KelInterp *iPtr, const KelPart &part, const char *index)
{
    KelVar *array = KelCachedVar(iPtr, &part.var, part.text);
    if (array == nullptr || array->traces != nullptr ||
        (array->flags & (KELVAR_UNDEFINED | KELVAR_ARRAY | KELVAR_LINK)) != KELVAR_ARRAY) {
        return nullptr;
    }
    Kel_HashEntry *e = Kel_FindHashEntry(array->value.table, index);
    if (e == nullptr) {
        return nullptr;
    }
    auto *element = static_cast<KelVar *>(Kel_GetHashValue(e));
    return KelReadsPlainly(element) ? element : nullptr;
}

// Appends the substituted parts of word at pv->next and a NUL (not counted
// in pv->next).  On failure the message is in the result and *stop is
// where the parser would have stopped.
int KelEvalParts(KelInterp *iPtr, const KelWordTpl *word, const char *base, int flags,
              KelParseValue *pv, const char **stop)
{
    for (uint32_t i = 0; i < word->partCount; i++) {
        const KelPart &part = word->parts[i];
        switch (part.kind) {
        case KelPartKind::Text:
            if (!Append(iPtr, pv, part.text, part.length)) {
                *stop = base + part.end;
                return KEL_ERROR;
            }
            break;
        case KelPartKind::Var: {
            const char *value = KelReadVariable(iPtr, part, base, stop);
            if (value == nullptr) {
                return KEL_ERROR;
            }
            if (!Append(iPtr, pv, value, strlen(value))) {
                *stop = base + part.end;
                return KEL_ERROR;
            }
            break;
        }
        case KelPartKind::Script: {
            int code = kDeclined;
            if (part.script->twoLiterals) {
                KelExprValue value;
                code = EvalNestedExpr(iPtr, part, base, flags, pv, stop, &value);
            }
            if (code == kDeclined) {
                code = EvalNested(iPtr, part, base, flags, pv, stop);
            }
            if (code != KEL_OK) {
                return code;
            }
            break;
        }
        case KelPartKind::Error:
            Kel_SetResult(Pub(iPtr), part.text, part.volatileMessage ? KEL_VOLATILE : KEL_STATIC);
            *stop = base + part.end;
            return KEL_ERROR;
        }
    }
    return EndWord(iPtr, pv);
}

namespace {

// What SetFromExpr returns besides an error code: the command ran, or its
// words are in the buffer for the general path (or kDeclined: nothing done).
constexpr int kSetDone = -1001;
constexpr int kWordsReady = -1002;

// Whether cmd is "set name [expr {...}]" in its words: two literal words
// and a nested command of two literal words.
inline bool IsSetOfExpr(const KelCmdTpl &cmd)
{
    return cmd.setOfExpr;
}

inline const char *LiteralText(const KelWordTpl &word)
{
    return word.partCount == 0 ? "" : word.parts[0].text;
}

// Runs "set name [expr {...}]" when set and expr are the built-in commands:
// the expression's value is written into the variable without passing
// through the result and the word buffer; what runs, and what it leaves,
// is what the general path would run and leave.  When the variable cannot
// be set plainly, or set was redefined by the expression, the three words
// are left in pv (offsets in offsets) for the general path.
int SetFromExpr(KelInterp *iPtr, KelCmdTpl &cmd, const char *base, int flags, KelParseValue *pv,
                size_t *offsets, const char **src, bool resultUnused)
{
    if (iPtr->commandTraces != nullptr || iPtr->noEvalDepth > 0 ||
        (flags & KEL_EVAL_RECORD_BOUNDS)) {
        return kDeclined;
    }
    bool viaUnknown;
    if (FindCommand(iPtr, cmd, LiteralText(cmd.words[0]), &viaUnknown) == nullptr || viaUnknown ||
        cmd.intrinsic != KelIntrinsic::Set) {
        return kDeclined;
    }
    KelExprValue value;
    int code = EvalNestedExpr(iPtr, cmd.words[2].parts[0], base, flags, nullptr, src, &value);
    if (code != KEL_OK) {
        return code;
    }
    auto *interp = Pub(iPtr);
    const char *name = LiteralText(cmd.words[1]);
    bool known = cmd.lookupInterp == iPtr && cmd.lookupEpoch == kelCommandEpoch &&
                 iPtr->commandTraces == nullptr;
    if (known && resultUnused && KelResultMayBeOwed(iPtr) &&
        (value.type == KEL_EXPR_INT ||
         (value.type == KEL_EXPR_DOUBLE && KelDoubleTextReadsBack(iPtr, value.doubleValue)))) {
        // No one reads the text yet: it is made when first read.
        KelVar *var = KelSettableVar(iPtr, cmd, name);
        if (var != nullptr) {
            KelSetNumberValue(iPtr, var,
                              value.type == KEL_EXPR_INT ? KELVAR_NUMBER_INT : KELVAR_NUMBER_DOUBLE,
                              value.intValue, value.doubleValue);
            *src = base + cmd.end;
            iPtr->commandCount++;
            iPtr->owedResult = var;
            return kSetDone;
        }
    }
    char buffer[KEL_DOUBLE_SPACE];
    const char *text = KelExprValueText(interp, &value, buffer);
    if (known) {
        KelVar *var = KelSettableVar(iPtr, cmd, name);
        const char *stored = var != nullptr ? KelSetPlainValue(iPtr, var, text) : nullptr;
        if (stored != nullptr) {
            *src = base + cmd.end;
            iPtr->commandCount++;
            if (value.type == KEL_EXPR_INT) {
                var->numberKind = KELVAR_NUMBER_INT;
                var->intValue = value.intValue;
            } else if (value.type == KEL_EXPR_DOUBLE &&
                       KelDoubleTextReadsBack(iPtr, value.doubleValue)) {
                var->numberKind = KELVAR_NUMBER_DOUBLE;
                var->doubleValue = value.doubleValue;
            }
            interp->result = const_cast<char *>(stored);
            return kSetDone;
        }
    }
    const char *words[] = {LiteralText(cmd.words[0]), name, text};
    for (int w = 0; w < 3; w++) {
        offsets[w] = static_cast<size_t>(pv->next - pv->buffer);
        pv->wordStart = offsets[w];
        if (!Append(iPtr, pv, words[w], strlen(words[w]) + 1)) {
            *src = base + cmd.words[2].parts[0].end;
            return KEL_ERROR;
        }
    }
    return kWordsReady;
}

// Runs "set name [expr {...}]" in one pass when SetFromExpr would run it
// without a lookup, a nested run that can fail, or a word buffer: both
// commands found before as the built-in set and expr, the variable set
// plainly before, and the expression evaluated directly (KelExprFastValue)
// to a number.  The variable keeps the number, its text made when first
// read, when that text reads back as the number; else it gets the text
// now, as SetFromExpr gives it.  It leaves the counts, flags, result and
// variable SetFromExpr leaves.  kDeclined, with nothing changed that a
// script can see, otherwise.
[[gnu::always_inline]] inline int SetNumberFromExpr(KelInterp *iPtr, KelCmdTpl &cmd, const char *base,
                                                  int flags)
{
    const KelScript *nested = cmd.words[2].parts[0].script;
    KelCmdTpl &ncmd = nested->commands[0];
    if (cmd.commentError || cmd.intrinsic != KelIntrinsic::Set || cmd.lookupInterp != iPtr ||
        cmd.lookupEpoch != kelCommandEpoch || ncmd.intrinsic != KelIntrinsic::Expr ||
        ncmd.lookupInterp != iPtr || ncmd.lookupEpoch != kelCommandEpoch ||
        iPtr->commandTraces != nullptr || iPtr->noEvalDepth > 0 ||
        (flags & KEL_EVAL_RECORD_BOUNDS) || !KelEvalRoom(iPtr) || KelAsyncReady() ||
        !KelCompiling(iPtr)) {
        return kDeclined;
    }
    KelExprCode *code = KelCompiledLiteralExpr(ncmd.words[1]);
    KelVar *var = code != nullptr ? KelSettableVar(iPtr, cmd, LiteralText(cmd.words[1])) : nullptr;
    KelExprNumber number;
    if (var == nullptr || !KelExprFastValue(Pub(iPtr), code, &number)) {
        return kDeclined;
    }
    char text[KEL_DOUBLE_SPACE];
    size_t length = 0;
    bool kept = number.type == KEL_EXPR_INT || KelDoubleTextReadsBack(iPtr, number.doubleValue);
    if (!kept) {
        Kel_PrintDouble(Pub(iPtr), number.doubleValue, text);
        length = strlen(text);
        if (!KelLengthFits(length)) {
            // The general path fails to set it (the result already emptied,
            // as the general path empties it before anything reads it).
            return kDeclined;
        }
    }
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN | INTERP_ERROR_LOGGED);
    iPtr->nextEvalFlags = 0;
    KelEmptyResult(iPtr);
    iPtr->commandCount += 2; // expr and set
    iPtr->parseEnd = base + nested->end;
    if (!kept) {
        Pub(iPtr)->result = const_cast<char *>(KelSetPlainText(iPtr, var, text, length));
        return KEL_OK;
    }
    KelSetNumberValue(iPtr, var, number.type == KEL_EXPR_INT ? KELVAR_NUMBER_INT : KELVAR_NUMBER_DOUBLE,
                      number.intValue, number.doubleValue);
    iPtr->owedResult = var;
    return KEL_OK;
}

// Whether cmd is "return [...]": a literal name and one word that is one
// nested command (not one "expr", which EvalNestedExpr runs faster).
inline bool IsReturnOfCommand(const KelCmdTpl &cmd)
{
    if (cmd.wordCount != 2 || cmd.words[1].partCount != 1) {
        return false;
    }
    const KelPart &part = cmd.words[1].parts[0];
    return part.kind == KelPartKind::Script && !part.script->twoLiterals;
}

// Runs "return [...]" (IsReturnOfCommand: the caller checks, and that its
// name was found as the built-in return) with the nested command's result
// left as the result instead of being copied into the word and back: the
// same runs, lookups, result and completion code as the general path.
// kSetDone when return ran; an error code (with *src set) when the nested
// command failed; kWordsReady, with the word's text in the result, when
// the name no longer finds the built-in return once the word has run (or
// command traces appeared): the general path then takes the command.
int ReturnNestedResult(KelInterp *iPtr, KelCmdTpl &cmd, const char *base, int flags,
                       const char **src)
{
    int code = RunNestedPart(iPtr, cmd.words[1].parts[0], base, flags, src);
    if (code != KEL_OK) {
        return code;
    }
    *src = base + cmd.end;
    bool viaUnknown;
    KelCommand *command = FindCommand(iPtr, cmd, LiteralText(cmd.words[0]), &viaUnknown);
    if (command == nullptr || viaUnknown || cmd.intrinsic != KelIntrinsic::Return ||
        iPtr->commandTraces != nullptr) {
        return kWordsReady;
    }
    // What CallCommand and return's KelReturnValue do, the result kept.
    iPtr->commandCount++;
    KelReturnValue(iPtr, nullptr);
    return kSetDone;
}

// Lets go of the held texts of the words in mask.
inline void ReleaseHeldWords(uint64_t mask, const KelHeldText *held)
{
    for (; mask != 0; mask &= mask - 1) {
        KelReleaseHeld(held[__builtin_ctzll(mask)]);
    }
}

// What CommandWords keeps as the offset of a word passed as it is.
constexpr size_t kSharedWord = SIZE_MAX;

// The words of the commands of one run: the argument vector, and each
// word's offset in the word buffer, or kSharedWord for a word passed as it
// is (not copied into the buffer): a literal word of the template, or a
// variable's text held until the command has returned (one of the first
// 64 words).  On the stack until a command has more than kArgSpace - 2
// words.
class CommandWords {
public:
    CommandWords() = default;
    ~CommandWords()
    {
        Release();
        if (argv != stackArgv) {
            Kel_Free(argv);
            Kel_Free(offsets);
            Kel_Free(held);
        }
    }
    CommandWords(const CommandWords &) = delete;
    CommandWords &operator=(const CommandWords &) = delete;

    // Starts a command of wordCount words: room for them, the NULL and the
    // word "unknown".
    void Start(uint32_t wordCount)
    {
        Release();
        anyShared = false;
        buffered = false;
        size_t need = static_cast<size_t>(wordCount) + 2;
        if (need <= size) {
            return;
        }
        if (argv != stackArgv) {
            Kel_Free(argv);
            Kel_Free(offsets);
            Kel_Free(held);
        }
        argv = static_cast<char **>(Kel_Alloc(sizeof(char *) * need));
        offsets = static_cast<size_t *>(Kel_Alloc(sizeof(size_t) * need));
        held = static_cast<KelHeldText *>(Kel_Alloc(sizeof(KelHeldText) * need));
        size = need;
    }
    void Literal(uint32_t w, const char *text)
    {
        argv[w] = const_cast<char *>(text);
        offsets[w] = kSharedWord;
        anyShared = true;
    }
    void Held(uint32_t w, KelHeldText text)
    {
        argv[w] = text.text;
        offsets[w] = kSharedWord;
        held[w] = text;
        heldMask |= uint64_t{1} << w;
        anyShared = true;
    }
    void InBuffer(uint32_t w, size_t offset)
    {
        offsets[w] = offset;
        buffered = true;
    }
    // Points the words in the buffer at it, where it is now.
    void PointIntoBuffer(uint32_t wordCount, char *buffer)
    {
        for (uint32_t w = 0; w < wordCount; w++) {
            if (offsets[w] != kSharedWord) {
                argv[w] = buffer + offsets[w];
            }
        }
    }
    void Release()
    {
        while (heldMask != 0) {
            int w = __builtin_ctzll(heldMask);
            KelReleaseHeld(held[w]);
            heldMask &= heldMask - 1;
        }
    }

    char *stackArgv[kArgSpace];
    size_t stackOffsets[kArgSpace];
    KelHeldText stackHeld[kArgSpace];
    char **argv = stackArgv;
    size_t *offsets = stackOffsets;
    KelHeldText *held = stackHeld; // by word, valid for the bits of heldMask
    size_t size = kArgSpace;
    uint64_t heldMask = 0;
    bool anyShared = false; // some word has kSharedWord
    bool buffered = false;  // some word is in the buffer
};

// Gives the command copies of its shared words in the word buffer, which
// may move (every word is pointed into it again).  false when the buffer
// cannot take them (the largest length).
bool CopySharedWords(KelInterp *iPtr, CommandWords &words, uint32_t wordCount, KelParseValue *pv)
{
    for (uint32_t w = 0; w < wordCount; w++) {
        if (words.offsets[w] != kSharedWord) {
            continue;
        }
        const char *text = words.argv[w];
        size_t offset = static_cast<size_t>(pv->next - pv->buffer);
        pv->wordStart = offset;
        if (!Append(iPtr, pv, text, strlen(text) + 1)) {
            return false;
        }
        words.offsets[w] = offset;
    }
    words.PointIntoBuffer(wordCount, pv->buffer);
    return true;
}

// Gathers word w of a command that takes shared words, a word that is one
// nested command (not an expr of two literal words): the command's result
// is the word itself, held, when it is a long text in a block of its own
// (KelHoldResult), else it goes into the word buffer as KelEvalParts puts
// it there.  The code is KelEvalParts's, and so is *src on failure.
[[gnu::noinline]] int NestedWord(KelInterp *iPtr, const KelPart &part, const char *base, int flags,
                                 KelParseValue *pv, CommandWords &words, uint32_t w,
                                 const char **src)
{
    int code = RunNestedPart(iPtr, part, base, flags, src);
    KelHeldText held;
    if (code == KEL_OK && KelHoldResult(iPtr, &held)) {
        words.Held(w, held);
        return KEL_OK;
    }
    words.InBuffer(w, static_cast<size_t>(pv->next - pv->buffer));
    pv->wordStart = words.offsets[w];
    if (code == KEL_OK) {
        code = AppendNestedResult(iPtr, part, base, pv, src);
    }
    if (code == KEL_OK) {
        code = EndWord(iPtr, pv);
    }
    if (code == KEL_OK) {
        pv->next++;
    }
    return code;
}

// What a word that reads an empty variable is passed as.
char emptyWord[1] = "";

// Gathers the words of a command of literal words and plain variable
// references (KelCmdTpl::plainWords) as shared words, when every variable
// reads plainly: then nothing has run, and false leaves nothing changed.
bool SharePlainWords(KelInterp *iPtr, const KelCmdTpl &cmd, CommandWords &words)
{
    for (uint32_t w = 0; w < cmd.wordCount; w++) {
        const KelWordTpl &word = cmd.words[w];
        if (IsLiteral(word)) {
            words.Literal(w, LiteralText(word));
            continue;
        }
        const KelPart &part = word.parts[0];
        KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
        if (var == nullptr || !KelReadsPlainly(var) || w >= 64) {
            words.Start(cmd.wordCount);
            return false;
        }
        if (var->valueSize > 0) {
            words.Held(w, KelHoldValue(var));
        } else {
            words.Literal(w, emptyWord);
        }
    }
    return true;
}

// Calls the command found for cmd with its words, as the current command.
[[gnu::always_inline]] inline int CallCommand(KelInterp *iPtr, KelCmdTpl &cmd, KelCommand *command, bool viaUnknown,
                       int argc, char **argv, uint64_t heldMask, KelHeldText *held,
                       bool resultUnused)
{
    iPtr->commandCount++;
    KelEmptyResult(iPtr);
    KelCurrentCall call = {viaUnknown ? nullptr : &cmd, argv, viaUnknown ? 0 : heldMask, held};
    KelCurrentCall *outerCall = iPtr->currentCall;
    iPtr->currentCall = &call;
    int code = cmd.intrinsic != KelIntrinsic::None
                   ? KelRunIntrinsic(iPtr, cmd.intrinsic, cmd, argc, argv, resultUnused)
                   : (*command->proc)(command->clientData, Pub(iPtr), argc, argv);
    iPtr->currentCall = outerCall;
    return code;
}

// The end of a run: handlers when no command ran, the nesting left, the
// completion code of the outermost run, the errorInfo line of an error
// (cmdStart and src bound the command it was raised in), and where the
// parse ended.
[[gnu::always_inline]] inline int FinishRun(KelInterp *iPtr, const KelScript *script, const char *base, int flags,
                     int code, int oldCount, const char *cmdStart, const char *src,
                     const char *ellipsis)
{
    Kel_Interp *interp = Pub(iPtr);
    if (oldCount == iPtr->commandCount && KelAsyncReady()) {
        code = Kel_AsyncInvoke(interp, code);
    }
    KelLeaveEval(iPtr);
    if (iPtr->nestingLevel == 0) {
        if (code == KEL_RETURN) {
            code = KelUpdateReturnInfo(iPtr);
        }
        if (code != KEL_OK && code != KEL_ERROR && !(flags & KEL_EVAL_ALLOW_EXCEPTIONS)) {
            code = KelExceptionToError(iPtr, code);
        }
    }
    if (code == KEL_ERROR && !(iPtr->flags & INTERP_ERROR_LOGGED)) {
        KelLogCommandError(iPtr, base + script->start, cmdStart, src, ellipsis);
    }
    iPtr->flags &= ~INTERP_ERROR_LOGGED;
    iPtr->parseEnd = src;
    return code;
}

// FinishRun of a script of one command that has run: an error is logged
// against that command; a run that went through ends where the script does.
[[gnu::always_inline]] inline int FinishOneCommandRun(KelInterp *iPtr, const KelScript *script,
                                                     const char *base, int flags, int code,
                                                     int oldCount)
{
    const KelCmdTpl &cmd = script->commands[0];
    return code != KEL_OK ? FinishRun(iPtr, script, base, flags, code, oldCount,
                                      base + cmd.start, base + cmd.end, "")
                          : FinishRun(iPtr, script, base, flags, code, oldCount,
                                      base + script->lastStart, base + script->end, "");
}

// What a command's run leaves once it has returned and let go of its
// words: asynchronous handlers run (they see the result the command would
// have left), and no result owed any more.
[[gnu::always_inline]] inline int AfterCall(KelInterp *iPtr, int code)
{
    if (KelAsyncReady()) {
        if (iPtr->owedResult != nullptr) {
            Kel_SetResult(Pub(iPtr), const_cast<char *>(KelVarText(iPtr->owedResult)),
                          KEL_VOLATILE);
        }
        iPtr->owedResult = nullptr;
        code = Kel_AsyncInvoke(Pub(iPtr), code);
    }
    iPtr->owedResult = nullptr;
    return code;
}

inline int AfterCommand(KelInterp *iPtr, CommandWords &words, int code)
{
    words.Release();
    return AfterCall(iPtr, code);
}

// The most words RunPlainCommand gathers.
constexpr uint32_t kPlainWords = 6;

// Appends the parts of a word of texts and scalar references
// (KelCmdTpl::simpleWords) at *used in space (KEL_PARSE_SPACE bytes), and a
// NUL; false, with nothing read that a script can see, when a variable
// does not read plainly or the word would not fit.
bool AppendPlainParts(KelInterp *iPtr, const KelWordTpl &word, char *space, size_t *used)
{
    size_t at = *used;
    for (uint32_t i = 0; i < word.partCount; i++) {
        const KelPart &part = word.parts[i];
        const char *text = part.text;
        size_t length = part.length;
        if (part.kind == KelPartKind::Var) {
            KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
            if (var == nullptr || !KelReadsPlainly(var)) {
                return false;
            }
            text = KelVarText(var);
            length = strlen(text);
        }
        if (length >= KEL_PARSE_SPACE - at) {
            return false;
        }
        memcpy(space + at, text, length);
        at += length;
    }
    space[at] = '\0';
    *used = at + 1;
    return true;
}

// Runs a script that is "incr name ?increment?" as RunPlainCommand and
// incr run it, when the result is not used, the variable holds an integer
// and the increment is a literal read before: the variable keeps the sum,
// its text made when read, and the counts, flags and result are what the
// general path leaves.  kDeclined, with nothing changed, otherwise.
int IncrPlainly(KelInterp *iPtr, KelScript *script, const char *base, bool resultUnused)
{
    KelCmdTpl &cmd = script->commands[0];
    int increment = 1;
    if (cmd.wordCount == 3 && cmd.words[2].isLiteral && cmd.incrementState > 0) {
        increment = cmd.increment;
    } else if (cmd.wordCount != 2) {
        return kDeclined;
    }
    if (!resultUnused || cmd.intrinsic != KelIntrinsic::Incr || !cmd.words[1].isLiteral ||
        (iPtr->flags & INTERP_ERROR_LOGGED) || KelAsyncReady()) {
        return kDeclined;
    }
    KelVar *var = KelSettableVar(iPtr, cmd, LiteralText(cmd.words[1]));
    if (var == nullptr || (var->flags & KELVAR_UNDEFINED) ||
        var->numberKind != KELVAR_NUMBER_INT) {
        return kDeclined;
    }
    KelEmptyResult(iPtr);
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);
    iPtr->commandCount++;
    int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(var->intValue) +
                                       static_cast<uint32_t>(increment));
    KelSetNumberValue(iPtr, var, KELVAR_NUMBER_INT, sum, 0.0);
    iPtr->owedResult = nullptr;
    iPtr->parseEnd = base + script->end;
    return KEL_OK;
}

// What RunElementCommand does with the element.
enum class ElementOp { Exists, Incr, Read, Write };

// Runs a script of one command of simple words naming an array element
// (KelCmdTpl::elementWord: the caller checks) that is the built-in
// "info exists a($i)", "incr a($i) ?increment?" or "set a($i) ?value?",
// as RunPlainCommand and the command would run it, step for step, without
// composing the element's name: the array is found through its word's
// cache and the element by the index variable's text.  Only runs that go
// through take this path: kDeclined, with nothing changed, when the index
// variable, the array or the element would not be read plainly (traces,
// links, undefined, missing, searches where the command minds them), the
// value or increment is not an integer or a plain word, or the command is
// another.
[[gnu::noinline]] int RunElementCommand(KelInterp *iPtr, KelScript *script, const char *base,
                                        int flags, bool resultUnused)
{
    KelCmdTpl &cmd = script->commands[0];
    ElementOp op;
    if (cmd.elementWord == 2) {
        if (cmd.intrinsic != KelIntrinsic::None || cmd.command->proc != Kel_InfoCmd) {
            return kDeclined;
        }
        op = ElementOp::Exists;
    } else if (cmd.intrinsic == KelIntrinsic::Incr) {
        op = ElementOp::Incr;
    } else if (cmd.intrinsic == KelIntrinsic::Set) {
        op = cmd.wordCount == 2 ? ElementOp::Read : ElementOp::Write;
    } else {
        return kDeclined;
    }
    const KelWordTpl &word = cmd.words[cmd.elementWord];
    const KelPart &open = word.parts[0];
    const KelPart &indexPart = word.parts[1];
    KelVar *indexVar = KelCachedVar(iPtr, &indexPart.var, indexPart.text);
    if (indexVar == nullptr || !KelReadsPlainly(indexVar)) {
        return kDeclined;
    }
    const char *value = nullptr;
    size_t valueLength = 0;
    int increment = 1;
    if (op == ElementOp::Write) {
        // The value word, read (as the words are gathered) before the array.
        const KelWordTpl &valueWord = cmd.words[2];
        if (IsLiteral(valueWord)) {
            value = LiteralText(valueWord);
        } else if (valueWord.partCount == 1 && valueWord.parts[0].kind == KelPartKind::Var) {
            KelVar *var = KelCachedVar(iPtr, &valueWord.parts[0].var, valueWord.parts[0].text);
            if (var == nullptr || !KelReadsPlainly(var)) {
                return kDeclined;
            }
            value = KelVarText(var);
        } else {
            return kDeclined;
        }
        valueLength = strlen(value);
    } else if (op == ElementOp::Incr && cmd.wordCount == 3) {
        if (!cmd.words[2].isLiteral) {
            return kDeclined;
        }
        if (cmd.incrementState == 0) {
            int read;
            cmd.incrementState = Kel_GetInt(nullptr, LiteralText(cmd.words[2]), &read) == KEL_OK
                                     ? 1
                                     : -1;
            cmd.increment = read;
        }
        if (cmd.incrementState < 0) {
            return kDeclined;
        }
        increment = cmd.increment;
    }
    KelVar *array = KelCachedArray(iPtr, &open.var, open.text, open.length - 1);
    if (array == nullptr) {
        return kDeclined;
    }
    const char *index = KelVarText(indexVar);
    size_t indexLength = strlen(index);
    KelVar *element;
    int32_t sum = 0;
    if (op == ElementOp::Write) {
        element = KelArrayElementToSet(iPtr, array, index, indexLength, valueLength);
        if (element == nullptr) {
            return kDeclined;
        }
    } else {
        bool missing = false;
        element = KelArrayElement(array, index, indexLength, &missing);
        if (element == nullptr && !(op == ElementOp::Exists && missing)) {
            return kDeclined;
        }
        if (op == ElementOp::Incr) {
            int old;
            if (element->numberKind == KELVAR_NUMBER_INT) {
                old = element->intValue;
            } else if (Kel_GetInt(nullptr, KelVarText(element), &old) != KEL_OK) {
                return kDeclined;
            }
            sum = static_cast<int32_t>(static_cast<uint32_t>(old) +
                                       static_cast<uint32_t>(increment));
        }
    }

    // The run, as RunPlainCommand and CallCommand make it.
    KelEmptyResult(iPtr);
    int oldCount = iPtr->commandCount;
    KelEnterEval(iPtr);
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);
    iPtr->commandCount++;
    Kel_Interp *interp = Pub(iPtr);
    switch (op) {
    case ElementOp::Exists:
        interp->result = const_cast<char *>(element != nullptr ? "1" : "0");
        break;
    case ElementOp::Incr:
        if (resultUnused && KelResultMayBeOwed(iPtr)) {
            KelSetNumberValue(iPtr, element, KELVAR_NUMBER_INT, sum, 0.0);
            iPtr->owedResult = element;
        } else {
            char text[KEL_INT_SPACE];
            int length = KelFormatInt(sum, text);
            interp->result = const_cast<char *>(
                KelSetPlainText(iPtr, element, text, static_cast<size_t>(length)));
            element->numberKind = KELVAR_NUMBER_INT;
            element->intValue = sum;
        }
        break;
    case ElementOp::Read:
        interp->result = const_cast<char *>(KelVarText(element));
        break;
    case ElementOp::Write:
        interp->result = const_cast<char *>(KelSetPlainText(iPtr, element, value, valueLength));
        break;
    }
    return FinishOneCommandRun(iPtr, script, base, flags, AfterCall(iPtr, KEL_OK), oldCount);
}

// Runs a script of one command of simple words (KelCmdTpl::simpleWords:
// the caller checks), at most kPlainWords of them, each literal, a scalar
// reference, or texts and scalar references (no nested command, no
// element), whose command was found before and takes shared words, as
// KelExecute would run it, step for step, with a small word vector of its
// own: for loop bodies, branches and nested commands that are one command.
// Every variable must read plainly, so gathering the words runs nothing.
// kDeclined, with only the result emptied (as every run starts), when the
// command is not known, a variable does not read plainly, a composed word
// passes the small buffer, or the run would meet a limit, a deleted
// interpreter, command traces, recorded bounds or the no-evaluation
// counter.
[[gnu::noinline]] int RunPlainCommand(KelInterp *iPtr, KelScript *script, const char *base,
                                      int flags, bool resultUnused)
{
    KelCmdTpl &cmd = script->commands[0];
    uint32_t wordCount = cmd.wordCount;
    if (wordCount > kPlainWords || cmd.commentError ||
        cmd.lookupInterp != iPtr || cmd.lookupEpoch != kelCommandEpoch || cmd.viaUnknown ||
        !cmd.sharedWords || iPtr->noEvalDepth > 0 || iPtr->commandTraces != nullptr ||
        (flags & KEL_EVAL_RECORD_BOUNDS) || !KelEvalRoom(iPtr) ||
        (iPtr->flags & INTERP_DELETED)) {
        return kDeclined;
    }
    if (cmd.intrinsic == KelIntrinsic::Incr) {
        int code = IncrPlainly(iPtr, script, base, resultUnused);
        if (code != kDeclined) {
            return code;
        }
    }
    if (cmd.elementWord != 0) {
        int code = RunElementCommand(iPtr, script, base, flags, resultUnused);
        if (code != kDeclined) {
            return code;
        }
    }
    KelEmptyResult(iPtr);
    char *argv[kPlainWords + 1];
    KelHeldText held[kPlainWords];
    uint64_t heldMask = 0;
    char space[KEL_PARSE_SPACE];
    size_t used = 0;
    for (uint32_t w = 0; w < wordCount; w++) {
        const KelWordTpl &word = cmd.words[w];
        if (IsLiteral(word)) {
            argv[w] = const_cast<char *>(LiteralText(word));
            continue;
        }
        const KelPart &part = word.parts[0];
        if (word.partCount != 1 || part.kind != KelPartKind::Var || part.index != nullptr) {
            argv[w] = space + used;
            if (!AppendPlainParts(iPtr, word, space, &used)) {
                ReleaseHeldWords(heldMask, held);
                return kDeclined;
            }
            continue;
        }
        KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
        if (var == nullptr || !KelReadsPlainly(var)) {
            ReleaseHeldWords(heldMask, held);
            return kDeclined;
        }
        if (var->valueSize > 0) {
            held[w] = KelHoldValue(var);
            argv[w] = held[w].text;
            heldMask |= uint64_t{1} << w;
        } else {
            argv[w] = emptyWord;
        }
    }
    argv[wordCount] = nullptr;
    int oldCount = iPtr->commandCount;
    KelEnterEval(iPtr);
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);
    int code = CallCommand(iPtr, cmd, cmd.command, false, static_cast<int>(wordCount), argv,
                           heldMask, held, resultUnused);
    ReleaseHeldWords(heldMask, held);
    return FinishOneCommandRun(iPtr, script, base, flags, AfterCall(iPtr, code), oldCount);
}

// EvalNestedExpr of a word's "[expr {...}]" into pv, with the expression's
// value in this frame rather than the caller's: a nested command's frame
// stays on the stack through the call it makes, this one does not.
[[gnu::noinline]] int EvalExprWord(KelInterp *iPtr, const KelPart &part, const char *base,
                                   int flags, KelParseValue *pv, const char **stop)
{
    KelExprValue value;
    return EvalNestedExprInline(iPtr, part, base, flags, pv, stop, &value);
}

// Whether the command of exprWord and its nested "expr {...}" are found in
// iPtr, not through "unknown", the command taking shared words and the
// expression compiled for the direct evaluation: then the template is
// stamped ready (KelCmdTpl::callReadyEpoch) until a command table changes
// or the command is looked up again.
[[gnu::noinline]] bool MakeCallReady(KelInterp *iPtr, KelCmdTpl &cmd)
{
    KelCmdTpl &ncmd = cmd.words[cmd.exprWord].parts[0].script->commands[0];
    if (cmd.lookupInterp != iPtr || cmd.lookupEpoch != kelCommandEpoch || cmd.viaUnknown ||
        !cmd.sharedWords || ncmd.lookupInterp != iPtr || ncmd.lookupEpoch != kelCommandEpoch ||
        ncmd.viaUnknown || ncmd.intrinsic != KelIntrinsic::Expr) {
        return false;
    }
    const KelLiteral *literal = ncmd.words[1].literal;
    KelExprCode *code = literal != nullptr && literal->exprState > 0 ? literal->expr : nullptr;
    if (code == nullptr || code->fast == nullptr) {
        return false;
    }
    cmd.callExpr = code;
    cmd.callReadyEpoch = kelCommandEpoch;
    return true;
}

}  // namespace

// Runs a script of one command of nestedWords whose one nested command is
// "[expr {...}]" (KelCmdTpl::exprWord: the caller checks), such as
// "fib [expr {$n - 1}]" or "tak [expr {$x - 1}] $y $z", as RunNestedCommand
// would run it, step for step and with the same counts, nesting, flags,
// result and parse end, when the expression evaluates directly to an
// integer (KelExprFastValue: nothing runs and nothing is read but plain
// variables, so that no word can change what the others or the command
// name find) and every variable word reads plainly: the words need no
// buffer, and the name need not be looked up again.  kDeclined, with
// nothing done, otherwise, or when the run would meet a limit, a deleted
// interpreter, command traces, recorded bounds, the no-evaluation counter
// or asynchronous handlers waiting (which the general run would call at
// the nested expression's end).
[[gnu::noinline]] int KelRunCallOfExprWord(KelInterp *iPtr, KelScript *script, const char *base,
                                           int flags)
{
    KelCmdTpl &cmd = script->commands[0];
    // The command and expr as found before (MakeCallReady); room for the
    // nested command's run and the expression's within it.
    if ((cmd.callReadyEpoch != kelCommandEpoch || cmd.lookupInterp != iPtr) &&
        !MakeCallReady(iPtr, cmd)) {
        return kDeclined;
    }
    if (iPtr->noEvalDepth > 0 || iPtr->commandTraces != nullptr ||
        (flags & KEL_EVAL_RECORD_BOUNDS) || kelEvalDepth + 1 >= iPtr->nestingLimit ||
        (iPtr->flags & INTERP_DELETED) || KelAsyncReady() || !KelCompiling(iPtr)) {
        return kDeclined;
    }
    KelExprCode *code = cmd.callExpr;
    // The literal words from the template; the variables' texts held.
    char *argv[kNestedWords + 1];
    memcpy(argv, cmd.callArgv, sizeof(argv));
    KelHeldText held[kNestedWords];
    uint64_t heldMask = 0;
    for (uint32_t mask = cmd.varWords; mask != 0; mask &= mask - 1) {
        uint32_t w = static_cast<uint32_t>(__builtin_ctz(mask));
        const KelPart &part = cmd.words[w].parts[0];
        KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
        if (var == nullptr || !KelReadsPlainly(var) || var->valueSize == 0) {
            ReleaseHeldWords(heldMask, held);
            return kDeclined;
        }
        held[w] = KelHoldValue(var);
        heldMask |= uint64_t{1} << w;
        argv[w] = held[w].text;
    }
    // The run begins as RunNestedCommand's; the expression's word is made
    // as EvalNestedExprInline makes it, its value found first (nothing
    // that value reads can see the order), as KelExprFastValue finds it
    // (the code has steps, and the no-evaluation counter is 0).  The
    // result is emptied once, after: the resets before and after the
    // variables are read are seen by nothing in between.
    KelExprNumber number;
    if (kelExprDepth + code->maxDepth > KEL_EXPR_MAX_DEPTH ||
        !(iPtr->flags & INTERP_MATH_READY) ||
        !(code->pair ? KelFastPair(iPtr, code->fast, &number)
                     : KelFastEval(iPtr, code->fast, &number)) ||
        number.type != KEL_EXPR_INT) {
        ReleaseHeldWords(heldMask, held);
        return kDeclined;
    }
    KelEmptyResult(iPtr);
    // The nested command's run within the command's (entered once: the
    // nested run has left again before anything can see the level), its
    // one command counted; the result stays empty and inline.
    int oldCount = iPtr->commandCount;
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN | INTERP_ERROR_LOGGED);
    iPtr->nextEvalFlags = 0;
    KelEnterEval(iPtr);
    iPtr->parseEnd = base + cmd.exprEnd;
    char word[KEL_INT_SPACE];
    KelFormatInt(number.intValue, word);
    argv[cmd.exprWord] = word;

    // The command, found before and not changed since; a procedure's
    // formals take the held texts and the integer as they are (the word's
    // number need not be noted: the formal is given it).
    int result;
    uint32_t wordCount = cmd.wordCount;
    KelProc *proc = KelIsProc(cmd.command);
    if (proc != nullptr && KelCallsProcedureDirectly(proc, static_cast<int>(wordCount))) {
        iPtr->commandCount += 2;
        KelCurrentCall call = {&cmd, argv, heldMask, held};
        KelCurrentCall *outerCall = iPtr->currentCall;
        iPtr->currentCall = &call;
        result = KelCallProcedure(iPtr, proc, static_cast<int>(wordCount), argv, heldMask, held,
                                  cmd.exprWord, number.intValue);
        iPtr->currentCall = outerCall;
    } else {
        // As EvalNestedExprInline leaves the word, its number noted.
        KelNoteResultInt(iPtr, word, strlen(word), number.intValue);
        iPtr->commandCount++;
        result = CallCommand(iPtr, cmd, cmd.command, false, static_cast<int>(wordCount), argv,
                             heldMask, held, false);
    }
    ReleaseHeldWords(heldMask, held);
    result = AfterCall(iPtr, result);
    result = result != KEL_OK ? FinishRun(iPtr, script, base, flags, result, oldCount,
                                          base + cmd.start, base + cmd.end, "")
                              : FinishRun(iPtr, script, base, flags, result, oldCount,
                                          base + script->lastStart, base + script->end, "");
    return result;
}

namespace {

// Runs a script of one command of nestedWords (see KelCmdTpl: the caller
// checks) as KelExecute would run it, step for step and with the same
// outcome, with the word vector on the stack and no loop over commands:
// for the nested commands of calls (fib [expr {$n - 1}]).  Nested commands
// in its words may run anything, so once the words are gathered the
// command is looked up again and every case KelExecute meets there is met
// here too.  kDeclined, with nothing done, when the command was not found
// before or does not take shared words, or the run would meet a limit, a
// deleted interpreter, command traces, recorded bounds or the
// no-evaluation counter.
[[gnu::noinline]] int RunNestedCommand(KelInterp *iPtr, KelScript *script, const char *base,
                                       int flags)
{
    KelCmdTpl &cmd = script->commands[0];
    if (cmd.lookupInterp != iPtr || cmd.lookupEpoch != kelCommandEpoch || cmd.viaUnknown ||
        !cmd.sharedWords || iPtr->noEvalDepth > 0 || iPtr->commandTraces != nullptr ||
        (flags & KEL_EVAL_RECORD_BOUNDS) || !KelEvalRoom(iPtr) ||
        (iPtr->flags & INTERP_DELETED)) {
        return kDeclined;
    }
    Kel_Interp *interp = Pub(iPtr);
    uint32_t wordCount = cmd.wordCount;
    KelEmptyResult(iPtr);
    char wordSpace[KEL_PARSE_SPACE];
    KelParseValue pv = {wordSpace, wordSpace, wordSpace + sizeof(wordSpace) - 1,
                        KelExpandParseValue, 0, 0};
    int oldCount = iPtr->commandCount;
    KelEnterEval(iPtr);
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);

    // Each word: passed as it is (kSharedWord), or at its offset in pv.
    char *argv[kNestedWords + 2];
    size_t offsets[kNestedWords];
    KelHeldText held[kNestedWords];
    uint64_t heldMask = 0;
    // The words that are a nested command's noted integer (see
    // KelResultIsNotedText), each integer in the word's unused held record.
    uint64_t intMask = 0;
    bool anyShared = false;
    const char *cmdStart = base + cmd.start;
    const char *src = base + script->end;
    const char *ellipsis = "";
    int code = KEL_OK;
    for (uint32_t w = 0; w < wordCount; w++) {
        const KelWordTpl &word = cmd.words[w];
        if (IsLiteral(word)) {
            argv[w] = const_cast<char *>(LiteralText(word));
            offsets[w] = kSharedWord;
            anyShared = true;
            continue;
        }
        const KelPart &part = word.parts[0];
        if (part.kind == KelPartKind::Var) {
            KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
            if (var != nullptr && KelReadsPlainly(var) && var->valueSize > 0) {
                held[w] = KelHoldValue(var);
                heldMask |= uint64_t{1} << w;
                argv[w] = held[w].text;
                offsets[w] = kSharedWord;
                anyShared = true;
                continue;
            }
        }
        offsets[w] = static_cast<size_t>(pv.next - pv.buffer);
        pv.wordStart = offsets[w];
        code = kDeclined;
        if (part.kind == KelPartKind::Script && word.partCount == 1) {
            // One nested command, as KelEvalParts runs it, without the loop
            // over parts and without the expression's operand in this frame.
            if (part.script->twoLiterals) {
                code = EvalExprWord(iPtr, part, base, flags, &pv, &src);
            }
            if (code == kDeclined) {
                // EvalNested, noting a result that is the noted integer.
                code = RunNestedPart(iPtr, part, base, flags, &src);
                if (code == KEL_OK) {
                    const char *result = iPtr->result;
                    size_t length;
                    if (iPtr->resultNumberKind == KELVAR_NUMBER_INT &&
                        KelResultIsNotedText(iPtr)) {
                        held[w].intValue = iPtr->resultInt;
                        intMask |= uint64_t{1} << w;
                        length = iPtr->resultNumberLength;
                    } else if (KelHoldResult(iPtr, &held[w])) {
                        // A long result in a block of its own is the word itself.
                        heldMask |= uint64_t{1} << w;
                        argv[w] = held[w].text;
                        offsets[w] = kSharedWord;
                        anyShared = true;
                        continue;
                    } else {
                        length = strlen(result);
                    }
                    if (!Append(iPtr, &pv, result, length)) {
                        src = base + part.end;
                        code = KEL_ERROR;
                    } else {
                        KelEmptyResult(iPtr);
                    }
                }
            }
            if (code == KEL_OK) {
                code = EndWord(iPtr, &pv);
            }
        }
        if (code == kDeclined) {
            code = KelEvalParts(iPtr, &word, base, flags, &pv, &src);
        }
        if (code != KEL_OK) {
            ellipsis = "...";
            goto done;
        }
        pv.next++;
    }
    if (iPtr->noEvalDepth == 0) {
        for (uint32_t w = 0; w < wordCount; w++) {
            if (offsets[w] != kSharedWord) {
                argv[w] = pv.buffer + offsets[w];
            }
        }
        int argc = static_cast<int>(wordCount);
        argv[argc] = nullptr;
        src = base + cmd.end;
        bool viaUnknown;
        KelCommand *command = FindCommand(iPtr, cmd, argv[0], &viaUnknown);
        if (command == nullptr) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "invalid command name \"", argv[0], "\"", nullptr);
            code = KEL_ERROR;
            goto done;
        }
        bool known = cmd.lookupInterp == iPtr && cmd.lookupEpoch == kelCommandEpoch &&
                     command == cmd.command;
        if (anyShared &&
            (viaUnknown || !(known ? cmd.sharedWords : KelTakesSharedWords(command->proc)))) {
            // The words changed hands: the command gets copies of its own.
            for (uint32_t w = 0; w < wordCount; w++) {
                if (offsets[w] != kSharedWord) {
                    continue;
                }
                const char *text = argv[w];
                offsets[w] = static_cast<size_t>(pv.next - pv.buffer);
                pv.wordStart = offsets[w];
                if (!Append(iPtr, &pv, text, strlen(text) + 1)) {
                    code = KEL_ERROR;
                    goto done;
                }
            }
            for (uint32_t w = 0; w < wordCount; w++) {
                argv[w] = pv.buffer + offsets[w];
            }
        }
        char unknownName[sizeof("unknown")];
        if (viaUnknown) {
            memcpy(unknownName, "unknown", sizeof(unknownName));
            memmove(argv + 1, argv, sizeof(char *) * (static_cast<size_t>(argc) + 1));
            argv[0] = unknownName;
            argc++;
        }
        KelProc *proc;
        if (iPtr->commandTraces != nullptr) {
            KelCallCommandTraces(iPtr, command, cmdStart, src, argc, argv);
            code = CallCommand(iPtr, cmd, command, viaUnknown, argc, argv, heldMask, held, false);
        } else if (intMask != 0 && known && !viaUnknown && (proc = KelIsProc(command)) != nullptr &&
                   KelCallsProcedureDirectly(proc, argc)) {
            // CallCommand of the procedure, its formals given the integers
            // of the words that are their texts.
            iPtr->commandCount++;
            KelEmptyResult(iPtr);
            KelCurrentCall call = {&cmd, argv, heldMask, held};
            KelCurrentCall *outerCall = iPtr->currentCall;
            iPtr->currentCall = &call;
            code = KelCallProcedureOfInts(iPtr, proc, argc, argv, heldMask, held, intMask);
            iPtr->currentCall = outerCall;
        } else {
            code = CallCommand(iPtr, cmd, command, viaUnknown, argc, argv, heldMask, held, false);
        }
        ReleaseHeldWords(heldMask, held);
        heldMask = 0;
        code = AfterCall(iPtr, code);
        if (code != KEL_OK) {
            goto done;
        }
    }
    src = base + script->end;
    cmdStart = base + script->lastStart;

done:
    code = FinishRun(iPtr, script, base, flags, code, oldCount, cmdStart, src, ellipsis);
    ReleaseHeldWords(heldMask, held);
    if (pv.allocated) {
        Kel_Free(pv.buffer);
    }
    return code;
}

// Runs "if {expr} {body}" (a command of three literal words that
// CallsLiteralVector calls, found as the built-in if), as CallCommand and
// if's intrinsic run it, when the condition evaluates directly to a number
// (KelExprFastValue: no command runs, nothing is read but plain variables)
// and the body's word is not "then": the same command count, result, and
// run of the body (through KelEvalReturnScript when it is one plain
// return, as if runs it), without the intrinsic's dispatch and word loop.
// kDeclined, with nothing done, otherwise.
int RunIfPlainly(KelInterp *iPtr, KelCmdTpl &cmd)
{
    KelWordTpl &condition = cmd.words[1];
    KelExprCode *code = condition.literal != nullptr && condition.literal->exprState > 0
                            ? condition.literal->expr
                            : nullptr;
    char **argv = cmd.literalArgv;
    KelExprNumber number;
    if (code == nullptr || code->fast == nullptr || !KelCompiling(iPtr) ||
        IsKeyword(argv[2], "then")) {
        return kDeclined;
    }
    // What CallCommand does before the call; the condition's evaluation
    // leaves the result empty, as it finds it.
    iPtr->commandCount++;
    KelEmptyResult(iPtr);
    if (!KelExprFastValue(Pub(iPtr), code, &number)) {
        iPtr->commandCount--;
        return kDeclined;
    }
    bool value = number.type == KEL_EXPR_INT ? number.intValue != 0 : number.doubleValue != 0.0;
    if (!value) {
        return KEL_OK;
    }
    KelScript *body = KelLiteralScript(cmd.words[2]);
    int result = body != nullptr ? KelEvalReturnScriptInRun(iPtr, body, argv[2]) : kDeclined;
    if (result == kDeclined) {
        // The body's general run, as if runs it, with if as the command
        // being called.
        KelCurrentCall call = {&cmd, argv, 0, nullptr};
        KelCurrentCall *outerCall = iPtr->currentCall;
        iPtr->currentCall = &call;
        result = body != nullptr ? KelEvalScript(Pub(iPtr), body, argv[2])
                                 : Kel_Eval(Pub(iPtr), argv[2]);
        iPtr->currentCall = outerCall;
    }
    return result;
}

// Calls a command whose words are all literal with its kept word vector:
// "if {expr} {body}" through RunIfPlainly where that runs it, anything else
// as CallCommand calls it.
[[gnu::always_inline]] inline int CallLiteralCommand(KelInterp *iPtr, KelCmdTpl &cmd,
                                                     bool resultUnused)
{
    if (cmd.intrinsic == KelIntrinsic::If && cmd.wordCount == 3) {
        int code = RunIfPlainly(iPtr, cmd);
        if (code != kDeclined) {
            return code;
        }
    }
    return CallCommand(iPtr, cmd, cmd.command, false, static_cast<int>(cmd.wordCount),
                       cmd.literalArgv, 0, nullptr, resultUnused);
}

// After ReturnNestedResult's kWordsReady (the word's run changed what the
// name finds): the words of "return [...]" as the general path has them,
// the nested command's result going into the buffer as EvalNested leaves
// it.  false, with *src set, when the buffer cannot take it.
bool TakeReturnWord(KelInterp *iPtr, const KelCmdTpl &cmd, const char *base, KelParseValue *pv,
                    CommandWords &words, const char **src)
{
    words.Literal(0, LiteralText(cmd.words[0]));
    words.InBuffer(1, 0);
    pv->wordStart = 0;
    if (!Append(iPtr, pv, iPtr->result, strlen(iPtr->result)) ||
        (pv->next > pv->end && !Append(iPtr, pv, "", 0))) {
        *src = base + cmd.words[1].parts[0].end;
        return false;
    }
    *pv->next++ = '\0';
    KelEmptyResult(iPtr);
    return true;
}

// Whether cmd is "return [...]" (IsReturnOfCommand) whose name found the
// built-in return before, in this interpreter and command epoch, and
// nothing asks for the general path: what ExecuteFrom checks before it
// runs ReturnNestedResult, with the lookup already made.
inline bool IsKnownReturnOfCommand(const KelInterp *iPtr, const KelCmdTpl &cmd, int flags)
{
    return cmd.intrinsic == KelIntrinsic::Return && cmd.lookupInterp == iPtr &&
           cmd.lookupEpoch == kelCommandEpoch && !cmd.viaUnknown && cmd.sharedWords &&
           !cmd.commentError && IsLiteral(cmd.words[0]) && iPtr->noEvalDepth == 0 &&
           iPtr->commandTraces == nullptr && !(flags & KEL_EVAL_RECORD_BOUNDS) &&
           IsReturnOfCommand(cmd);
}

// The run of KelExecute from command first on, once the run has begun (the
// result emptied and the nesting entered when the command count was
// oldCount) and the commands before first have run and gone through.
// returnWordReady: command first is "return [...]" whose word has run
// through ReturnNestedResult, which answered kWordsReady (its result is
// the word's text).
[[gnu::noinline]] int ExecuteFrom(KelInterp *iPtr, KelScript *script, const char *base, int flags,
                                  bool resultUnused, uint32_t first, int oldCount,
                                  bool returnWordReady = false)
{
    Kel_Interp *interp = Pub(iPtr);
    int code = KEL_OK;

    char wordSpace[KEL_PARSE_SPACE];
    KelParseValue pv = {wordSpace, wordSpace, wordSpace + sizeof(wordSpace) - 1,
                        KelExpandParseValue, 0, 0};
    CommandWords words;
    char unknownName[sizeof("unknown")];

    const char *cmdStart = base + script->start;
    const char *src = base + script->end;
    const char *ellipsis = "";
    for (uint32_t c = first; c < script->commandCount; c++) {
        KelCmdTpl &cmd = script->commands[c];
        cmdStart = base + cmd.start;
        if (returnWordReady) {
            returnWordReady = false;
            words.Start(cmd.wordCount);
            if (!TakeReturnWord(iPtr, cmd, base, &pv, words, &src)) {
                code = KEL_ERROR;
                ellipsis = "...";
                goto done;
            }
            goto substituted;
        }
        if (cmd.commentError) {
            Kel_SetResult(interp, "missing close-bracket", KEL_STATIC);
            code = KEL_ERROR;
            ellipsis = "...";
            src = base + cmd.end;
            goto done;
        }
        if (iPtr->flags & INTERP_DELETED) {
            Kel_ResetResult(interp);
            iPtr->result = const_cast<char *>("attempt to call eval in deleted interpreter");
            Kel_SetErrorCode(interp, "CORE", "IDELETE", iPtr->result, nullptr);
            KelLeaveEval(iPtr);
            if (pv.allocated) {
                Kel_Free(pv.buffer);
            }
            iPtr->parseEnd = cmdStart;
            return KEL_ERROR;
        }
        iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);

        if (CallsLiteralVector(iPtr, cmd, flags)) {
            src = base + cmd.end;
            code = CallLiteralCommand(iPtr, cmd, resultUnused || c + 1 < script->commandCount);
            goto called;
        }
        pv.next = pv.buffer;
        words.Start(cmd.wordCount);
        if (cmd.plainWords && iPtr->noEvalDepth == 0 && iPtr->commandTraces == nullptr &&
            !(flags & KEL_EVAL_RECORD_BOUNDS) && cmd.lookupInterp == iPtr &&
            cmd.lookupEpoch == kelCommandEpoch && !cmd.viaUnknown && cmd.sharedWords &&
            SharePlainWords(iPtr, cmd, words)) {
            // The command found before: gathering the words ran nothing.
            words.argv[cmd.wordCount] = nullptr;
            src = base + cmd.end;
            code = CallCommand(iPtr, cmd, cmd.command, false, static_cast<int>(cmd.wordCount),
                               words.argv, words.heldMask, words.held,
                               resultUnused || c + 1 < script->commandCount);
            goto called;
        }
        if (IsSetOfExpr(cmd)) {
            bool unused = resultUnused || c + 1 < script->commandCount;
            if (unused && (code = SetNumberFromExpr(iPtr, cmd, base, flags)) != kDeclined) {
                src = base + cmd.end;
                goto called;
            }
            code = SetFromExpr(iPtr, cmd, base, flags, &pv, words.offsets, &src, unused);
            if (code == kSetDone) {
                code = KEL_OK;
                goto called;
            }
            if (code == kWordsReady) {
                words.buffered = true;
                goto substituted;
            }
            if (code != kDeclined) {
                ellipsis = "...";
                goto done;
            }
        }
        {
        // A command that takes shared words gets its literal words and
        // plainly read variables as they are.
        bool viaUnknown;
        bool share = cmd.wordCount > 0 && IsLiteral(cmd.words[0]) && iPtr->noEvalDepth == 0 &&
                     FindCommand(iPtr, cmd, LiteralText(cmd.words[0]), &viaUnknown) != nullptr &&
                     !viaUnknown && cmd.sharedWords;
        if (share && cmd.intrinsic == KelIntrinsic::Return && IsReturnOfCommand(cmd) &&
            iPtr->commandTraces == nullptr && !(flags & KEL_EVAL_RECORD_BOUNDS)) {
            code = ReturnNestedResult(iPtr, cmd, base, flags, &src);
            if (code == kSetDone) {
                code = KEL_RETURN;
                goto called;
            }
            if (code != kWordsReady) {
                ellipsis = "...";
                goto done;
            }
            if (!TakeReturnWord(iPtr, cmd, base, &pv, words, &src)) {
                code = KEL_ERROR;
                ellipsis = "...";
                goto done;
            }
            goto substituted;
        }
        for (uint32_t w = 0; w < cmd.wordCount; w++) {
            const KelWordTpl &word = cmd.words[w];
            if (share && word.partCount <= 1) {
                if (IsLiteral(word)) {
                    words.Literal(w, LiteralText(word));
                    continue;
                }
                const KelPart &part = word.parts[0];
                if (part.kind == KelPartKind::Var && part.index == nullptr && w < 64) {
                    KelVar *var = KelCachedVar(iPtr, &part.var, part.text);
                    if (var != nullptr && KelReadsPlainly(var) && var->valueSize > 0) {
                        words.Held(w, KelHoldValue(var));
                        continue;
                    }
                }
                if (part.kind == KelPartKind::Script && !part.script->twoLiterals && w < 64) {
                    code = NestedWord(iPtr, part, base, flags, &pv, words, w, &src);
                    if (code != KEL_OK) {
                        ellipsis = "...";
                        goto done;
                    }
                    continue;
                }
            }
            words.InBuffer(w, static_cast<size_t>(pv.next - pv.buffer));
            pv.wordStart = words.offsets[w];
            code = KelEvalParts(iPtr, &word, base, flags, &pv, &src);
            if (code != KEL_OK) {
                ellipsis = "...";
                goto done;
            }
            pv.next++;
        }
        }
    substituted:
        if (cmd.wordCount == 0 || iPtr->noEvalDepth > 0) {
            continue;
        }
        {
        int argc = static_cast<int>(cmd.wordCount);
        char **argv = words.argv;
        if (words.buffered) {
            words.PointIntoBuffer(cmd.wordCount, pv.buffer);
        }
        argv[argc] = nullptr;
        src = base + cmd.end;
        if (flags & KEL_EVAL_RECORD_BOUNDS) {
            iPtr->commandFirst = cmdStart;
            iPtr->commandLast = src - 1;
        }

        bool viaUnknown;
        KelCommand *command = FindCommand(iPtr, cmd, argv[0], &viaUnknown);
        if (command == nullptr) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "invalid command name \"", argv[0], "\"", nullptr);
            code = KEL_ERROR;
            goto done;
        }
        bool known = cmd.lookupInterp == iPtr && cmd.lookupEpoch == kelCommandEpoch &&
                     command == cmd.command;
        if (words.anyShared &&
            (viaUnknown || !(known ? cmd.sharedWords : KelTakesSharedWords(command->proc)))) {
            // The words changed hands: the command gets copies of its own.
            if (!CopySharedWords(iPtr, words, cmd.wordCount, &pv)) {
                src = base + cmd.end;
                code = KEL_ERROR;
                goto done;
            }
        }
        if (viaUnknown) {
            memcpy(unknownName, "unknown", sizeof(unknownName));
            memmove(argv + 1, argv, sizeof(char *) * (static_cast<size_t>(argc) + 1));
            argv[0] = unknownName;
            argc++;
        }
        if (iPtr->commandTraces != nullptr) {
            KelCallCommandTraces(iPtr, command, cmdStart, src, argc, argv);
        }

        code = CallCommand(iPtr, cmd, command, viaUnknown, argc, argv, words.heldMask, words.held,
                           resultUnused || c + 1 < script->commandCount);
        }
    called:
        code = AfterCommand(iPtr, words, code);
        if (code != KEL_OK) {
            goto done;
        }
    }
    src = base + script->end;
    cmdStart = base + script->lastStart;

done:
    code = FinishRun(iPtr, script, base, flags, code, oldCount, cmdStart, src, ellipsis);
    if (pv.allocated) {
        Kel_Free(pv.buffer);
    }
    return code;
}

}  // namespace

// Runs a compiled script with the given eval flags (KelEvalScript reads
// them from the interpreter as Kel_Eval does).  Its first commands, while
// each is a command of literal words found before that takes shared words
// (and nothing asks for the general path), are called straight from their
// templates, as ExecuteFrom would call them; the rest is ExecuteFrom's.
int KelExecute(KelInterp *iPtr, KelScript *script, const char *base, int flags, bool resultUnused)
{
    KelEmptyResult(iPtr);
    int oldCount = iPtr->commandCount;
    if (!KelEvalRoom(iPtr)) {
        iPtr->parseEnd = base + script->start;
        return KelNestingError(Pub(iPtr));
    }
    KelEnterEval(iPtr);
    uint32_t c = 0;
    for (; c < script->commandCount; c++) {
        KelCmdTpl &cmd = script->commands[c];
        int code;
        if (iPtr->flags & INTERP_DELETED) {
            return ExecuteFrom(iPtr, script, base, flags, resultUnused, c, oldCount);
        }
        if (CallsLiteralVector(iPtr, cmd, flags)) {
            iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);
            code = CallLiteralCommand(iPtr, cmd, resultUnused || c + 1 < script->commandCount);
        } else if (IsKnownReturnOfCommand(iPtr, cmd, flags)) {
            // "return [...]" as ExecuteFrom runs it, without its frame on
            // the stack through the nested command's run.
            iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);
            const char *src;
            code = ReturnNestedResult(iPtr, cmd, base, flags, &src);
            if (code == kWordsReady) {
                return ExecuteFrom(iPtr, script, base, flags, resultUnused, c, oldCount, true);
            }
            if (code != kSetDone) {
                return FinishRun(iPtr, script, base, flags, code, oldCount, base + cmd.start, src,
                                 "...");
            }
            code = KEL_RETURN;
        } else if (!cmd.setOfExpr || !(resultUnused || c + 1 < script->commandCount) ||
                   (code = SetNumberFromExpr(iPtr, cmd, base, flags)) == kDeclined) {
            return ExecuteFrom(iPtr, script, base, flags, resultUnused, c, oldCount);
        }
        code = AfterCall(iPtr, code);
        if (code != KEL_OK) {
            return FinishRun(iPtr, script, base, flags, code, oldCount, base + cmd.start,
                             base + cmd.end, "");
        }
    }
    return FinishRun(iPtr, script, base, flags, KEL_OK, oldCount, base + script->lastStart,
                     base + script->end, "");
}

// Releases what literal words of the word (and the nested commands and
// indexes in it) have been compiled into.
void KelReleaseWordLiterals(KelWordTpl &word)
{
    if (word.literal != nullptr) {
        if (word.literal->script != nullptr) {
            KelReleaseScript(word.literal->script);
        }
        if (word.literal->expr != nullptr) {
            KelReleaseExpr(word.literal->expr);
        }
        Kel_Free(word.literal);
        word.literal = nullptr;
    }
    for (uint32_t p = 0; p < word.partCount; p++) {
        KelPart &part = word.parts[p];
        if (part.index != nullptr) {
            KelReleaseWordLiterals(*part.index);
        }
        if (part.kind == KelPartKind::Script) {
            KelReleaseScriptLiterals(part.script);
        }
    }
}

// Releases what literal words of the script's commands have been compiled into.
void KelReleaseScriptLiterals(KelScript *script)
{
    for (uint32_t c = 0; c < script->commandCount; c++) {
        KelCmdTpl &cmd = script->commands[c];
        for (uint32_t w = 0; w < cmd.wordCount; w++) {
            KelReleaseWordLiterals(cmd.words[w]);
        }
    }
}

void KelHoldScript(KelScript *script)
{
    script->refCount++;
}

void KelReleaseScript(KelScript *script)
{
    if (--script->refCount > 0) {
        return;
    }
    KelReleaseScriptLiterals(script);
    delete script->arena;
}

int KelEvalScript(Kel_Interp *interp, KelScript *script, const char *base, bool resultUnused)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    int flags = iPtr->nextEvalFlags;
    iPtr->nextEvalFlags = 0;
    script->refCount++;
    int code = script->commandCount == 1 && script->commands[0].simpleWords
                   ? RunPlainCommand(iPtr, script, base, flags, resultUnused)
                   : kDeclined;
    if (code == kDeclined) {
        code = KelExecute(iPtr, script, base, flags, resultUnused);
    }
    KelReleaseScript(script);
    return code;
}

int KelExecuteNested(KelInterp *iPtr, KelScript *script, const char *base, int flags)
{
    if (script->commandCount == 1) {
        const KelCmdTpl &cmd = script->commands[0];
        int code = cmd.simpleWords   ? RunPlainCommand(iPtr, script, base, flags, false)
                   : cmd.exprWord    ? KelRunCallOfExprWord(iPtr, script, base, flags)
                   : cmd.nestedWords ? RunNestedCommand(iPtr, script, base, flags)
                                     : kDeclined;
        if (code == kDeclined && cmd.exprWord) {
            code = RunNestedCommand(iPtr, script, base, flags);
        }
        if (code != kDeclined) {
            return code;
        }
    }
    return KelExecute(iPtr, script, base, flags);
}

namespace {

// KelEvalReturnScript's steps.  kInRun: the script is the body of a
// command of a run that is going on (RunIfPlainly's), whose own end comes
// right after: then the body's run leaves out what that end does again or
// what nothing can see before it, namely holding the script (the running
// command's template holds it, and nothing runs), the nesting entered and
// left, and the parse end; the command count, result, completion code,
// flags and the nesting limit are as the run leaves them.  With
// asynchronous handlers waiting it is the whole run, so that they run
// where the run would run them.
template <bool kInRun>
[[gnu::always_inline]] inline int EvalReturnScript(KelInterp *iPtr, KelScript *script,
                                                   const char *base)
{
    if (script->commandCount != 1) {
        return kDeclined;
    }
    KelCmdTpl &cmd = script->commands[0];
    if (cmd.intrinsic != KelIntrinsic::Return || !cmd.plainWords || cmd.wordCount > 2 ||
        cmd.commentError || cmd.lookupInterp != iPtr || cmd.lookupEpoch != kelCommandEpoch ||
        cmd.viaUnknown || iPtr->nextEvalFlags != 0 || !KelEvalRoom(iPtr)) {
        return kDeclined;
    }
    // In a run, the running command was called with its template's vector
    // (CallsLiteralVector) in an interpreter not deleted, and nothing has
    // run since (RunIfPlainly's condition reads plain variables only): the
    // no-evaluation counter is 0, no command traces are set and the
    // interpreter is still not deleted.
    if (!kInRun && (iPtr->noEvalDepth > 0 || iPtr->commandTraces != nullptr ||
                    (iPtr->flags & INTERP_DELETED))) {
        return kDeclined;
    }
    // The word's variable, which must read plainly.
    KelVar *var = nullptr;
    if (cmd.wordCount == 2 && !IsLiteral(cmd.words[1])) {
        const KelPart &part = cmd.words[1].parts[0];
        var = KelCachedVar(iPtr, &part.var, part.text);
        if (var == nullptr || !KelReadsPlainly(var)) {
            return kDeclined;
        }
    }
    // The steps of KelExecute's run of the one command.
    int oldCount = iPtr->commandCount;
    KelEmptyResult(iPtr);
    if (!kInRun) {
        script->refCount++;
        KelEnterEval(iPtr);
    }
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);
    iPtr->commandCount++;
    int code;
    int numberLength = 0;
    static_assert(KEL_INT_SPACE <= sizeof(iPtr->inlineResult) &&
                      KEL_INT_SPACE <= sizeof(iPtr->resultNumberText),
                  "an integer's text fits the result and the noted text");
    if (var != nullptr && var->numberKind == KELVAR_NUMBER_INT) {
        // Made once, in the (empty, inline) result itself.
        char *number = iPtr->inlineResult;
        numberLength = KelFormatInt(var->intValue, number);
        if (!(var->flags & KELVAR_TEXT_PENDING) &&
            (numberLength != var->valueLength || memcmp(number, var->value.string, numberLength) != 0)) {
            numberLength = 0; // the text is not the integer's own
            number[0] = '\0';
        }
    }
    if (numberLength > 0) {
        // The integer's text is made in the result, not in the variable,
        // and noted, so that a caller's formal or operand given it keeps
        // the number instead of reading the text again.  With no -errorinfo
        // or -errorcode kept from an earlier return, return's own steps
        // are only the pending code.
        if (iPtr->returnErrorInfo == nullptr && iPtr->returnErrorCode == nullptr) {
            iPtr->pendingReturnCode = KEL_OK;
            code = KEL_RETURN;
        } else {
            code = KelReturnValue(iPtr, nullptr);
        }
        memcpy(iPtr->resultNumberText, iPtr->inlineResult, KEL_INT_SPACE);
        iPtr->resultNumberLength = static_cast<size_t>(numberLength);
        iPtr->resultNumberKind = KELVAR_NUMBER_INT;
        iPtr->resultInt = var->intValue;
    } else {
        code = KelReturnValue(iPtr, cmd.wordCount < 2 ? nullptr
                                    : var != nullptr  ? KelVarText(var)
                                                      : LiteralText(cmd.words[1]));
    }
    if (kInRun) {
        // What AfterCall and FinishRun leave of a return (KEL_RETURN, with
        // no handlers waiting): the nesting level stays above zero, so the
        // code is the run's as it is, and no error is logged.
        iPtr->owedResult = nullptr;
        iPtr->flags &= ~INTERP_ERROR_LOGGED;
        return code;
    }
    code = FinishOneCommandRun(iPtr, script, base, 0, AfterCall(iPtr, code), oldCount);
    KelReleaseScript(script);
    return code;
}

}  // namespace

int KelEvalReturnScript(KelInterp *iPtr, KelScript *script, const char *base)
{
    return EvalReturnScript<false>(iPtr, script, base);
}

// KelEvalReturnScript of the body of a command of a run going on, whose end
// comes right after it returns (see EvalReturnScript).
int KelEvalReturnScriptInRun(KelInterp *iPtr, KelScript *script, const char *base)
{
    if (KelAsyncReady()) {
        return KelEvalReturnScript(iPtr, script, base);
    }
    return EvalReturnScript<true>(iPtr, script, base);
}

KelWordTpl *KelLiteralWord(Kel_Interp *interp, char **argv, int index)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    const KelCurrentCall *call = iPtr->currentCall;
    KelCmdTpl *cmd = call != nullptr ? call->cmd : nullptr;
    if (cmd == nullptr || call->argv != argv || index < 0 ||
        static_cast<uint32_t>(index) >= cmd->wordCount || !IsLiteral(cmd->words[index])) {
        return nullptr;
    }
    KelWordTpl *word = &cmd->words[index];
    if (word->literal == nullptr) {
        word->literal = static_cast<KelLiteral *>(Kel_Alloc(sizeof(KelLiteral)));
        *word->literal = KelLiteral{};
    }
    return word;
}

KelScript *KelWordScript(Kel_Interp *interp, char **argv, int index, bool hot)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (!KelCompiling(iPtr)) {
        return nullptr;
    }
    KelWordTpl *word = KelLiteralWord(interp, argv, index);
    if (word == nullptr) {
        return KelCachedScript(iPtr, argv[index], hot);
    }
    return KelLiteralScript(*word);
}

KelScript *KelLiteralScript(KelWordTpl &word)
{
    if (word.literal == nullptr) {
        word.literal = static_cast<KelLiteral *>(Kel_Alloc(sizeof(KelLiteral)));
        *word.literal = KelLiteral{};
    }
    KelLiteral *literal = word.literal;
    if (literal->scriptState == 0) {
        const char *text = word.partCount == 0 ? "" : word.parts[0].text;
        size_t length = word.partCount == 0 ? 0 : word.parts[0].length;
        literal->script = KelCompileScript(text, length);
        literal->scriptState = literal->script != nullptr ? 1 : -1;
    }
    return literal->script;
}
