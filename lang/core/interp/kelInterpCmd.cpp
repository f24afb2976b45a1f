// The interp command and the object command each slave gets in its master.
#include "kelInterpInt.h"

#include <cstdio>
#include <cstring>

namespace {

int slaveNameCounter = 0; // for "interp%d", shared by every interpreter of the process

// Evaluates the words from argv[first] on, joined, in the target interpreter;
// errors and the result come back to interp.  The code passes through.
int EvalIn(Kel_Interp *interp, Kel_Interp *target, int argc, char **argv, int first)
{
    // The joined script is an owned buffer, freed right after the evaluation whatever its code.
    // For "interp eval a set x 1" first is 3, so the script is made from "set x 1".
    char *script = KelConcat(interp, argc - first, argv + first);
    if (script == nullptr) {
        return KEL_ERROR;
    }
    // The script may delete the target itself. Preserving it keeps it readable until its result
    // has been moved out below.
    Kel_Preserve(target);
    // break, continue and return leave the slave's outermost level as they are.
    Kel_AllowExceptions(target);
    int code = Kel_Eval(target, script);
    Kel_Free(script);
    // An empty path names interp itself. Its result and error state are then already in place, and
    // KelTransferError would wipe them.
    if (target != interp) {
        // The error must go first: KelTransferError resets interp's result, so a message moved
        // before it would be lost.
        if (code == KEL_ERROR) {
            KelTransferError(target, interp);
        }
        KelTransferResult(target, interp);
    }
    Kel_Release(target);
    return code;
}

// interp create ?-safe? ?--? ?path?
int CreateCmd(Kel_Interp *interp, KelMasterRecord *masterPtr, int argc, char **argv)
{
    // The longest form, "interp create -safe -- path", has five words.
    if (argc > 5) {
        return KelWrongNumArgs(interp, argv[0], "create ?-safe? ?--? ?path?");
    }
    // A safe interpreter starts from 1 and no option lowers it, so its slaves are safe too.
    // CreateSlave also applies the safety of the direct parent when the path is deeper.
    int safe = masterPtr->isSafe;
    bool optionsAllowed = true;
    const char *path = nullptr;
    for (int i = 2; i < argc; i++) {
        const char *word = argv[i];
        // After "--" a leading dash no longer marks an option, so "interp create -- -x" makes a
        // slave named "-x".
        if (optionsAllowed && word[0] == '-') {
            size_t length = strlen(word);
            // Comparing only the word's own length accepts abbreviations such as "-s" and "-sa".
            // The test of word[1] keeps a lone "-" from matching.
            if (word[1] == 's' && strncmp(word, "-safe", length) == 0) {
                safe = 1;
            } else if (strcmp(word, "--") == 0) {
                optionsAllowed = false;
            } else {
                return KelBadOption(interp, "option", word, "should be -safe");
            }
        } else {
            path = word;
        }
    }
    // Declared at function level because path may point into it until the result is set.
    char generated[32];
    if (path == nullptr) {
        snprintf(generated, sizeof(generated), "interp%d", slaveNameCounter);
        // The number is used up before the slave is made, so after a failed creation the next call
        // tries a new name.
        slaveNameCounter++;
        path = generated;
    }
    if (Kel_CreateSlave(interp, path, safe) == nullptr) {
        return KEL_ERROR;
    }
    // The name may sit in the local buffer, so the result needs its own copy.
    Kel_SetResult(interp, path, KEL_VOLATILE);
    return KEL_OK;
}

// interp slaves ?path?: the names of the direct slaves.
int SlavesCmd(Kel_Interp *interp, KelMasterRecord *masterPtr, int argc, char **argv)
{
    if (argc > 3) {
        return KelWrongNumArgs(interp, argv[0], "slaves ?path?");
    }
    KelMasterRecord *found = masterPtr;
    // Without a path the search is skipped and found stays interp's own record. With one, found
    // becomes the master record of the named interpreter.
    if (argc == 3 &&
        KelFindInterp(interp, masterPtr, argv[2], "interpreter \"", &found) == nullptr) {
        return KEL_ERROR;
    }
    Kel_HashSearch search;
    // Names come in hash table order, not sorted or by age, and are gathered in interp's result
    // even when the table belongs to another interpreter.
    for (Kel_HashEntry *e = Kel_FirstHashEntry(&found->slaveTable, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        if (KelAppendElement(interp, Kel_GetHashKey(&found->slaveTable, e)) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

}  // namespace

extern "C" {

// The interp command: creates, deletes, inspects and evaluates in slaves, and
// manages aliases and shared channels.
int Kel_InterpCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "cmd ?arg ...?");
    }
    KelMasterRecord *masterPtr = KelGetMasterRecord(interp);
    if (masterPtr == nullptr) {
        panic("Kel_InterpCmd: could not find master record");
    }
    const char *option = argv[1];
    size_t length = strlen(option);
    // The length limit keeps the seven-letter "aliases" out of this branch, so it reaches the
    // exact comparison below.
    if (KelMatchAbbrev(option, "alias", 1) && length <= 5) {
        return KelSlaveAliasHelper(interp, argc, argv);
    }
    if (strcmp(option, "aliases") == 0) {
        if (argc > 3) {
            return KelWrongNumArgs(interp, argv[0], "aliases ?path?");
        }
        Kel_Interp *found = interp;
        if (argc == 3) {
            found = KelFindInterp(interp, masterPtr, argv[2], "interpreter \"", nullptr);
            if (found == nullptr) {
                return KEL_ERROR;
            }
        }
        return KelAliasNames(interp, found);
    }
    if (KelMatchAbbrev(option, "create", 1)) {
        return CreateCmd(interp, masterPtr, argc, argv);
    }
    if (KelMatchAbbrev(option, "delete", 1)) {
        // Paths are deleted from left to right up to the first failure, and earlier deletions
        // stand. As a slave takes its own slaves with it, "interp delete a {a b}" fails on the
        // second path; the child has to come first.
        for (int i = 2; i < argc; i++) {
            if (KelDeleteInterpObject(interp, argv[i]) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "eval", 2)) {
        if (argc < 4) {
            return KelWrongNumArgs(interp, argv[0], "eval path arg ?arg ...?");
        }
        Kel_Interp *target =
            KelFindInterp(interp, masterPtr, argv[2], "interpreter named \"", nullptr);
        if (target == nullptr) {
            return KEL_ERROR;
        }
        return EvalIn(interp, target, argc, argv, 3);
    }
    if (KelMatchAbbrev(option, "exists", 3)) {
        if (argc > 3) {
            return KelWrongNumArgs(interp, argv[0], "exists ?path?");
        }
        // KelGetInterp is used instead of KelFindInterp because a missing interpreter is an answer
        // here, not an error. The list error a malformed path leaves is overwritten by "0".
        bool exists = argc < 3 || KelGetInterp(interp, masterPtr, argv[2], nullptr) != nullptr;
        Kel_SetResult(interp, exists ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "issafe", 2)) {
        if (argc > 3) {
            return KelWrongNumArgs(interp, argv[0], "issafe ?path?");
        }
        KelMasterRecord *found = masterPtr;
        if (argc == 3 &&
            KelFindInterp(interp, masterPtr, argv[2], "interpreter \"", &found) == nullptr) {
            return KEL_ERROR;
        }
        Kel_SetResult(interp, found->isSafe ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "slaves", 2)) {
        return SlavesCmd(interp, masterPtr, argc, argv);
    }
    if (KelMatchAbbrev(option, "share", 2)) {
        return KelShareChannelCmd(interp, masterPtr, argc, argv, 0);
    }
    if (KelMatchAbbrev(option, "target", 1)) {
        if (argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "target path alias");
        }
        return KelGetTarget(interp, argv[2], argv[3]);
    }
    if (KelMatchAbbrev(option, "transfer", 2)) {
        return KelShareChannelCmd(interp, masterPtr, argc, argv, 1);
    }
    return KelBadOption(interp, "option", option,
                        "should be alias, aliases, create, delete, exists, eval, "
                        "issafe, share, slaves, target or transfer");
}

// A slave's object command: alias, aliases, eval and issafe on that slave.
int KelSlaveObjectCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "cmd ?arg ...?");
    }
    auto *slaveInterp = static_cast<Kel_Interp *>(clientData);
    // KelSlaveRecordDeleteProc clears the client data before it deletes this command, so a call
    // arriving in between finds NULL here.
    if (slaveInterp == nullptr) {
        KelAppendMessage(interp, "interpreter ", argv[0], " has been deleted", nullptr);
        return KEL_ERROR;
    }
    // CreateSlave attaches the record before it creates this command, so a live slave has one.
    if (KelGetSlaveRecord(slaveInterp) == nullptr) {
        panic("SlaveObjectCmd: could not find slave record");
    }
    const char *option = argv[1];
    if (strcmp(option, "aliase") == 0 || strcmp(option, "aliases") == 0) {
        return KelAliasNames(interp, slaveInterp);
    }
    if (KelMatchAbbrev(option, "alias", 1)) {
        if (argc == 3) {
            return KelAliasDescribe(interp, slaveInterp, argv[2]);
        }
        if (argc < 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                             " alias aliasName ?targetName? ?args..?", nullptr);
            return KEL_ERROR;
        }
        // The alias is defined in the slave and targets the calling interpreter. For "a alias ls
        // list -x", argc is 5, so one prefix word, "-x", is passed; with no extra words the count
        // is 0.
        return KelAliasCreate(interp, slaveInterp, interp, KelGetMasterRecord(interp), argv[2],
                              argv[3], argc - 4, argv + 4);
    }
    if (KelMatchAbbrev(option, "eval", 2)) {
        if (argc < 3) {
            return KelWrongNumArgs(interp, argv[0], "eval arg ?arg ...?");
        }
        // There is no path word in this form, so the script starts at argv[2], one place earlier
        // than in "interp eval".
        return EvalIn(interp, slaveInterp, argc, argv, 2);
    }
    if (KelMatchAbbrev(option, "issafe", 2)) {
        if (argc > 2) {
            return KelWrongNumArgs(interp, argv[0], "issafe");
        }
        Kel_SetResult(interp, Kel_IsSafe(slaveInterp) ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    return KelBadOption(interp, "option", option, "should be alias, aliases, eval, or issafe");
}

}  // extern "C"
