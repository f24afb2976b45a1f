// Aliases: commands of one interpreter that run a command of another (or
// the same) interpreter with fixed leading words, the loop check shared
// with rename, and the alias side of the interp and slave object commands.
//
// Invariant: an alias's record, its two table entries and its command live
// and die together; AliasCmdDeleteProc is the only place that frees them.
// The record is freed through Kel_EventuallyFree, so a call in progress
// keeps its words even when the target deletes the alias.
#include "kelInterpInt.h"

#include <cstring>
#include <unordered_set>

namespace {

uintptr_t targetCounter = 0; // keys of target tables, shared by the whole process

KelInterp *Int(Kel_Interp *interp)
{
    return reinterpret_cast<KelInterp *>(interp);
}

// The entry of the alias first made as aliasName in slaveInterp, or NULL.
Kel_HashEntry *FindAliasEntry(Kel_Interp *slaveInterp, const char *aliasName)
{
    KelSlaveRecord *slavePtr = KelGetSlaveRecord(slaveInterp);
    return slavePtr != nullptr ? Kel_FindHashEntry(&slavePtr->aliasTable, aliasName) : nullptr;
}

// Frees an alias record and its strings.
void FreeAlias(char *block)
{
    auto *aliasPtr = reinterpret_cast<KelAlias *>(block);
    Kel_Free(aliasPtr->name);
    Kel_Free(aliasPtr->targetName);
    for (int i = 0; i < aliasPtr->prefixCount; i++) {
        Kel_Free(aliasPtr->prefixWords[i]);
    }
    Kel_Free(aliasPtr->prefixWords);
    Kel_Free(aliasPtr);
}

// The alias command is gone (deleted, replaced, or its slave or target
// deleted): drop both table entries and free the record.
void AliasCmdDeleteProc(ClientData clientData)
{
    auto *aliasPtr = static_cast<KelAlias *>(clientData);
    if (aliasPtr->targetEntry != nullptr) {
        Kel_Free(Kel_GetHashValue(aliasPtr->targetEntry));
        Kel_DeleteHashEntry(aliasPtr->targetEntry);
    }
    if (aliasPtr->slaveEntry != nullptr) {
        Kel_DeleteHashEntry(aliasPtr->slaveEntry);
    }
    Kel_EventuallyFree(aliasPtr, FreeAlias);
}

// Turns a code other than OK and ERROR that escaped the target command's
// outermost level into an error, as Kel_Eval does at its outermost level.
int OutermostCode(KelInterp *targetPtr, int code)
{
    if (code == KEL_RETURN) {
        code = KelUpdateReturnInfo(targetPtr);
    }
    if (code != KEL_OK && code != KEL_ERROR) {
        code = KelExceptionToError(targetPtr, code);
    }
    return code;
}

}  // namespace

extern "C" {

// Runs the target command with the alias's words; results and errors come
// back to the calling interpreter.
int KelAliasCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *aliasPtr = static_cast<KelAlias *>(clientData);
    Kel_Interp *target = aliasPtr->targetInterp;
    KelInterp *targetPtr = Int(target);
    Kel_CommandInfo info;
    if (!Kel_GetCommandInfo(target, aliasPtr->targetName, &info)) {
        KelAppendMessage(interp, "aliased target \"", aliasPtr->targetName, "\" for \"", argv[0],
                         "\" not found", nullptr);
        return KEL_ERROR;
    }
    if (!KelEvalRoom(targetPtr)) {
        return KelNestingError(interp);
    }

    char **words = argv;
    int wordCount = argc;
    if (aliasPtr->prefixCount > 0) {
        wordCount = argc + aliasPtr->prefixCount;
        words = static_cast<char **>(Kel_Alloc(sizeof(char *) * (static_cast<size_t>(wordCount) + 1)));
        words[0] = argv[0];
        memcpy(words + 1, aliasPtr->prefixWords, sizeof(char *) * aliasPtr->prefixCount);
        memcpy(words + 1 + aliasPtr->prefixCount, argv + 1, sizeof(char *) * argc);
    }

    Kel_Preserve(aliasPtr);
    Kel_Preserve(target);
    KelEnterEval(targetPtr);
    Kel_ResetResult(target);
    int code = (*info.proc)(info.clientData, target, wordCount, words);
    KelLeaveEval(targetPtr);
    if (targetPtr->nestingLevel == 0) {
        code = OutermostCode(targetPtr, code);
    }
    if (words != argv) {
        Kel_Free(words);
    }
    if (target != interp) {
        if (code == KEL_ERROR) {
            if (!(targetPtr->flags & INTERP_ERROR_LOGGED)) {
                Kel_AddErrorInfo(target, "");
            }
            targetPtr->flags &= ~INTERP_ERROR_LOGGED;
            KelTransferError(target, interp);
        }
        KelTransferResult(target, interp);
    }
    Kel_Release(target);
    Kel_Release(aliasPtr);
    return code;
}

