// Loading extensions: the load command, static packages, and the lists of
// packages known to the process and initialised in each interpreter.
//
// Invariants: a library is loaded once per process (it stays in the process
// list, newest first, until exit) and initialised once per interpreter (its
// node is in that interpreter's "kelLoad" list only after a successful
// initialisation).
#include "kelInterpInt.h"

#include <cctype>
#include <cstring>

namespace {

// A package the process has loaded or been told about.
struct KelLoadedPackage {
    char *fileName;    /* "" for a static package */
    char *packageName; /* folded when derived by load, else as given */
    Kel_PackageInitProc *initProc;
    Kel_PackageInitProc *safeInitProc; /* NULL when the package has none */
    KelLoadedPackage *nextPtr;
};

// A package initialised in one interpreter.
struct InterpPackage {
    KelLoadedPackage *pkgPtr;
    InterpPackage *nextPtr;
};

const char kLoadKey[] = "kelLoad";

KelLoadedPackage *firstPackagePtr = nullptr; // the process list, newest first

// Frees the process list at exit.
void LoadExitProc(ClientData)
{
    while (firstPackagePtr != nullptr) {
        KelLoadedPackage *pkgPtr = firstPackagePtr;
        firstPackagePtr = pkgPtr->nextPtr;
        Kel_Free(pkgPtr->fileName);
        Kel_Free(pkgPtr->packageName);
        Kel_Free(pkgPtr);
    }
}

// Frees an interpreter's list (not the packages) when it is deleted.
void LoadCleanupProc(ClientData clientData, Kel_Interp *)
{
    auto *ipPtr = static_cast<InterpPackage *>(clientData);
    while (ipPtr != nullptr) {
        InterpPackage *next = ipPtr->nextPtr;
        Kel_Free(ipPtr);
        ipPtr = next;
    }
}

// Puts a new package at the front of the process list.
KelLoadedPackage *AddPackage(const char *fileName, const char *packageName,
                             Kel_PackageInitProc *initProc, Kel_PackageInitProc *safeInitProc)
{
    if (firstPackagePtr == nullptr) {
        Kel_CreateExitHandler(LoadExitProc, nullptr);
    }
    auto *pkgPtr = static_cast<KelLoadedPackage *>(Kel_Alloc(sizeof(KelLoadedPackage)));
    pkgPtr->fileName = KelCopyString(fileName);
    pkgPtr->packageName = KelCopyString(packageName);
    pkgPtr->initProc = initProc;
    pkgPtr->safeInitProc = safeInitProc;
    pkgPtr->nextPtr = firstPackagePtr;
    firstPackagePtr = pkgPtr;
    return pkgPtr;
}

InterpPackage *InterpList(Kel_Interp *interp)
{
    return static_cast<InterpPackage *>(Kel_GetAssocData(interp, kLoadKey, nullptr));
}

// Records that pkgPtr has been initialised in interp.
void AddToInterp(Kel_Interp *interp, KelLoadedPackage *pkgPtr)
{
    auto *ipPtr = static_cast<InterpPackage *>(Kel_Alloc(sizeof(InterpPackage)));
    ipPtr->pkgPtr = pkgPtr;
    ipPtr->nextPtr = InterpList(interp);
    Kel_SetAssocData(interp, kLoadKey, LoadCleanupProc, ipPtr);
}

bool InitialisedIn(Kel_Interp *interp, KelLoadedPackage *pkgPtr)
{
    for (InterpPackage *ipPtr = InterpList(interp); ipPtr != nullptr; ipPtr = ipPtr->nextPtr) {
        if (ipPtr->pkgPtr == pkgPtr) {
            return true;
        }
    }
    return false;
}

// Whether two package names are equal with letters folded to lower case.
bool SameName(const char *a, const char *b)
{
    for (; *a != '\0' && *b != '\0'; a++, b++) {
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

// The package name a library's file name suggests, into name: the tail
// without a leading "lib", cut at the first character that is neither a
// letter nor "_".
void NameFromFile(const char *fileName, Kel_DString *name)
{
    int count;
    char **elements;
    Kel_SplitPath(fileName, &count, &elements);
    const char *tail = count > 0 ? elements[count - 1] : "";
    if (strncmp(tail, "lib", 3) == 0) {
        tail += 3;
    }
    int length = 0;
    while (isalpha(static_cast<unsigned char>(tail[length])) || tail[length] == '_') {
        length++;
    }
    Kel_DStringAppend(name, tail, length);
    Kel_Free(elements);
}

// First character upper case, every later letter lower case.
void FoldName(char *name)
{
    if (*name == '\0') {
        return;
    }
    *name = static_cast<char>(toupper(static_cast<unsigned char>(*name)));
    for (char *p = name + 1; *p != '\0'; p++) {
        *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    }
}

// Loads the library fullName for the package (given or guessed) and adds it
// to the process list; NULL with a message on failure.
KelLoadedPackage *LoadLibrary(Kel_Interp *interp, const char *fileName, const char *fullName,
                              const char *givenName)
{
    Kel_DString name;
    Kel_DStringInit(&name);
    if (givenName != nullptr) {
        Kel_DStringAppend(&name, givenName, -1);
    } else if (!KelGuessPackageName(fullName, &name)) {
        NameFromFile(fullName, &name);
        if (name.length == 0) {
            KelAppendMessage(interp, "couldn't figure out package name for ", fileName, nullptr);
            Kel_DStringFree(&name);
            return nullptr;
        }
    }
    FoldName(name.text);
    // The longest name the loader makes of it: "_" + name + "_SafeInit".
    if (!KelLengthFits(static_cast<size_t>(name.length) + strlen("__SafeInit"))) {
        KelLengthError(interp);
        Kel_DStringFree(&name);
        return nullptr;
    }

    Kel_DString initName, safeInitName;
    Kel_DStringInit(&initName);
    Kel_DStringAppend(&initName, name.text, name.length);
    Kel_DStringAppend(&initName, "_Init", -1);
    Kel_DStringInit(&safeInitName);
    Kel_DStringAppend(&safeInitName, name.text, name.length);
    Kel_DStringAppend(&safeInitName, "_SafeInit", -1);

    KelLoadedPackage *pkgPtr = nullptr;
    Kel_PackageInitProc *initProc, *safeInitProc;
    if (KelLoadFile(interp, fullName, initName.text, safeInitName.text, &initProc,
                    &safeInitProc) == KEL_OK) {
        if (initProc == nullptr) {
            KelAppendMessage(interp, "couldn't find procedure ", initName.text, nullptr);
        } else {
            pkgPtr = AddPackage(fullName, name.text, initProc, safeInitProc);
        }
    }
    Kel_DStringFree(&name);
    Kel_DStringFree(&initName);
    Kel_DStringFree(&safeInitName);
    return pkgPtr;
}

// Finds the package for a file name and package name (either may be empty)
// in the process list; reports a file loaded for another package.
int FindPackage(Kel_Interp *interp, const char *fileName, const char *fullName,
                const char *givenName, KelLoadedPackage **pkgOut)
{
    KelLoadedPackage *fallback = nullptr;
    for (KelLoadedPackage *pkgPtr = firstPackagePtr; pkgPtr != nullptr;
         pkgPtr = pkgPtr->nextPtr) {
        bool namesMatch = givenName != nullptr && SameName(givenName, pkgPtr->packageName);
        bool filesMatch = strcmp(pkgPtr->fileName, fullName) == 0;
        if (filesMatch && (namesMatch || givenName == nullptr)) {
            *pkgOut = pkgPtr;
            return KEL_OK;
        }
        if (namesMatch && *fullName == '\0') {
            fallback = pkgPtr;
        }
        if (filesMatch && givenName != nullptr && !namesMatch && *fullName != '\0') {
            KelAppendMessage(interp, "file \"", fileName, "\" is already loaded for package \"",
                             pkgPtr->packageName, "\"", nullptr);
            return KEL_ERROR;
        }
    }
    *pkgOut = fallback;
    return KEL_OK;
}

// Runs the package's initialisation (the safe one in a safe interpreter)
// in target and records it there on success.
int InitPackage(Kel_Interp *interp, Kel_Interp *target, KelLoadedPackage *pkgPtr)
{
    int code;
    if (Kel_IsSafe(target)) {
        if (pkgPtr->safeInitProc == nullptr) {
            KelAppendMessage(interp, "can't use package in a safe interpreter: ", "no ",
                             pkgPtr->packageName, "_SafeInit procedure", nullptr);
            return KEL_ERROR;
        }
        code = (*pkgPtr->safeInitProc)(target);
    } else {
        code = (*pkgPtr->initProc)(target);
    }
    if (code == KEL_ERROR && target != interp) {
        KelTransferError(target, interp);
        Kel_SetResult(interp, target->result, KEL_VOLATILE);
    }
    if (code == KEL_OK) {
        AddToInterp(target, pkgPtr);
    }
    return code;
}

// The load command once the file name is translated to fullName.
int Load(Kel_Interp *interp, int argc, char **argv, const char *fullName)
{
    const char *givenName = argc >= 3 && argv[2][0] != '\0' ? argv[2] : nullptr;
    if (*fullName == '\0' && givenName == nullptr) {
        Kel_SetResult(interp, "must specify either file name or package name", KEL_STATIC);
        return KEL_ERROR;
    }
    Kel_Interp *target = interp;
    if (argc == 4) {
        target = Kel_GetSlave(interp, argv[3]);
        if (target == nullptr) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "couldn't find slave interpreter named \"", argv[3], "\"",
                             nullptr);
            return KEL_ERROR;
        }
    }
    KelLoadedPackage *pkgPtr;
    if (FindPackage(interp, argv[1], fullName, givenName, &pkgPtr) != KEL_OK) {
        return KEL_ERROR;
    }
    if (pkgPtr == nullptr) {
        if (*fullName == '\0') {
            KelAppendMessage(interp, "package \"", argv[2], "\" isn't loaded statically", nullptr);
            return KEL_ERROR;
        }
        pkgPtr = LoadLibrary(interp, argv[1], fullName, givenName);
        if (pkgPtr == nullptr) {
            return KEL_ERROR;
        }
    } else if (InitialisedIn(target, pkgPtr)) {
        return KEL_OK;
    }
    return InitPackage(interp, target, pkgPtr);
}

// Appends the {file package} pair of a package; first is true for the first
// pair.  KEL_ERROR with "string too long" when the list would pass the
// largest length.
int AppendPair(Kel_Interp *interp, const KelLoadedPackage *pkgPtr, bool first)
{
    Kel_DString pair;
    Kel_DStringInit(&pair);
    Kel_DStringAppend(&pair, first ? "{" : " {", -1);
    int code = KelDStringAppendElement(interp, &pair, pkgPtr->fileName);
    if (code == KEL_OK) {
        code = KelDStringAppendElement(interp, &pair, pkgPtr->packageName);
    }
    if (code == KEL_OK) {
        code = KelResultRoom(interp, static_cast<size_t>(pair.length) + 1);
    }
    if (code == KEL_OK) {
        Kel_AppendResult(interp, pair.text, "}", nullptr);
    }
    Kel_DStringFree(&pair);
    return code;
}

}  // namespace

