/*
 * kelInt.h -- records and helpers shared inside the kel76 library.
 *
 * How to write a command
 * ----------------------
 * A command procedure is a Kel_CmdProc:
 *
 *     int Kel_FooCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
 *
 * argv[0] is the command name as typed, argv[argc] is NULL.  The words live in
 * the evaluator's parse buffer: they are writable and valid until the command
 * returns.  On entry the result is the empty string in the 200-character
 * inline space (interp->result == iPtr->inlineResult), so a short message or
 * number may be formatted straight into it (KelSetIntResult).  Return KEL_OK
 * with the value in the result, or KEL_ERROR with the message in the result.
 * Longer texts go through Kel_SetResult / Kel_AppendResult / Kel_DStringResult.
 * New built-in commands get one row in KelBuiltinCommands (kelBuiltins.cpp).
 *
 * Helpers every command should use instead of writing its own:
 *   KelWrongNumArgs(interp, argv[0], "varName ?newValue?")
 *       -> "wrong # args: should be \"set varName ?newValue?\"", returns KEL_ERROR.
 *   KelMatchAbbrev(given, "nextelement", 2)
 *       -> the abbreviation rule: first letter equal, then the given text a
 *          prefix of the name over its own length, and at least minLength long.
 *   KelBadOption(interp, "option", word, "should be a, b, or c")
 *       -> "bad option \"word\": should be a, b, or c", returns KEL_ERROR.
 *   KelSetIntResult(interp, n) -> the result is n formatted "%d".
 *   KelAddErrorLine(interp, "\n    (\"%s\" body line %d)", ...)
 *       -> a printf-formatted context line appended to errorInfo.
 *   KelGetListIndex(interp, text, &index) -> "end" or an integer.
 *   KelStrtoul(text, &end, base) -> unsigned 32-bit conversion as the
 *       language reads integers (ERANGE in errno above 4294967295).
 * Variables: Kel_GetVar2 / Kel_SetVar2 (kel.h); internal records below.
 *
 * Invariants: the interpreter is single-threaded; a KelCommand's address is
 * its token; records that callbacks may still reach are held with
 * Kel_Preserve / Kel_Release and freed with Kel_EventuallyFree.
 */
#ifndef KEL_INT_H
#define KEL_INT_H

#include "kel.h"
#include "kelLength.h"

#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KelCallFrame KelCallFrame;
typedef struct KelVar KelVar;
typedef struct KelActiveTrace KelActiveTrace;
typedef struct KelRegexp KelRegexp; /* compiled regular expression (regexp module) */

/* ---- Interpreter flags ---- */
#define INTERP_DELETED 1
#define INTERP_ERROR_STARTED 2
#define INTERP_ERROR_LOGGED 4
#define INTERP_ERRORCODE_GIVEN 8
#define INTERP_MATH_READY 0x10

#define KEL_RESULT_SIZE 200    /* characters of inlineResult, without the NUL */
#define KEL_REGEXP_CACHE 5     /* slots of the per-interpreter regexp cache */
#define KEL_DEFAULT_NESTING 1000

/* One slot of the history ring. */
typedef struct KelHistoryEvent {
    char *command;      /* allocated text */
    int bytesAvailable; /* capacity of command */
} KelHistoryEvent;

/* A pending revision of the history event being evaluated. */
typedef struct KelHistoryRevision {
    int firstIndex;
    int lastIndex; /* inclusive */
    int newSize;
    char *newText; /* allocated */
    struct KelHistoryRevision *next;
} KelHistoryRevision;

/* A command trace. */
typedef struct KelTrace {
    int level;
    Kel_CmdTraceProc *proc;
    ClientData clientData;
    struct KelTrace *next;
} KelTrace;

/* A walk of the command traces in progress, innermost first; deleting a
 * trace corrects nextTrace. */
typedef struct KelCmdTraceWalk {
    KelTrace *nextTrace;
    struct KelCmdTraceWalk *next;
} KelCmdTraceWalk;

/* A command the compiled evaluator is calling, on its stack while the
 * command runs: its template (NULL when it was reached through "unknown"),
 * its argument vector, the words that are held values (a bit per word)
 * and those texts, by word. */
typedef struct KelCurrentCall {
    struct KelCmdTpl *cmd;
    char **argv;
    uint64_t held;
    struct KelHeldText *heldTexts;
} KelCurrentCall;

