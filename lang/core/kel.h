/*
 * kel.h -- public interface of the kel76 language library.
 *
 * Everything a host program or an extension needs: interpreters, commands,
 * evaluation, results and error information, variables and traces, lists,
 * conversions, hash tables, dynamic strings, memory, preserve/release and
 * asynchronous handlers.  The interface is plain C; records keep their
 * members in the documented order because both libraries and extensions
 * read them directly.
 */
#ifndef KEL_H
#define KEL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KEL_VERSION "7.6"
#define KEL_PATCH_LEVEL "7.6p2"

typedef void *ClientData;

/* Completion codes of commands and evaluations. */
#define KEL_OK 0
#define KEL_ERROR 1
#define KEL_RETURN 2
#define KEL_BREAK 3
#define KEL_CONTINUE 4

/*
 * How a result text is released: KEL_STATIC (never), KEL_VOLATILE (copied at
 * once by the setter, never stored), KEL_DYNAMIC (Kel_Free), or a procedure
 * called with the text.  The C library's free counts as KEL_DYNAMIC.
 */
typedef void(Kel_FreeProc)(char *block);
#define KEL_STATIC ((Kel_FreeProc *)0)
#define KEL_VOLATILE ((Kel_FreeProc *)1)
#define KEL_DYNAMIC ((Kel_FreeProc *)3)

/*
 * The public view of an interpreter.  Only these three members are public;
 * the record behind them is larger.  result is always NUL-terminated text.
 */
typedef struct Kel_Interp {
    char *result;
    Kel_FreeProc *freeProc;
    int errorLine;
} Kel_Interp;

/* Eval flags, read and cleared by the next Kel_Eval. */
#define KEL_EVAL_BRACKET_END 1
#define KEL_EVAL_RECORD_BOUNDS 2
#define KEL_EVAL_ALLOW_EXCEPTIONS 4

/* Commands. */
typedef int(Kel_CmdProc)(ClientData clientData, Kel_Interp *interp, int argc, char *argv[]);
typedef void(Kel_CmdDeleteProc)(ClientData clientData);
typedef void(Kel_CmdTraceProc)(ClientData clientData, Kel_Interp *interp, int level,
                               char *command, Kel_CmdProc *proc, ClientData cmdClientData,
                               int argc, char *argv[]);
typedef void(Kel_InterpDeleteProc)(ClientData clientData, Kel_Interp *interp);

/* A caller's copy of a command's procedures and data. */
typedef struct Kel_CommandInfo {
    Kel_CmdProc *proc;
    ClientData clientData;
    Kel_CmdDeleteProc *deleteProc;
    ClientData deleteData;
} Kel_CommandInfo;

typedef struct KelCommand *Kel_Command; /* command token */
typedef struct KelTrace *Kel_Trace;     /* command trace token */

/* Variable access flags. */
#define KEL_GLOBAL_ONLY 1
#define KEL_APPEND_VALUE 2
#define KEL_LIST_ELEMENT 4
#define KEL_TRACE_READS 0x10
#define KEL_TRACE_WRITES 0x20
#define KEL_TRACE_UNSETS 0x40
#define KEL_TRACE_DESTROYED 0x80
#define KEL_INTERP_DESTROYED 0x100
#define KEL_LEAVE_ERR_MSG 0x200
#define KEL_PARSE_PART1 0x10000

/* A variable trace: returns NULL or an error message (static or kept alive by the tracer). */
typedef char *(Kel_VarTraceProc)(ClientData clientData, Kel_Interp *interp, const char *name1,
                                 const char *name2, int flags);

/* Memory and panic. */
typedef void(Kel_PanicProc)(const char *format, ...);

/* Hash tables: string keys, one-word keys, or keys of n >= 2 words. */
#define KEL_STRING_KEYS 0
#define KEL_ONE_WORD_KEYS 1
#define KEL_SMALL_HASH_TABLE 4

typedef struct Kel_HashEntry Kel_HashEntry;
typedef struct Kel_HashTable Kel_HashTable;

struct Kel_HashEntry {
    Kel_HashEntry *next;        /* next entry in the same bucket */
    Kel_HashTable *table;       /* table holding the entry */
    Kel_HashEntry **bucketSlot; /* bucket head that holds the entry */
    ClientData clientData;      /* the value */
    union {                     /* the key, stored at the end of the entry's block */
        char *oneWordValue;     /* one-word keys */
        void *words[1];         /* n-word keys (n words follow) */
        char string[sizeof(void *)]; /* string keys (the whole text follows) */
    } key;
};

