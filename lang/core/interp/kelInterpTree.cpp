// The interpreter tree: master and slave records, creating and finding
// slaves by path, the deletion cascades that keep the tree consistent
// whichever end goes first, and the C calls on the hierarchy.
#include "kelInterpInt.h"

#include <cstring>

namespace {

const char kMasterKey[] = "kelMasterRecord";
const char kSlaveKey[] = "kelSlaveRecord";

KelInterp *Int(Kel_Interp *interp)
{
    return reinterpret_cast<KelInterp *>(interp);
}

// A split path, freed with the object.
struct SplitPath {
    int count = 0;
    char **elements = nullptr;
    ~SplitPath() { Kel_Free(elements); }
};

// The object command of a slave is gone: drop the slave's entry and delete
// the slave (deferred while it is in use).
void SlaveObjectDeleteProc(ClientData clientData)
{
    auto *slaveInterp = static_cast<Kel_Interp *>(clientData);
    KelSlaveRecord *slavePtr = KelGetSlaveRecord(slaveInterp);
    if (slavePtr == nullptr) {
        panic("SlaveObjectDeleteProc: could not find slave record");
    }
    Kel_DeleteHashEntry(slavePtr->slaveEntry);
    slavePtr->slaveEntry = nullptr;
    slavePtr->interpCmd = nullptr;
    Kel_DeleteInterp(slaveInterp);
}

// An interpreter is being deleted: its slaves go first, then every alias
// of another interpreter that points into it.
void MasterRecordDeleteProc(ClientData clientData, Kel_Interp *interp)
{
    auto *masterPtr = static_cast<KelMasterRecord *>(clientData);
    Kel_HashSearch search;
    Kel_HashEntry *e;
    while ((e = Kel_FirstHashEntry(&masterPtr->slaveTable, &search)) != nullptr) {
        auto *slavePtr = static_cast<KelSlaveRecord *>(Kel_GetHashValue(e));
        if (slavePtr->interpCmd == nullptr ||
            Kel_DeleteCommand(interp, Kel_GetCommandName(interp, slavePtr->interpCmd)) != 0 ||
            Kel_FirstHashEntry(&masterPtr->slaveTable, &search) == e) {
            panic("MasterRecordDeleteProc: could not delete slave");
        }
    }
    Kel_DeleteHashTable(&masterPtr->slaveTable);
    KelDeleteTargetAliases(masterPtr);
    Kel_DeleteHashTable(&masterPtr->targetTable);
    Kel_Free(masterPtr);
}

// The parent and the last path element of a slave path: the parent is interp
// itself for a path of fewer than two elements.  On failure leaves
// "interpreter named \"parent\" not found" (or "string too long" when the
// parent's path would pass the largest length) and returns NULL.
Kel_Interp *FindParent(Kel_Interp *interp, KelMasterRecord *masterPtr, const SplitPath &split,
                       const char *path, KelMasterRecord **parentMasterOut, const char **nameOut)
{
    if (split.count < 2) {
        *parentMasterOut = masterPtr;
        *nameOut = split.count == 1 ? split.elements[0] : path;
        return interp;
    }
    char *parentPath = KelMerge(interp, split.count - 1, split.elements);
    if (parentPath == nullptr) {
        return nullptr;
    }
    Kel_Interp *parent = KelGetInterp(interp, masterPtr, parentPath, parentMasterOut);
    if (parent == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "interpreter named \"", parentPath, "\" not found", nullptr);
    }
    Kel_Free(parentPath);
    *nameOut = split.elements[split.count - 1];
    return parent;
}

