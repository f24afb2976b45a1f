// Safe interpreters: stripping an interpreter to the commands that cannot
// reach the process, its files or its environment.
//
// Invariant: once isSafe is set no command outside KelSafeCommandNames is
// left; later additions come only through aliases and safe initialisations.
#include "kelInterpInt.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The commands a safe interpreter keeps, sorted.
const char *const KelSafeCommandNames[] = {
    "after",   "append",  "array",    "break",    "case",         "catch",   "clock",
    "close",   "concat",  "continue", "eof",      "error",        "eval",    "expr",
    "fblocked", "fileevent", "flush", "for",      "foreach",      "format",  "gets",
    "global",  "history", "if",       "incr",     "info",         "interp",  "join",
    "lappend", "lindex",  "linsert",  "list",     "llength",      "lower",   "lrange",
    "lreplace", "lsearch", "lsort",   "package",  "pid",          "proc",    "puts",
    "read",    "regexp",  "regsub",   "rename",   "return",       "scan",    "seek",
    "set",     "split",   "string",   "subst",    "switch",       "tell",    "time",
    "trace",   "unset",   "unsupported0", "update", "uplevel",    "upvar",   "vwait",
    "while",
};
static_assert(std::size(KelSafeCommandNames) == 64, "the safe list has 64 names");

// Whether name is exactly one of the safe list's names.
bool IsSafeName(const char *name)
{
    return std::binary_search(std::begin(KelSafeCommandNames), std::end(KelSafeCommandNames), name,
                              [](const char *a, const char *b) { return strcmp(a, b) < 0; });
}

// Deletes every command outside the safe list.  Delete procedures may add
// or remove commands, so the table is walked again until nothing is left.
void DeleteUnsafeCommands(KelInterp *iPtr)
{
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    std::vector<std::string> doomed;
    do {
        doomed.clear();
        Kel_HashSearch search;
        for (Kel_HashEntry *e = Kel_FirstHashEntry(&iPtr->commands, &search); e != nullptr;
             e = Kel_NextHashEntry(&search)) {
            const char *name = Kel_GetHashKey(&iPtr->commands, e);
            if (!IsSafeName(name)) {
                doomed.emplace_back(name);
            }
        }
        for (const std::string &name : doomed) {
            Kel_DeleteCommand(interp, name.c_str());
        }
    } while (!doomed.empty());
}

}  // namespace

extern "C" {

// Strips interp to the safe list, marks it safe, removes its environment
// array and its standard channels.
int KelMakeSafe(Kel_Interp *interp)
{
    Kel_ResetResult(interp);
    DeleteUnsafeCommands(reinterpret_cast<KelInterp *>(interp));
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        panic("MakeSafe: could not find master record");
    }
    masterPtr->isSafe = 1;
    // An environment array that is already gone is what is wanted here.
    Kel_UnsetVar2(interp, "env", nullptr, KEL_GLOBAL_ONLY);
    for (int type : {KEL_STDIN, KEL_STDOUT, KEL_STDERR}) {
        Kel_Channel chan = Kel_GetStdChannel(type);
        if (chan != nullptr) {
            Kel_UnregisterChannel(interp, chan);
        }
    }
    return KEL_OK;
}

// 1 when interp has been made safe; 0 for NULL.
int Kel_IsSafe(Kel_Interp *interp)
{
    if (interp == nullptr) {
        return 0;
    }
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        // Torn down already: a dying interpreter is granted nothing new.
        if (Kel_InterpDeleted(interp)) {
            return 1;
        }
        panic("Kel_IsSafe: could not find master record");
    }
    return masterPtr->isSafe;
}

// Makes interp safe; KEL_ERROR for NULL.
int Kel_MakeSafe(Kel_Interp *interp)
{
    if (interp == nullptr) {
        return KEL_ERROR;
    }
    return KelMakeSafe(interp);
}

}  // extern "C"
