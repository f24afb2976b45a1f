// The info command: what the interpreter knows about its commands,
// procedures, variables, call levels and installation.
//
// Each option is one row of a table: its name, the shortest abbreviation
// accepted, the word counts it takes (command word and option included) and
// its usage text.  The table is in the order of the "bad option" message.
#include "kelInt.h"

#include <cstring>

namespace {

KelInterp *Int(Kel_Interp *interp)
{
    return reinterpret_cast<KelInterp *>(interp);
}

// Appends to the result, as list elements, the names of table's entries that
// match pattern (all when pattern is NULL) and that keep accepts; KEL_ERROR
// when the list would be too long.
template <typename Keep>
int ListNames(Kel_Interp *interp, Kel_HashTable *table, const char *pattern, Keep keep)
{
    Kel_HashSearch search;
    for (Kel_HashEntry *e = Kel_FirstHashEntry(table, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        const char *name = Kel_GetHashKey(table, e);
        if ((pattern == nullptr || Kel_StringMatch(name, pattern)) && keep(Kel_GetHashValue(e)) &&
            KelAppendElement(interp, name) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

bool IsDefined(ClientData value)
{
    return !(static_cast<KelVar *>(value)->flags & KELVAR_UNDEFINED);
}

// The procedure named name, or NULL with "\"name\" isn't a procedure".
KelProc *ProcOrError(Kel_Interp *interp, const char *name)
{
    KelProc *proc = KelFindProc(Int(interp), name);
    if (proc == nullptr) {
        KelAppendMessage(interp, "\"", name, "\" isn't a procedure", nullptr);
    }
    return proc;
}

// Makes the result the value of a global variable; with KEL_LEAVE_ERR_MSG in
// flags a missing variable leaves the variable error.  false when missing.
bool GlobalResult(Kel_Interp *interp, const char *name, int flags)
{
    const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY | flags);
    if (value == nullptr) {
        return false;
    }
    Kel_SetResult(interp, value, KEL_VOLATILE);
    return true;
}

inline const char *Pattern(int argc, char **argv)
{
    return argc == 3 ? argv[2] : nullptr;
}

int InfoArgs(Kel_Interp *interp, int, char **argv)
{
    KelProc *proc = ProcOrError(interp, argv[2]);
    if (proc == nullptr) {
        return KEL_ERROR;
    }
    for (KelProcArg *arg = proc->formals; arg != nullptr; arg = arg->next) {
        if (KelAppendElement(interp, arg->name) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

int InfoBody(Kel_Interp *interp, int, char **argv)
{
    KelProc *proc = ProcOrError(interp, argv[2]);
    if (proc == nullptr) {
        return KEL_ERROR;
    }
    Kel_SetResult(interp, proc->bodyText, KEL_VOLATILE);
    return KEL_OK;
}

int InfoCmdCount(Kel_Interp *interp, int, char **)
{
    KelSetIntResult(interp, Int(interp)->commandCount);
    return KEL_OK;
}

int InfoCommands(Kel_Interp *interp, int argc, char **argv)
{
    return ListNames(interp, &Int(interp)->commands, Pattern(argc, argv),
                     [](ClientData) { return true; });
}

int InfoComplete(Kel_Interp *interp, int, char **argv)
{
    Kel_SetResult(interp, Kel_CommandComplete(argv[2]) ? "1" : "0", KEL_STATIC);
    return KEL_OK;
}

// info default procname arg varname: stores arg's default (or "") in varname.
int InfoDefault(Kel_Interp *interp, int, char **argv)
{
    KelProc *proc = ProcOrError(interp, argv[2]);
    if (proc == nullptr) {
        return KEL_ERROR;
    }
    for (KelProcArg *arg = proc->formals; arg != nullptr; arg = arg->next) {
        if (strcmp(arg->name, argv[3]) != 0) {
            continue;
        }
        const char *value = arg->defaultValue != nullptr ? arg->defaultValue : "";
        if (Kel_SetVar(interp, argv[4], value, 0) == nullptr) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "couldn't store default value in variable \"", argv[4], "\"",
                             nullptr);
            return KEL_ERROR;
        }
        Kel_SetResult(interp, arg->defaultValue != nullptr ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    KelAppendMessage(interp, "procedure \"", argv[2], "\" doesn't have an argument \"", argv[3],
                     "\"", nullptr);
    return KEL_ERROR;
}

// info exists: a readable variable, or (for a name without an element) an
// array in the current frame.
int InfoExists(Kel_Interp *interp, int, char **argv)
{
    const char *name = argv[2];
    // A variable that reads plainly exists, and a missing element of an
    // array without traces does not; reading them runs nothing.
    bool missing = false;
    bool exists = KelPlainScalar(Int(interp), name, &missing) != nullptr ||
                  (!missing && Kel_GetVar(interp, name, 0) != nullptr);
    if (!exists && strchr(name, '(') == nullptr) {
        KelVar *var = KelLookupVar(Int(interp), name);
        exists = var != nullptr && (var->flags & KELVAR_ARRAY);
    }
    Kel_SetResult(interp, exists ? "1" : "0", KEL_STATIC);
    return KEL_OK;
}

int InfoGlobals(Kel_Interp *interp, int argc, char **argv)
{
    return ListNames(interp, &Int(interp)->globals, Pattern(argc, argv), IsDefined);
}

int InfoHostname(Kel_Interp *interp, int, char **)
{
    const char *name = Kel_GetHostName();
    Kel_SetResult(interp, name != nullptr ? name : "", KEL_VOLATILE);
    return KEL_OK;
}

// info level ?number?: the current level, or the words of the call at a
// level (numbers <= 0 count back from the current level).
int InfoLevel(Kel_Interp *interp, int argc, char **argv)
{
    KelInterp *iPtr = Int(interp);
    int current = iPtr->variableFrame != nullptr ? iPtr->variableFrame->level : 0;
    if (argc == 2) {
        KelSetIntResult(interp, current);
        return KEL_OK;
    }
    int level;
    if (Kel_GetInt(interp, argv[2], &level) != KEL_OK) {
        return KEL_ERROR;
    }
    KelCallFrame *frame = nullptr;
    if (level > 0 || iPtr->variableFrame != nullptr) {
        if (level <= 0) {
            level += current;
        }
        for (frame = iPtr->variableFrame; frame != nullptr && frame->level != level;
             frame = frame->callerVariableFrame) {
        }
    }
    if (frame == nullptr) {
        KelAppendMessage(interp, "bad level \"", argv[2], "\"", nullptr);
        return KEL_ERROR;
    }
    char *list = KelMerge(interp, frame->argc, frame->argv);
    if (list == nullptr) {
        return KEL_ERROR;
    }
    Kel_SetResult(interp, list, KEL_DYNAMIC);
    return KEL_OK;
}

int InfoLibrary(Kel_Interp *interp, int, char **)
{
    if (!GlobalResult(interp, "kel_library", 0)) {
        Kel_SetResult(interp, "no library has been specified for Kel", KEL_STATIC);
        return KEL_ERROR;
    }
    return KEL_OK;
}

int InfoLoaded(Kel_Interp *interp, int argc, char **argv)
{
    return KelGetLoadedPackages(interp, argc == 3 ? argv[2] : nullptr);
}

int InfoLocals(Kel_Interp *interp, int argc, char **argv)
{
    KelCallFrame *frame = Int(interp)->variableFrame;
    if (frame == nullptr) {
        return KEL_OK;
    }
    return ListNames(interp, KelFrameTable(Int(interp), frame), Pattern(argc, argv),
                     [](ClientData value) {
        return !(static_cast<KelVar *>(value)->flags & (KELVAR_UNDEFINED | KELVAR_LINK));
    });
}

int InfoNameOfExecutable(Kel_Interp *interp, int, char **)
{
    Kel_SetResult(interp, kelExecutableName != nullptr ? kelExecutableName : "", KEL_VOLATILE);
    return KEL_OK;
}

int InfoPatchLevel(Kel_Interp *interp, int, char **)
{
    return GlobalResult(interp, "kel_patchLevel", KEL_LEAVE_ERR_MSG) ? KEL_OK : KEL_ERROR;
}

int InfoProcs(Kel_Interp *interp, int argc, char **argv)
{
    return ListNames(interp, &Int(interp)->commands, Pattern(argc, argv), [](ClientData value) {
        return KelIsProc(static_cast<KelCommand *>(value)) != nullptr;
    });
}

int InfoScript(Kel_Interp *interp, int, char **)
{
    const char *file = Int(interp)->sourcedFile;
    Kel_SetResult(interp, file != nullptr ? file : "", KEL_VOLATILE);
    return KEL_OK;
}

int InfoSharedLibExtension(Kel_Interp *interp, int, char **)
{
    Kel_SetResult(interp, ".dll", KEL_STATIC);
    return KEL_OK;
}

int InfoKelVersion(Kel_Interp *interp, int, char **)
{
    return GlobalResult(interp, "kel_version", KEL_LEAVE_ERR_MSG) ? KEL_OK : KEL_ERROR;
}

int InfoVars(Kel_Interp *interp, int argc, char **argv)
{
    KelInterp *iPtr = Int(interp);
    Kel_HashTable *table = iPtr->variableFrame != nullptr ? KelFrameTable(iPtr, iPtr->variableFrame)
                                                          : &iPtr->globals;
    return ListNames(interp, table, Pattern(argc, argv), IsDefined);
}

struct InfoOption {
    const char *name;
    int minLength;          // shortest accepted abbreviation
    int minArgs, maxArgs;   // word counts, command word and option included
    const char *usage;      // after the command word
    int (*proc)(Kel_Interp *interp, int argc, char **argv);
};

const InfoOption kOptions[] = {
    {"args", 1, 3, 3, "args procname", InfoArgs},
    {"body", 1, 3, 3, "body procname", InfoBody},
    {"cmdcount", 2, 2, 2, "cmdcount", InfoCmdCount},
    {"commands", 4, 2, 3, "commands ?pattern?", InfoCommands},
    {"complete", 4, 3, 3, "complete command", InfoComplete},
    {"default", 1, 5, 5, "default procname arg varname", InfoDefault},
    {"exists", 1, 3, 3, "exists varName", InfoExists},
    {"globals", 1, 2, 3, "globals ?pattern?", InfoGlobals},
    {"hostname", 1, 2, 2, "hostname", InfoHostname},
    {"level", 2, 2, 3, "level [number]", InfoLevel},
    {"library", 2, 2, 2, "library", InfoLibrary},
    {"loaded", 3, 2, 3, "loaded ?interp?", InfoLoaded},
    {"locals", 3, 2, 3, "locals ?pattern?", InfoLocals},
    {"nameofexecutable", 1, 2, 2, "nameofexecutable", InfoNameOfExecutable},
    {"patchlevel", 2, 2, 2, "patchlevel", InfoPatchLevel},
    {"procs", 2, 2, 3, "procs ?pattern?", InfoProcs},
    {"script", 2, 2, 2, "script", InfoScript},
    {"sharedlibextension", 2, 2, 2, "sharedlibextension", InfoSharedLibExtension},
    {"kelversion", 1, 2, 2, "kelversion", InfoKelVersion},
    {"vars", 1, 2, 3, "vars ?pattern?", InfoVars},
};

}  // namespace

extern "C" {

// info option ?arg arg ...?
int Kel_InfoCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "option ?arg arg ...?");
    }
    // The option scripts ask most often, spelt out, without the search.
    if (argc == 3 && strcmp(argv[1], "exists") == 0) {
        return InfoExists(interp, argc, argv);
    }
    for (const InfoOption &option : kOptions) {
        if (!KelMatchAbbrev(argv[1], option.name, option.minLength)) {
            continue;
        }
        if (argc < option.minArgs || argc > option.maxArgs) {
            return KelWrongNumArgs(interp, argv[0], option.usage);
        }
        return option.proc(interp, argc, argv);
    }
    return KelBadOption(interp, "option", argv[1],
                        "should be args, body, cmdcount, commands, complete, default, exists, "
                        "globals, hostname, level, library, loaded, locals, nameofexecutable, "
                        "patchlevel, procs, script, sharedlibextension, kelversion, or vars");
}

}  // extern "C"
