/*
 * os2prf.h -- the user profile: named values under application and key
 * names, kept in a text file (host/README.md says where).
 */
#ifndef OS2PRF_H
#define OS2PRF_H

#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef LHANDLE HINI, *PHINI;

/* The user profile, the only profile there is. */
#define HINI_USERPROFILE ((HINI)0xFFFFFFFF)

/* Reads the value of key pszKey of application pszApp into pBuffer, whose
   size *pulBufferLength gives; on success *pulBufferLength is the value's
   length. FALSE, with nothing changed, when the profile, application or
   key does not exist, a name is NULL, or the value does not fit. */
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);

/* Stores ulBufferLength bytes (any bytes) as the value of a key. With
   pBuffer NULL the key is removed; with pszKey NULL too, the whole
   application. The file is replaced as a whole, so a reader never sees it
   half written. */
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const VOID *pBuffer, ULONG ulBufferLength);

#ifdef __cplusplus
}
#endif

#endif /* OS2PRF_H */