// Refuses to let the command (proc, clientData), about to be named name in
// cmdInterp, become an alias whose chain of targets leads back to itself.
int KelPreventAliasLoop(Kel_Interp *interp, Kel_Interp *cmdInterp, const char *name,
                        Kel_CmdProc *proc, ClientData clientData)
{
    if (proc != KelAliasCmd) {
        return KEL_OK;
    }
    auto *start = static_cast<KelAlias *>(clientData);
    std::unordered_set<KelAlias *> seen; // stops at a loop that does not pass through start
    for (KelAlias *aliasPtr = start; seen.insert(aliasPtr).second;) {
        if (aliasPtr->targetInterp == cmdInterp && strcmp(aliasPtr->targetName, name) == 0) {
            KelAppendMessage(interp, "cannot define or rename alias \"", start->name,
                             "\": would create a loop", nullptr);
            return KEL_ERROR;
        }
        Kel_CommandInfo info;
        if (!Kel_GetCommandInfo(aliasPtr->targetInterp, aliasPtr->targetName, &info) ||
            info.proc != KelAliasCmd) {
            break;
        }
        aliasPtr = static_cast<KelAlias *>(info.clientData);
    }
    return KEL_OK;
}

// Makes (or replaces) the alias aliasName in slaveInterp for targetName in
// targetInterp with prefixCount leading words; messages go to interp.
int KelAliasCreate(Kel_Interp *interp, Kel_Interp *slaveInterp, Kel_Interp *targetInterp,
                   KelMasterRecord *targetMaster, const char *aliasName, const char *targetName,
                   int prefixCount, char **prefixWords)
{
    KelSlaveRecord *slavePtr = KelEnsureSlaveRecord(slaveInterp);
    if (targetName == nullptr || *targetName == '\0') {
        if (prefixCount > 0) {
            KelAppendMessage(interp, "malformed command: should be", " \"alias ", aliasName,
                             " {}\"", nullptr);
            return KEL_ERROR;
        }
        return KelDeleteAlias(interp, slaveInterp, aliasName);
    }

    auto *aliasPtr = static_cast<KelAlias *>(Kel_Alloc(sizeof(KelAlias)));
    aliasPtr->name = KelCopyString(aliasName);
    aliasPtr->targetName = KelCopyString(targetName);
    aliasPtr->targetInterp = targetInterp;
    aliasPtr->prefixCount = prefixCount;
    aliasPtr->prefixWords = nullptr;
    if (prefixCount > 0) {
        aliasPtr->prefixWords =
            static_cast<char **>(Kel_Alloc(sizeof(char *) * static_cast<size_t>(prefixCount)));
        for (int i = 0; i < prefixCount; i++) {
            aliasPtr->prefixWords[i] = KelCopyString(prefixWords[i]);
        }
    }
    aliasPtr->slaveEntry = nullptr;
    aliasPtr->targetEntry = nullptr;

    if (KelPreventAliasLoop(interp, slaveInterp, aliasName, KelAliasCmd, aliasPtr) != KEL_OK) {
        FreeAlias(reinterpret_cast<char *>(aliasPtr));
        return KEL_ERROR;
    }
    aliasPtr->aliasCmd =
        Kel_CreateCommand(slaveInterp, aliasName, KelAliasCmd, aliasPtr, AliasCmdDeleteProc);
    if (aliasPtr->aliasCmd == nullptr) {
        // The slave is being deleted and takes no new commands.
        FreeAlias(reinterpret_cast<char *>(aliasPtr));
        Kel_SetResult(interp, "attempt to call eval in deleted interpreter", KEL_STATIC);
        return KEL_ERROR;
    }

    // An older alias first made under this name (and renamed since) goes.
    int isNew;
    Kel_HashEntry *e = Kel_CreateHashEntry(&slavePtr->aliasTable, aliasName, &isNew);
    while (!isNew) {
        auto *older = static_cast<KelAlias *>(Kel_GetHashValue(e));
        if (Kel_DeleteCommand(slaveInterp, Kel_GetCommandName(slaveInterp, older->aliasCmd)) != 0 ||
            Kel_FindHashEntry(&slavePtr->aliasTable, aliasName) == e) {
            panic("AliasCreate: could not delete older alias");
        }
        e = Kel_CreateHashEntry(&slavePtr->aliasTable, aliasName, &isNew);
    }
    Kel_SetHashValue(e, aliasPtr);
    aliasPtr->slaveEntry = e;

    auto *targetRecord = static_cast<KelAliasTarget *>(Kel_Alloc(sizeof(KelAliasTarget)));
    targetRecord->aliasCmd = aliasPtr->aliasCmd;
    targetRecord->slaveInterp = slaveInterp;
    do {
        e = Kel_CreateHashEntry(&targetMaster->targetTable,
                                reinterpret_cast<char *>(targetCounter), &isNew);
        targetCounter++;
    } while (!isNew);
    Kel_SetHashValue(e, targetRecord);
    aliasPtr->targetEntry = e;

    Kel_SetResult(interp, aliasPtr->name, KEL_VOLATILE);
    return KEL_OK;
}