/* The interpreter record; its first three members are Kel_Interp's. */
typedef struct KelInterp {
    char *result;
    Kel_FreeProc *freeProc;
    int errorLine;
    Kel_HashTable commands;      /* name -> KelCommand */
    Kel_HashTable mathFunctions; /* name -> math function record */
    Kel_HashTable globals;       /* name -> KelVar */
    int nestingLevel;
    int nestingLimit;
    KelCallFrame *activeFrame;   /* NULL at global level */
    KelCallFrame *variableFrame; /* NULL at global level */
    KelActiveTrace *activeVarTraces;
    int pendingReturnCode;
    char *returnErrorInfo;
    char *returnErrorCode;
    /* History state. */
    int historySlotCount;              /* 0 until the ring exists */
    KelHistoryEvent *historySlots;
    int historyCurrent;                /* slot of the newest event */
    int historyEventNumber;            /* number of the newest event */
    int historyOldest;                 /* oldest event number a keep carried over, 0 if none */
    KelHistoryRevision *historyRevisions;
    const char *historyFirst;          /* first character of the command run from history */
    int revisionDisable;               /* 1 at creation */
    const char *commandFirst;          /* bounds of the command being evaluated */
    const char *commandLast;
    /* Result append buffer. */
    char *appendBuffer;
    int appendSize;
    int appendLength;
    /* Regexp cache, most recently used first. */
    char *regexpPatterns[KEL_REGEXP_CACHE];
    int regexpLengths[KEL_REGEXP_CACHE];
    KelRegexp *regexps[KEL_REGEXP_CACHE];
    Kel_HashTable packages;
    char *packageUnknownScript;
    char doubleFormat[10];
    int doublePrecision;
    int commandCount;
    int noEvalDepth;
    int nextEvalFlags;
    const char *parseEnd;
    char *sourcedFile;
    int flags;
    KelTrace *commandTraces;
    struct KelCmdTraceWalk *cmdTraceWalks; /* walks of commandTraces in progress */
    Kel_HashTable *assocTable;
    char inlineResult[KEL_RESULT_SIZE + 1];
    /* Freed variable records and smallest value blocks kept for reuse, so
       that a procedure call's locals cost no allocation once warm. */
    KelVar *spareVars;      /* linked through value.link */
    char *spareValueBlocks; /* linked through a pointer at each block's start */
    int spareVarCount;
    int spareValueBlockCount;
    /* Compiled scripts: the cache keyed by text, and the call the compiled
       evaluator is making (NULL when it is not calling a command), so that
       a command can find the compiled form of its literal words. */
    struct KelScriptCache *scriptCache;
    struct KelCurrentCall *currentCall;
    /* The variable whose text the command just run would have left as the
       result, when no one reads that result (see KelRunIntrinsic); the
       result is empty then. */
    KelVar *owedResult;
    /* The array name of the element name last looked up by the plain
       element paths of kelVar.cpp, and the variable it was found as, valid
       for the frame serial and variable epoch noted (serial 0: none). */
    char elementArrayName[32];
    uint64_t elementArraySerial;
    uint64_t elementArrayEpoch;
    KelVar *elementArray;
    /* The whole element name last found plain by KelPlainScalar, its array
       and element, valid for the frame serial, variable epoch and count of
       variables gone noted (serial 0: none). */
    char elementName[40];
    size_t elementNameLength;
    size_t elementOpenAt; /* where its "(" is */
    uint64_t elementSerial;
    uint64_t elementEpoch;
    uint64_t elementStamp;
    KelVar *elementOwner;
    KelVar *elementVar;
    /* The channel table entry the last channel name was found at, valid
       while kelChannelTablesEpoch is lastChannelEpoch. */
    Kel_HashTable *lastChannelTable;
    Kel_HashEntry *lastChannelEntry;
    uint64_t lastChannelEpoch;
    /* For compiled variable references (KelVarCache): the interpreter's
       serial, and counts of the changes that can make a remembered variable
       wrong, in the global table and in every other table. */
    uint64_t serial;
    uint64_t globalsEpoch;
    uint64_t localsEpoch;
    /* The text of the last number an expression left as the result, and
       what it reads as (KELVAR_NUMBER_INT or _DOUBLE; none when a double's
       text would not read back as the same value): a variable set to that
       text knows its number without reading it. */
    int resultNumberKind;
    int32_t resultInt;
    double resultDouble;
    size_t resultNumberLength;
    char resultNumberText[KEL_DOUBLE_SPACE];
} KelInterp;

/* ---- The nesting limit ----
 * Every run of a script (and every alias call) raises its interpreter's
 * nestingLevel and kelEvalDepth together: kelEvalDepth counts the runs in
 * progress on this thread in all interpreters, because interpreters that
 * evaluate in one another nest in C just as one interpreter does.  A run
 * may start in iPtr only while kelEvalDepth is below iPtr's nestingLimit;
 * nestingLevel tells only whether a run is the interpreter's outermost. */
extern __thread int kelEvalDepth __attribute__((tls_model("initial-exec")));
/* 1 when one more run may start in iPtr. */
static inline int KelEvalRoom(const KelInterp *iPtr)
{
    return kelEvalDepth < iPtr->nestingLimit;
}
static inline void KelEnterEval(KelInterp *iPtr)
{
    iPtr->nestingLevel++;
    kelEvalDepth++;
}
static inline void KelLeaveEval(KelInterp *iPtr)
{
    iPtr->nestingLevel--;
    kelEvalDepth--;
}
/* Kel_AsyncReady, inline for the evaluators' hot paths. */
extern volatile sig_atomic_t kelAsyncReady;
static inline int KelAsyncReady(void)
{
    return kelAsyncReady;
}
/* Leaves the nesting message in the result; returns KEL_ERROR. */
int KelNestingError(Kel_Interp *interp);

/* The command record; its address is the command token. */
typedef struct KelCommand {
    Kel_HashEntry *entry; /* NULL once removed from the table during deletion */
    Kel_CmdProc *proc;
    ClientData clientData;
    Kel_CmdDeleteProc *deleteProc;
    ClientData deleteData;
    int deleted;
} KelCommand;

/* Associated data of an interpreter. */
typedef struct KelAssocData {
    Kel_InterpDeleteProc *deleteProc;
    ClientData clientData;
} KelAssocData;

/* One row of the built-in command table, ended by a row with a NULL name. */
typedef struct KelBuiltinCmd {
    const char *name;
    Kel_CmdProc *proc;
} KelBuiltinCmd;
extern const KelBuiltinCmd KelBuiltinCommands[];

/* ---- Variables ---- */
#define KELVAR_ARRAY 1
#define KELVAR_LINK 2
#define KELVAR_UNDEFINED 4
#define KELVAR_TRACING 0x10
/* A scalar whose text is that of its number (numberKind, intValue,
 * doubleValue), not yet made: its block has room for it, and the first
 * read makes it (KelVarText).  Only a plain write of a number sets it. */
#define KELVAR_TEXT_PENDING 0x20
/* An element of an array, which never becomes an array itself (reached
 * through a link while undefined, it could otherwise be made one): kept
 * through every change of the record's state while it is in its table. */
#define KELVAR_ELEMENT 0x40

typedef struct KelVarTrace {
    Kel_VarTraceProc *proc;
    ClientData clientData;
    int flags; /* KEL_TRACE_READS | KEL_TRACE_WRITES | KEL_TRACE_UNSETS */
    struct KelVarTrace *next;
} KelVarTrace;

/* A trace walk in progress; deletions correct nextTrace. */
struct KelActiveTrace {
    KelVar *var;
    KelActiveTrace *next;
    KelVarTrace *nextTrace;
    /* For the walk of an unset: the variable being unset, and the stand-by
       copy that holds its traces while they run (NULL otherwise). */
    KelVar *unsetVar;
    KelVar *standBy;
};

typedef struct KelArraySearch {
    int id;
    KelVar *array;
    Kel_HashSearch search;
    Kel_HashEntry *nextEntry;
    struct KelArraySearch *next;
} KelArraySearch;

