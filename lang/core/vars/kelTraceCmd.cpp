// The trace command: variable traces that run a script, with the variable's
// names and the operation appended as words.
//
// Each `trace variable` owns one TraceVarRecord, installed as the client data
// of a variable trace that always includes unsets, so the record is freed
// when the variable goes away.  The record is held with Kel_Preserve while
// its script runs: the script may remove the trace or unset the variable,
// and the record must outlive the run.
#include "kelInt.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

struct TraceVarRecord {
    int flags;        // the requested operations
    char *errMsg;     // message of the last failed run, or NULL
    int length;       // characters of command
    bool deleted;     // the trace is gone; the record is freed at its last release
    char command[4];  // the script, stored inline (the block is sized to fit)
};

// The message of a failed run whose record was deleted during that run; the
// variable code copies it at once, before any other trace can run.
std::string orphanMessage;

// Frees a record and its message (the free procedure of Kel_EventuallyFree).
void FreeRecord(char *block)
{
    auto *record = reinterpret_cast<TraceVarRecord *>(block);
    Kel_Free(record->errMsg);
    Kel_Free(record);
}

// Marks a record deleted and frees it once no run holds it.
void DeleteRecord(TraceVarRecord *record)
{
    record->deleted = true;
    Kel_EventuallyFree(record, FreeRecord);
}

// Reads a string of the letters r, w and u into trace flags; 0 when it is
// empty or holds anything else.
int ParseOperations(const char *ops)
{
    int flags = 0;
    for (const char *p = ops; *p != '\0'; p++) {
        switch (*p) {
        case 'r': flags |= KEL_TRACE_READS; break;
        case 'w': flags |= KEL_TRACE_WRITES; break;
        case 'u': flags |= KEL_TRACE_UNSETS; break;
        default: return 0;
        }
    }
    return flags;
}

int BadOperations(Kel_Interp *interp, const char *ops)
{
    KelAppendMessage(interp, "bad operations \"", ops, "\": should be one or more of rwu", nullptr);
    return KEL_ERROR;
}

// Keeps message as the record's error message.
void SetTraceError(TraceVarRecord *record, const char *message)
{
    size_t size = strlen(message) + 1;
    Kel_Free(record->errMsg);
    record->errMsg = static_cast<char *>(Kel_Alloc(size));
    memcpy(record->errMsg, message, size);
}

// Runs record's script for one access; a failure leaves the script's
// message in the record.  A script that would pass the largest length with
// the names added is not run: its message is "string too long".
void RunTraceScript(TraceVarRecord *record, Kel_Interp *interp, const char *name1,
                    const char *name2, int flags)
{
    int elementFlags;
    size_t length = static_cast<size_t>(record->length) + 2;
    length += KelElementSpace(name1, length, &elementFlags);
    length += KelElementSpace(name2 != nullptr ? name2 : "", length, &elementFlags);
    if (!KelLengthFits(length)) {
        SetTraceError(record, "string too long");
        return;
    }
    Kel_DString script;
    Kel_DStringInit(&script);
    Kel_DStringAppend(&script, record->command, record->length);
    Kel_DStringAppendElement(&script, name1);
    Kel_DStringAppendElement(&script, name2 != nullptr ? name2 : "");
    Kel_DStringAppend(&script,
                      (flags & KEL_TRACE_READS) ? " r" : (flags & KEL_TRACE_WRITES) ? " w" : " u",
                      2);
    Kel_DString saved;
    Kel_DStringInit(&saved);
    Kel_DStringGetResult(interp, &saved);
    if (Kel_Eval(interp, script.text) != KEL_OK) {
        SetTraceError(record, interp->result);
        Kel_ResetResult(interp);
    }
    Kel_DStringResult(interp, &saved);
    Kel_DStringFree(&script);
}

// The variable trace procedure of every `trace variable`: runs the script
// for the requested operations and frees the record when the variable goes.
char *TraceVarProc(ClientData clientData, Kel_Interp *interp, const char *name1,
                   const char *name2, int flags)
{
    auto *record = static_cast<TraceVarRecord *>(clientData);
    Kel_Preserve(record);
    Kel_Free(record->errMsg);
    record->errMsg = nullptr;
    if ((record->flags & flags) && !(flags & KEL_INTERP_DESTROYED)) {
        RunTraceScript(record, interp, name1, name2, flags);
    }
    const char *message = record->errMsg;
    if (flags & KEL_TRACE_DESTROYED) {
        if (!record->deleted) {
            DeleteRecord(record);
        }
        message = nullptr;
    } else if (record->deleted && message != nullptr) {
        // The script removed its own trace: the record goes at the release
        // below, and its message must outlive it.
        orphanMessage = message;
        message = orphanMessage.c_str();
    }
    Kel_Release(record);
    return const_cast<char *>(message);
}