struct Kel_HashTable {
    Kel_HashEntry **bucketArray;
    Kel_HashEntry *smallBuckets[KEL_SMALL_HASH_TABLE];
    int bucketCount;
    int entryCount;
    int growAt;
    int shift;
    int mask;
    int keyType;
    Kel_HashEntry *(*findProc)(Kel_HashTable *table, const char *key);
    Kel_HashEntry *(*createProc)(Kel_HashTable *table, const char *key, int *newOut);
};

typedef struct Kel_HashSearch {
    Kel_HashTable *table;
    int nextBucket;
    Kel_HashEntry *nextEntry;
} Kel_HashSearch;

/* Finding and creating go through the table's own procedures. */
#define Kel_FindHashEntry(table, key) ((*((table)->findProc))(table, (const char *)(key)))
#define Kel_CreateHashEntry(table, key, newOut) \
    ((*((table)->createProc))(table, (const char *)(key), newOut))
#define Kel_GetHashValue(entry) ((entry)->clientData)
#define Kel_SetHashValue(entry, value) ((entry)->clientData = (ClientData)(value))
#define Kel_GetHashKey(table, entry)                                              \
    ((char *)(((table)->keyType == KEL_ONE_WORD_KEYS) ? (entry)->key.oneWordValue \
                                                       : (entry)->key.string))

/* Dynamic strings: 200 bytes of inline space, then a heap block. */
#define KEL_DSTRING_STATIC_SIZE 200
typedef struct Kel_DString {
    char *text;   /* always NUL-terminated */
    int length;   /* characters in use */
    int capacity; /* bytes available at text */
    char inlineSpace[KEL_DSTRING_STATIC_SIZE];
} Kel_DString;

/* List element flags of Kel_ScanElement and Kel_ConvertElement. */
#define ELEMENT_NO_BRACES 1
#define ELEMENT_USE_BRACES 2
#define ELEMENT_ESCAPE_BRACES 4

/* Asynchronous handlers. */
typedef int(Kel_AsyncProc)(ClientData clientData, Kel_Interp *interp, int code);
typedef struct KelAsyncHandler *Kel_AsyncHandler;

/* ---- Interpreters ---- */
Kel_Interp *Kel_CreateInterp(void);
void Kel_DeleteInterp(Kel_Interp *interp);
int Kel_InterpDeleted(Kel_Interp *interp);
void Kel_SetAssocData(Kel_Interp *interp, const char *name, Kel_InterpDeleteProc *deleteProc,
                      ClientData clientData);
ClientData Kel_GetAssocData(Kel_Interp *interp, const char *name,
                            Kel_InterpDeleteProc **deleteProcOut);
void Kel_DeleteAssocData(Kel_Interp *interp, const char *name);
void Kel_CallWhenDeleted(Kel_Interp *interp, Kel_InterpDeleteProc *proc, ClientData clientData);
void Kel_DontCallWhenDeleted(Kel_Interp *interp, Kel_InterpDeleteProc *proc,
                             ClientData clientData);

/* ---- Commands and traces ---- */
Kel_Command Kel_CreateCommand(Kel_Interp *interp, const char *name, Kel_CmdProc *proc,
                              ClientData clientData, Kel_CmdDeleteProc *deleteProc);
int Kel_DeleteCommand(Kel_Interp *interp, const char *name);
int Kel_GetCommandInfo(Kel_Interp *interp, const char *name, Kel_CommandInfo *info);
int Kel_SetCommandInfo(Kel_Interp *interp, const char *name, const Kel_CommandInfo *info);
const char *Kel_GetCommandName(Kel_Interp *interp, Kel_Command command);
Kel_Trace Kel_CreateTrace(Kel_Interp *interp, int level, Kel_CmdTraceProc *proc,
                          ClientData clientData);
void Kel_DeleteTrace(Kel_Interp *interp, Kel_Trace trace);

/* ---- Evaluation ---- */
int Kel_Eval(Kel_Interp *interp, const char *script);
int Kel_VarEval(Kel_Interp *interp, ...);
int Kel_GlobalEval(Kel_Interp *interp, const char *script);
int Kel_SetRecursionLimit(Kel_Interp *interp, int depth);
void Kel_AllowExceptions(Kel_Interp *interp);