struct KelVar {
    int valueLength;
    int valueSize; /* 0 when no block is allocated */
    union {
        char *string;         /* scalar */
        Kel_HashTable *table; /* array: element name -> KelVar */
        KelVar *link;         /* link target */
    } value;
    Kel_HashEntry *entry; /* NULL once removed from its table */
    int refCount;
    KelVarTrace *traces;
    KelArraySearch *searches;
    int flags;
    /* What the scalar's text reads as in an expression, once an expression
       has read it: KELVAR_NUMBER_NONE until then and after every write. */
    int numberKind;
    int32_t intValue;
    double doubleValue;
    /* A local variable kept in a slot of its frame (see KelSlotMap), or NULL. */
    KelCallFrame *slotFrame;
    int slot;
};
#define KELVAR_NUMBER_NONE 0
#define KELVAR_NUMBER_INT 1
#define KELVAR_NUMBER_DOUBLE 2
#define KELVAR_NUMBER_STRING 3

/* Where a compiled variable reference last found its variable: valid while
 * the frame (or interpreter, at global level) has the serial and no
 * variable of its kind of table left its table or became a link since. */
typedef struct KelVarCache {
    uint64_t serial;
    uint64_t epoch;
    KelVar *var;
    /* In the frames of a procedure whose locals are in slots: the slot. */
    const struct KelSlotMap *map;
    int slot;
} KelVarCache;
/* The variable name (not an element) names in the current frame, links
 * followed, or NULL when it has none; remembered in cache.  KelCachedVar
 * (below KelCallFrame) answers from the cache when it can. */
KelVar *KelLookUpCachedVar(KelInterp *iPtr, KelVarCache *cache, const char *name);
static inline KelVar *KelCachedVar(KelInterp *iPtr, KelVarCache *cache, const char *name);
/* Whether reading var runs nothing (no traces) and gives its text: a
 * defined scalar (links already followed). */
static inline int KelReadsPlainly(const KelVar *var)
{
    return var->traces == NULL &&
           !(var->flags & (KELVAR_UNDEFINED | KELVAR_ARRAY | KELVAR_LINK));
}
/* Raised whenever a channel table or the associated data of an
 * interpreter changes (see lastChannelEntry of KelInterp). */
extern uint64_t kelChannelTablesEpoch;
/* Makes the pending text of a scalar (KELVAR_TEXT_PENDING). */
void KelMakePendingText(KelVar *var);
/* The text of a defined scalar variable. */
static inline const char *KelVarText(KelVar *var)
{
    if (var->flags & KELVAR_TEXT_PENDING) {
        KelMakePendingText(var);
    }
    return var->valueSize > 0 ? var->value.string : "";
}

void KelDeleteVars(KelInterp *iPtr, Kel_HashTable *table);
void KelFreeSpareVars(KelInterp *iPtr);
KelVar *KelPlainScalar(KelInterp *iPtr, const char *name, bool *missing = nullptr);
/* The element name names, made when missing, when setting it to a value of
 * valueLength characters runs nothing (see kelVar.cpp); else NULL. */
KelVar *KelPlainElementToSet(KelInterp *iPtr, const char *name, size_t valueLength);
/* The array of the current frame named by the length characters at name
 * (fewer than elementArrayName holds), links followed and found through
 * cache, when it is a defined array without traces; else NULL. */
KelVar *KelCachedArray(KelInterp *iPtr, KelVarCache *cache, const char *name, size_t length);
/* The element of such an array at the length characters at index, as
 * KelPlainScalar finds it by its whole name (*missing set the same way). */
KelVar *KelArrayElement(KelVar *array, const char *index, size_t length, bool *missing);
/* The element of such an array at the length characters at index, as
 * KelPlainElementToSet finds or makes it by its whole name. */
KelVar *KelArrayElementToSet(KelInterp *iPtr, KelVar *array, const char *index, size_t length,
                             size_t valueLength);
/* Unsets the element name names when that runs nothing; whether it did. */
bool KelUnsetPlainElement(KelInterp *iPtr, const char *name);
/* Kel_FindHashEntry and Kel_CreateHashEntry of a string key given as the
 * length characters at key. */
Kel_HashEntry *KelFindStringKey(Kel_HashTable *t, const char *key, size_t length);
Kel_HashEntry *KelCreateStringKey(Kel_HashTable *t, const char *key, size_t length, int *newOut);
const char *KelReplaceValue(KelInterp *iPtr, KelVar *var, const char *text);
const char *KelSetPlainValue(KelInterp *iPtr, KelVar *var, const char *text);
const char *KelSetPlainText(KelInterp *iPtr, KelVar *var, const char *text, size_t length);
/* Appends text (as a list element when element is set) to a variable that
 * is (or may become) a scalar and has no traces, as Kel_SetVar2 would with
 * KEL_APPEND_VALUE; returns its new text.  NULL, with nothing changed, when
 * the text would pass the largest length. */
const char *KelAppendPlainValue(KelInterp *iPtr, KelVar *var, const char *text, bool element);
/* Whether var may be written without running anything: a scalar (or an
 * undefined variable) in its table, without traces. */
static inline int KelWritesPlainly(const KelVar *var)
{
    return var->traces == NULL && var->entry != NULL &&
           !(var->flags & (KELVAR_ARRAY | KELVAR_LINK));
}
/* Sets a variable as KelSetPlainValue would to the text of a number (an
 * integer, or a double at precision 17), kind KELVAR_NUMBER_INT or
 * _DOUBLE: the text is made when first read. */
void KelSetNumberValue(KelInterp *iPtr, KelVar *var, int kind, int32_t intValue,
                       double doubleValue);
/* The same for a new variable, which has no value block yet. */
void KelSetNewNumberValue(KelInterp *iPtr, KelVar *var, int kind, int32_t intValue,
                          double doubleValue);
/* A scalar's text (its valueSize above 0) held for a command that was given
 * it as a word: it stays unchanged, whatever the variable does, until
 * KelReleaseHeld.  KelHeldListSlot is where that text's list reading is
 * kept (see kelListIndex.h). */
typedef struct KelListIndex KelListIndex;
typedef struct KelHeldText {
    char *text;
    void *header; /* the value block's bookkeeping */
    int length;   /* of text */
    /* What the text reads as in an expression, as the variable knew it when
       the text was held (see numberKind of KelVar): the text never changes. */
    int numberKind;
    int32_t intValue;
    double doubleValue;
} KelHeldText;
KelHeldText KelHoldValue(KelVar *var);
void KelReleaseHeld(KelHeldText held);
/* Gives a new local var (undefined, without a block) the held text as its
 * value: it shares the text's block, as another holder, and knows the
 * number the text reads as when its variable knew it. */
