// The "env" array: every interpreter's view of the process environment.
//
// The process environment has one owner, the runtime's setenv/unsetenv
// (reached through KelSetSystemEnv); this module keeps no copy of its own.
// Each interpreter with an "env" array is listed here, and a change made
// through any of them is written to the process and then to every listed
// interpreter's array.  A change to a variable's current value does nothing,
// which ends the chain of traces the updates set off.
#include "kelInt.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct KelEnvInterp {
    Kel_Interp *interp;
    KelEnvInterp *next;
};

KelEnvInterp *envInterps = nullptr;  // newest first

// The listed interpreters, taken before a walk whose traces may change the list.
std::vector<Kel_Interp *> ListedInterps()
{
    std::vector<Kel_Interp *> interps;
    for (KelEnvInterp *e = envInterps; e != nullptr; e = e->next) {
        interps.push_back(e->interp);
    }
    return interps;
}

int StillListed(Kel_Interp *interp)
{
    for (KelEnvInterp *e = envInterps; e != nullptr; e = e->next) {
        if (e->interp == interp) {
            return 1;
        }
    }
    return 0;
}

char kBadName[] = "environment variable names must not be empty or contain \"=\"";

// The trace on each interpreter's "env": element writes and unsets go to
// the environment; unsetting the whole array takes the interpreter off the list.
char *EnvTraceProc(ClientData, Kel_Interp *interp, const char *, const char *name2, int flags)
{
    if (name2 == nullptr) {
        if ((flags & (KEL_TRACE_UNSETS | KEL_TRACE_DESTROYED)) !=
            (KEL_TRACE_UNSETS | KEL_TRACE_DESTROYED)) {
            panic("EnvTraceProc called with confusing arguments");
        }
        for (KelEnvInterp **link = &envInterps; *link != nullptr; link = &(*link)->next) {
            if ((*link)->interp == interp) {
                KelEnvInterp *gone = *link;
                *link = gone->next;
                Kel_Free(gone);
                return nullptr;
            }
        }
        panic("EnvTraceProc couldn't find interpreter");
    }
    if (flags & KEL_TRACE_WRITES) {
        if (!KelValidEnvName(name2)) {
            // The element cannot stand for a variable of the process.
            Kel_UnsetVar2(interp, "env", name2, KEL_GLOBAL_ONLY);
            return kBadName;
        }
        const char *value = Kel_GetVar2(interp, "env", name2, KEL_GLOBAL_ONLY);
        if (value != nullptr) {
            KelSetEnv(name2, value);
        }
    }
    if (flags & KEL_TRACE_UNSETS) {
        KelUnsetEnv(name2);
    }
    return nullptr;
}

}  // namespace

extern "C" {

int KelValidEnvName(const char *name)
{
    return name != nullptr && name[0] != '\0' && strchr(name, '=') == nullptr;
}

// The value of an environment variable, or NULL.
const char *KelGetEnv(const char *name)
{
    return KelValidEnvName(name) ? getenv(name) : nullptr;
}

// Sets name to value in the process and in every listed interpreter's "env".
int KelSetEnv(const char *name, const char *value)
{
    const char *current = KelGetEnv(name);
    if (current != nullptr && strcmp(current, value) == 0) {
        return 0;
    }
    // Both texts may live in a variable that the updates below rewrite.
    const std::string nameCopy(name), valueCopy(value);
    if (KelSetSystemEnv(nameCopy.c_str(), valueCopy.c_str()) != 0) {
        return -1;
    }
    for (Kel_Interp *interp : ListedInterps()) {
        if (StillListed(interp)) {
            Kel_SetVar2(interp, "env", nameCopy.c_str(), valueCopy.c_str(), KEL_GLOBAL_ONLY);
        }
    }
    return 0;
}

// Removes name from the process and from every listed interpreter's "env".
int KelUnsetEnv(const char *name)
{
    if (KelGetEnv(name) == nullptr) {
        return 0;
    }
    const std::string nameCopy(name);
    if (KelSetSystemEnv(nameCopy.c_str(), nullptr) != 0) {
        return -1;
    }
    for (Kel_Interp *interp : ListedInterps()) {
        if (StillListed(interp)) {
            Kel_UnsetVar2(interp, "env", nameCopy.c_str(), KEL_GLOBAL_ONLY);
        }
    }
    return 0;
}

// Sets the variable named by the text before the first "=" to the rest.
int Kel_PutEnv(const char *text)
{
    if (text == nullptr) {
        return 0;
    }
    const char *equal = strchr(text, '=');
    if (equal == nullptr || equal == text) {
        return 0;
    }
    const std::string name(text, static_cast<size_t>(equal - text));
    KelSetEnv(name.c_str(), equal + 1);
    return 0;
}

// Gives a new interpreter its "env" array, filled from the process
// environment, and lists it.
void KelSetupEnv(Kel_Interp *interp)
{
    auto *entry = static_cast<KelEnvInterp *>(Kel_Alloc(sizeof(KelEnvInterp)));
    entry->interp = interp;
    entry->next = envInterps;
    envInterps = entry;

    Kel_UnsetVar2(interp, "env", nullptr, KEL_GLOBAL_ONLY);
    std::string name;
    for (char **p = environ; p != nullptr && *p != nullptr; p++) {
        const char *equal = strchr(*p, '=');
        if (equal == nullptr || equal == *p) {
            continue;
        }
        name.assign(*p, static_cast<size_t>(equal - *p));
        Kel_SetVar2(interp, "env", name.c_str(), equal + 1, KEL_GLOBAL_ONLY);
    }
    Kel_TraceVar2(interp, "env", nullptr, KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS,
                  EnvTraceProc, nullptr);
}

}  // extern "C"