// Makes the slave named by path, safe when asked or when its parent is safe.
// Returns NULL with a message in interp's result on failure.
Kel_Interp *CreateSlave(Kel_Interp *interp, const char *path, int safe)
{
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        panic("CreatSlave: could not find master record");
    }
    SplitPath split;
    if (Kel_SplitList(interp, path, &split.count, &split.elements) != KEL_OK) {
        return nullptr;
    }
    KelMasterRecord *parentMaster;
    const char *name;
    Kel_Interp *parent = FindParent(interp, masterPtr, split, path, &parentMaster, &name);
    if (parent == nullptr) {
        return nullptr;
    }
    // A safe interpreter only ever has safe slaves.
    safe = safe || parentMaster->isSafe;

    int isNew;
    Kel_HashEntry *e = Kel_CreateHashEntry(&parentMaster->slaveTable, name, &isNew);
    if (!isNew) {
        KelAppendMessage(interp, "interpreter named \"", name,
                         "\" already exists, cannot create", nullptr);
        return nullptr;
    }
    Kel_Interp *slaveInterp = Kel_CreateInterp();
    if (slaveInterp == nullptr) {
        panic("CreateSlave: out of memory while creating a new interpreter");
    }
    auto *slavePtr = static_cast<KelSlaveRecord *>(Kel_Alloc(sizeof(KelSlaveRecord)));
    slavePtr->masterInterp = parent;
    slavePtr->slaveEntry = e;
    slavePtr->slaveInterp = slaveInterp;
    Kel_InitHashTable(&slavePtr->aliasTable, KEL_STRING_KEYS);
    Kel_SetHashValue(e, slavePtr);
    Kel_SetAssocData(slaveInterp, kSlaveKey, KelSlaveRecordDeleteProc, slavePtr);
    slavePtr->interpCmd =
        Kel_CreateCommand(parent, name, KelSlaveObjectCmd, slaveInterp, SlaveObjectDeleteProc);
    if (slavePtr->interpCmd == nullptr) {
        // The parent is being deleted: it can take no new slave.
        Kel_DeleteHashEntry(e);
        slavePtr->slaveEntry = nullptr;
        Kel_DeleteInterp(slaveInterp);
        Kel_SetResult(interp, "attempt to call eval in deleted interpreter", KEL_STATIC);
        return nullptr;
    }
    Kel_SetVar2(slaveInterp, "kel_interactive", nullptr, "0", KEL_GLOBAL_ONLY);

    int code = safe ? KelMakeSafe(slaveInterp) : Kel_Init(slaveInterp);
    if (code != KEL_OK) {
        KelTransferError(slaveInterp, interp);
        KelTransferResult(slaveInterp, interp);
        if (slavePtr->interpCmd != nullptr) {
            Kel_DeleteCommand(parent, Kel_GetCommandName(parent, slavePtr->interpCmd));
        }
        return nullptr;
    }
    return slaveInterp;
}

}  // namespace

