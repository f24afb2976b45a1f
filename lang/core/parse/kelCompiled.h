// kelCompiled.h -- scripts parsed once and run many times.
//
// A compiled script keeps each command as templates of its words: runs of
// literal characters (backslash sequences already decoded), variable
// references and nested commands.  Running it substitutes the templates and
// calls the commands exactly as Kel_Eval does when it parses the text, with
// the same results, messages, errorInfo lines, traces and order of side
// effects.  A syntax error is compiled into the command where the parser
// meets it: the commands before it run, the substitutions of that command up
// to the error are made, and then the error is raised with the parser's
// message at the parser's position.
//
// Positions (command starts and ends, where a failing substitution stops)
// are offsets from the start of the text the script was compiled from; a
// run is given that text (or an identical copy) as its base, so that
// parseEnd, errorInfo lines and command traces point into the caller's text
// as the parser's would.
//
// Commands are looked up by name at run time; a command template keeps the
// last answer while the interpreter's command table has not changed
// (kelCommandEpoch counts every change of any command table).
#ifndef KEL_COMPILED_H
#define KEL_COMPILED_H

#include "kelInt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class KelArena;
struct KelScript;
struct KelWordTpl;
struct KelExprCode;

enum class KelPartKind : uint8_t {
    Text,   // literal characters
    Var,    // a variable reference: $name, $name(index) or ${name}
    Script, // a nested command [...]
    Error,  // a syntax error: raised when the run reaches it
};

// One piece of a word.
struct KelPart {
    KelPartKind kind;
    uint8_t volatileMessage; // Error: the message is set KEL_VOLATILE (else KEL_STATIC)
    uint8_t plainFlags;      // Script: runs with no eval flags of its own (in an index)
    int32_t end;             // offset just after the part's text: where a failing lookup
                             // or a syntax error stops the parse
    int32_t open;            // Var with an index: offset of the "("
    uint32_t length;         // Text: characters; Var: characters of the name
    const char *text;        // Text: the characters; Var: the name; Error: the message
                             // (each NUL-terminated)
    KelWordTpl *index;       // Var: the element index, or NULL
    KelScript *script;       // Script: the nested command's script
    mutable KelVarCache var; // Var: where the variable (the array, for an element) was found;
                             // the Text opening an element word (KelIsElementWord): its array
};

// What a literal word has been compiled into, made when first asked for.
struct KelLiteral {
    KelScript *script;  // the word as a script (held), or NULL
    KelExprCode *expr;  // the word as an expression (held), or NULL
    int8_t scriptState; // 0 not tried, 1 compiled, -1 cannot be compiled
    int8_t exprState;
};

// One word: its parts in order.  A literal word is one Text part (or none,
// for an empty word).
struct KelWordTpl {
    uint32_t partCount;
    uint8_t isLiteral;   // one Text part or none
    KelPart *parts;
    KelLiteral *literal; // lazily made, for literal words only
};

// The most words a command of nestedWords has (see KelCmdTpl).
constexpr uint32_t kNestedWords = 8;
// The most words a command with literalArgv has (see KelCmdTpl).
constexpr uint32_t kLiteralWords = 8;

// The built-in commands that the compiled evaluator runs through a faster
// path of their own (kelIntrinsic.cpp), with the same outcome.
enum class KelIntrinsic : uint8_t { None, Set, Incr, Expr, If, Append, Lappend, Return };

// Whether word names an array element by a literal array name and one
// scalar as its index, "name($index)": the array name (without "(" and
// short enough for KelCachedArray) and ")" are its only other parts.
inline bool KelIsElementWord(const KelWordTpl &word)
{
    if (word.partCount != 3) {
        return false;
    }
    const KelPart &open = word.parts[0];
    const KelPart &index = word.parts[1];
    const KelPart &close = word.parts[2];
    return open.kind == KelPartKind::Text && open.length >= 2 &&
           open.length <= sizeof(KelInterp::elementArrayName) &&
           memchr(open.text, '(', open.length) == open.text + open.length - 1 &&
           index.kind == KelPartKind::Var && index.index == nullptr &&
           close.kind == KelPartKind::Text && close.length == 1 && close.text[0] == ')';
}