// The next `trace variable` record of the variable after prev (the first
// when prev is NULL), or NULL.
TraceVarRecord *NextRecord(Kel_Interp *interp, const char *name, TraceVarRecord *prev)
{
    return static_cast<TraceVarRecord *>(Kel_VarTraceInfo(interp, name, 0, TraceVarProc, prev));
}

int TraceVariable(Kel_Interp *interp, char **argv)
{
    int flags = ParseOperations(argv[3]);
    if (flags == 0) {
        return BadOperations(interp, argv[3]);
    }
    size_t length = strlen(argv[4]);
    size_t size = offsetof(TraceVarRecord, command) + length + 1;
    auto *record = static_cast<TraceVarRecord *>(Kel_Alloc(size < sizeof(TraceVarRecord)
                                                               ? sizeof(TraceVarRecord)
                                                               : size));
    record->flags = flags;
    record->errMsg = nullptr;
    record->length = static_cast<int>(length);
    record->deleted = false;
    memcpy(record->command, argv[4], length + 1);
    if (Kel_TraceVar(interp, argv[2], flags | KEL_TRACE_UNSETS, TraceVarProc, record) != KEL_OK) {
        Kel_Free(record);
        return KEL_ERROR;
    }
    return KEL_OK;
}

int TraceVdelete(Kel_Interp *interp, char **argv)
{
    int flags = ParseOperations(argv[3]);
    if (flags == 0) {
        return BadOperations(interp, argv[3]);
    }
    size_t length = strlen(argv[4]);
    for (TraceVarRecord *record = NextRecord(interp, argv[2], nullptr); record != nullptr;
         record = NextRecord(interp, argv[2], record)) {
        if (record->flags == flags && static_cast<size_t>(record->length) == length &&
            memcmp(record->command, argv[4], length) == 0) {
            Kel_UntraceVar(interp, argv[2], flags | KEL_TRACE_UNSETS, TraceVarProc, record);
            DeleteRecord(record);
            break;
        }
    }
    return KEL_OK;
}

int TraceVinfo(Kel_Interp *interp, char **argv)
{
    for (TraceVarRecord *record = NextRecord(interp, argv[2], nullptr); record != nullptr;
         record = NextRecord(interp, argv[2], record)) {
        char ops[4];
        char *p = ops;
        if (record->flags & KEL_TRACE_READS) {
            *p++ = 'r';
        }
        if (record->flags & KEL_TRACE_WRITES) {
            *p++ = 'w';
        }
        if (record->flags & KEL_TRACE_UNSETS) {
            *p++ = 'u';
        }
        *p = '\0';
        const char *pair[2] = {ops, record->command};
        char *element = KelMerge(interp, 2, pair);
        if (element == nullptr) {
            return KEL_ERROR;
        }
        int code = KelAppendElement(interp, element);
        Kel_Free(element);
        if (code != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

}  // namespace

extern "C" {

// trace variable|vdelete|vinfo ...; the subcommand is chosen by its second
// character.
int Kel_TraceCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        KelAppendMessage(interp, "too few args: should be \"", argv[0],
                         " option [arg arg ...]\"", nullptr);
        return KEL_ERROR;
    }
    const char *option = argv[1];
    size_t length = strlen(option);
    char second = length >= 2 ? option[1] : '\0';
    if (second == 'a' && strncmp(option, "variable", length) == 0) {
        return argc == 5 ? TraceVariable(interp, argv)
                         : KelWrongNumArgs(interp, argv[0], "variable name ops command");
    }
    if (second == 'd' && strncmp(option, "vdelete", length) == 0) {
        return argc == 5 ? TraceVdelete(interp, argv)
                         : KelWrongNumArgs(interp, argv[0], "vdelete name ops command");
    }
    if (second == 'i' && strncmp(option, "vinfo", length) == 0) {
        return argc == 3 ? TraceVinfo(interp, argv)
                         : KelWrongNumArgs(interp, argv[0], "vinfo name");
    }
    return KelBadOption(interp, "option", option, "should be variable, vdelete, or vinfo");
}

}  // extern "C"
