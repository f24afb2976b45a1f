// Creating and deleting interpreters, and their associated data.
#include "kelCompiled.h"

#include <cstdio>
#include <cstring>

// Builds interpreter records with their tables, built-in commands and start-up variables, and
// tears them down in two steps. Kel_DeleteInterp sets INTERP_DELETED and hands the record to
// Kel_EventuallyFree, which runs DeleteInterpProc once nobody preserves it; that empties the
// commands, then the associated data, then the globals, since delete procedures still receive the
// interpreter. Associated data lives in a per-interpreter table made on first use, and
// Kel_CallWhenDeleted stores its requests there under generated names. Kel_SetAssocData and
// Kel_DeleteAssocData advance this epoch when they change that table.
uint64_t kelChannelTablesEpoch = 0;

namespace {

int assocDataCounter = 0; // for names made by Kel_CallWhenDeleted

// Frees an interpreter marked deleted, once nobody preserves it any more.
void DeleteInterpProc(char *block)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(block);
    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    // Code that runs a command in an interpreter has to preserve it until the eval has been left,
    // as KelAliasCmd does for its target; otherwise the record would vanish under the running
    // command.
    if (iPtr->nestingLevel > 0) {
        panic("DeleteInterpProc called with active evals");
    }
    if (!(iPtr->flags & INTERP_DELETED)) {
        panic("DeleteInterpProc called on interpreter not marked deleted");
    }

    // "vekerror" shares the record of "bgerror": drop the name only.
    Kel_HashEntry *e = Kel_FindHashEntry(&iPtr->commands, "vekerror");
    // Kel_DeleteCommand on both names would free the shared record twice. Removing the entry by
    // hand bypasses that call, so the change is announced here.
    if (e != nullptr) {
        KelCommandsChanged();
        Kel_DeleteHashEntry(e);
    }
    Kel_HashSearch search;
    // Starts again from the first entry each round, because a command's delete procedure may
    // remove other commands and leave a saved search position stale.
    while ((e = Kel_FirstHashEntry(&iPtr->commands, &search)) != nullptr) {
        Kel_DeleteCommand(interp, Kel_GetHashKey(&iPtr->commands, e));
    }
    Kel_DeleteHashTable(&iPtr->commands);

    for (e = Kel_FirstHashEntry(&iPtr->mathFunctions, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        Kel_Free(Kel_GetHashValue(e));
    }
    Kel_DeleteHashTable(&iPtr->mathFunctions);

    // A delete procedure may add new assoc data: that starts a new table,
    // which the next round handles.
    while (iPtr->assocTable != nullptr) {
        Kel_HashTable *table = iPtr->assocTable;
        // Detached before any delete procedure runs, so that Kel_SetAssocData called from one
        // finds NULL and builds a fresh table instead of adding to the one being emptied.
        iPtr->assocTable = nullptr;
        while ((e = Kel_FirstHashEntry(table, &search)) != nullptr) {
            auto *data = static_cast<KelAssocData *>(Kel_GetHashValue(e));
            Kel_DeleteHashEntry(e);
            if (data->deleteProc != nullptr) {
                (*data->deleteProc)(data->clientData, interp);
            }
            Kel_Free(data);
        }
        Kel_DeleteHashTable(table);
        Kel_Free(table);
    }

    KelDeleteVars(iPtr, &iPtr->globals);

    KelReleaseResult(iPtr);
    iPtr->result = nullptr;

    Kel_Free(iPtr->returnErrorInfo);
    Kel_Free(iPtr->returnErrorCode);
    for (int i = 0; i < iPtr->historySlotCount; i++) {
        Kel_Free(iPtr->historySlots[i].command);
    }
    Kel_Free(iPtr->historySlots);
    while (iPtr->historyRevisions != nullptr) {
        KelHistoryRevision *next = iPtr->historyRevisions->next;
        Kel_Free(iPtr->historyRevisions->newText);
        Kel_Free(iPtr->historyRevisions);
        iPtr->historyRevisions = next;
    }
    Kel_Free(iPtr->appendBuffer);
    // The first NULL pattern ends the loop, so used slots must be contiguous from index 0; those
    // past a gap would not be freed.
    for (int i = 0; i < KEL_REGEXP_CACHE && iPtr->regexpPatterns[i] != nullptr; i++) {
        Kel_Free(iPtr->regexpPatterns[i]);
        Kel_Free(iPtr->regexps[i]);
    }
    KelFreePackageInfo(iPtr);
    while (iPtr->commandTraces != nullptr) {
        KelTrace *next = iPtr->commandTraces->next;
        Kel_Free(iPtr->commandTraces);
        iPtr->commandTraces = next;
    }
    KelFreeSpareVars(iPtr);
    KelFreeScriptCache(iPtr);
    Kel_Free(iPtr);
}

}  // namespace