// One command: its words, where it starts and where its parse ends.
struct KelCmdTpl {
    int32_t start;          // the command's first character
    int32_t end;            // the character that ended its parse (a separator or the end)
    uint32_t wordCount;
    uint8_t commentError;   // an unterminated comment in a nested command
    KelWordTpl *words;
    // The command the first word named when last looked up.
    KelInterp *lookupInterp;
    uint64_t lookupEpoch;
    KelCommand *command;
    uint8_t viaUnknown;     // the name was missing and "unknown" was found
    KelIntrinsic intrinsic; // what the command found is, for the faster path
    uint8_t sharedWords;    // the command found takes shared words (KelTakesSharedWords)
    uint8_t setOfExpr;      // the words are those of set name [expr {...}]
    uint8_t plainWords;     // a literal name, and literal words or scalar references
    uint8_t simpleWords;    // a literal name, and words of texts and scalar references
    uint8_t nestedWords;    // a literal name, at most kNestedWords words, each literal, a
                            // scalar reference or one nested command (at least one
                            // is), and not set of an expression
    uint8_t exprWord;       // of nestedWords: the one nested command, when there is one
                            // and it has two literal words (as [expr {...}]), else 0
    uint8_t elementWord;    // of simpleWords: the word naming an element, as in
                            // "incr a($i)", "set a($i) ?value?" (1) or "info exists
                            // a($i)" (2), when it is KelIsElementWord; else 0
    // Of exprWord: the argument vector's template (each literal word's
    // text, NULL for the other words and after the last, kNestedWords + 1
    // entries), and the plain variable words as bits.
    char **callArgv;
    uint8_t varWords;
    // Of exprWord: the command epoch at which the command (in lookupInterp)
    // and the nested expr were last found ready for the one-step call, and
    // the nested expression's code then (compiled for the direct
    // evaluation); 0 (the epoch starts at 1) when not, and cleared
    // whenever the command is looked up again.  exprEnd: the nested
    // command's end.
    uint64_t callReadyEpoch;
    KelExprCode *callExpr;
    int32_t exprEnd;
    // When every word is literal (and there are at most kLiteralWords): the
    // words' texts in order and a NULL, passed as the argument vector to a
    // command that takes shared words.
    char **literalArgv;
    // The second word as a variable name: 0 not known yet, 1 a literal
    // scalar name, -1 anything else; and where its variable was found.
    int8_t plainName;
    KelVarCache nameVar;
    // A literal third word read as an integer (by incr): 0 not read yet, 1
    // read as increment, -1 not an integer.
    int8_t incrementState;
    int32_t increment;
};

// Runs the built-in command kind as its procedure would with argc and
// argv, through what the command's template remembers.  resultUnused: no
// one reads the result the command leaves (see KelExecute), so a number
// written to a variable may keep its text unmade and the result empty
// (the variable is then noted in the interpreter's owedResult).
int KelRunIntrinsic(KelInterp *iPtr, KelIntrinsic kind, KelCmdTpl &cmd, int argc, char **argv,
                    bool resultUnused);
// Whether the result of a command may be left unmade: none of the error
// flags that an empty result's reset would clear is set.
inline bool KelResultMayBeOwed(const KelInterp *iPtr)
{
    return !(iPtr->flags & (INTERP_ERROR_STARTED | INTERP_ERROR_LOGGED | INTERP_ERRORCODE_GIVEN));
}
// What return does with no options and value as its only word (NULL: no
// word): KEL_RETURN, with value as the result.
int KelReturnValue(KelInterp *iPtr, const char *value);
// Evaluates script as KelEvalScript would when it is one command that is
// the built-in return with at most one word, a literal or a variable read
// plainly: the same result, completion code, nesting, command count,
// asynchronous handlers and parse end, without gathering the words.
// kDeclinedRun (nothing done) when it is not that command or the run would
// meet eval flags, a limit, a deleted interpreter, command traces or the
// no-evaluation counter.
constexpr int kDeclinedRun = -1000;
int KelEvalReturnScript(KelInterp *iPtr, KelScript *script, const char *base);
// The same for the body of a command of a run going on (if's), whose end
// follows: without the steps of a run that the end does again.  The command
// was called with its template's vector (CallsLiteralVector) and nothing
// has run since.
int KelEvalReturnScriptInRun(KelInterp *iPtr, KelScript *script, const char *base);
// KelNoteResultNumber of a text of length characters.
void KelNoteResultNumberText(KelInterp *iPtr, const char *text, size_t length, int kind,
                             int32_t intValue, double doubleValue);
