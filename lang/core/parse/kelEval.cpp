// The evaluator: runs a script command by command, with the nesting limit,
// the "unknown" fallback, command traces and the errorInfo lines.
//
// Kel_Eval runs a compiled script from the interpreter's cache when there is
// one (kelExecute.cpp), else parses the text as it goes (KelEvalDirect,
// here), which is what every compiled run reproduces step by step.
//
// Short scripts cost no allocation: the word buffer (200 bytes) and the
// argument vector (10 words) live on the stack until a command outgrows them.
// The script text is only read.
#include "kelCompiled.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kArgSpace = 10;
constexpr int kErrorInfoCut = 150;

}  // namespace

// Calls the command traces whose level is at least the nesting level, newest
// first, with the command's text from cmdStart to end.  A trace deleted by
// an earlier one is not called.
void KelCallCommandTraces(KelInterp *iPtr, KelCommand *cmd, const char *cmdStart,
                          const char *end, int argc, char **argv)
{
    Kel_DString text;
    Kel_DStringInit(&text);
    Kel_DStringAppend(&text, cmdStart, static_cast<int>(end - cmdStart));
    KelCmdTraceWalk walk{nullptr, iPtr->cmdTraceWalks};
    iPtr->cmdTraceWalks = &walk;
    for (KelTrace *trace = iPtr->commandTraces; trace != nullptr; trace = walk.nextTrace) {
        walk.nextTrace = trace->next;
        if (trace->level < iPtr->nestingLevel) {
            continue;
        }
        (*trace->proc)(trace->clientData, reinterpret_cast<Kel_Interp *>(iPtr),
                       iPtr->nestingLevel, text.text, cmd->proc, cmd->clientData, argc, argv);
    }
    iPtr->cmdTraceWalks = walk.next;
    Kel_DStringFree(&text);
}

// Adds the "while executing" or "invoked from within" line for the command
// at cmdStart..end and sets errorLine.
void KelLogCommandError(KelInterp *iPtr, const char *script, const char *cmdStart,
                        const char *end, const char *ellipsis)
{
    int line = 1;
    for (const char *p = script; p < cmdStart; p++) {
        if (*p == '\n') {
            line++;
        }
    }
    for (const char *p = cmdStart; isspace(static_cast<unsigned char>(*p)) || *p == ';'; p++) {
        if (*p == '\n') {
            line++;
        }
    }
    iPtr->errorLine = line;
    long length = end - cmdStart;
    if (length > kErrorInfoCut) {
        length = kErrorInfoCut;
        ellipsis = " ...";
    }
    char message[KEL_PARSE_SPACE];
    snprintf(message, sizeof(message),
             (iPtr->flags & INTERP_ERROR_STARTED) ? "\n    invoked from within\n\"%.*s%s\""
                                                  : "\n    while executing\n\"%.*s%s\"",
             static_cast<int>(length), cmdStart, ellipsis);
    Kel_AddErrorInfo(reinterpret_cast<Kel_Interp *>(iPtr), message);
}

namespace {

// Lets go of the words of a command held apart.
void ReleaseHolds(KelWordHolds *holds)
{
    for (uint64_t mask = holds->mask; mask != 0; mask &= mask - 1) {
        KelReleaseHeld(holds->held[__builtin_ctzll(mask)]);
    }
    holds->mask = 0;
}

}  // namespace