extern "C" {

// The interpreter's master record.
KelMasterRecord *KelGetMasterRecord(Kel_Interp *interp)
{
    return static_cast<KelMasterRecord *>(Kel_GetAssocData(interp, kMasterKey, nullptr));
}

// The interpreter's slave record, or NULL.
KelSlaveRecord *KelGetSlaveRecord(Kel_Interp *interp)
{
    return static_cast<KelSlaveRecord *>(Kel_GetAssocData(interp, kSlaveKey, nullptr));
}

// The slave record of an interpreter that holds aliases, made when missing.
KelSlaveRecord *KelEnsureSlaveRecord(Kel_Interp *slaveInterp)
{
    KelSlaveRecord *slavePtr = KelGetSlaveRecord(slaveInterp);
    if (slavePtr == nullptr) {
        slavePtr = static_cast<KelSlaveRecord *>(Kel_Alloc(sizeof(KelSlaveRecord)));
        slavePtr->masterInterp = nullptr;
        slavePtr->slaveEntry = nullptr;
        slavePtr->slaveInterp = slaveInterp;
        slavePtr->interpCmd = nullptr;
        Kel_InitHashTable(&slavePtr->aliasTable, KEL_STRING_KEYS);
        Kel_SetAssocData(slaveInterp, kSlaveKey, KelSlaveRecordDeleteProc, slavePtr);
    }
    return slavePtr;
}

// Gives a new interpreter its master record.
int KelInterpInit(Kel_Interp *interp)
{
    auto *masterPtr = static_cast<KelMasterRecord *>(Kel_Alloc(sizeof(KelMasterRecord)));
    Kel_InitHashTable(&masterPtr->slaveTable, KEL_STRING_KEYS);
    masterPtr->isSafe = 0;
    Kel_InitHashTable(&masterPtr->targetTable, KEL_ONE_WORD_KEYS);
    Kel_SetAssocData(interp, kMasterKey, MasterRecordDeleteProc, masterPtr);
    return KEL_OK;
}

// A slave interpreter is being deleted: its object command goes silently,
// then every alias defined in it.
void KelSlaveRecordDeleteProc(ClientData clientData, Kel_Interp *)
{
    auto *slavePtr = static_cast<KelSlaveRecord *>(clientData);
    if (slavePtr == nullptr) {
        panic("SlaveRecordDeleteProc: NULL slavePtr");
    }
    if (slavePtr->interpCmd != nullptr) {
        auto *cmd = reinterpret_cast<KelCommand *>(slavePtr->interpCmd);
        Kel_Interp *master = slavePtr->masterInterp;
        Kel_DeleteHashEntry(slavePtr->slaveEntry);
        cmd->clientData = nullptr;
        cmd->deleteProc = nullptr;
        cmd->deleteData = nullptr;
        slavePtr->interpCmd = nullptr;
        Kel_DeleteCommand(master, Kel_GetCommandName(master, cmd));
    }
    KelDeleteSlaveAliases(slavePtr);
    Kel_DeleteHashTable(&slavePtr->aliasTable);
    Kel_Free(slavePtr);
}

Kel_Interp *KelGetInterp(Kel_Interp *interp, KelMasterRecord *masterPtr, const char *path,
                         KelMasterRecord **masterOut)
{
    SplitPath split;
    if (Kel_SplitList(interp, path, &split.count, &split.elements) != KEL_OK) {
        return nullptr;
    }
    Kel_Interp *found = interp;
    for (int i = 0; i < split.count; i++) {
        Kel_HashEntry *e = Kel_FindHashEntry(&masterPtr->slaveTable, split.elements[i]);
        if (e == nullptr) {
            return nullptr;
        }
        found = static_cast<KelSlaveRecord *>(Kel_GetHashValue(e))->slaveInterp;
        if (found == nullptr) {
            return nullptr;
        }
        masterPtr = KelGetMasterRecord(found);
        if (masterPtr == nullptr) {
            return nullptr;
        }
    }
    if (masterOut != nullptr) {
        *masterOut = masterPtr;
    }
    return found;
}

// The interpreter named by path, or NULL with the message prefix, the path
// and "\" not found" in interp's result.
Kel_Interp *KelFindInterp(Kel_Interp *interp, KelMasterRecord *masterPtr, const char *path,
                          const char *prefix, KelMasterRecord **masterOut)
{
    Kel_Interp *found = KelGetInterp(interp, masterPtr, path, masterOut);
    if (found == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, prefix, path, "\" not found", nullptr);
    }
    return found;
}