// KelNoteResultNumber of an integer's text (as KelFormatInt makes it, of
// length characters) at text, which has KEL_INT_SPACE bytes: they are
// copied whole, which needs no call.
inline void KelNoteResultInt(KelInterp *iPtr, const char *text, size_t length, int32_t value)
{
    static_assert(KEL_INT_SPACE <= sizeof(iPtr->resultNumberText), "an integer's text fits");
    memcpy(iPtr->resultNumberText, text, KEL_INT_SPACE);
    iPtr->resultNumberLength = length;
    iPtr->resultNumberKind = KELVAR_NUMBER_INT;
    iPtr->resultInt = value;
    iPtr->resultDouble = 0.0;
}
// Whether the result is the text of the number an expression last made
// (resultNumberText, when resultNumberKind is not KELVAR_NUMBER_NONE: the
// caller checks), which then reads as that number.
inline bool KelResultIsNotedText(const KelInterp *iPtr)
{
    const char *text = iPtr->result;
    size_t length = iPtr->resultNumberLength;
    static_assert(sizeof(iPtr->inlineResult) >= 8 && sizeof(iPtr->resultNumberText) >= 8,
                  "eight bytes of each may be read");
    if (text == iPtr->inlineResult && length < 7) {
        // A short text in the inline result (a callee's integer): its
        // characters and NUL against the noted characters (which need not
        // be followed by a NUL) and a NUL, at once, as one word of each.
        uint64_t a;
        uint64_t b;
        memcpy(&a, text, 8);
        memcpy(&b, iPtr->resultNumberText, 8);
        uint64_t withNul = (uint64_t{1} << (8 * (length + 1))) - 1;
        uint64_t characters = (uint64_t{1} << (8 * length)) - 1;
        return (a & withNul) == (b & characters);
    }
    for (size_t i = 0; i < length; i++) {
        if (text[i] != iPtr->resultNumberText[i]) {
            return false;
        }
    }
    return text[length] == '\0';
}
// The result made value's text, in the inline space, with its number noted:
// KelSetIntResult and KelNoteResultInt in one step.
inline void KelSetNotedIntResult(KelInterp *iPtr, int32_t value)
{
    if (iPtr->freeProc != nullptr) {
        KelReleaseResult(iPtr);
    }
    iPtr->result = iPtr->inlineResult;
    size_t length = static_cast<size_t>(KelFormatInt(value, iPtr->inlineResult));
    KelNoteResultInt(iPtr, iPtr->inlineResult, length, value);
}
// Which built-in command proc is, for KelRunIntrinsic.
KelIntrinsic KelIntrinsicOf(Kel_CmdProc *proc);
// Sets cmd.plainName: whether the command's second word, name, is a
// literal scalar name.
void KelClassifyName(KelCmdTpl &cmd, const char *name);
// The variable that the command's second word (a literal scalar name)
// names, when it can be set without running anything; else NULL.
inline KelVar *KelSettableVar(KelInterp *iPtr, KelCmdTpl &cmd, const char *name)
{
    if (cmd.plainName == 0) {
        KelClassifyName(cmd, name);
    }
    KelVar *var = cmd.plainName > 0 ? KelCachedVar(iPtr, &cmd.nameVar, name) : nullptr;
    return var != nullptr && KelWritesPlainly(var) ? var : nullptr;
}

// A compiled script.  Nested scripts (the Script parts) share the arena and
// the text of the script that contains them.
struct KelScript {
    int32_t start;        // offset of the script's first character
    int32_t end;          // where its parse ends when every command ran
    int32_t lastStart;    // the start of its last command or comment
    uint32_t commandCount;
    KelCmdTpl *commands;
    uint8_t twoLiterals;  // one command of two literal words (as [expr {...}])
    int refCount;         // top-level scripts only
    KelArena *arena;      // top-level scripts only
    size_t bytes;         // memory held, for the cache
};

// Every change of a command table (create, delete, rename, new
// information) raises this, so cached lookups are made again.
extern uint64_t kelCommandEpoch;
inline void KelCommandsChanged()
{
    kelCommandEpoch++;
}

