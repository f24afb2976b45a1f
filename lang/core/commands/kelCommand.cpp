// The command table: creating, deleting and inspecting commands, and command
// traces.  "vekerror" is another name of the record of "bgerror".
//
// Invariant: a command record's entry is its own table entry, or NULL once
// that entry was removed while its delete procedure runs.
#include "kelCompiled.h"

#include <cstring>

namespace {

const char kBgerror[] = "bgerror";
const char kVekerror[] = "vekerror";

KelInterp *Int(Kel_Interp *interp)
{
    return reinterpret_cast<KelInterp *>(interp);
}

// Maps "vekerror" to "bgerror".
const char *CanonicalName(const char *name)
{
    return strcmp(name, kVekerror) == 0 ? kBgerror : name;
}

}  // namespace

uint64_t kelCommandEpoch = 1; // from 1: a template's 0 means never

extern "C" {

// Creates or replaces the command name; returns its token, or NULL in a
// deleted interpreter.
Kel_Command Kel_CreateCommand(Kel_Interp *interp, const char *name, Kel_CmdProc *proc,
                              ClientData clientData, Kel_CmdDeleteProc *deleteProc)
{
    KelInterp *iPtr = Int(interp);
    name = CanonicalName(name);
    if (iPtr->flags & INTERP_DELETED) {
        return nullptr;
    }
    int isNew;
    Kel_HashEntry *e = Kel_CreateHashEntry(&iPtr->commands, name, &isNew);
    if (!isNew) {
        // The old command's delete procedure runs now; the key is copied
        // because deletion frees the entry that holds it.
        Kel_DString key;
        Kel_DStringInit(&key);
        Kel_DStringAppend(&key, name, -1);
        Kel_DeleteCommand(interp, key.text);
        e = Kel_CreateHashEntry(&iPtr->commands, key.text, &isNew);
        Kel_DStringFree(&key);
        if (!isNew) {
            // The delete procedure made the command again: drop that record.
            Kel_Free(Kel_GetHashValue(e));
        }
    }
    auto *cmd = static_cast<KelCommand *>(Kel_Alloc(sizeof(KelCommand)));
    *cmd = KelCommand{e, proc, clientData, deleteProc, clientData, 0};
    Kel_SetHashValue(e, cmd);
    if (strcmp(name, kBgerror) == 0) {
        Kel_HashEntry *alias = Kel_CreateHashEntry(&iPtr->commands, kVekerror, &isNew);
        Kel_SetHashValue(alias, cmd);
    }
    KelCommandsChanged();
    return cmd;
}

// Deletes the command name, running its delete procedure; -1 when missing.
int Kel_DeleteCommand(Kel_Interp *interp, const char *name)
{
    KelInterp *iPtr = Int(interp);
    name = CanonicalName(name);
    Kel_HashEntry *e = Kel_FindHashEntry(&iPtr->commands, name);
    if (e == nullptr) {
        return -1;
    }
    KelCommandsChanged();
    auto *cmd = static_cast<KelCommand *>(Kel_GetHashValue(e));
    if (cmd->deleted) {
        // Re-entered from the command's own delete procedure.
        if (cmd->entry != nullptr) {
            Kel_DeleteHashEntry(cmd->entry);
            cmd->entry = nullptr;
        }
        return 0;
    }
    bool isBgerror = strcmp(name, kBgerror) == 0;
    cmd->deleted = 1;
    if (cmd->deleteProc != nullptr) {
        (*cmd->deleteProc)(cmd->deleteData);
    }
    if (isBgerror) {
        Kel_HashEntry *alias = Kel_FindHashEntry(&iPtr->commands, kVekerror);
        if (alias != nullptr) {
            Kel_DeleteHashEntry(alias);
        }
    }
    if (cmd->entry != nullptr) {
        Kel_DeleteHashEntry(cmd->entry);
    }
    KelCommandsChanged();
    Kel_Free(cmd);
    return 0;
}

// Copies the command's procedures and data into info; 0 when missing.
int Kel_GetCommandInfo(Kel_Interp *interp, const char *name, Kel_CommandInfo *info)
{
    Kel_HashEntry *e = Kel_FindHashEntry(&Int(interp)->commands, name);
    if (e == nullptr) {
        return 0;
    }
    auto *cmd = static_cast<KelCommand *>(Kel_GetHashValue(e));
    info->proc = cmd->proc;
    info->clientData = cmd->clientData;
    info->deleteProc = cmd->deleteProc;
    info->deleteData = cmd->deleteData;
    return 1;
}

// Overwrites the command's procedures and data from info; 0 when missing.
int Kel_SetCommandInfo(Kel_Interp *interp, const char *name, const Kel_CommandInfo *info)
{
    Kel_HashEntry *e = Kel_FindHashEntry(&Int(interp)->commands, name);
    if (e == nullptr) {
        return 0;
    }
    KelCommandsChanged();
    auto *cmd = static_cast<KelCommand *>(Kel_GetHashValue(e));
    cmd->proc = info->proc;
    cmd->clientData = info->clientData;
    cmd->deleteProc = info->deleteProc;
    cmd->deleteData = info->deleteData;
    return 1;
}

// The current name of a command token, or "" when it has none.
const char *Kel_GetCommandName(Kel_Interp *interp, Kel_Command command)
{
    if (command == nullptr || command->entry == nullptr) {
        return "";
    }
    return Kel_GetHashKey(&Int(interp)->commands, command->entry);
}

// Adds a command trace called before every command at nesting level <= level.
Kel_Trace Kel_CreateTrace(Kel_Interp *interp, int level, Kel_CmdTraceProc *proc,
                          ClientData clientData)
{
    KelInterp *iPtr = Int(interp);
    auto *trace = static_cast<KelTrace *>(Kel_Alloc(sizeof(KelTrace)));
    *trace = KelTrace{level, proc, clientData, iPtr->commandTraces};
    iPtr->commandTraces = trace;
    return trace;
}

// Removes a command trace; an unknown token is ignored.
void Kel_DeleteTrace(Kel_Interp *interp, Kel_Trace trace)
{
    KelInterp *iPtr = Int(interp);
    for (KelTrace **link = &iPtr->commandTraces; *link != nullptr; link = &(*link)->next) {
        if (*link == trace) {
            *link = trace->next;
            for (KelCmdTraceWalk *walk = iPtr->cmdTraceWalks; walk != nullptr; walk = walk->next) {
                if (walk->nextTrace == trace) {
                    walk->nextTrace = trace->next;
                }
            }
            Kel_Free(trace);
            return;
        }
    }
}

}  // extern "C"
