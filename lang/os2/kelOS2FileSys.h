/*
 * kelOS2FileSys.h -- helpers shared by the OS/2 file-system primitives:
 * status queries, the conversion of a failed call, and the tree walk.
 */
#ifndef KEL_OS2_FILESYS_H
#define KEL_OS2_FILESYS_H

#include "kelInt.h"

#include "os2dos.h"

/* Kinds of tree-walk callback: before a directory's contents, after them,
   and for anything that is not a directory. */
#define KEL_WALK_PRE_DIR 1
#define KEL_WALK_POST_DIR 2
#define KEL_WALK_FILE 3

/* A tree-walk callback: source path, target path or NULL, the source's
   attribute word, the kind, the error string; returns 0 or 1. */
typedef int(KelOS2WalkProc)(const char *source, const char *target, ULONG attr, int kind,
                            Kel_DString *errorPtr);

/* Walks the tree at source (a link to a directory counts as a file, so it
   is never entered), calling proc for every name; target, when given,
   follows along.  Both strings are restored before it returns. */
int KelOS2WalkTree(KelOS2WalkProc *proc, Kel_DString *sourcePtr, Kel_DString *targetPtr,
                   Kel_DString *errorPtr);

/* Removes the tree at path; 0, or 1 with the error set and the failing
   path appended to errorPtr.  A name the tree holds that cannot leave its
   folder because the folder is read-only is removed again with the
   folder's attribute cleared (KelOS2RemoveFromFolder); folders outside the
   tree are never changed. */
int KelOS2DeleteTree(const char *path, Kel_DString *errorPtr);

/* Removes the file or empty directory path again with the read-only
   attribute of the folder holding it cleared, and puts the attribute back
   when that fails too; 0, or 1 with the error set (EACCES when the folder
   is not read-only). */
int KelOS2RemoveFromFolder(const char *path, bool directory);

/* The standard status of a name; false when the query fails (status then
   holds attribute 0). */
bool KelOS2QueryStatus(const char *path, FILESTATUS3 *status);

/* Records a call's return code and gives its POSIX error number.  The
   host's calls may change errno on their own, so callers keep the number
   in hand and set errno last. */
int KelOS2ErrorOf(APIRET rc);

/* Records a failed call's return code and sets errno from it; returns 1. */
int KelOS2Fail(APIRET rc);

/* Sets errno to error; returns 1. */
int KelOS2FailWith(int error);

/* Appends path to errorPtr when one is given. */
void KelOS2NoteFailure(Kel_DString *errorPtr, const char *path);

#endif