// Compiles text (of length characters) as a whole script.  NULL when the
// text is too large or nests too deeply to be compiled: it is then left to
// the parser.  The script is returned held once.
KelScript *KelCompileScript(const char *text, size_t length);
void KelHoldScript(KelScript *script);
void KelReleaseScript(KelScript *script);

// Evaluates a compiled script exactly as Kel_Eval evaluates base, the text
// it was compiled from (or an identical copy); reads and clears the
// interpreter's next eval flags as Kel_Eval does.
// resultUnused: the caller drops the result of a run that ends with ok
// without reading it, and nothing runs before the next command or
// expression empties it (as for the body and the next-command of a loop).
int KelEvalScript(Kel_Interp *interp, KelScript *script, const char *base,
                  bool resultUnused = false);

// The pieces of a compiled run, for the compiled expressions: a script run
// with the given eval flags; a variable reference read (NULL with *stop
// set on failure); a word's parts substituted at pv->next and ended with a
// NUL (not counted in pv->next).
int KelExecute(KelInterp *iPtr, KelScript *script, const char *base, int flags,
               bool resultUnused = false);
const char *KelReadVariable(KelInterp *iPtr, const KelPart &part, const char *base,
                            const char **stop);
int KelEvalParts(KelInterp *iPtr, const KelWordTpl *word, const char *base, int flags,
                 KelParseValue *pv, const char **stop);
// The element index of the array that a Var part names, when reading it
// runs nothing and it holds a value; else NULL.
KelVar *KelCachedElement(KelInterp *iPtr, const KelPart &part, const char *index);

// Release what the literal words of a script (or one word) have been
// compiled into; the templates themselves stay.
void KelReleaseScriptLiterals(KelScript *script);
void KelReleaseWordLiterals(KelWordTpl &word);

// The parser's evaluator, which Kel_Eval falls back on.
int KelEvalDirect(Kel_Interp *interp, const char *script);

// The script for argv[index] of the command now being called: from the
// command's template when argv is the vector the compiled evaluator passed
// and that word is literal, else from the interpreter's cache (compiled at
// once when hot, else only once the text is seen again).  NULL when it
// cannot be had: the caller evaluates the text with Kel_Eval.  Valid while
// the calling command runs; hold it to keep it longer.
KelScript *KelWordScript(Kel_Interp *interp, char **argv, int index, bool hot);

// A command's word as a script it may run several times: evaluated through
// its compiled form when there is one, else by Kel_Eval.  Holds the
// compiled script while it lives.
class KelWordScriptRef {
public:
    KelWordScriptRef(Kel_Interp *interp, char **argv, int index, bool hot)
        : interp_(interp), text_(argv[index]), script_(KelWordScript(interp, argv, index, hot))
    {
        if (script_ != nullptr) {
            KelHoldScript(script_);
        }
    }
    ~KelWordScriptRef()
    {
        if (script_ != nullptr) {
            KelReleaseScript(script_);
        }
    }
    KelWordScriptRef(const KelWordScriptRef &) = delete;
    KelWordScriptRef &operator=(const KelWordScriptRef &) = delete;

    int Eval()
    {
        return script_ != nullptr ? KelEvalScript(interp_, script_, text_) : Kel_Eval(interp_, text_);
    }
    // Eval for a loop that drops the result (see KelEvalScript).
    int EvalDroppingResult()
    {
        return script_ != nullptr ? KelEvalScript(interp_, script_, text_, true)
                                  : Kel_Eval(interp_, text_);
    }

private:
    Kel_Interp *interp_;
    const char *text_;
    KelScript *script_;
};

// Evaluates argv[index] of the command now being called once, as Kel_Eval
// would.
inline int KelEvalWord(Kel_Interp *interp, char **argv, int index)
{
    KelScript *script = KelWordScript(interp, argv, index, false);
    return script != nullptr ? KelEvalScript(interp, script, argv[index])
                             : Kel_Eval(interp, argv[index]);
}

// The compiled form of a literal word as a script (made and kept with the
// word at the first call), or NULL when it cannot be compiled.
KelScript *KelLiteralScript(KelWordTpl &word);