/* ---- History ---- */
#define KEL_HISTORY_RECORD_ONLY 0x10000 /* record the command without evaluating it */
#define KEL_HISTORY_GLOBAL 0x20000      /* evaluate it at global level */
int Kel_RecordAndEval(Kel_Interp *interp, const char *command, int flags);

/* ---- Results and error information ---- */
void Kel_SetResult(Kel_Interp *interp, const char *string, Kel_FreeProc *freeProc);
void Kel_AppendResult(Kel_Interp *interp, ...);
void Kel_AppendElement(Kel_Interp *interp, const char *string);
void Kel_ResetResult(Kel_Interp *interp);
void Kel_AddErrorInfo(Kel_Interp *interp, const char *message);
void Kel_SetErrorCode(Kel_Interp *interp, ...);

/* ---- Parsing ---- */
const char *Kel_ParseVar(Kel_Interp *interp, const char *string, const char **termOut);
char Kel_Backslash(const char *src, int *countOut);
int Kel_CommandComplete(const char *script);

/* ---- Memory and panic ---- */
void *Kel_Alloc(size_t size);
void *Kel_Realloc(void *block, size_t size);
void Kel_Free(void *block);
void *Kel_DbCkalloc(size_t size, const char *file, int line);
void *Kel_DbCkrealloc(void *block, size_t size, const char *file, int line);
int Kel_DbCkfree(void *block, const char *file, int line);
void Kel_InitMemory(Kel_Interp *interp);
void Kel_ValidateAllMemory(const char *file, int line);
int Kel_DumpActiveMemory(const char *fileName);
void Kel_SetPanicProc(Kel_PanicProc *proc);
#if defined(__GNUC__)
__attribute__((noreturn, format(printf, 1, 2)))
#endif
void panic(const char *format, ...);
extern Kel_PanicProc *panicProc;
extern char *kelMemDumpFileName;

/* ---- Hash tables ---- */
void Kel_InitHashTable(Kel_HashTable *table, int keyType);
void Kel_DeleteHashEntry(Kel_HashEntry *entry);
void Kel_DeleteHashTable(Kel_HashTable *table);
Kel_HashEntry *Kel_FirstHashEntry(Kel_HashTable *table, Kel_HashSearch *search);
Kel_HashEntry *Kel_NextHashEntry(Kel_HashSearch *search);
char *Kel_HashStats(Kel_HashTable *table);

/* ---- Dynamic strings ---- */
void Kel_DStringInit(Kel_DString *ds);
void Kel_DStringFree(Kel_DString *ds);
char *Kel_DStringAppend(Kel_DString *ds, const char *bytes, int length);
char *Kel_DStringAppendElement(Kel_DString *ds, const char *string);
void Kel_DStringSetLength(Kel_DString *ds, int length);
void Kel_DStringStartSublist(Kel_DString *ds);
void Kel_DStringEndSublist(Kel_DString *ds);
void Kel_DStringResult(Kel_Interp *interp, Kel_DString *ds);
void Kel_DStringGetResult(Kel_Interp *interp, Kel_DString *ds);

/* ---- Doubles ---- */
#define KEL_DOUBLE_SPACE 30 /* room for Kel_PrintDouble's text at any precision */
void Kel_PrintDouble(Kel_Interp *interp, double value, char *buffer);

/* ---- Preserve, release and asynchronous handlers ---- */
void Kel_Preserve(ClientData block);
void Kel_Release(ClientData block);
void Kel_EventuallyFree(ClientData block, Kel_FreeProc *freeProc);
Kel_AsyncHandler Kel_AsyncCreate(Kel_AsyncProc *proc, ClientData clientData);
void Kel_AsyncMark(Kel_AsyncHandler handler);
int Kel_AsyncInvoke(Kel_Interp *interp, int code);
void Kel_AsyncDelete(Kel_AsyncHandler handler);
int Kel_AsyncReady(void);

/* ---- Variables and traces ---- */
const char *Kel_GetVar(Kel_Interp *interp, const char *name, int flags);
const char *Kel_GetVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags);
const char *Kel_SetVar(Kel_Interp *interp, const char *name, const char *newValue, int flags);
const char *Kel_SetVar2(Kel_Interp *interp, const char *name1, const char *name2,
                        const char *newValue, int flags);