// Leaves the alias's target name and prefix words in interp's result, or
// nothing when slaveInterp has no such alias.
int KelAliasDescribe(Kel_Interp *interp, Kel_Interp *slaveInterp, const char *aliasName)
{
    KelSlaveRecord *slavePtr = KelEnsureSlaveRecord(slaveInterp);
    Kel_HashEntry *e = Kel_FindHashEntry(&slavePtr->aliasTable, aliasName);
    if (e == nullptr) {
        return KEL_OK;
    }
    auto *aliasPtr = static_cast<KelAlias *>(Kel_GetHashValue(e));
    Kel_AppendResult(interp, aliasPtr->targetName, nullptr);
    for (int i = 0; i < aliasPtr->prefixCount; i++) {
        if (KelAppendElement(interp, aliasPtr->prefixWords[i]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// Deletes the alias first made as aliasName in slaveInterp, by its current name.
int KelDeleteAlias(Kel_Interp *interp, Kel_Interp *slaveInterp, const char *aliasName)
{
    Kel_HashEntry *e = FindAliasEntry(slaveInterp, aliasName);
    if (e == nullptr) {
        KelAppendMessage(interp, "alias \"", aliasName, "\" not found", nullptr);
        return KEL_ERROR;
    }
    auto *aliasPtr = static_cast<KelAlias *>(Kel_GetHashValue(e));
    if (Kel_DeleteCommand(slaveInterp, Kel_GetCommandName(slaveInterp, aliasPtr->aliasCmd)) != 0) {
        panic("DeleteAlias: did not find alias to be deleted");
    }
    return KEL_OK;
}

// Appends the names of slaveInterp's aliases to interp's result;
// "string too long" when the list would pass the largest length.
int KelAliasNames(Kel_Interp *interp, Kel_Interp *slaveInterp)
{
    KelSlaveRecord *slavePtr = KelGetSlaveRecord(slaveInterp);
    if (slavePtr == nullptr) {
        return KEL_OK;
    }
    Kel_HashSearch search;
    for (Kel_HashEntry *e = Kel_FirstHashEntry(&slavePtr->aliasTable, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        if (KelAppendElement(interp, Kel_GetHashKey(&slavePtr->aliasTable, e)) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// interp alias slavePath slaveCmd ?masterPath masterCmd ?arg ...??
int KelSlaveAliasHelper(Kel_Interp *interp, int argc, char **argv)
{
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        panic("SlaveAliasHelper: could not find master record");
    }
    if (argc < 4 || (argc == 5 && argv[4][0] != '\0')) {
        return KelWrongNumArgs(interp, argv[0],
                               "alias slavePath slaveCmd masterPath masterCmd ?args ..?");
    }
    Kel_Interp *slaveInterp = KelGetInterp(interp, masterPtr, argv[2], nullptr);
    if (slaveInterp == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "could not find interpreter \"", argv[2], "\"", nullptr);
        return KEL_ERROR;
    }
    if (argc == 4) {
        return KelAliasDescribe(interp, slaveInterp, argv[3]);
    }
    if (argc == 5) {
        return KelDeleteAlias(interp, slaveInterp, argv[3]);
    }
    KelMasterRecord *targetMaster;
    Kel_Interp *targetInterp = KelGetInterp(interp, masterPtr, argv[4], &targetMaster);
    if (targetInterp == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "could not find interpreter \"", argv[4], "\"", nullptr);
        return KEL_ERROR;
    }
    return KelAliasCreate(interp, slaveInterp, targetInterp, targetMaster, argv[3], argv[5],
                          argc - 6, argv + 6);
}

// interp target path alias: the path of the alias's target interpreter.
int KelGetTarget(Kel_Interp *interp, const char *path, const char *aliasName)
{
    Kel_ResetResult(interp);
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        panic("GetTarget: could not find master record");
    }
    Kel_Interp *slaveInterp = KelGetInterp(interp, masterPtr, path, nullptr);
    if (slaveInterp == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "could not find interpreter \"", path, "\"", nullptr);
        return KEL_ERROR;
    }
    Kel_HashEntry *e = FindAliasEntry(slaveInterp, aliasName);
    if (e == nullptr) {
        KelAppendMessage(interp, "alias \"", aliasName, "\" in path \"", path, "\" not found",
                         nullptr);
        return KEL_ERROR;
    }
    auto *aliasPtr = static_cast<KelAlias *>(Kel_GetHashValue(e));
    if (aliasPtr == nullptr) {
        panic("GetTarget: could not find alias record");
    }
    if (Kel_GetInterpPath(interp, aliasPtr->targetInterp) != KEL_OK) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "target interpreter for alias \"", aliasName, "\" in path \"",
                         path, "\" is not my descendant", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Deletes every alias defined in the slave record's interpreter.
void KelDeleteSlaveAliases(KelSlaveRecord *slavePtr)
{
    Kel_Interp *slaveInterp = slavePtr->slaveInterp;
    Kel_HashSearch search;
    Kel_HashEntry *e;
    while ((e = Kel_FirstHashEntry(&slavePtr->aliasTable, &search)) != nullptr) {
        auto *aliasPtr = static_cast<KelAlias *>(Kel_GetHashValue(e));
        if (Kel_DeleteCommand(slaveInterp, Kel_GetCommandName(slaveInterp, aliasPtr->aliasCmd)) !=
                0 ||
            Kel_FirstHashEntry(&slavePtr->aliasTable, &search) == e) {
            panic("SlaveRecordDeleteProc: could not delete alias");
        }
    }
}

// Deletes every alias, in any interpreter, whose target lives in the master
// record's interpreter.
void KelDeleteTargetAliases(KelMasterRecord *masterPtr)
{
    Kel_HashSearch search;
    Kel_HashEntry *e;
    while ((e = Kel_FirstHashEntry(&masterPtr->targetTable, &search)) != nullptr) {
        auto *targetRecord = static_cast<KelAliasTarget *>(Kel_GetHashValue(e));
        Kel_Interp *slaveInterp = targetRecord->slaveInterp;
        if (Kel_DeleteCommand(slaveInterp,
                              Kel_GetCommandName(slaveInterp, targetRecord->aliasCmd)) != 0 ||
            Kel_FirstHashEntry(&masterPtr->targetTable, &search) == e) {
            panic("MasterRecordDeleteProc: could not delete alias");
        }
    }
}

// Makes slaveCmd in slaveInterp an alias of targetCmd in targetInterp.
int Kel_CreateAlias(Kel_Interp *slaveInterp, const char *slaveCmd, Kel_Interp *targetInterp,
                    const char *targetCmd, int argc, char **argv)
{
    if (slaveInterp == nullptr || slaveCmd == nullptr || targetInterp == nullptr ||
        targetCmd == nullptr) {
        return KEL_ERROR;
    }
    KelMasterRecord *targetMaster = KelGetMasterRecord(targetInterp);
    if (targetMaster == nullptr) {
        panic("Kel_CreateAlias: could not find master record");
    }
    return KelAliasCreate(slaveInterp, slaveInterp, targetInterp, targetMaster, slaveCmd,
                          targetCmd, argc, argv);
}

// Reports the alias aliasName of interp through the non-NULL out-parameters;
// the strings stay owned by the alias.
int Kel_GetAlias(Kel_Interp *interp, const char *aliasName, Kel_Interp **targetInterpOut,
                 char **targetNameOut, int *argcOut, char ***argvOut)
{
    if (interp == nullptr || aliasName == nullptr) {
        return KEL_ERROR;
    }
    Kel_HashEntry *e = FindAliasEntry(interp, aliasName);
    if (e == nullptr) {
        KelAppendMessage(interp, "alias \"", aliasName, "\" not found", nullptr);
        return KEL_ERROR;
    }
    auto *aliasPtr = static_cast<KelAlias *>(Kel_GetHashValue(e));
    if (targetInterpOut != nullptr) {
        *targetInterpOut = aliasPtr->targetInterp;
    }
    if (targetNameOut != nullptr) {
        *targetNameOut = aliasPtr->targetName;
    }
    if (argcOut != nullptr) {
        *argcOut = aliasPtr->prefixCount;
    }
    if (argvOut != nullptr) {
        *argvOut = aliasPtr->prefixWords;
    }
    return KEL_OK;
}

}  // extern "C"
