/*
 * kelFileName.h -- path roots and home-directory expansion shared by the
 * file-name rules (kelFileName.cpp) and glob (kelGlob.cpp).
 *
 * A root is what a path starts with: a drive ("c:"), a UNC name
 * ("//host/share", two or more separators before the host), or a single
 * separator; either separator counts.  Names are read with the OS/2 rules
 * whatever the host system is.
 */
#ifndef KEL_FILE_NAME_H
#define KEL_FILE_NAME_H

#include "kelInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of root. */
enum { KEL_ROOT_NONE, KEL_ROOT_DRIVE, KEL_ROOT_UNC, KEL_ROOT_SEPARATOR };

/* The root at the start of a path, as far as it matches. */
typedef struct KelPathRoot {
    int kind;
    int separatorsFollow;   /* separators stand right after the root itself */
    const char *host;       /* UNC host and share: start and length */
    int hostLength;
    const char *share;
    int shareLength;
    const char *rest;       /* first character after the root and its separators */
} KelPathRoot;

/* Either separator of OS/2 names. */
static inline int KelIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

/* Fills root for path; false (kind KEL_ROOT_NONE, rest = path) when the
   path has no root. */
int KelMatchPathRoot(const char *path, KelPathRoot *root);

/* Appends the normalised form of a matched root: "c:", "c:/", "//host/share"
   or "/". */
void KelAppendPathRoot(const char *path, const KelPathRoot *root, Kel_DString *ds);

/* The length of what Kel_JoinPath would append to an empty string, found
   without making it. */
size_t KelJoinedPathLength(int argc, const char *const argv[]);

/* Appends the home directory of user ("" for the current user, from HOME)
   to ds, normalised; NULL with a message in interp (when given) when it is
   unknown. */
char *KelExpandUserHome(Kel_Interp *interp, const char *user, Kel_DString *ds);

#ifdef __cplusplus
}
#endif

#endif
