// The rename command: gives a command another name, or deletes it when the
// new name is empty.  "vekerror" is the second name of the record of
// "bgerror", so the two names move and disappear together.
//
// A renamed command keeps its record (procedure, client data, delete
// procedure); only its table entry changes.
#include "kelCompiled.h"

#include <cstring>

namespace {

const char kBgerror[] = "bgerror";
const char kVekerror[] = "vekerror";

const char *CanonicalName(const char *name)
{
    return strcmp(name, kVekerror) == 0 ? kBgerror : name;
}

}  // namespace

extern "C" {

// rename oldName newName
int Kel_RenameCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "oldName newName");
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    const char *oldName = argv[1];
    const char *newName = argv[2];
    if (*newName == '\0') {
        if (Kel_DeleteCommand(interp, oldName) != 0) {
            KelAppendMessage(interp, "can't delete \"", oldName, "\": command doesn't exist",
                             nullptr);
            return KEL_ERROR;
        }
        return KEL_OK;
    }
    if (Kel_FindHashEntry(&iPtr->commands, newName) != nullptr) {
        KelAppendMessage(interp, "can't rename to \"", newName, "\": command already exists",
                         nullptr);
        return KEL_ERROR;
    }
    const char *oldKey = CanonicalName(oldName);
    const char *newKey = CanonicalName(newName);
    Kel_HashEntry *oldEntry = Kel_FindHashEntry(&iPtr->commands, oldKey);
    if (oldEntry == nullptr) {
        KelAppendMessage(interp, "can't rename \"", oldName, "\": command doesn't exist", nullptr);
        return KEL_ERROR;
    }
    auto *cmd = static_cast<KelCommand *>(Kel_GetHashValue(oldEntry));
    if (KelPreventAliasLoop(interp, interp, newKey, cmd->proc, cmd->clientData) != KEL_OK) {
        return KEL_ERROR;
    }

    // The new name may be taken after all when it is "bgerror" given as
    // "vekerror" while "vekerror" alone was free; nothing is moved then.
    int isNew;
    Kel_HashEntry *newEntry = Kel_CreateHashEntry(&iPtr->commands, newKey, &isNew);
    if (!isNew) {
        KelAppendMessage(interp, "can't rename to \"", newName, "\": command already exists",
                         nullptr);
        return KEL_ERROR;
    }
    bool wasBgerror = strcmp(oldKey, kBgerror) == 0;
    KelCommandsChanged();
    Kel_DeleteHashEntry(oldEntry);
    Kel_SetHashValue(newEntry, cmd);
    cmd->entry = newEntry;
    if (strcmp(newKey, kBgerror) == 0) {
        Kel_SetHashValue(Kel_CreateHashEntry(&iPtr->commands, kVekerror, &isNew), cmd);
    }
    if (wasBgerror) {
        Kel_HashEntry *alias = Kel_FindHashEntry(&iPtr->commands, kVekerror);
        if (alias != nullptr) {
            Kel_DeleteHashEntry(alias);
        }
    }
    return KEL_OK;
}

}  // extern "C"