void KelAdoptHeld(KelVar *var, const KelHeldText *held);
KelListIndex **KelHeldListSlot(KelHeldText held);
/* Whether a variable set to a held text shares its block rather than
 * copying it: a long text, which a copy would cost more than a later
 * write that must move it out of the shared block. */
static inline int KelSharesHeld(const KelHeldText *held)
{
    return held->length > KEL_RESULT_SIZE;
}
/* Makes the result, when it is a block of its own (KEL_DYNAMIC) and
 * KelSharesHeld would share its text, a value block held once by the
 * caller, as KelHoldValue holds a variable's, and leaves the result empty;
 * returns 0, with nothing changed, for any other result.  Inline: a result
 * in the inline space, the append buffer or a variable (freeProc NULL) is
 * seen at once. */
int KelHoldResultBlock(KelInterp *iPtr, KelHeldText *held);
static inline int KelHoldResult(KelInterp *iPtr, KelHeldText *held)
{
    return iPtr->freeProc != NULL && KelHoldResultBlock(iPtr, held);
}
/* Whether appending to var, a scalar or undefined, is setting it: it has
 * no text (and no number whose text is still to be made). */
static inline int KelHoldsNoText(const KelVar *var)
{
    return (var->flags & KELVAR_UNDEFINED) ||
           (var->valueLength == 0 && !(var->flags & KELVAR_TEXT_PENDING));
}
/* Sets var, which writes plainly, to a held text by sharing its block
 * (see KelAdoptHeld); returns the variable's text. */
const char *KelSetPlainHeld(KelInterp *iPtr, KelVar *var, const KelHeldText *held);
/* Kel_SetVar2 of name1 (no element name apart) to a held text, which the
 * variable shares as KelSetPlainHeld does when it replaces the value (also
 * when KEL_APPEND_VALUE appends it to an undefined or empty variable);
 * traces run as for the text. */
const char *KelSetVarHeld(Kel_Interp *interp, const char *name1, const KelHeldText *held,
                          int flags);
void KelFreeListIndex(KelListIndex *list);
/* Notes the text of a number an expression made (see resultNumberKind of
 * KelInterp). */
void KelNoteResultNumber(KelInterp *iPtr, const char *text, int kind, int32_t intValue,
                         double doubleValue);
/* Keeps with var the number its text reads as, when that text is the one
 * an expression last noted. */
void KelKeepResultNumber(const KelInterp *iPtr, KelVar *var);
void KelDeleteArraySearches(KelVar *array);
/* The variable named name1 (no element parsing) in the current frame, links followed, or NULL. */
KelVar *KelLookupVar(KelInterp *iPtr, const char *name1);
int KelLinkVariable(KelInterp *iPtr, KelCallFrame *otherFrame, const char *otherName1,
                    const char *otherName2, const char *localName, int flags);

/* ---- Procedures and call frames ---- */
typedef struct KelProcArg {
    struct KelProcArg *next;
    char *defaultValue; /* NULL when none; points into name's block */
    char name[4];       /* name, NUL, default text, NUL (block sized to fit) */
} KelProcArg;

/* The local variables of a procedure that its frames keep in slots rather
 * than in a hash table: its formals and the names its body uses, found at
 * the first call.  A frame makes its hash table only when something needs
 * it (a name outside the map, a local that goes away, a listing of the
 * locals, traces at the end): the slots' variables are then entered in the
 * order they were made, which gives the table the frame would have had. */
#define KEL_MAX_SLOTS 64
typedef struct KelSlotMap {
    int count;
    const char *names[KEL_MAX_SLOTS];
    unsigned char index[2 * KEL_MAX_SLOTS]; /* by name hash: slot + 1, 0 empty */
    signed char formalSlots[KEL_MAX_SLOTS];  /* the slot of each formal, or -1 */
} KelSlotMap;
/* The slot of name in map, or -1. */
int KelSlotOf(const KelSlotMap *map, const char *name);

typedef struct KelProc {
    KelInterp *iPtr;
    int refCount; /* 1 while the command exists, +1 per running call */
    char *bodyText;
    KelProcArg *formals;
    int formalCount;
    struct KelScript *body; /* bodyText compiled at the first call, or NULL */
    int bodyState;          /* 0 not compiled yet, 1 compiled, -1 left to the parser */
    KelSlotMap *slotMap;    /* made at the first call; NULL when no name has a slot */
    int lastIsArgs;         /* the last formal is "args" */
    /* Set with slotMap: every formal has the slot of its position (distinct
       names, none of them an element or "args"), so that the formals of a
       new frame are made straight in their slots. */
    int formalsInSlots;
} KelProc;

struct KelCallFrame {
    Kel_HashTable localVariables;
    int level;
    int argc;
    char **argv;
    KelCallFrame *callerFrame;
    KelCallFrame *callerVariableFrame;
    uint64_t serial; /* unique to this call (see KelVarCache); 0 until a lookup needs it */
    /* Locals in slots (see KelSlotMap): NULL map when every local is in
       localVariables.  Until tableMade, localVariables is not started (a
       frame with slots starts it when it makes it) and the slots'
       variables have slotEntry as their entry. */
    const KelSlotMap *slotMap;
    KelVar **slots;
    int orderCount;
    unsigned char tableMade;
    /* Set once a local in a slot has had traces or become an array: its
       deletion then goes through the table, in the order they were made. */
    unsigned char unusualLocals;
    Kel_HashEntry slotEntry;
    /* Last, so that a call touches only its first bytes: */
    unsigned char order[KEL_MAX_SLOTS]; /* slots in the order their variables were made */
};
static inline KelVar *KelCachedVar(KelInterp *iPtr, KelVarCache *cache, const char *name)
{
    KelCallFrame *frame = iPtr->variableFrame;
    if (frame == NULL) {
        if (cache->serial == iPtr->serial && cache->epoch == iPtr->globalsEpoch) {
            return cache->var;
        }
    } else if (frame->slotMap != NULL && cache->map == frame->slotMap) {
        KelVar *var = frame->slots[cache->slot];
        if (var == NULL || !(var->flags & KELVAR_LINK)) {
            return var;
        }
    }
    return KelLookUpCachedVar(iPtr, cache, name);
}
/* Starts the locals of a frame: in slots of map (NULL: none), with room
 * for them at slots, which the caller has cleared (all NULL). */