// Deletes the slave named by path through its object command.
int KelDeleteInterpObject(Kel_Interp *interp, const char *path)
{
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        panic("DeleteInterpObject: could not find master record");
    }
    SplitPath split;
    if (Kel_SplitList(interp, path, &split.count, &split.elements) != KEL_OK) {
        KelAppendMessage(interp, "bad interpreter path \"", path, "\"", nullptr);
        return KEL_ERROR;
    }
    KelMasterRecord *parentMaster;
    const char *name;
    Kel_Interp *parent = FindParent(interp, masterPtr, split, path, &parentMaster, &name);
    if (parent == nullptr) {
        return KEL_ERROR;
    }
    Kel_HashEntry *e = Kel_FindHashEntry(&parentMaster->slaveTable, name);
    if (e != nullptr) {
        auto *slavePtr = static_cast<KelSlaveRecord *>(Kel_GetHashValue(e));
        if (slavePtr->interpCmd != nullptr &&
            Kel_DeleteCommand(parent, Kel_GetCommandName(parent, slavePtr->interpCmd)) == 0) {
            return KEL_OK;
        }
    }
    KelAppendMessage(interp, "interpreter named \"", path, "\" not found", nullptr);
    return KEL_ERROR;
}

// Creates a slave by path; NULL (message in interp) on failure, NULL without
// message for NULL arguments.
Kel_Interp *Kel_CreateSlave(Kel_Interp *interp, const char *slavePath, int isSafe)
{
    if (interp == nullptr || slavePath == nullptr) {
        return nullptr;
    }
    return CreateSlave(interp, slavePath, isSafe);
}

// The slave named by path relative to interp, or NULL.
Kel_Interp *Kel_GetSlave(Kel_Interp *interp, const char *slavePath)
{
    if (interp == nullptr || slavePath == nullptr) {
        return nullptr;
    }
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        panic("Kel_GetSlave: could not find master record");
    }
    return KelGetInterp(interp, masterPtr, slavePath, nullptr);
}

// The master of a slave, or NULL.
Kel_Interp *Kel_GetMaster(Kel_Interp *interp)
{
    if (interp == nullptr) {
        return nullptr;
    }
    KelSlaveRecord *slavePtr = KelGetSlaveRecord(interp);
    return slavePtr != nullptr ? slavePtr->masterInterp : nullptr;
}

// Appends to askingInterp's result the path of targetInterp relative to it;
// KEL_ERROR without message when the target is not its descendant.
int Kel_GetInterpPath(Kel_Interp *askingInterp, Kel_Interp *targetInterp)
{
    if (targetInterp == askingInterp) {
        return KEL_OK;
    }
    if (targetInterp == nullptr) {
        return KEL_ERROR;
    }
    KelSlaveRecord *slavePtr = KelGetSlaveRecord(targetInterp);
    if (slavePtr == nullptr || slavePtr->slaveEntry == nullptr) {
        return KEL_ERROR;
    }
    if (Kel_GetInterpPath(askingInterp, slavePtr->masterInterp) != KEL_OK) {
        return KEL_ERROR;
    }
    return KelAppendElement(askingInterp,
                            Kel_GetHashKey(slavePtr->slaveEntry->table, slavePtr->slaveEntry));
}

// Moves source's result into dest: dynamic text changes hands, anything else
// is copied.  Then source's result is reset.
void KelTransferResult(Kel_Interp *source, Kel_Interp *dest)
{
    if (source == dest) {
        return;
    }
    if (source->freeProc != KEL_STATIC) {
        Kel_SetResult(dest, source->result, source->freeProc);
        source->freeProc = KEL_STATIC;
    } else {
        Kel_SetResult(dest, source->result, KEL_VOLATILE);
    }
    Kel_ResetResult(source);
}

// Starts dest's error anew with source's errorInfo and errorCode.
void KelTransferError(Kel_Interp *source, Kel_Interp *dest)
{
    Kel_ResetResult(dest);
    const char *info = Kel_GetVar2(source, "errorInfo", nullptr, KEL_GLOBAL_ONLY);
    Kel_AddErrorInfo(dest, info != nullptr ? info : "");
    const char *code = Kel_GetVar2(source, "errorCode", nullptr, KEL_GLOBAL_ONLY);
    Kel_SetVar2(dest, "errorCode", nullptr, code != nullptr ? code : "NONE", KEL_GLOBAL_ONLY);
    Int(dest)->flags |= INTERP_ERRORCODE_GIVEN;
}

}  // extern "C"