int Kel_UnsetVar(Kel_Interp *interp, const char *name, int flags);
int Kel_UnsetVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags);
int Kel_TraceVar(Kel_Interp *interp, const char *name, int flags, Kel_VarTraceProc *proc,
                 ClientData clientData);
int Kel_TraceVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags,
                  Kel_VarTraceProc *proc, ClientData clientData);
void Kel_UntraceVar(Kel_Interp *interp, const char *name, int flags, Kel_VarTraceProc *proc,
                    ClientData clientData);
void Kel_UntraceVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags,
                     Kel_VarTraceProc *proc, ClientData clientData);
ClientData Kel_VarTraceInfo(Kel_Interp *interp, const char *name, int flags,
                            Kel_VarTraceProc *proc, ClientData prevClientData);
ClientData Kel_VarTraceInfo2(Kel_Interp *interp, const char *name1, const char *name2, int flags,
                             Kel_VarTraceProc *proc, ClientData prevClientData);

/* ---- Procedures and frames ---- */
int Kel_UpVar(Kel_Interp *interp, const char *frameName, const char *varName,
              const char *localName, int flags);
int Kel_UpVar2(Kel_Interp *interp, const char *frameName, const char *name1, const char *name2,
               const char *localName, int flags);

/* ---- Slave and safe interpreters, aliases ---- */
Kel_Interp *Kel_CreateSlave(Kel_Interp *interp, const char *slavePath, int isSafe);
Kel_Interp *Kel_GetSlave(Kel_Interp *interp, const char *slavePath);
Kel_Interp *Kel_GetMaster(Kel_Interp *interp);
int Kel_GetInterpPath(Kel_Interp *askingInterp, Kel_Interp *targetInterp);
int Kel_IsSafe(Kel_Interp *interp);
int Kel_MakeSafe(Kel_Interp *interp);
int Kel_CreateAlias(Kel_Interp *slaveInterp, const char *slaveCmd, Kel_Interp *targetInterp,
                    const char *targetCmd, int argc, char **argv);
/* The out-parameters may be NULL; the strings stay owned by the alias. */
int Kel_GetAlias(Kel_Interp *interp, const char *aliasName, Kel_Interp **targetInterpOut,
                 char **targetNameOut, int *argcOut, char ***argvOut);

/* ---- Packages and extensions ---- */
/* An extension's initialisation procedure (Foo_Init, Foo_SafeInit). */
typedef int(Kel_PackageInitProc)(Kel_Interp *interp);
int Kel_PkgProvide(Kel_Interp *interp, const char *name, const char *version);
/* The provided version (owned by the interpreter), or NULL with a message. */
const char *Kel_PkgRequire(Kel_Interp *interp, const char *name, const char *version, int exact);
void Kel_StaticPackage(Kel_Interp *interp, const char *pkgName, Kel_PackageInitProc *initProc,
                       Kel_PackageInitProc *safeInitProc);

/* ---- Lists and strings ---- */
int Kel_SplitList(Kel_Interp *interp, const char *list, int *argcOut, char ***argvOut);
int Kel_ScanElement(const char *string, int *flagsOut);
int Kel_ConvertElement(const char *string, char *dst, int flags);
char *Kel_Merge(int argc, const char *const argv[]);
char *Kel_Concat(int argc, const char *const argv[]);
int Kel_StringMatch(const char *string, const char *pattern);

/* ---- Regular expressions ---- */
typedef struct KelRegexp *Kel_RegExp; /* compiled pattern, owned by the interpreter's cache */
Kel_RegExp Kel_RegExpCompile(Kel_Interp *interp, const char *pattern);
int Kel_RegExpExec(Kel_Interp *interp, Kel_RegExp regexp, const char *string, const char *start);
void Kel_RegExpRange(Kel_RegExp regexp, int index, const char **startOut, const char **endOut);
int Kel_RegExpMatch(Kel_Interp *interp, const char *string, const char *pattern);

/* ---- Conversions, error and signal names ---- */
int Kel_GetInt(Kel_Interp *interp, const char *string, int *intOut);
int Kel_GetDouble(Kel_Interp *interp, const char *string, double *doubleOut);
int Kel_GetBoolean(Kel_Interp *interp, const char *string, int *boolOut);
const char *Kel_ErrnoId(void);
const char *Kel_ErrnoMsg(int errorNumber);
const char *Kel_SignalId(int signal);
const char *Kel_SignalMsg(int signal);