// Evaluates script by parsing it as it goes; returns its completion code,
// with the value or the error message in the result.
int KelEvalDirect(Kel_Interp *interp, const char *script)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelEmptyResult(iPtr);
    int code = KEL_OK;

    char wordSpace[KEL_PARSE_SPACE];
    KelParseValue pv = {wordSpace, wordSpace, wordSpace + sizeof(wordSpace) - 1,
                        KelExpandParseValue, 0, 0};
    char *argSpace[kArgSpace];
    char **argv = argSpace;
    int argSize = kArgSpace;
    char unknownName[] = "unknown";
    KelWordHolds holds = {0, nullptr};

    int flags = iPtr->nextEvalFlags;
    iPtr->nextEvalFlags = 0;
    const char termChar = (flags & KEL_EVAL_BRACKET_END) ? ']' : '\0';
    int oldCount = iPtr->commandCount;

    if (!KelEvalRoom(iPtr)) {
        iPtr->parseEnd = script;
        return KelNestingError(interp);
    }
    KelEnterEval(iPtr);

    const char *src = script;
    const char *cmdStart = script;
    const char *ellipsis = "";
    for (;;) {
        while (KEL_CHAR_TYPE(*src) == CLASS_SPACE || *src == ';' || *src == '\n') {
            src++;
        }
        if (*src == termChar) {
            break;
        }
        cmdStart = src;
        if (*src == '#') {
            for (src++; *src != '\0'; ) {
                if (*src == '\\') {
                    int count;
                    Kel_Backslash(src, &count);
                    src += count;
                } else if (*src++ == '\n') {
                    break;
                }
            }
            if (*src == '\0') {
                if (termChar == ']') {
                    Kel_SetResult(interp, "missing close-bracket", KEL_STATIC);
                    code = KEL_ERROR;
                    ellipsis = "...";
                }
                break;
            }
            continue;
        }

        // The deleted check comes only before a command: blank scripts and
        // comments still succeed in a deleted interpreter.
        if (iPtr->flags & INTERP_DELETED) {
            Kel_ResetResult(interp);
            iPtr->result = const_cast<char *>("attempt to call eval in deleted interpreter");
            Kel_SetErrorCode(interp, "CORE", "IDELETE", iPtr->result, nullptr);
            KelLeaveEval(iPtr);
            Kel_Free(holds.held);
            if (pv.allocated) {
                Kel_Free(pv.buffer);
            }
            if (argv != argSpace) {
                Kel_Free(argv);
            }
            iPtr->parseEnd = src;
            return KEL_ERROR;
        }
        iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERRORCODE_GIVEN);

        // Parse the command's words, doubling the vector when a request fills it.
        int argc = 0;
        pv.next = pv.buffer;
        const char *termPtr;
        for (;;) {
            uintptr_t oldBuffer = reinterpret_cast<uintptr_t>(pv.buffer);
            int maxWords = argSize - argc - 2;
            int newWords;
            code = KelParseWords(interp, src, flags, maxWords, &termPtr, &newWords, argv + argc,
                                 &pv, argc, &holds);
            src = termPtr;
            if (code != KEL_OK) {
                ellipsis = "...";
                goto done;
            }
            if (reinterpret_cast<uintptr_t>(pv.buffer) != oldBuffer) {
                KelRepointWords(argv, argc, oldBuffer, pv.buffer, 0, &holds);
            }
            argc += newWords;
            if (newWords < maxWords) {
                break;
            }
            char **bigger = static_cast<char **>(Kel_Alloc(sizeof(char *) * 2 * static_cast<size_t>(argSize)));
            memcpy(bigger, argv, sizeof(char *) * static_cast<size_t>(argc));
            if (argv != argSpace) {
                Kel_Free(argv);
            }
            argv = bigger;
            argSize *= 2;
        }
        if (argc == 0 || iPtr->noEvalDepth > 0) {
            ReleaseHolds(&holds);
            continue;
        }
        argv[argc] = nullptr;
        if (flags & KEL_EVAL_RECORD_BOUNDS) {
            iPtr->commandFirst = cmdStart;
            iPtr->commandLast = src - 1;
        }

        Kel_HashEntry *e = Kel_FindHashEntry(&iPtr->commands, argv[0]);
        bool viaUnknown = e == nullptr;
        if (viaUnknown) {
            e = Kel_FindHashEntry(&iPtr->commands, "unknown");
            if (e == nullptr) {
                Kel_ResetResult(interp);
                KelAppendMessage(interp, "invalid command name \"", argv[0], "\"", nullptr);
                code = KEL_ERROR;
                goto done;
            }
        }
        auto *cmd = static_cast<KelCommand *>(Kel_GetHashValue(e));
        if (holds.mask != 0 && (viaUnknown || !KelTakesSharedWords(cmd->proc))) {
            // The command gets copies of its held words.
            code = KelCopyHeldWords(interp, argv, argc, &pv, &holds);
            ReleaseHolds(&holds);
            if (code != KEL_OK) {
                goto done;
            }
        }
        if (viaUnknown) {
            memmove(argv + 1, argv, sizeof(char *) * (static_cast<size_t>(argc) + 1));
            argv[0] = unknownName;
            argc++;
        }
        if (iPtr->commandTraces != nullptr) {
            KelCallCommandTraces(iPtr, cmd, cmdStart, src, argc, argv);
        }

        iPtr->commandCount++;
        KelEmptyResult(iPtr);
        if (holds.mask != 0) {
            // The command may take over its held words (see KelHeldWord).
            KelCurrentCall call = {nullptr, argv, holds.mask, holds.held};
            KelCurrentCall *outerCall = iPtr->currentCall;
            iPtr->currentCall = &call;
            code = (*cmd->proc)(cmd->clientData, interp, argc, argv);
            iPtr->currentCall = outerCall;
            ReleaseHolds(&holds);
        } else {
            code = (*cmd->proc)(cmd->clientData, interp, argc, argv);
        }
        if (KelAsyncReady()) {
            code = Kel_AsyncInvoke(interp, code);
        }
        if (code != KEL_OK) {
            goto done;
        }
    }