void KelInitFrameVars(KelCallFrame *frame, const KelSlotMap *map, KelVar **slots);
/* The local variable name of frame, made when it is new (*isNew set). */
KelVar *KelCreateLocal(KelInterp *iPtr, KelCallFrame *frame, const char *name, int *isNew);
/* The same for a name known to have the slot. */
KelVar *KelCreateSlotLocal(KelInterp *iPtr, KelCallFrame *frame, int slot, int *isNew);
/* The same for a slot whose local is not made yet, in a frame whose hash
 * table is not made yet. */
KelVar *KelNewSlotLocal(KelInterp *iPtr, KelCallFrame *frame, int slot);
/* A variable record to be filled in, newly allocated (KelTakeVariable
 * takes a spare one first). */
KelVar *KelAllocVariable(void);
/* A new local of frame in slot, as KelNewSlotLocal makes it; the caller
 * places it in the slot and the slots' order. */
KelVar *KelNewUnplacedLocal(KelInterp *iPtr, KelCallFrame *frame, int slot);
/* KelNewIntLocal (below) when no spare value block is left. */
KelVar *KelNewIntLocalSlowly(KelInterp *iPtr, KelCallFrame *frame, int slot, int32_t value);
/* The size of the smallest value block, which the spares are, and the
 * header that follows its text: the count of its holders (32 bits), then
 * what it was read into as a list (see kelVar.cpp). */
#define KEL_MIN_VALUE_SIZE 24
/* Every local of frame in its hash table (made now if needed). */
Kel_HashTable *KelFrameTable(KelInterp *iPtr, KelCallFrame *frame);
/* Deletes the locals of a frame, as KelDeleteVars deletes a table's. */
void KelDeleteFrameVars(KelInterp *iPtr, KelCallFrame *frame);
/* A new serial for a frame or an interpreter. */
uint64_t KelNewSerial(void);

KelProc *KelFindProc(KelInterp *iPtr, const char *name);
KelProc *KelIsProc(KelCommand *command);
int KelGetFrame(KelInterp *iPtr, const char *string, KelCallFrame **frameOut);
int KelUpdateReturnInfo(KelInterp *iPtr);

/* ---- Parser ---- */
#define CLASS_NORMAL 0
#define CLASS_SPACE 1
#define CLASS_END 2
#define CLASS_QUOTE 3
#define CLASS_BRACKET 4
#define CLASS_BRACE 5
#define CLASS_CLOSE_BRACE 6
#define CLASS_BACKSLASH 7
#define CLASS_DOLLAR 8
extern const unsigned char kelTypeTable[256];
#define KEL_CHAR_TYPE(c) (kelTypeTable[(int)(signed char)(c) + 128])

typedef struct KelParseValue KelParseValue;
struct KelParseValue {
    char *buffer; /* start of the space */
    char *next;   /* next free byte */
    char *end;    /* last usable byte (one before the end, kept for the NUL) */
    /* Makes room for needed more bytes after next: KEL_OK, or KEL_ERROR
       (nothing changed) when the word would pass the largest length. */
    int (*expandProc)(KelParseValue *pv, size_t needed);
    int allocated;    /* 1 once buffer is a heap block */
    size_t wordStart; /* offset in buffer of the word being parsed */
};
#define KEL_PARSE_SPACE 200

/* The words of a command that the parser passes as held texts (see
 * KelHeldWord) instead of copying them into its word buffer: a word that
 * is one "$name" of a long value, or one nested command leaving a long
 * result (KelHoldResult).  Bit w of mask: word w (one of the first 64) is
 * held[w].text, held until the command has returned; held (64 records)
 * is made when first needed. */
typedef struct KelWordHolds {
    uint64_t mask;
    struct KelHeldText *held;
} KelWordHolds;
/* Parses up to maxWords words of one command at string into argv; argv[0]
 * is word firstWord of the command.  holds, when not NULL, takes the words
 * passed as held texts. */
int KelParseWords(Kel_Interp *interp, const char *string, int flags, int maxWords,
                  const char **termOut, int *argcOut, char **argv, KelParseValue *pv,
                  int firstWord, KelWordHolds *holds);
/* Re-points argv[0..count) from the word buffer that started at oldStart
 * to where it starts now, newStart, but for the words held apart in holds
 * (argv[0] is word firstWord of the command). */
void KelRepointWords(char **argv, int count, uintptr_t oldStart, char *newStart, int firstWord,
                     const KelWordHolds *holds);
/* Copies the words of a command held apart in holds into pv after its
 * other words, for a command that must get copies, and points argv[0..argc)
 * at every word where pv now has it; holds is left for the caller to
 * release.  KEL_ERROR with "string too long" when pv cannot take them. */
int KelCopyHeldWords(Kel_Interp *interp, char **argv, int argc, KelParseValue *pv,
                     const KelWordHolds *holds);
/* The variable a reference "$name" at string names (a name of letters,
 * digits and underscores, no index), when reading it runs nothing: a
 * defined scalar without traces, in an evaluation that reads variables.
 * *termOut receives the position after the name.  NULL otherwise; then
 * nothing was read. */
KelVar *KelPlainReference(Kel_Interp *interp, const char *string, const char **termOut);
int KelParseQuotes(Kel_Interp *interp, const char *string, int termChar, int flags,
                   const char **termOut, KelParseValue *pv);
int KelParseBraces(Kel_Interp *interp, const char *string, const char **termOut,
                   KelParseValue *pv);
int KelParseNestedCmd(Kel_Interp *interp, const char *string, int flags, const char **termOut,
                      KelParseValue *pv);
int KelExpandParseValue(KelParseValue *pv, size_t needed);
const char *KelWordEnd(const char *start, int nested, int *semicolonOut);

/* ---- Results and command helpers ---- */
void KelReleaseResult(KelInterp *iPtr);
/* Empties the result into the inline space. */
static inline void KelEmptyResult(KelInterp *iPtr)
{
    if (iPtr->freeProc != NULL) {
        KelReleaseResult(iPtr);
    }
    iPtr->result = iPtr->inlineResult;
    iPtr->inlineResult[0] = '\0';
}
/* Kel_ResetResult, inline for the evaluators' hot paths: the result emptied
 * and the error in progress forgotten. */