/* ---- Time and host ---- */
/* A moment as seconds and microseconds (below 1000000) since 1970-01-01 GMT;
 * the notifier also uses it for spans and for readings of a monotonic clock. */
typedef struct Kel_Time {
    int32_t sec;
    int32_t usec;
} Kel_Time;
const char *Kel_GetHostName(void);

/* ---- Linked variables and the environment ---- */
/* Types of Kel_LinkVar; KEL_LINK_READ_ONLY may be or-ed in. */
#define KEL_LINK_INT 1
#define KEL_LINK_DOUBLE 2
#define KEL_LINK_BOOLEAN 3
#define KEL_LINK_STRING 4
#define KEL_LINK_READ_ONLY 0x80
/*
 * Ties the global variable varName to the C variable at address: an int,
 * a double, an int read as a boolean, or a char * (KEL_LINK_STRING).  For a
 * string link the char * must start NULL or point at a Kel_Alloc block: a
 * write from a script frees the old block with Kel_Free and stores a new
 * Kel_Alloc copy, which the host frees when it is done with the link.
 */
int Kel_LinkVar(Kel_Interp *interp, const char *varName, char *address, int type);
void Kel_UnlinkVar(Kel_Interp *interp, const char *varName);
void Kel_UpdateLinkedVar(Kel_Interp *interp, const char *varName);
/* Sets the environment variable from "name=value" text (ignored without a
 * name or "="); always 0. */
int Kel_PutEnv(const char *text);

/* ---- Program name ---- */
void Kel_FindExecutable(const char *argv0);
extern char *kelExecutableName; /* the name given to Kel_FindExecutable, or NULL */

/* ---- Expressions and math functions ---- */
/* Argument types of math functions. */
#define KEL_MATH_INT 0
#define KEL_MATH_DOUBLE 1
#define KEL_MATH_EITHER 2

/* An argument or the result of a math function: type 0 integer, 1 double. */
typedef struct KelMathArg {
    int type;
    int32_t intValue;
    double doubleValue;
} KelMathArg;

/* Fills *resultPtr from args; on error leaves a message and returns KEL_ERROR. */
typedef int(KelMathFuncProc)(ClientData clientData, Kel_Interp *interp, KelMathArg *args,
                             KelMathArg *resultPtr);

int Kel_ExprString(Kel_Interp *interp, const char *text);
/* A double value is truncated toward zero and wrapped modulo 2^32 into the
 * 32-bit integer range, so the result is always a language integer. */
int Kel_ExprLong(Kel_Interp *interp, const char *text, long *longOut);
int Kel_ExprDouble(Kel_Interp *interp, const char *text, double *doubleOut);
int Kel_ExprBoolean(Kel_Interp *interp, const char *text, int *boolOut);
void Kel_CreateMathFunc(Kel_Interp *interp, const char *name, int numArgs, const int *argTypes,
                        KelMathFuncProc *proc, ClientData clientData);
/* The runtime's math-error hook for programs that have one: while a math
 * function runs it sets errno to ERANGE and returns 1, else it returns 0.
 * Errors are also detected from errno after every math library call. */
int _matherr(void *exception);

/* ---- Script files and process exit ---- */
int Kel_EvalFile(Kel_Interp *interp, const char *fileName);

/* ---- Events and the notifier ---- */
/* Event flags of Kel_DoOneEvent; 0 or KEL_DONT_WAIT alone stand for every kind. */
#define KEL_DONT_WAIT 2
#define KEL_WINDOW_EVENTS 4
#define KEL_FILE_EVENTS 8
#define KEL_TIMER_EVENTS 0x10
#define KEL_IDLE_EVENTS 0x20
#define KEL_ALL_EVENTS (~KEL_DONT_WAIT)

/* Queue positions of Kel_QueueEvent. */
#define KEL_QUEUE_TAIL 0
#define KEL_QUEUE_HEAD 1
#define KEL_QUEUE_MARK 2

/* Readiness masks of handles and channels; the same values name the
 * standard channels. */
