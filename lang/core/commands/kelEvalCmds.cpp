// The commands that evaluate text: eval, expr, subst and source.
#include "kelExprCode.h"

#include <cstring>

namespace {

// The substitutions subst performs.
struct SubstKinds {
    // Everything starts enabled and a switch can only turn a kind off, so the order and repetition
    // of switches do not matter.
    bool backslashes = true;
    bool commands = true;
    bool variables = true;
};

// Reads one switch of subst: at least four characters, the fourth choosing
// the switch, and a prefix of its full name.
bool ReadSubstSwitch(const char *word, SubstKinds *kinds)
{
    size_t length = strlen(word);
    // The three names share "-no", so the fourth character is the first that tells them apart; the
    // check also keeps word[3] inside the text.
    if (length < 4) {
        return false;
    }
    const char *name;
    bool *kind;
    switch (word[3]) {
    case 'b':
        name = "-nobackslashes";
        kind = &kinds->backslashes;
        break;
    case 'c':
        name = "-nocommands";
        kind = &kinds->commands;
        break;
    case 'v':
        name = "-novariables";
        kind = &kinds->variables;
        break;
    default:
        return false;
    }
    // Comparing over the given length accepts "-nov" for "-novariables", while a word that merely
    // has the right fourth character, such as "-xxv", fails here.
    if (length > strlen(name) || strncmp(word, name, length) != 0) {
        return false;
    }
    *kind = false;
    return true;
}

}  // namespace

extern "C" {

// eval arg ?arg ...?: the arguments joined with Kel_Concat, evaluated.
int Kel_EvalCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "arg ?arg ...?");
    }
    int code;
    // A single argument needs no joined copy, so it is passed on as a word of argv.
    if (argc == 2) {
        code = KelEvalWord(interp, argv, 1);
    } else {
        // The joined script belongs to this function and must outlive the evaluation, so it is
        // freed only after Kel_Eval returns.
        char *script = KelConcat(interp, argc - 1, argv + 1);
        if (script == nullptr) {
            return KEL_ERROR;
        }
        code = Kel_Eval(interp, script);
        Kel_Free(script);
    }
    // Only errors gain the context line; other completion codes pass through to the caller
    // unchanged.
    if (code == KEL_ERROR) {
        KelAddErrorLine(interp, "\n    (\"eval\" body line %d)", interp->errorLine);
    }
    return code;
}

// expr arg ?arg ...?: the arguments joined with blanks, evaluated as an
// expression.
int Kel_ExprCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "arg ?arg ...?");
    }
    if (argc == 2) {
        return KelExprStringOf(interp, KelWordExpr(interp, argv, 1, false), argv[1]);
    }
    Kel_DString text;
    Kel_DStringInit(&text);
    for (int i = 1; i < argc; i++) {
        size_t length = strlen(argv[i]);
        // The extra byte covers the separating blank, so both appends below fit once this check
        // passes. The first argument gets no blank and merely asks for one byte more than it uses.
        if (KelDStringRoom(interp, &text, length + 1) != KEL_OK) {
            Kel_DStringFree(&text);
            return KEL_ERROR;
        }
        if (i > 1) {
            Kel_DStringAppend(&text, " ", 1);
        }
        Kel_DStringAppend(&text, argv[i], static_cast<int>(length));
    }
    // The expression is read from the buffer, so the code is saved before the buffer is freed.
    int code = Kel_ExprString(interp, text.text);
    Kel_DStringFree(&text);
    return code;
}

// subst ?-nobackslashes? ?-nocommands? ?-novariables? string
int Kel_SubstCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    SubstKinds kinds;
    int i = 1;
    // The last argument is never read as a switch, so a lone "-nocommands" is itself the string to
    // substitute.
    for (; i < argc - 1; i++) {
        if (!ReadSubstSwitch(argv[i], &kinds)) {
            return KelBadOption(interp, "switch", argv[i],
                                "must be -nobackslashes, -nocommands, or -novariables");
        }
    }
    // This holds only when there are no arguments at all: i is 1 while argc - 1 is 0. Otherwise
    // the loop stops exactly at the last argument.
    if (i != argc - 1) {
        return KelWrongNumArgs(interp, argv[0],
                               "?-nobackslashes? ?-nocommands? ?-novariables? string");
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Kel_DString out;
    Kel_DStringInit(&out);
    // Appends length bytes of text unless that passes the largest length.
    auto add = [interp, &out](const char *text, size_t length) {
        if (KelDStringRoom(interp, &out, length) != KEL_OK) {
            return false;
        }
        Kel_DStringAppend(&out, text, static_cast<int>(length));
        return true;
    };
    const char *p = argv[i];
    // Text before run has already been handled, and text from run to p is still to be copied. Each
    // substitution therefore first appends that stretch and afterwards sets run to the new p.
    const char *run = p; // start of the text copied unchanged
    bool ok = true;
    while (*p != '\0' && ok) {
        char c = *p;
        if (c == '$' && kinds.variables) {
            ok = add(run, static_cast<size_t>(p - run));
            // Kel_ParseVar also moves p past the reference, which is why the pending text has to
            // be appended before the call.
            const char *value = ok ? Kel_ParseVar(interp, p, &p) : nullptr;
            ok = value != nullptr && add(value, strlen(value));
            run = p;
        } else if (c == '[' && kinds.commands) {
            ok = add(run, static_cast<size_t>(p - run));
            // The flag is set just before the evaluation that uses it, because the script starts
            // after '[' and shares its string with the text behind the closing bracket.
            iPtr->nextEvalFlags = KEL_EVAL_BRACKET_END;
            // Codes other than an error are ignored: the result is used.
            ok = ok && Kel_Eval(interp, p + 1) != KEL_ERROR &&
                 add(interp->result, strlen(interp->result));
            // Scanning resumes where the evaluation stopped reading. The bracket is skipped only
            // if it is there, so p cannot step over the terminating null.
            p = iPtr->parseEnd;
            if (*p == ']') {
                p++;
            }
            // The result has been copied into out by now and can be cleared; after a failure it is
            // kept, as it may hold the error message.
            if (ok) {
                Kel_ResetResult(interp);
            }
            run = p;
        } else if (c == '\\' && kinds.backslashes) {
            ok = add(run, static_cast<size_t>(p - run));
            int count;
            char decoded = Kel_Backslash(p, &count);
            ok = ok && add(&decoded, 1);
            // count is the number of source characters the sequence took up, whereas out gains a
            // single byte.
            p += count;
            run = p;
        } else {
            p++;
        }
    }
    // Text after the last substitution is still pending here, and a string without any
    // substitution is copied entirely by this call. After a failure the short circuit skips the
    // append.
    if (!ok || !add(run, static_cast<size_t>(p - run))) {
        Kel_DStringFree(&out);
        return KEL_ERROR;
    }
    // Unlike the error path, this one does not free out, which is handed to Kel_DStringResult.
    Kel_DStringResult(interp, &out);
    return KEL_OK;
}

// source fileName
int Kel_SourceCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "fileName");
    }
    // The code of the file's evaluation is returned as it is; no context line is added here,
    // unlike in eval.
    return Kel_EvalFile(interp, argv[1]);
}

}  // extern "C"