static inline void KelResetResult(KelInterp *iPtr)
{
    KelEmptyResult(iPtr);
    iPtr->flags &= ~(INTERP_ERROR_STARTED | INTERP_ERROR_LOGGED | INTERP_ERRORCODE_GIVEN);
}
int KelGetListIndex(Kel_Interp *interp, const char *string, int *indexOut);
int KelWrongNumArgs(Kel_Interp *interp, const char *command, const char *usage);
int KelMatchAbbrev(const char *given, const char *name, int minLength);
int KelBadOption(Kel_Interp *interp, const char *kind, const char *word, const char *choices);
int KelSetIntResult(Kel_Interp *interp, int value);
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void KelAddErrorLine(Kel_Interp *interp, const char *format, ...);

/* The result becomes a copy of length bytes at bytes (which must not lie in
 * the current result): in the inline space when they fit, else allocated. */
void KelSetResultBytes(Kel_Interp *interp, const char *bytes, size_t length);
/* 1 when word is "end" or an abbreviation of it ("e", "en"): the index words
 * of the list commands and "string range" (unlike KelGetListIndex, the empty
 * word is not "end"). */
static inline int KelIsEndWord(const char *word)
{
    if (word[0] != 'e') {
        return 0;
    }
    for (const char *end = "end"; *word != '\0'; word++, end++) {
        if (*word != *end) {
            return 0;
        }
    }
    return 1;
}

/* ---- Numbers, elements and lists ---- */
unsigned long KelStrtoul(const char *string, char **endOut, int base);
/* Writes value in decimal, exactly as "%d" does, NUL-terminated, at buffer
 * (room for KEL_INT_SPACE bytes); returns the length.  Much cheaper than
 * snprintf, which matters because every integer result is text. */
#define KEL_INT_SPACE 12
int KelFormatInt(int32_t value, char *buffer);
/* Writes value as printf's "%.Ng" does with N = precision, NUL-terminated,
 * in KEL_DOUBLE_SPACE - 2 bytes; returns the length. */
int KelFormatDouble(double value, int precision, char *buffer);
/* Kel_PrintDouble's text at the given precision; returns the length. */
int KelPrintDoubleAt(double value, int precision, char *buffer);
/* Reads a double exactly as strtod does, faster for plain decimal text. */
double KelStrtod(const char *text, char **endOut);
int KelNeedSpace(const char *start, const char *end);
char *KelPrecTraceProc(ClientData clientData, Kel_Interp *interp, const char *name1,
                       const char *name2, int flags);
int KelFindElement(Kel_Interp *interp, const char *list, const char **elementOut,
                   const char **nextOut, int *sizeOut, int *braceOut);
char *KelCopyAndCollapse(int count, const char *src, char *dst);
void KelExprFloatError(Kel_Interp *interp, double value);

/* ---- Hooks into the modules that set up an interpreter's environment ---- */
void KelSetupEnv(Kel_Interp *interp);
int KelInterpInit(Kel_Interp *interp);
void KelPlatformInit(Kel_Interp *interp);
void KelFreePackageInfo(KelInterp *iPtr);
/* KEL_OK, or KEL_ERROR with a message when naming the command cmdName of
 * cmdInterp (procedure proc, data clientData) would make an alias lead back
 * to itself. */
int KelPreventAliasLoop(Kel_Interp *interp, Kel_Interp *cmdInterp, const char *cmdName,
                        Kel_CmdProc *proc, ClientData clientData);
/* The result lists the {file package} pairs loaded into the process, or into
 * the slave named by path when it is not NULL. */
int KelGetLoadedPackages(Kel_Interp *interp, const char *path);

/* ---- Interpreter tree, aliases, packages and loading ---- */
int KelAliasCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int KelLoadFile(Kel_Interp *interp, const char *fileName, const char *initName,
                const char *safeInitName, Kel_PackageInitProc **initProcOut,
                Kel_PackageInitProc **safeInitProcOut);
int KelGuessPackageName(const char *fileName, Kel_DString *nameOut);
uint32_t KelOS2LoadLibrary(const char *moduleName); /* module handle, or 0 with errno set */
void KelOS2UnloadLibraries(void); /* frees every module load brought in; at library unload */
/* Turns a code other than OK and ERROR at the outermost level into an error. */
int KelExceptionToError(KelInterp *iPtr, int code);
char *KelCopyString(const char *text); /* a Kel_Alloc copy */

/* ---- Notifier, timers, idle callbacks and the platform wait ---- */
/* An event source: set up before each wait, checked after it. */
typedef struct KelEventSource {
    Kel_EventSetupProc *setupProc;
    Kel_EventCheckProc *checkProc;
    ClientData clientData;
    struct KelEventSource *next;
} KelEventSource;
extern KelEventSource *kelFirstEventSourcePtr; /* newest first */

/* The registry entry of an operating-system handle; kind and number are its key. */
struct KelFileHandle {
    int kind;   /* KEL_OS2_*_HANDLE */
    int number; /* the handle number */
    ClientData notifierData;
    Kel_FileFreeProc *freeProc; /* called with notifierData when the record is freed */
};

int KelIdlePending(void);
int KelServiceIdle(void);
int KelInExit(void);
int KelExitStatus(void);
int KelWaitForFile(Kel_File file, int mask, int timeout);

/* Time on the monotonic clock, for due times and time-outs: unaffected when
 * the system clock is set. */
void KelpGetMonotonicTime(Kel_Time *timePtr);
/* base + ms, normalised (microseconds 0..999999). */
void KelTimeAddMs(const Kel_Time *base, int ms, Kel_Time *out);
/* -1, 0 or 1 as a is before, equal to or after b. */
int KelTimeCompare(const Kel_Time *a, const Kel_Time *b);
/* due - now, or zero when due is not after now. */
void KelTimeUntil(const Kel_Time *due, const Kel_Time *now, Kel_Time *out);

/* The end of the process after the exit handlers ran (platform layer). */
#if defined(__GNUC__)
__attribute__((noreturn))
#endif
void KelPlatformExit(int status);

int Kel_AfterCmd(ClientData, Kel_Interp *, int, char **);
int Kel_UpdateCmd(ClientData, Kel_Interp *, int, char **);
int Kel_VwaitCmd(ClientData, Kel_Interp *, int, char **);

/* ---- The environment (the process environment, mirrored in every "env" array) ---- */
/* 1 when name can be an environment variable's name: not empty, no "=". */
int KelValidEnvName(const char *name);
const char *KelGetEnv(const char *name);
/* Set or remove a variable in the process and every interpreter's "env";
 * 0, or -1 when the name is refused or the process environment cannot
 * take it. */