#define KEL_READABLE 2
#define KEL_WRITABLE 4
#define KEL_EXCEPTION 8
#define KEL_STDIN 2
#define KEL_STDOUT 4
#define KEL_STDERR 8

/*
 * A queued event: this header, then the queuer's payload in the same
 * Kel_Alloc block.  Once queued, the notifier owns the block.  proc returns 1
 * when the event is finished (it is then freed), 0 to stay queued.
 */
typedef struct Kel_Event Kel_Event;
typedef int(Kel_EventProc)(Kel_Event *event, int flags);
struct Kel_Event {
    Kel_EventProc *proc;
    Kel_Event *next;
};
typedef void(Kel_EventSetupProc)(ClientData clientData, int flags);
typedef void(Kel_EventCheckProc)(ClientData clientData, int flags);
typedef int(Kel_EventDeleteProc)(Kel_Event *event, ClientData clientData);

void Kel_CreateEventSource(Kel_EventSetupProc *setupProc, Kel_EventCheckProc *checkProc,
                           ClientData clientData);
void Kel_DeleteEventSource(Kel_EventSetupProc *setupProc, Kel_EventCheckProc *checkProc,
                           ClientData clientData);
void Kel_QueueEvent(Kel_Event *event, int position);
void Kel_DeleteEvents(Kel_EventDeleteProc *proc, ClientData clientData);
void Kel_SetMaxBlockTime(const Kel_Time *timePtr);
int Kel_DoOneEvent(int flags);

/* ---- Operating-system handles ---- */
/* Kinds of handle. */
#define KEL_OS2_PIPE_HANDLE 9
#define KEL_OS2_FILE_HANDLE 10
#define KEL_OS2_SOCKET_HANDLE 11
#define KEL_OS2_DEVICE_HANDLE 12

typedef struct KelFileHandle *Kel_File; /* one record per kind and handle number */
typedef void(Kel_FileFreeProc)(ClientData clientData);

Kel_File Kel_GetFile(int number, int kind);
void Kel_FreeFile(Kel_File file);
int Kel_GetFileInfo(Kel_File file, int *kindOut);
void Kel_SetNotifierData(Kel_File file, Kel_FileFreeProc *freeProc, ClientData data);
ClientData Kel_GetNotifierData(Kel_File file, Kel_FileFreeProc **freeProcOut);

/* The platform wait. */
int Kel_WaitForEvent(const Kel_Time *timePtr);
void Kel_WatchFile(Kel_File file, int mask);
int Kel_FileReady(Kel_File file, int mask);
void Kel_Sleep(int ms);

/* ---- File handlers, timers, idle callbacks, exit handlers ---- */
typedef void(Kel_FileProc)(ClientData clientData, int mask);
typedef void(Kel_TimerProc)(ClientData clientData);
typedef void(Kel_IdleProc)(ClientData clientData);
typedef void(Kel_ExitProc)(ClientData clientData);
typedef int Kel_TimerToken; /* 0 is never a token */

void Kel_CreateFileHandler(Kel_File file, int mask, Kel_FileProc *proc, ClientData clientData);
void Kel_DeleteFileHandler(Kel_File file);
Kel_TimerToken Kel_CreateTimerHandler(int ms, Kel_TimerProc *proc, ClientData clientData);
void Kel_DeleteTimerHandler(Kel_TimerToken token);
void Kel_CreateModalTimeout(int ms, Kel_TimerProc *proc, ClientData clientData);
void Kel_DeleteModalTimeout(Kel_TimerProc *proc, ClientData clientData);
void Kel_DoWhenIdle(Kel_IdleProc *proc, ClientData clientData);
void Kel_CancelIdleCall(Kel_IdleProc *proc, ClientData clientData);
void Kel_CreateExitHandler(Kel_ExitProc *proc, ClientData clientData);
void Kel_DeleteExitHandler(Kel_ExitProc *proc, ClientData clientData);
#if defined(__GNUC__)
__attribute__((noreturn))
#endif
void Kel_Exit(int status);
void Kel_BackgroundError(Kel_Interp *interp);

/* ---- Channels ---- */
/* A channel's directions are KEL_READABLE and KEL_WRITABLE (above); KEL_STDIN,
 * KEL_STDOUT and KEL_STDERR name the standard channels. */

/* End-of-line modes of a channel's input and output. */
#define KEL_EOL_AUTO 0
#define KEL_EOL_CR 1
#define KEL_EOL_LF 2
#define KEL_EOL_CRLF 3

