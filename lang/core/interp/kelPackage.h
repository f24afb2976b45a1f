/*
 * kelPackage.h -- package records shared by kelPackage.cpp (provide,
 * require, version comparison) and kelPackageCmd.cpp (the package command).
 */
#ifndef KEL_PACKAGE_H
#define KEL_PACKAGE_H

#include "kelInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A loadable version of a package and the script that loads it (both owned). */
typedef struct KelPkgAvail {
    char *version;
    char *script; /* freed with Kel_EventuallyFree: it may be running */
    struct KelPkgAvail *nextPtr;
} KelPkgAvail;

/* One entry of an interpreter's package table. */
typedef struct KelPackage {
    char *version;         /* provided version (owned), NULL while not present */
    KelPkgAvail *availPtr; /* loadable versions, in the order first declared */
} KelPackage;

/* -1, 0 or 1 as v1 is lower, equal or higher than v2 (component by component,
   missing components 0); satisfiesOut (when not NULL) gets whether v1
   satisfies v2: equal, or higher with the same first component. */
int KelComparePkgVersions(const char *v1, const char *v2, int *satisfiesOut);
/* KEL_OK for a valid version, else KEL_ERROR with "expected version number ...". */
int KelCheckVersion(Kel_Interp *interp, const char *version);
/* The package name, made when create is set and it is missing; else NULL when missing. */
KelPackage *KelFindPackage(Kel_Interp *interp, const char *name, int create);
/* Removes package name and frees it; unknown names are passed over. */
void KelForgetPackage(Kel_Interp *interp, const char *name);

#ifdef __cplusplus
}
#endif

#endif /* KEL_PACKAGE_H */