done:
    ReleaseHolds(&holds);
    Kel_Free(holds.held);
    if (oldCount == iPtr->commandCount && KelAsyncReady()) {
        code = Kel_AsyncInvoke(interp, code);
    }
    if (pv.allocated) {
        Kel_Free(pv.buffer);
    }
    if (argv != argSpace) {
        Kel_Free(argv);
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
        KelLogCommandError(iPtr, script, cmdStart, src, ellipsis);
    }
    iPtr->flags &= ~INTERP_ERROR_LOGGED;
    iPtr->parseEnd = src;
    return code;
}

extern "C" {

__thread int kelEvalDepth = 0;

// The message of a run refused by the nesting limit; nothing else is
// touched (no errorInfo line is added).
int KelNestingError(Kel_Interp *interp)
{
    Kel_SetResult(interp, "too many nested calls to Kel_Eval (infinite loop?)", KEL_STATIC);
    return KEL_ERROR;
}

// Evaluates script and returns its completion code, with the value or the
// error message in the result.  A nested command's text (KEL_EVAL_BRACKET_END)
// ends where its parse ends, so it is parsed rather than looked up.
int Kel_Eval(Kel_Interp *interp, const char *script)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (!(iPtr->nextEvalFlags & KEL_EVAL_BRACKET_END)) {
        KelScript *compiled = KelCachedScript(iPtr, script, false);
        if (compiled != nullptr) {
            return KelEvalScript(interp, compiled, script);
        }
    }
    return KelEvalDirect(interp, script);
}

// Turns a completion code other than OK and ERROR that escaped the outermost
// level into an error with its message; returns KEL_ERROR.
int KelExceptionToError(KelInterp *iPtr, int code)
{
    Kel_ResetResult(reinterpret_cast<Kel_Interp *>(iPtr));
    if (code == KEL_BREAK) {
        iPtr->result = const_cast<char *>("invoked \"break\" outside of a loop");
    } else if (code == KEL_CONTINUE) {
        iPtr->result = const_cast<char *>("invoked \"continue\" outside of a loop");
    } else {
        snprintf(iPtr->inlineResult, sizeof(iPtr->inlineResult), "command returned bad code: %d",
                 code);
    }
    return KEL_ERROR;
}

// Joins the strings up to NULL and evaluates the text; KEL_ERROR with
// "string too long" when the text would pass the largest length.
int Kel_VarEval(Kel_Interp *interp, ...)
{
    Kel_DString buffer;
    Kel_DStringInit(&buffer);
    va_list args;
    va_start(args, interp);
    for (const char *s; (s = va_arg(args, const char *)) != nullptr;) {
        size_t length = strlen(s);
        if (KelDStringRoom(interp, &buffer, length) != KEL_OK) {
            va_end(args);
            Kel_DStringFree(&buffer);
            return KEL_ERROR;
        }
        Kel_DStringAppend(&buffer, s, static_cast<int>(length));
    }
    va_end(args);
    int code = Kel_Eval(interp, buffer.text);
    Kel_DStringFree(&buffer);
    return code;
}

// Evaluates script at global level.
int Kel_GlobalEval(Kel_Interp *interp, const char *script)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelCallFrame *saved = iPtr->variableFrame;
    iPtr->variableFrame = nullptr;
    int code = Kel_Eval(interp, script);
    iPtr->variableFrame = saved;
    return code;
}

// Sets the nesting limit (a depth <= 0 changes nothing); returns the old one.
int Kel_SetRecursionLimit(Kel_Interp *interp, int depth)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    int old = iPtr->nestingLimit;
    if (depth > 0) {
        iPtr->nestingLimit = depth;
    }
    return old;
}

// Lets the next Kel_Eval return break, continue and return codes unchanged.
void Kel_AllowExceptions(Kel_Interp *interp)
{
    reinterpret_cast<KelInterp *>(interp)->nextEvalFlags |= KEL_EVAL_ALLOW_EXCEPTIONS;
}

}  // extern "C"