extern "C" {

// Makes a new interpreter with every built-in command, the environment
// array, the platform variables and the "Kel" package.
Kel_Interp *Kel_CreateInterp(void)
{
    auto *iPtr = static_cast<KelInterp *>(Kel_Alloc(sizeof(KelInterp)));
    // Zero is the starting state of the fields not set below: no flags, nesting level 0, empty
    // lists and no associated data table.
    memset(iPtr, 0, sizeof(KelInterp));
    // The result points into the record itself, so a bytewise copy of the record would still point
    // at the old buffer.
    iPtr->result = iPtr->inlineResult;
    iPtr->inlineResult[0] = '\0';
    Kel_InitHashTable(&iPtr->commands, KEL_STRING_KEYS);
    Kel_InitHashTable(&iPtr->mathFunctions, KEL_STRING_KEYS);
    Kel_InitHashTable(&iPtr->globals, KEL_STRING_KEYS);
    iPtr->nestingLimit = KEL_DEFAULT_NESTING;
    iPtr->revisionDisable = 1;
    for (int i = 0; i < KEL_REGEXP_CACHE; i++) {
        // Zero would be the length of an empty pattern; no string has length -1, so an unused slot
        // cannot pass for a match.
        iPtr->regexpLengths[i] = -1;
    }
    Kel_InitHashTable(&iPtr->packages, KEL_STRING_KEYS);
    strcpy(iPtr->doubleFormat, "%g");
    // Has to agree with doubleFormat: a plain "%g" gives six significant digits, so 1.0/3 prints
    // as 0.333333.
    iPtr->doublePrecision = 6;
    iPtr->serial = KelNewSerial();

    for (const KelBuiltinCmd *row = KelBuiltinCommands; row->name != nullptr; row++) {
        int isNew;
        Kel_HashEntry *e = Kel_CreateHashEntry(&iPtr->commands, row->name, &isNew);
        // If the table lists a name twice, the first row wins and the later one is skipped.
        if (isNew) {
            auto *cmd = static_cast<KelCommand *>(Kel_Alloc(sizeof(KelCommand)));
            *cmd = KelCommand{e, row->proc, nullptr, nullptr, nullptr, 0};
            Kel_SetHashValue(e, cmd);
        }
    }

    auto *interp = reinterpret_cast<Kel_Interp *>(iPtr);
    KelSetupEnv(interp);
    KelInterpInit(interp);
    KelPlatformInit(interp);
    Kel_SetVar2(interp, "kel_patchLevel", nullptr, KEL_PATCH_LEVEL, KEL_GLOBAL_ONLY);
    Kel_SetVar2(interp, "kel_version", nullptr, KEL_VERSION, KEL_GLOBAL_ONLY);
    Kel_TraceVar2(interp, "kel_precision", nullptr,
                  KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS, KelPrecTraceProc,
                  nullptr);
    Kel_PkgProvide(interp, "Kel", KEL_VERSION);
    return interp;
}

// Marks the interpreter deleted; it is freed when nobody preserves it.
void Kel_DeleteInterp(Kel_Interp *interp)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    // A repeated call stops here, so the record is handed over for freeing just once.
    if (iPtr->flags & INTERP_DELETED) {
        return;
    }
    // Must be set before the next call, which may run DeleteInterpProc at once if nobody preserves
    // the record, and that panics without the flag. After that call iPtr may be gone.
    iPtr->flags |= INTERP_DELETED;
    Kel_EventuallyFree(iPtr, DeleteInterpProc);
}

// Nonzero once Kel_DeleteInterp was called.
int Kel_InterpDeleted(Kel_Interp *interp)
{
    // Yields the flag bit itself, not necessarily 1, so test it against zero.
    return reinterpret_cast<KelInterp *>(interp)->flags & INTERP_DELETED;
}

