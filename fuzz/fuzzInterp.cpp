// The bounded safe interpreter of the fuzz targets (see fuzzInterp.h).
//
// Invariant: once the run has tripped, every command trace leaves the
// asynchronous handler marked, and the handler turns the code of the
// evaluation that runs it into an error.  Every evaluation that runs a
// command therefore fails right after it, and no wrapped command (catch, the
// loops) runs at all, so nothing can keep going.
#include "fuzzInterp.h"
#include "kelInt.h"

#include <sanitizer/allocator_interface.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Enough for every script of the tests, small enough that the slowest
// command on the largest data still ends well within the fuzzer's time-out
// in the instrumented build.
constexpr int kStepLimit = 10000;
constexpr size_t kHeapLimit = size_t{1} << 20; // bytes beyond those live at the start
char kLimitMessage[] = "fuzz limit reached";
const char kStepCommand[] = "kelFuzzStep";

enum class Kind {
    LastScript,  // while, for, foreach: the last word is the script run again and again
    FirstScript, // time: so is the first
    Catch,  // catch: runs only while the run has not tripped
    Interp, // interp: slaves it creates are instrumented too
    Sleep,  // after: the form that only sleeps is refused
    Wait,   // vwait, update: waiting for events is refused
};

struct Wrapped {
    const char *name;
    Kind kind;
};

const Wrapped kWrapped[] = {
    {"while", Kind::LastScript}, {"for", Kind::LastScript}, {"foreach", Kind::LastScript},
    {"time", Kind::FirstScript}, {"catch", Kind::Catch},    {"interp", Kind::Interp},
    {"after", Kind::Sleep},      {"vwait", Kind::Wait},     {"update", Kind::Wait},
};

// The state of the run in progress (one FuzzInterp at a time).
struct Limits {
    int steps = 0;
    size_t heapAtStart = 0;
    bool tripped = false;
    Kel_AsyncHandler handler = nullptr;
};
Limits limits;

// The asynchronous handler: an error once the run has tripped, else the
// code unchanged.
int LimitHandler(ClientData, Kel_Interp *interp, int code)
{
    if (!limits.tripped) {
        return code;
    }
    if (interp != nullptr) {
        Kel_SetResult(interp, kLimitMessage, KEL_STATIC);
    }
    return KEL_ERROR;
}

// The command trace: counts a step and trips the run at either limit.
void StepTrace(ClientData, Kel_Interp *, int, char *, Kel_CmdProc *, ClientData, int, char **)
{
    limits.steps++;
    if (limits.steps > kStepLimit ||
        __sanitizer_get_current_allocated_bytes() > limits.heapAtStart + kHeapLimit) {
        limits.tripped = true;
    }
    if (limits.tripped) {
        Kel_AsyncMark(limits.handler);
    }
}

// kelFuzzStep: does nothing; its trace counts the step.
int StepCmd(ClientData, Kel_Interp *, int, char **)
{
    return KEL_OK;
}

int Refuse(Kel_Interp *interp, const char *message)
{
    Kel_SetResult(interp, const_cast<char *>(message), KEL_STATIC);
    return KEL_ERROR;
}

// Whether word is a decimal number (the form of "after ms").
bool IsNumber(const char *word)
{
    char *end;
    strtol(word, &end, 10);
    return end != word && *end == '\0';
}

// Whether word abbreviates name.
bool Abbreviates(const char *word, const char *name)
{
    size_t length = strlen(word);
    return length > 0 && strncmp(word, name, length) == 0;
}

// Aborts, naming it, when a variable of table (or an element of one of its
// arrays) is undefined with no link and no trace referring to it: unset and
// unreferenced, it should have left its table.  Such a record would stay
// until the table goes, so that a script could fill memory with them.
void CheckVariableRecords(Kel_HashTable *table, const char *arrayName)
{
    Kel_HashSearch search;
    for (Kel_HashEntry *e = Kel_FirstHashEntry(table, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        auto *var = static_cast<KelVar *>(Kel_GetHashValue(e));
        const char *name = Kel_GetHashKey(table, e);
        if ((var->flags & KELVAR_UNDEFINED) && var->refCount == 0 && var->traces == nullptr) {
            fprintf(stderr, "variable %s%s%s%s left in its table, unset and unreferenced\n",
                    arrayName != nullptr ? arrayName : "", arrayName != nullptr ? "(" : "", name,
                    arrayName != nullptr ? ")" : "");
            abort();
        }
        if (var->flags & KELVAR_ARRAY) {
            CheckVariableRecords(var->value.table, name);
        }
    }
}

}  // namespace

