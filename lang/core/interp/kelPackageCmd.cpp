// The package command.
#include "kelPackage.h"

#include <cstring>

namespace {

// Used by the command procedure to reach the package table and the unknown script directly.
KelInterp *Int(Kel_Interp *interp)
{
    return reinterpret_cast<KelInterp *>(interp);
}

// package ifneeded package version ?script?
int IfneededCmd(Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        return KelWrongNumArgs(interp, argv[0], "ifneeded package version ?script?");
    }
    if (KelCheckVersion(interp, argv[3]) != KEL_OK) {
        return KEL_ERROR;
    }
    // The record is created only when a script is being declared; a query for an unknown package
    // adds nothing to the table.
    KelPackage *pkgPtr = KelFindPackage(interp, argv[2], argc == 5);
    KelPkgAvail *availPtr = nullptr;
    KelPkgAvail **tail = nullptr;
    if (pkgPtr != nullptr) {
        // tail follows the link that would hold the next entry. If the search finds no equal
        // version, it ends at the last link, and a new version is appended there, keeping
        // declaration order.
        tail = &pkgPtr->availPtr;
        for (availPtr = pkgPtr->availPtr; availPtr != nullptr; availPtr = availPtr->nextPtr) {
            if (KelComparePkgVersions(availPtr->version, argv[3], nullptr) == 0) {
                break;
            }
            tail = &availPtr->nextPtr;
        }
    }
    if (argc == 4) {
        // An unknown package or version is not an error: the query succeeds without setting a
        // result.
        if (availPtr != nullptr) {
            Kel_SetResult(interp, availPtr->script, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    // Redeclaring an equal version replaces only the script; the entry keeps its place and its
    // first spelling. The old script may be the one now running, so its release is deferred.
    if (availPtr != nullptr) {
        Kel_EventuallyFree(availPtr->script, KEL_DYNAMIC);
    } else {
        availPtr = static_cast<KelPkgAvail *>(Kel_Alloc(sizeof(KelPkgAvail)));
        availPtr->version = KelCopyString(argv[3]);
        availPtr->nextPtr = nullptr;
        *tail = availPtr;
    }
    availPtr->script = KelCopyString(argv[4]);
    return KEL_OK;
}

// package require ?-exact? package ?version?
int RequireCmd(Kel_Interp *interp, int argc, char **argv)
{
    // The flag is recognised only directly after "require", and it makes the version compulsory:
    // five words in all, against three or four without it.
    bool exact = argc >= 3 && strcmp(argv[2], "-exact") == 0;
    if (exact ? argc != 5 : (argc != 3 && argc != 4)) {
        return KelWrongNumArgs(interp, argv[0], "require ?-exact? package ?version?");
    }
    const char *name = argv[exact ? 3 : 2];
    // The version, when present, is the last word: argv[3] in the plain form with four words,
    // argv[4] after -exact. Otherwise it stays NULL, which accepts any version.
    const char *version = argc == (exact ? 5 : 4) ? argv[argc - 1] : nullptr;
    if (version != nullptr && KelCheckVersion(interp, version) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *provided = Kel_PkgRequire(interp, name, version, exact);
    if (provided == nullptr) {
        return KEL_ERROR;
    }
    // The string still belongs to the package record, so it is passed as volatile and not handed
    // over.
    Kel_SetResult(interp, provided, KEL_VOLATILE);
    return KEL_OK;
}

// package vcompare|vsatisfies version1 version2
int VersionPairCmd(Kel_Interp *interp, int argc, char **argv, bool satisfies)
{
    if (argc != 4) {
        return KelWrongNumArgs(interp, argv[0], satisfies ? "vsatisfies version1 version2"
                                                          : "vcompare version1 version2");
    }
    // The second version is checked only if the first is valid, so a single message is left even
    // when both are bad.
    if (KelCheckVersion(interp, argv[2]) != KEL_OK || KelCheckVersion(interp, argv[3]) != KEL_OK) {
        return KEL_ERROR;
    }
    int satisfied;
    int order = KelComparePkgVersions(argv[2], argv[3], &satisfied);
    // One comparison serves both options. For "1.10" and "1.2" each gives 1; for "2.0" and "1.2"
    // vcompare gives 1 and vsatisfies 0, as the first components differ.
    KelSetIntResult(interp, satisfies ? satisfied : order);
    return KEL_OK;
}

}  // namespace

extern "C" {

// The package command: provide, require and declare packages and versions.
int Kel_PackageCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "option ?arg arg ...?");
    }
    KelInterp *iPtr = Int(interp);
    const char *option = argv[1];
    if (KelMatchAbbrev(option, "forget", 1)) {
        // With no names the loop does nothing and the command succeeds.
        for (int i = 2; i < argc; i++) {
            KelForgetPackage(interp, argv[i]);
        }
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "ifneeded", 1)) {
        return IfneededCmd(interp, argc, argv);
    }
    if (KelMatchAbbrev(option, "names", 1)) {
        if (argc != 2) {
            return KelWrongNumArgs(interp, argv[0], "names");
        }
        Kel_HashSearch search;
        for (Kel_HashEntry *e = Kel_FirstHashEntry(&iPtr->packages, &search); e != nullptr;
             e = Kel_NextHashEntry(&search)) {
            auto *pkgPtr = static_cast<KelPackage *>(Kel_GetHashValue(e));
            // Kel_PkgRequire creates a record for whatever name it is asked for, so those with
            // neither a provided nor a loadable version are left out of the list.
            if (pkgPtr->version != nullptr || pkgPtr->availPtr != nullptr) {
                if (KelAppendElement(interp, Kel_GetHashKey(&iPtr->packages, e)) != KEL_OK) {
                    return KEL_ERROR;
                }
            }
        }
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "provide", 1)) {
        if (argc != 3 && argc != 4) {
            return KelWrongNumArgs(interp, argv[0], "provide package ?version?");
        }
        if (argc == 3) {
            // Asking for the version must not create a record; an unknown or merely declared
            // package succeeds with no result set.
            KelPackage *pkgPtr = KelFindPackage(interp, argv[2], 0);
            if (pkgPtr != nullptr && pkgPtr->version != nullptr) {
                Kel_SetResult(interp, pkgPtr->version, KEL_VOLATILE);
            }
            return KEL_OK;
        }
        // Kel_PkgProvide stores the version without checking it, so it has to be validated here.
        if (KelCheckVersion(interp, argv[3]) != KEL_OK) {
            return KEL_ERROR;
        }
        return Kel_PkgProvide(interp, argv[2], argv[3]);
    }
    if (KelMatchAbbrev(option, "require", 1)) {
        return RequireCmd(interp, argc, argv);
    }
    if (KelMatchAbbrev(option, "unknown", 1)) {
        if (argc > 3) {
            return KelWrongNumArgs(interp, argv[0], "unknown ?command?");
        }
        if (argc == 2) {
            if (iPtr->packageUnknownScript != nullptr) {
                Kel_SetResult(interp, iPtr->packageUnknownScript, KEL_VOLATILE);
            }
            return KEL_OK;
        }
        Kel_Free(iPtr->packageUnknownScript);
        // An empty command removes the handler. It is stored as NULL because that is what
        // Kel_PkgRequire tests before running it.
        iPtr->packageUnknownScript = argv[2][0] != '\0' ? KelCopyString(argv[2]) : nullptr;
        return KEL_OK;
    }
    // The three options starting with "v" differ from the second letter on, hence the 2 here where
    // the others pass 1.
    if (KelMatchAbbrev(option, "vcompare", 2)) {
        return VersionPairCmd(interp, argc, argv, false);
    }
    if (KelMatchAbbrev(option, "versions", 2)) {
        if (argc != 3) {
            return KelWrongNumArgs(interp, argv[0], "versions package");
        }
        KelPackage *pkgPtr = KelFindPackage(interp, argv[2], 0);
        // An unknown package is treated like one with no loadable versions, giving an empty list.
        // A version that was provided but not declared through ifneeded is not listed.
        for (KelPkgAvail *availPtr = pkgPtr != nullptr ? pkgPtr->availPtr : nullptr;
             availPtr != nullptr; availPtr = availPtr->nextPtr) {
            if (KelAppendElement(interp, availPtr->version) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "vsatisfies", 2)) {
        return VersionPairCmd(interp, argc, argv, true);
    }
    return KelBadOption(interp, "option", option,
                        "should be forget, ifneeded, names, provide, require, unknown, vcompare, "
                        "versions, or vsatisfies");
}

}  // extern "C"