int KelSetEnv(const char *name, const char *value);
int KelUnsetEnv(const char *name);
/* The platform's end: the process environment itself (value NULL removes). */
int KelSetSystemEnv(const char *name, const char *value);

/* ---- Platform start-up and shut-down ---- */
uint32_t KelOS2GetKelInstance(void); /* the library's own module handle */
int *KelOS2GetPlatform(void);        /* the address of kelPlatform */
/* The start-up script whose steps Kel_Init takes. */
extern const char KelInitScript[];
#define KEL_OS_VERSION_SPACE 24
/* The system version numbers as kel_platform(osVersion) shows them. */
void KelOS2FormatVersion(unsigned major, unsigned minor, char text[KEL_OS_VERSION_SPACE]);

/* ---- Time services (clock values: unsigned seconds since 1970-01-01 GMT) ---- */
struct tm;
uint32_t KelpGetSeconds(void);
uint32_t KelpGetClicks(void);
int KelpGetTimeZone(uint32_t time);
void KelpGetTime(Kel_Time *timePtr);
const char *KelpGetTZName(void);
struct tm *KelpGetDate(const uint32_t *timePtr, int useGMT);
struct tm *KelpBreakDownGMT(uint32_t time);
uint32_t KelOS2GetHAB(void); /* the library's own PM anchor (an HAB); 0 when it has none */

/* ---- File names, file system and the current directory ---- */
#define KEL_PLATFORM_WINDOWS 2
#define KEL_PLATFORM_OS2 3
struct stat;
const char *KelGetExtension(const char *name);
/* The C runtime's stat, lstat and access on translated (OS/2) names. */
int KelpStat(const char *path, struct stat *buf);
int KelpLstat(const char *path, struct stat *buf);
int KelpAccess(const char *path, int mode);
/* File-system primitives on translated names: 0, or 1 with the error in
   the error slot (and for the tree calls the failing path in errorPtr). */
int KelpRenameFile(const char *source, const char *target);
int KelpCopyFile(const char *source, const char *target);
int KelpDeleteFile(const char *path);
int KelpCreateDirectory(const char *path);
int KelpCopyDirectory(const char *source, const char *target, Kel_DString *errorPtr);
int KelpRemoveDirectory(const char *path, int recursive, Kel_DString *errorPtr);
int KelChdir(Kel_Interp *interp, const char *dirName);
const char *KelGetCwd(Kel_Interp *interp);
/* The file subcommands rename, copy, mkdir and delete (argv[0] "file"). */
int KelFileRenameCmd(Kel_Interp *interp, int argc, char **argv);
int KelFileCopyCmd(Kel_Interp *interp, int argc, char **argv);
int KelFileMakeDirsCmd(Kel_Interp *interp, int argc, char **argv);
int KelFileDeleteCmd(Kel_Interp *interp, int argc, char **argv);
/* Glob: matches appended to the result as list elements. */
int KelDoGlob(Kel_Interp *interp, const char *separators, Kel_DString *headPtr, const char *tail);
int KelMatchFiles(Kel_Interp *interp, const char *separators, Kel_DString *headPtr,
                  const char *pattern, const char *patternEnd);
/* OS/2 return codes: the last one the layer met, and its conversion into
   the runtime's errno. */
extern uint32_t kelOS2LastError;
void KelOS2ConvertError(uint32_t returnCode);
/* The handle kind (KEL_OS2_*_HANDLE) of an existing OS/2 handle, -1 when unknown. */
int KelOS2GetHandleKind(uint32_t handle);

/* ---- Channels ---- */
/* The access-mode word of an open access string (open flags of the runtime),
 * or -1 with a message; *seekFlagOut says whether to seek to the end. */
int KelGetOpenMode(Kel_Interp *interp, const char *string, int *seekFlagOut);
int Kel_CloseCmd(ClientData, Kel_Interp *, int, char **);
int Kel_EofCmd(ClientData, Kel_Interp *, int, char **);
int Kel_FblockedCmd(ClientData, Kel_Interp *, int, char **);
int Kel_FconfigureCmd(ClientData, Kel_Interp *, int, char **);
int Kel_FileEventCmd(ClientData, Kel_Interp *, int, char **);
int Kel_FlushCmd(ClientData, Kel_Interp *, int, char **);
int Kel_GetsCmd(ClientData, Kel_Interp *, int, char **);
int Kel_OpenCmd(ClientData, Kel_Interp *, int, char **);
int Kel_PutsCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ReadCmd(ClientData, Kel_Interp *, int, char **);
int Kel_SeekCmd(ClientData, Kel_Interp *, int, char **);
int Kel_TellCmd(ClientData, Kel_Interp *, int, char **);
int KelUnsupported0Cmd(ClientData, Kel_Interp *, int, char **);
/* Test commands, registered only by test programs. */
int KelTestChannelCmd(ClientData, Kel_Interp *, int, char **);
int KelTestChannelEventCmd(ClientData, Kel_Interp *, int, char **);

/* ---- Child processes, exec, socket and pid ---- */
/* The port of a text (a number or a service name of proto): KEL_OK, or
 * KEL_ERROR with a message for numbers outside 0 to 65535. */
int KelSockGetPort(Kel_Interp *interp, const char *text, const char *proto, int *portOut);
int Kel_ExecCmd(ClientData, Kel_Interp *, int, char **);
int Kel_PidCmd(ClientData, Kel_Interp *, int, char **);
int Kel_SocketCmd(ClientData, Kel_Interp *, int, char **);

