// Packages: each interpreter's table of provided and loadable versions,
// version comparison, and providing and requiring a package.
//
// Invariant: a package's load scripts are freed with Kel_EventuallyFree, so
// a script being evaluated stays valid when package forget or ifneeded
// drops it meanwhile.
#include "kelPackage.h"

#include <cstring>

namespace {

// Gives the functions below the internal record behind the public handle, where the packages table
// and packageUnknownScript are kept.
KelInterp *Int(Kel_Interp *interp)
{
    return reinterpret_cast<KelInterp *>(interp);
}

// Compares two decimal components given as digit runs (possibly empty,
// meaning 0) without converting them, so no length can overflow.
int CompareComponent(const char *a, size_t aLength, const char *b, size_t bLength)
{
    // Leading zeros go first, so that the length of what remains can stand for size: "007" against
    // "10" becomes "7" against "10", and the shorter run is the lower number.
    while (aLength > 0 && *a == '0') {
        a++;
        aLength--;
    }
    while (bLength > 0 && *b == '0') {
        b++;
        bLength--;
    }
    if (aLength != bLength) {
        return aLength < bLength ? -1 : 1;
    }
    // Both runs now have the same length, so byte order is numeric order. An empty run and "0"
    // both arrive here with length 0 and come out equal.
    int order = memcmp(a, b, aLength);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Frees a package's available versions; scripts may still be running.
void FreeAvailable(KelPackage *pkgPtr)
{
    while (pkgPtr->availPtr != nullptr) {
        KelPkgAvail *availPtr = pkgPtr->availPtr;
        // The entry is unlinked before it is freed, so the list head never points at freed memory.
        // Only the script needs the delayed free, since Kel_PkgRequire preserves it while it runs.
        pkgPtr->availPtr = availPtr->nextPtr;
        Kel_Free(availPtr->version);
        Kel_EventuallyFree(availPtr->script, KEL_DYNAMIC);
        Kel_Free(availPtr);
    }
}

// Runs script at global level; adds context to an error.
int EvalPackageScript(Kel_Interp *interp, const char *script, const char *context)
{
    int code = Kel_GlobalEval(interp, script);
    // Only KEL_ERROR gets the context line. Other codes are returned unchanged, and Kel_PkgRequire
    // treats anything but KEL_OK as failure.
    if (code == KEL_ERROR) {
        Kel_AddErrorInfo(interp, context);
    }
    return code;
}

// Leaves "can't find package name ?version?" and returns NULL.
const char *CantFind(Kel_Interp *interp, const char *name, const char *version)
{
    KelAppendMessage(interp, "can't find package ", name, nullptr);
    if (version != nullptr) {
        KelAppendMessage(interp, " ", version, nullptr);
    }
    // The NULL lets Kel_PkgRequire report the failure and return in one statement.
    return nullptr;
}

}  // namespace

extern "C" {

// Walks both versions one component at a time and stops at the first difference. "1.10" against
// "1.9" gives 1 and satisfies, because the first components agree; "2.0" against "1.9" also gives
// 1 but does not satisfy.
int KelComparePkgVersions(const char *v1, const char *v2, int *satisfiesOut)
{
    int order = 0;
    bool firstComponent = true;
    bool differedFirst = false;
    // The loop runs until both strings are used up. The shorter one then yields empty components
    // that count as 0, so "1.2" equals "1.2.0".
    while (*v1 != '\0' || *v2 != '\0') {
        size_t l1 = strcspn(v1, ".");
        size_t l2 = strcspn(v2, ".");
        order = CompareComponent(v1, l1, v2, l2);
        if (order != 0) {
            differedFirst = firstComponent;
            break;
        }
        v1 += l1;
        v2 += l2;
        // The dot is stepped over only when there is one; a finished string stays on its
        // terminator instead of running past it.
        if (*v1 == '.') {
            v1++;
        }
        if (*v2 == '.') {
            v2++;
        }
        firstComponent = false;
    }
    if (satisfiesOut != nullptr) {
        *satisfiesOut = order == 0 || (order > 0 && !differedFirst);
    }
    return order;
}

int KelCheckVersion(Kel_Interp *interp, const char *version)
{
    // Requiring a leading digit rejects the empty string and ".5", and also guarantees that p has
    // moved at least one character when p[-1] is read below.
    bool valid = *version >= '0' && *version <= '9';
    const char *p = version;
    for (; valid && *p != '\0'; p++) {
        valid = (*p >= '0' && *p <= '9') || *p == '.';
    }
    // When valid still holds, p is at the terminator and p[-1] is the last character, so "1.2"
    // passes and "1." is refused.
    if (valid && p[-1] != '.') {
        return KEL_OK;
    }
    KelAppendMessage(interp, "expected version number but got \"", version, "\"", nullptr);
    return KEL_ERROR;
}

KelPackage *KelFindPackage(Kel_Interp *interp, const char *name, int create)
{
    KelInterp *iPtr = Int(interp);
    // A plain lookup leaves the table unchanged, and callers must be ready for NULL. With create
    // set the result is not NULL.
    if (!create) {
        Kel_HashEntry *e = Kel_FindHashEntry(&iPtr->packages, name);
        return e != nullptr ? static_cast<KelPackage *>(Kel_GetHashValue(e)) : nullptr;
    }
    int isNew;
    Kel_HashEntry *e = Kel_CreateHashEntry(&iPtr->packages, name, &isNew);
    // A new record has neither a provided version nor loadable ones. Such blank records can stay
    // in the table after a failed require, which is why package names filters them out.
    if (isNew) {
        auto *pkgPtr = static_cast<KelPackage *>(Kel_Alloc(sizeof(KelPackage)));
        pkgPtr->version = nullptr;
        pkgPtr->availPtr = nullptr;
        Kel_SetHashValue(e, pkgPtr);
    }
    return static_cast<KelPackage *>(Kel_GetHashValue(e));
}

void KelForgetPackage(Kel_Interp *interp, const char *name)
{
    Kel_HashEntry *e = Kel_FindHashEntry(&Int(interp)->packages, name);
    if (e == nullptr) {
        return;
    }
    auto *pkgPtr = static_cast<KelPackage *>(Kel_GetHashValue(e));
    // The entry leaves the table before its record is freed, so no lookup can reach a freed
    // record. Pointers obtained earlier from KelFindPackage are invalid after this call.
    Kel_DeleteHashEntry(e);
    Kel_Free(pkgPtr->version);
    FreeAvailable(pkgPtr);
    Kel_Free(pkgPtr);
}

// Records that the interpreter has version of package name.
int Kel_PkgProvide(Kel_Interp *interp, const char *name, const char *version)
{
    KelPackage *pkgPtr = KelFindPackage(interp, name, 1);
    if (pkgPtr->version == nullptr) {
        pkgPtr->version = KelCopyString(version);
        return KEL_OK;
    }
    // Providing an equal version again is accepted and the first spelling is kept: after "1.0",
    // providing "1.00" succeeds and the record still says "1.0".
    if (KelComparePkgVersions(pkgPtr->version, version, nullptr) == 0) {
        return KEL_OK;
    }
    KelAppendMessage(interp, "conflicting versions provided for package \"", name, "\": ",
                     pkgPtr->version, ", then ", version, nullptr);
    return KEL_ERROR;
}

// Makes package name present, loading the best acceptable version when it is
// not; returns the provided version, or NULL with a message.
const char *Kel_PkgRequire(Kel_Interp *interp, const char *name, const char *version, int exact)
{
    KelInterp *iPtr = Int(interp);
    KelPackage *pkgPtr = KelFindPackage(interp, name, 1);
    // Skipped when a version is already provided. Otherwise there are at most two passes: the
    // first may run the unknown script, and the second searches again for versions that script
    // declared.
    for (int pass = 1; pkgPtr->version == nullptr; pass++) {
        KelPkgAvail *best = nullptr;
        for (KelPkgAvail *availPtr = pkgPtr->availPtr; availPtr != nullptr;
             availPtr = availPtr->nextPtr) {
            // A candidate must be strictly higher than the best so far. With 1.2, 2.0 and 1.4
            // declared and "1.1" requested, 1.2 is taken first, 2.0 fails the test below for its
            // first component, and 1.4 wins.
            if (best != nullptr && KelComparePkgVersions(availPtr->version, best->version,
                                                         nullptr) <= 0) {
                continue;
            }
            if (version != nullptr) {
                int satisfies;
                int order = KelComparePkgVersions(availPtr->version, version, &satisfies);
                if (!satisfies || (exact && order != 0)) {
                    continue;
                }
            }
            best = availPtr;
        }
        if (best != nullptr) {
            char *script = best->script;
            // The script may forget this package or redeclare this version, which gives up its own
            // text; the preserve keeps that text valid until the evaluation returns.
            Kel_Preserve(script);
            int code = EvalPackageScript(interp, script, "\n    (\"package ifneeded\" script)");
            Kel_Release(script);
            if (code != KEL_OK) {
                return nullptr;
            }
            Kel_ResetResult(interp);
            // The record is looked up afresh because the script may have forgotten the package and
            // freed the old one.
            pkgPtr = KelFindPackage(interp, name, 1);
            // One load script is run per call. Whether it provided anything suitable is decided by
            // the checks after the loop.
            break;
        }
        // The pass test keeps the unknown script from running more than once when it declares
        // nothing usable.
        if (pass > 1 || iPtr->packageUnknownScript == nullptr) {
            break;
        }
        // The command: the script, the name as an element, the version and -exact.
        size_t scriptLength = strlen(iPtr->packageUnknownScript);
        int elementFlags;
        // Counts the two separating spaces, the 2 characters of "{}" when no version was given,
        // and 7 for " -exact" whether or not it is used. The sum is checked before anything is
        // appended.
        size_t length = scriptLength + 1 + KelElementSpace(name, scriptLength + 1, &elementFlags) +
                        1 + (version != nullptr ? strlen(version) : 2) + 7;
        if (!KelLengthFits(length)) {
            KelLengthError(interp);
            return nullptr;
        }
        Kel_DString command;
        Kel_DStringInit(&command);
        Kel_DStringAppend(&command, iPtr->packageUnknownScript, -1);
        Kel_DStringAppend(&command, " ", 1);
        Kel_DStringAppendElement(&command, name);
        Kel_DStringAppend(&command, " ", 1);
        // The "{}" holds the version's place as an empty element, so the script finds its
        // arguments in the same positions.
        Kel_DStringAppend(&command, version != nullptr ? version : "{}", -1);
        if (exact) {
            Kel_DStringAppend(&command, " -exact", -1);
        }
        int code = EvalPackageScript(interp, command.text, "\n    (\"package unknown\" script)");
        Kel_DStringFree(&command);
        if (code != KEL_OK) {
            return nullptr;
        }
        Kel_ResetResult(interp);
        // As after a load script, the old pointer may be stale by now.
        pkgPtr = KelFindPackage(interp, name, 1);
    }

    if (pkgPtr->version == nullptr) {
        return CantFind(interp, name, version);
    }
    if (version == nullptr) {
        return pkgPtr->version;
    }
    int satisfies;
    // The provided version is checked even after a successful load, since a script can provide
    // another version than the one it was declared for. The returned string belongs to the package
    // record and lasts only as long as that does.
    int order = KelComparePkgVersions(pkgPtr->version, version, &satisfies);
    if (order == 0 || (satisfies && !exact)) {
        return pkgPtr->version;
    }
    KelAppendMessage(interp, "version conflict for package \"", name, "\": have ", pkgPtr->version,
                     ", need ", version, nullptr);
    return nullptr;
}

// Frees the interpreter's package table and unknown script.
void KelFreePackageInfo(KelInterp *iPtr)
{
    Kel_HashSearch search;
    // Records are freed during the walk but their entries stay until the whole table is deleted,
    // so the search is not disturbed.
    for (Kel_HashEntry *e = Kel_FirstHashEntry(&iPtr->packages, &search); e != nullptr;
         e = Kel_NextHashEntry(&search)) {
        auto *pkgPtr = static_cast<KelPackage *>(Kel_GetHashValue(e));
        Kel_Free(pkgPtr->version);
        FreeAvailable(pkgPtr);
        Kel_Free(pkgPtr);
    }
    Kel_DeleteHashTable(&iPtr->packages);
    Kel_Free(iPtr->packageUnknownScript);
    iPtr->packageUnknownScript = nullptr;
}

}  // extern "C"