// The compiled form of a literal word as an expression (made and kept with
// the word at the first call), or NULL when it cannot be compiled.
KelExprCode *KelLiteralExpr(KelWordTpl &word);
// KelLiteralExpr, without a call once the word is compiled.
inline KelExprCode *KelCompiledLiteralExpr(KelWordTpl &word)
{
    return word.literal != nullptr && word.literal->exprState > 0 ? word.literal->expr
                                                                  : KelLiteralExpr(word);
}

// argv[index] of the command now being called when the compiled evaluator
// gave it the held text of a variable (KelHoldValue), else NULL.
inline const KelHeldText *KelHeldWord(Kel_Interp *interp, char **argv, int index)
{
    const KelCurrentCall *call = reinterpret_cast<KelInterp *>(interp)->currentCall;
    if (call == nullptr || call->argv != argv || index < 0 || index >= 64 ||
        !((call->held >> index) & 1)) {
        return nullptr;
    }
    return &call->heldTexts[index];
}
// Whether a command's procedure takes words that are not its own copies
// (the library's built-in commands and procedures, which never write into
// their words): literal words and variables' texts are then passed as they are.
bool KelTakesSharedWords(Kel_CmdProc *proc);
bool KelIsProcedureProc(Kel_CmdProc *proc);
// Whether KelCallProcedure may call proc with argc words: its body is
// compiled, its formals are made straight in their slots, one for each
// word after the name, and its locals fit the slots kept on the stack.
inline bool KelCallsProcedureDirectly(const KelProc *proc, int argc)
{
    return proc->bodyState > 0 && proc->formalsInSlots && proc->slotMap != nullptr &&
           proc->slotMap->count <= 16 && proc->formalCount == argc - 1;
}
// Calls proc with its argc words argv as its command procedure would, its
// formals bound as BindArguments binds them when KelCallsProcedureDirectly
// allows: word w is the held text held[w] when bit w of heldMask is set
// (see KelHeldWord), the text of the integer intValue when w is intWord.
// The caller does what CallCommand does around the call.
int KelCallProcedure(KelInterp *iPtr, KelProc *proc, int argc, char **argv, uint64_t heldMask,
                     const KelHeldText *held, int intWord, int32_t intValue);
// KelCallProcedure with word w the text of the integer held[w].intValue
// when bit w of intMask is set (and not of heldMask).
int KelCallProcedureOfInts(KelInterp *iPtr, KelProc *proc, int argc, char **argv,
                           uint64_t heldMask, const KelHeldText *held, uint64_t intMask);

// The literal template of argv[index] of the command now being called, or
// NULL (see KelWordScript).
KelWordTpl *KelLiteralWord(Kel_Interp *interp, char **argv, int index);

// The cache of an interpreter's compiled scripts and expressions, keyed by
// kind and text: a compiled script for text, or NULL (not seen before and
// not hot, too large, not compilable, or caching off).  The pointer is
// valid until the next cache call.
KelScript *KelCachedScript(KelInterp *iPtr, const char *text, bool hot);
enum class KelCacheKind : uint8_t { Script, Expr };
void *KelCacheLookup(KelInterp *iPtr, KelCacheKind kind, const char *text, bool hot);
void KelFreeScriptCache(KelInterp *iPtr);
// Limits of the cache: at most maxEntries scripts and maxBytes bytes; the
// least recently used go first.  A limit of 0 turns compiling off
// altogether (every script is parsed as it runs).
void KelSetScriptCacheLimits(Kel_Interp *interp, size_t maxEntries, size_t maxBytes);
void KelGetScriptCacheUse(Kel_Interp *interp, size_t *entriesOut, size_t *bytesOut);
// Whether this interpreter compiles scripts at all.
bool KelCompiling(KelInterp *iPtr);

// Shared with the parser's evaluator.
void KelCallCommandTraces(KelInterp *iPtr, KelCommand *cmd, const char *cmdStart,
                          const char *end, int argc, char **argv);
void KelLogCommandError(KelInterp *iPtr, const char *script, const char *cmdStart,
                        const char *end, const char *ellipsis);
// Array indexes being read, over every evaluation: bounded, as they nest
// by recursion on the C stack outside the evaluator's nesting limit.
constexpr int KEL_MAX_INDEX_DEPTH = 1000;
extern int kelIndexDepth;
void KelAddIndexErrorLine(Kel_Interp *interp, const char *name, size_t nameLength);

#endif /* KEL_COMPILED_H */