/* ---- Command procedures of this module ---- */
int Kel_AppendCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ArrayCmd(ClientData, Kel_Interp *, int, char **);
int Kel_BreakCmd(ClientData, Kel_Interp *, int, char **);
int Kel_CaseCmd(ClientData, Kel_Interp *, int, char **);
int Kel_CatchCmd(ClientData, Kel_Interp *, int, char **);
int Kel_CdCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ClockCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ConcatCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ContinueCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ErrorCmd(ClientData, Kel_Interp *, int, char **);
int Kel_EvalCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ExitCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ExprCmd(ClientData, Kel_Interp *, int, char **);
int Kel_FileCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ForCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ForeachCmd(ClientData, Kel_Interp *, int, char **);
int Kel_FormatCmd(ClientData, Kel_Interp *, int, char **);
int Kel_GlobCmd(ClientData, Kel_Interp *, int, char **);
int Kel_GlobalCmd(ClientData, Kel_Interp *, int, char **);
int Kel_HistoryCmd(ClientData, Kel_Interp *, int, char **);
int Kel_IfCmd(ClientData, Kel_Interp *, int, char **);
int Kel_IncrCmd(ClientData, Kel_Interp *, int, char **);
int Kel_InfoCmd(ClientData, Kel_Interp *, int, char **);
int Kel_InterpCmd(ClientData, Kel_Interp *, int, char **);
int Kel_JoinCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LappendCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LindexCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LinsertCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ListCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LlengthCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LoadCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LrangeCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LreplaceCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LsearchCmd(ClientData, Kel_Interp *, int, char **);
int Kel_LsortCmd(ClientData, Kel_Interp *, int, char **);
int Kel_PackageCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ProcCmd(ClientData, Kel_Interp *, int, char **);
int Kel_PwdCmd(ClientData, Kel_Interp *, int, char **);
int Kel_RegexpCmd(ClientData, Kel_Interp *, int, char **);
int Kel_RegsubCmd(ClientData, Kel_Interp *, int, char **);
int Kel_RenameCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ReturnCmd(ClientData, Kel_Interp *, int, char **);
int Kel_ScanCmd(ClientData, Kel_Interp *, int, char **);
int Kel_SetCmd(ClientData, Kel_Interp *, int, char **);
int Kel_SourceCmd(ClientData, Kel_Interp *, int, char **);
int Kel_SplitCmd(ClientData, Kel_Interp *, int, char **);
int Kel_StringCmd(ClientData, Kel_Interp *, int, char **);
int Kel_SubstCmd(ClientData, Kel_Interp *, int, char **);
int Kel_SwitchCmd(ClientData, Kel_Interp *, int, char **);
int Kel_TimeCmd(ClientData, Kel_Interp *, int, char **);
int Kel_TraceCmd(ClientData, Kel_Interp *, int, char **);
int Kel_UnsetCmd(ClientData, Kel_Interp *, int, char **);
int Kel_UplevelCmd(ClientData, Kel_Interp *, int, char **);
int Kel_UpvarCmd(ClientData, Kel_Interp *, int, char **);
int Kel_WhileCmd(ClientData, Kel_Interp *, int, char **);

#ifdef __cplusplus
}

/* A variable record to be filled in, reusing a freed one when there is one. */
inline KelVar *KelTakeVariable(KelInterp *iPtr)
{
    KelVar *var = iPtr->spareVars;
    if (var != nullptr) {
        iPtr->spareVars = var->value.link;
        iPtr->spareVarCount--;
        return var;
    }
    return KelAllocVariable();
}

/* Takes block, the first spare value block (of the smallest size), off
 * the spares, with its header: held once, no list. */
inline void KelTakeSpareBlock(KelInterp *iPtr, char *block)
{
    __builtin_memcpy(&iPtr->spareValueBlocks, block, sizeof(char *));
    iPtr->spareValueBlockCount--;
    *reinterpret_cast<uint32_t *>(block + KEL_MIN_VALUE_SIZE) = 1;
    __builtin_memset(block + KEL_MIN_VALUE_SIZE + sizeof(void *), 0, sizeof(void *));
}

/* A new local of frame in slot, as KelNewSlotLocal makes it, given the
 * held text as KelAdoptHeld gives it: the record written once, rather
 * than cleared and then filled in.  The caller places it in the slot and
 * the slots' order.  Inline: a call makes one per formal. */
inline KelVar *KelNewHeldLocal(KelInterp *iPtr, KelCallFrame *frame, int slot,
                               const KelHeldText *held)
{
    KelVar *var = KelTakeVariable(iPtr);
    char *header = static_cast<char *>(held->header);
    ++*reinterpret_cast<uint32_t *>(header);
    *var = KelVar{held->length,
                  static_cast<int>(header - held->text),
                  {held->text},
                  &frame->slotEntry,
                  0,
                  nullptr,
                  nullptr,
                  0,
                  held->numberKind,
                  held->intValue,
                  held->doubleValue,
                  frame,
                  slot};
    return var;
}

/* The same given the integer value as KelSetNewNumberValue(iPtr, var,
 * KELVAR_NUMBER_INT, value, 0.0) gives it: a spare block, the text made
 * from the number when first read. */
inline KelVar *KelNewIntLocal(KelInterp *iPtr, KelCallFrame *frame, int slot, int32_t value)
{
    char *block = iPtr->spareValueBlocks;
    if (block == nullptr) {
        return KelNewIntLocalSlowly(iPtr, frame, slot, value);
    }
    KelTakeSpareBlock(iPtr, block);
    KelVar *var = KelTakeVariable(iPtr);
    *var = KelVar{0,
                  KEL_MIN_VALUE_SIZE,
                  {block},
                  &frame->slotEntry,
                  0,
                  nullptr,
                  nullptr,
                  KELVAR_TEXT_PENDING,
                  KELVAR_NUMBER_INT,
                  value,
                  0.0,
                  frame,
                  slot};
    return var;
}

/* The same given length bytes of text (no NUL among them) as
 * KelSetPlainText gives them, in a spare block; NULL, with nothing done,
 * when the text does not fit the smallest block or no spare one is left. */
inline KelVar *KelNewTextLocal(KelInterp *iPtr, KelCallFrame *frame, int slot, const char *text,
                               size_t length)
{
    char *block = iPtr->spareValueBlocks;
    if (block == nullptr || length >= KEL_MIN_VALUE_SIZE) {
        return nullptr;
    }
    KelTakeSpareBlock(iPtr, block);
    __builtin_memcpy(block, text, length);
    block[length] = '\0';
    KelVar *var = KelTakeVariable(iPtr);
    *var = KelVar{static_cast<int>(length),
                  KEL_MIN_VALUE_SIZE,
                  {block},
                  &frame->slotEntry,
                  0,
                  nullptr,
                  nullptr,
                  0,
                  KELVAR_NUMBER_NONE,
                  0,
                  0.0,
                  frame,
                  slot};
    return var;
}

/* Places a new local of frame (made by one of the above) in its slot and
 * last in the slots' order. */
inline void KelPlaceNewLocal(KelCallFrame *frame, int slot, KelVar *var)
{
    frame->order[frame->orderCount++] = static_cast<unsigned char>(slot);
    frame->slots[slot] = var;
}
#endif

#endif /* KEL_INT_H */