// Stores clientData and its delete procedure under name, replacing an
// existing entry without calling its delete procedure.
void Kel_SetAssocData(Kel_Interp *interp, const char *name, Kel_InterpDeleteProc *deleteProc,
                      ClientData clientData)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (iPtr->assocTable == nullptr) {
        iPtr->assocTable = static_cast<Kel_HashTable *>(Kel_Alloc(sizeof(Kel_HashTable)));
        Kel_InitHashTable(iPtr->assocTable, KEL_STRING_KEYS);
    }
    kelChannelTablesEpoch++;
    int isNew;
    Kel_HashEntry *e = Kel_CreateHashEntry(iPtr->assocTable, name, &isNew);
    KelAssocData *data;
    if (isNew) {
        data = static_cast<KelAssocData *>(Kel_Alloc(sizeof(KelAssocData)));
        Kel_SetHashValue(e, data);
    } else {
        data = static_cast<KelAssocData *>(Kel_GetHashValue(e));
    }
    // On replacement the old clientData pointer is overwritten here, so its owner must still hold
    // it elsewhere to free it.
    data->deleteProc = deleteProc;
    data->clientData = clientData;
}

// The data stored under name, or NULL.
ClientData Kel_GetAssocData(Kel_Interp *interp, const char *name,
                            Kel_InterpDeleteProc **deleteProcOut)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (iPtr->assocTable == nullptr) {
        return nullptr;
    }
    Kel_HashEntry *e = Kel_FindHashEntry(iPtr->assocTable, name);
    // A missing name leaves *deleteProcOut untouched, and the NULL returned looks the same as a
    // stored NULL clientData.
    if (e == nullptr) {
        return nullptr;
    }
    auto *data = static_cast<KelAssocData *>(Kel_GetHashValue(e));
    if (deleteProcOut != nullptr) {
        *deleteProcOut = data->deleteProc;
    }
    return data->clientData;
}

// Removes the data under name, calling its delete procedure.
void Kel_DeleteAssocData(Kel_Interp *interp, const char *name)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (iPtr->assocTable == nullptr) {
        return;
    }
    Kel_HashEntry *e = Kel_FindHashEntry(iPtr->assocTable, name);
    if (e == nullptr) {
        return;
    }
    auto *data = static_cast<KelAssocData *>(Kel_GetHashValue(e));
    // Advanced before the delete procedure and again once the entry is gone, so an epoch value
    // read while the procedure ran no longer matches afterwards.
    kelChannelTablesEpoch++;
    if (data->deleteProc != nullptr) {
        (*data->deleteProc)(data->clientData, interp);
    }
    Kel_Free(data);
    Kel_DeleteHashEntry(e);
    kelChannelTablesEpoch++;
}

// Arranges for proc to be called when the interpreter is freed.
void Kel_CallWhenDeleted(Kel_Interp *interp, Kel_InterpDeleteProc *proc, ClientData clientData)
{
    char name[40];
    // The counter is shared by all interpreters, giving "Assoc Data Key #0", then "#1" and so on.
    // A fresh name keeps Kel_SetAssocData from replacing an earlier request, so registering the
    // same pair twice leads to two calls.
    snprintf(name, sizeof(name), "Assoc Data Key #%d", assocDataCounter);
    assocDataCounter++;
    Kel_SetAssocData(interp, name, proc, clientData);
}

// Cancels the first matching Kel_CallWhenDeleted request.
void Kel_DontCallWhenDeleted(Kel_Interp *interp, Kel_InterpDeleteProc *proc,
                             ClientData clientData)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (iPtr->assocTable == nullptr) {
        return;
    }
    Kel_HashSearch search;
    for (Kel_HashEntry *e = Kel_FirstHashEntry(iPtr->assocTable, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        auto *data = static_cast<KelAssocData *>(Kel_GetHashValue(e));
        // Matches on the pair, not the name, and in hash order rather than order of request. One
        // entry goes per call, without running its procedure; returning at once avoids continuing
        // the search from a deleted entry.
        if (data->deleteProc == proc && data->clientData == clientData) {
            Kel_Free(data);
            Kel_DeleteHashEntry(e);
            return;
        }
    }
}

}  // extern "C"