typedef struct KelChannel *Kel_Channel;

/*
 * A channel driver.  Drivers report failures as POSIX error numbers stored
 * through errorCodePtr (EAGAIN: the call would block; EINTR: try again) and
 * return -1; input returns 0 at end of input.  blockModeProc, seekProc,
 * setOptionProc and getOptionProc may be NULL; the last three entries are
 * required.
 */
typedef int(Kel_DriverBlockModeProc)(ClientData instanceData, int mode); /* 0 blocking, 1 not */
typedef int(Kel_DriverCloseProc)(ClientData instanceData, Kel_Interp *interp);
typedef int(Kel_DriverInputProc)(ClientData instanceData, char *buf, int toRead,
                                 int *errorCodePtr);
typedef int(Kel_DriverOutputProc)(ClientData instanceData, const char *buf, int toWrite,
                                  int *errorCodePtr);
typedef long(Kel_DriverSeekProc)(ClientData instanceData, long offset, int origin,
                                 int *errorCodePtr);
typedef int(Kel_DriverSetOptionProc)(ClientData instanceData, Kel_Interp *interp,
                                     const char *optionName, const char *value);
typedef int(Kel_DriverGetOptionProc)(ClientData instanceData, const char *optionName,
                                     Kel_DString *dsPtr);
typedef void(Kel_DriverWatchProc)(ClientData instanceData, int mask);
typedef int(Kel_DriverChannelReadyProc)(ClientData instanceData, int mask);
typedef Kel_File(Kel_DriverGetFileProc)(ClientData instanceData, int direction);

typedef struct Kel_ChannelType {
    const char *typeName;
    Kel_DriverBlockModeProc *blockModeProc;
    Kel_DriverCloseProc *closeProc;
    Kel_DriverInputProc *inputProc;
    Kel_DriverOutputProc *outputProc;
    Kel_DriverSeekProc *seekProc;
    Kel_DriverSetOptionProc *setOptionProc;
    Kel_DriverGetOptionProc *getOptionProc;
    Kel_DriverWatchProc *watchChannelProc;
    Kel_DriverChannelReadyProc *channelReadyProc;
    Kel_DriverGetFileProc *getFileProc;
} Kel_ChannelType;

typedef void(Kel_CloseProc)(ClientData clientData);
typedef void(Kel_ChannelProc)(ClientData clientData, int mask);

/* Flag of Kel_OpenCommandChannel: the requested directions may not be redirected. */
#define KEL_ENFORCE_MODE 0x10

Kel_Channel Kel_CreateChannel(Kel_ChannelType *typePtr, const char *chanName,
                              ClientData instanceData, int mask);
int Kel_GetChannelMode(Kel_Channel chan);
const char *Kel_GetChannelName(Kel_Channel chan);
Kel_ChannelType *Kel_GetChannelType(Kel_Channel chan);
ClientData Kel_GetChannelInstanceData(Kel_Channel chan);
Kel_File Kel_GetChannelFile(Kel_Channel chan, int direction);
void Kel_SetChannelBufferSize(Kel_Channel chan, int size);
int Kel_GetChannelBufferSize(Kel_Channel chan);
void Kel_SetStdChannel(Kel_Channel chan, int type);
Kel_Channel Kel_GetStdChannel(int type);
void Kel_RegisterChannel(Kel_Interp *interp, Kel_Channel chan);
int Kel_UnregisterChannel(Kel_Interp *interp, Kel_Channel chan);
Kel_Channel Kel_GetChannel(Kel_Interp *interp, const char *chanName, int *modePtr);
void Kel_CreateCloseHandler(Kel_Channel chan, Kel_CloseProc *proc, ClientData clientData);
void Kel_DeleteCloseHandler(Kel_Channel chan, Kel_CloseProc *proc, ClientData clientData);
int Kel_Close(Kel_Interp *interp, Kel_Channel chan);

int Kel_Write(Kel_Channel chan, const char *src, int srcLen);
int Kel_Flush(Kel_Channel chan);
int Kel_Read(Kel_Channel chan, char *bufPtr, int toRead);
int Kel_Gets(Kel_Channel chan, Kel_DString *lineRead);
int Kel_Eof(Kel_Channel chan);
int Kel_InputBlocked(Kel_Channel chan);
int Kel_InputBuffered(Kel_Channel chan);