extern "C" {

// load fileName ?packageName? ?interp?
int Kel_LoadCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2 || argc > 4) {
        return KelWrongNumArgs(interp, argv[0], "fileName ?packageName? ?interp?");
    }
    Kel_DString translated;
    const char *fullName = Kel_TranslateFileName(interp, argv[1], &translated);
    int code = fullName != nullptr ? Load(interp, argc, argv, fullName) : KEL_ERROR;
    Kel_DStringFree(&translated);
    return code;
}

// Announces a package linked into the program; with an interpreter, records
// it there as initialised (the caller has initialised it itself).  A package
// announced again with the same name and procedures keeps its one record.
void Kel_StaticPackage(Kel_Interp *interp, const char *pkgName, Kel_PackageInitProc *initProc,
                       Kel_PackageInitProc *safeInitProc)
{
    KelLoadedPackage *pkgPtr = firstPackagePtr;
    while (pkgPtr != nullptr &&
           (pkgPtr->initProc != initProc || pkgPtr->safeInitProc != safeInitProc ||
            strcmp(pkgPtr->packageName, pkgName) != 0)) {
        pkgPtr = pkgPtr->nextPtr;
    }
    if (pkgPtr == nullptr) {
        pkgPtr = AddPackage("", pkgName, initProc, safeInitProc);
    }
    if (interp != nullptr && !InitialisedIn(interp, pkgPtr)) {
        AddToInterp(interp, pkgPtr);
    }
}

// Lists {file package} pairs: every package of the process, or those
// initialised in the slave named by slavePath.
int KelGetLoadedPackages(Kel_Interp *interp, const char *slavePath)
{
    if (slavePath == nullptr) {
        for (KelLoadedPackage *pkgPtr = firstPackagePtr; pkgPtr != nullptr;
             pkgPtr = pkgPtr->nextPtr) {
            if (AppendPair(interp, pkgPtr, pkgPtr == firstPackagePtr) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    Kel_Interp *target = Kel_GetSlave(interp, slavePath);
    if (target == nullptr) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "couldn't find slave interpreter named \"", slavePath, "\"",
                         nullptr);
        return KEL_ERROR;
    }
    InterpPackage *first = InterpList(target);
    for (InterpPackage *ipPtr = first; ipPtr != nullptr; ipPtr = ipPtr->nextPtr) {
        if (AppendPair(interp, ipPtr->pkgPtr, ipPtr == first) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

}  // extern "C"
