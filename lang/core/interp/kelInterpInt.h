/*
 * kelInterpInt.h -- records of the interpreter tree, safe interpreters and
 * aliases, shared by kelInterpTree.cpp, kelSafe.cpp, kelInterpCmd.cpp and
 * kelAlias.cpp.
 *
 * Invariants: every interpreter has a KelMasterRecord (associated data
 * "kelMasterRecord") from creation to deletion.  An interpreter made by
 * CreateSlave, or one that holds aliases, has a KelSlaveRecord ("kelSlaveRecord").
 * A slave's entry in its master's slave table and its object command in the
 * master live and die together; an alias's entry in its slave's alias table,
 * its entry in its target's target table and its command live and die together.
 */
#ifndef KEL_INTERP_INT_H
#define KEL_INTERP_INT_H

#include "kelInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What every interpreter knows about its slaves and the aliases that point into it. */
typedef struct KelMasterRecord {
    Kel_HashTable slaveTable;  /* slave name -> KelSlaveRecord */
    int isSafe;                /* only ever goes from 0 to 1 */
    Kel_HashTable targetTable; /* unique number -> KelAliasTarget */
} KelMasterRecord;

/* A slave's link to its master, and the aliases defined in it. */
typedef struct KelSlaveRecord {
    Kel_Interp *masterInterp; /* NULL for a record that only holds aliases */
    Kel_HashEntry *slaveEntry;   /* in the master's slave table; its key is the name */
    Kel_Interp *slaveInterp;
    Kel_Command interpCmd;    /* the object command in the master; NULL once gone */
    Kel_HashTable aliasTable; /* alias name -> KelAlias */
} KelSlaveRecord;

/* One alias command; every string is an owned copy. */
typedef struct KelAlias {
    char *name;
    char *targetName; /* looked up anew at every call */
    Kel_Interp *targetInterp;
    int prefixCount;
    char **prefixWords; /* NULL when prefixCount is 0 */
    Kel_HashEntry *slaveEntry;  /* in the slave's alias table */
    Kel_HashEntry *targetEntry; /* in the target's target table */
    Kel_Command aliasCmd;       /* the command in the slave interpreter */
} KelAlias;

/* Entry of a target table: lets the target's deletion find the alias. */
typedef struct KelAliasTarget {
    Kel_Command aliasCmd;
    Kel_Interp *slaveInterp;
} KelAliasTarget;

KelMasterRecord *KelGetMasterRecord(Kel_Interp *interp);
KelSlaveRecord *KelGetSlaveRecord(Kel_Interp *interp);

/* The interpreter named by path relative to interp (whose master record is
   masterPtr), or NULL; a malformed path leaves its list error in the result.
   The found interpreter's master record goes to masterOut when not NULL. */
Kel_Interp *KelGetInterp(Kel_Interp *interp, KelMasterRecord *masterPtr, const char *path,
                         KelMasterRecord **masterOut);

/* KelGetInterp, leaving prefix, the path and "\" not found" when there is none. */
Kel_Interp *KelFindInterp(Kel_Interp *interp, KelMasterRecord *masterPtr, const char *path,
                          const char *prefix, KelMasterRecord **masterOut);

/* The slave's record, made (master NULL, no object command) when missing. */
KelSlaveRecord *KelEnsureSlaveRecord(Kel_Interp *slaveInterp);

/* Moves source's result into dest (handing over dynamic text), then resets source. */
void KelTransferResult(Kel_Interp *source, Kel_Interp *dest);
/* Resets dest's result and carries source's errorInfo and errorCode into dest. */
void KelTransferError(Kel_Interp *source, Kel_Interp *dest);

/* The command each slave gets in its master under its own name; the slave is its client data. */
int KelSlaveObjectCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
/* Deletes the slave named by path (through its object command). */
int KelDeleteInterpObject(Kel_Interp *interp, const char *path);

/* interp share and interp transfer (transfer nonzero). */
int KelShareChannelCmd(Kel_Interp *interp, KelMasterRecord *masterPtr, int argc, char **argv,
                       int transfer);

/* Strips the interpreter to the safe command list; see kelSafe.cpp. */
int KelMakeSafe(Kel_Interp *interp);

/* The alias side of the interp command and slave object commands. */
int KelAliasCreate(Kel_Interp *interp, Kel_Interp *slaveInterp, Kel_Interp *targetInterp,
                   KelMasterRecord *targetMaster, const char *aliasName, const char *targetName,
                   int prefixCount, char **prefixWords);
int KelAliasDescribe(Kel_Interp *interp, Kel_Interp *slaveInterp, const char *aliasName);
int KelDeleteAlias(Kel_Interp *interp, Kel_Interp *slaveInterp, const char *aliasName);
int KelAliasNames(Kel_Interp *interp, Kel_Interp *slaveInterp);
int KelSlaveAliasHelper(Kel_Interp *interp, int argc, char **argv);
int KelGetTarget(Kel_Interp *interp, const char *path, const char *aliasName);

/* Deletes every alias of the slave record's interpreter. */
void KelDeleteSlaveAliases(KelSlaveRecord *slavePtr);
/* Deletes every alias whose target lives in the master record's interpreter. */
void KelDeleteTargetAliases(KelMasterRecord *masterPtr);

void KelSlaveRecordDeleteProc(ClientData clientData, Kel_Interp *interp);

#ifdef __cplusplus
}
#endif

#endif /* KEL_INTERP_INT_H */