int Kel_GetChannelOption(Kel_Channel chan, const char *optionName, Kel_DString *dsPtr);
int Kel_SetChannelOption(Kel_Interp *interp, Kel_Channel chan, const char *optionName,
                         const char *newValue);
long Kel_Seek(Kel_Channel chan, long offset, int origin);
long Kel_Tell(Kel_Channel chan);

void Kel_CreateChannelHandler(Kel_Channel chan, int mask, Kel_ChannelProc *proc,
                              ClientData clientData);
void Kel_DeleteChannelHandler(Kel_Channel chan, Kel_ChannelProc *proc, ClientData clientData);

/* Channels over handles the process already has (OS/2 handle numbers), and
 * the handle records of the standard handles. */
Kel_Channel Kel_MakeFileChannel(uint32_t readHandle, uint32_t writeHandle, int mask);
void KelGetStdHandles(Kel_File *stdinPtr, Kel_File *stdoutPtr, Kel_File *stderrPtr);

/* Channels that the file and pipeline drivers open. */
Kel_Channel Kel_OpenFileChannel(Kel_Interp *interp, const char *fileName, const char *modeString,
                                int permissions);
Kel_Channel Kel_OpenCommandChannel(Kel_Interp *interp, int argc, char **argv, int flags);

/* ---- OS/2 layer ---- */
extern int usePm; /* 1: the notifier waits on the thread's PM queue; 0: on handles only */
int KelOS2SetUsePm(int flag);
int KelOS2GetUsePm(void);
/* Finds and sources the script library's init.kel; the code, with the
 * message in the result on failure. */
int Kel_Init(Kel_Interp *interp);
/* Sources the file named by the global kel_rcFileName, when it exists;
 * reports its own failures. */
void Kel_SourceRCFile(Kel_Interp *interp);
/* In PM mode: the library's own anchor block and message queue (1 on
 * success, and always in console mode), and their release. */
int KelOS2PMInitialize(void);
int KelOS2PMShutdown(void);
/* The anchor block KelOS2PMInitialize made (an HAB), or 0. */
uint32_t KelOS2GetHAB(void);
int KelOS2FlushEvents(void);

/* ---- File names ---- */
/* Path types of Kel_GetPathType. */
#define KEL_PATH_ABSOLUTE 0
#define KEL_PATH_RELATIVE 1
#define KEL_PATH_VOLUME_RELATIVE 2
/* The file-name rules in use: 0 unix, 1 mac, 2 windows, 3 OS/2 (set to 3;
   2 differs only in writing backslashes in translated names). */
extern int kelPlatform;
int Kel_GetPathType(const char *path);
void Kel_SplitPath(const char *path, int *argcOut, char ***argvOut);
char *Kel_JoinPath(int argc, const char *const argv[], Kel_DString *ds);
char *Kel_TranslateFileName(Kel_Interp *interp, const char *name, Kel_DString *ds);

/* The library's error slot (the runtime's errno) and its POSIX errorCode form. */
int Kel_GetErrno(void);
void Kel_SetErrno(int errorNumber);
const char *Kel_PosixError(Kel_Interp *interp);

/* ---- Child processes ---- */
/* Leaves processes to be reaped once they end (Kel_ReapDetachedProcs). */
void Kel_DetachPids(int numPids, const int *pids);
void Kel_ReapDetachedProcs(void);
/* The runtime's waitpid: the pid, 0 (still running, options WNOHANG) or -1
 * with the error number set. */
int Kel_WaitPid(int pid, int *statusOut, int options);

/* ---- TCP channels ---- */
/* Called for each connection a server accepts, with the new channel and
 * the peer's address and port. */
typedef void(Kel_TcpAcceptProc)(ClientData callbackData, Kel_Channel chan, const char *address,
                                int port);
Kel_Channel Kel_OpenTcpClient(Kel_Interp *interp, int port, const char *host, const char *myaddr,
                              int myport, int async);
Kel_Channel Kel_MakeTcpClientChannel(int sock);
Kel_Channel Kel_OpenTcpServer(Kel_Interp *interp, int port, const char *host,
                              Kel_TcpAcceptProc *acceptProc, ClientData acceptData);

#ifdef __cplusplus
}
#endif

#endif /* KEL_H */