struct FuzzInterp::Wrapper {
    FuzzInterp *owner;
    Kind kind;
    Kel_CmdProc *proc;
    ClientData clientData;
};

namespace {

// Calls the wrapped command with its script word behind the step command.
int CallWithStep(FuzzInterp::Wrapper *w, Kel_Interp *interp, int argc, char **argv, int index)
{
    std::string script = std::string(kStepCommand) + ";" + argv[index];
    char *saved = argv[index];
    argv[index] = script.data();
    int code = (*w->proc)(w->clientData, interp, argc, argv);
    argv[index] = saved;
    return code;
}

// The procedure of every wrapped command.
int WrappedCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *w = static_cast<FuzzInterp::Wrapper *>(clientData);
    if (limits.tripped) {
        return Refuse(interp, kLimitMessage);
    }
    switch (w->kind) {
    case Kind::LastScript:
        if (argc >= 3) {
            return CallWithStep(w, interp, argc, argv, argc - 1);
        }
        break;
    case Kind::FirstScript:
        if (argc >= 2) {
            return CallWithStep(w, interp, argc, argv, 1);
        }
        break;
    case Kind::Catch:
        break;
    case Kind::Interp: {
        int code = (*w->proc)(w->clientData, interp, argc, argv);
        if (code == KEL_OK && argc >= 2 && Abbreviates(argv[1], "create")) {
            Kel_Interp *created = Kel_GetSlave(interp, interp->result);
            if (created != nullptr) {
                w->owner->Instrument(created);
            }
        }
        return code;
    }
    case Kind::Sleep:
        if (argc == 2 && IsNumber(argv[1])) {
            return Refuse(interp, "no sleeping while fuzzing");
        }
        break;
    case Kind::Wait:
        return Refuse(interp, "no waiting for events while fuzzing");
    }
    return (*w->proc)(w->clientData, interp, argc, argv);
}

}  // namespace

FuzzInterp::FuzzInterp()
{
    limits.steps = 0;
    limits.tripped = false;
    limits.heapAtStart = __sanitizer_get_current_allocated_bytes();
    if (limits.handler == nullptr) {
        limits.handler = Kel_AsyncCreate(LimitHandler, nullptr);
    }
    // The master only holds the slave, so one serves every run.
    static Kel_Interp *master = Kel_CreateInterp();
    slave_ = Kel_CreateSlave(master, "fuzz", 1);
    if (slave_ == nullptr) {
        abort();
    }
    Instrument(slave_);
}

FuzzInterp::~FuzzInterp()
{
    // Every procedure has returned: what is left of the slave's variables
    // is its globals.
    CheckVariableRecords(&reinterpret_cast<KelInterp *>(slave_)->globals, nullptr);
    Kel_DeleteInterp(slave_);
    limits.tripped = false;
}

void FuzzInterp::Instrument(Kel_Interp *interp)
{
    // after keeps its record as its command's client data, installed on
    // first use, which would replace the wrapper: it is used once first.
    Kel_Eval(interp, "after info");
    Kel_ResetResult(interp);
    Kel_CreateTrace(interp, INT_MAX, StepTrace, nullptr);
    Kel_CreateCommand(interp, kStepCommand, StepCmd, nullptr, nullptr);
    for (const Wrapped &wrapped : kWrapped) {
        Kel_CommandInfo info;
        if (!Kel_GetCommandInfo(interp, wrapped.name, &info)) {
            continue;
        }
        wrappers_.push_back(
            std::make_unique<Wrapper>(Wrapper{this, wrapped.kind, info.proc, info.clientData}));
        info.proc = WrappedCmd;
        info.clientData = wrappers_.back().get();
        Kel_SetCommandInfo(interp, wrapped.name, &info);
    }
}
