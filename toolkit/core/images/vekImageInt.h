/*
 * vekImageInt.h -- the image registry's records, shared by the registry
 * (vekImage.cpp) and the image command (vekImageCmd.cpp).
 *
 * Invariants:
 * - A master lives in its application's image table from its creation until
 *   it is deleted with no use left; a master without a type (being created,
 *   or deleted while uses remain) is invisible to Vek_GetImage and
 *   Vek_RedrawImage but still answers names, width, height and type.
 * - The uses of a master form a list, newest first; each use's instance
 *   data belongs to the master's type and data of the moment: taking the
 *   type away takes every instance from its use first, and a new type
 *   gives every use a new instance.  A use ends (Vek_FreeImage) by leaving
 *   the list and losing its master.
 * - A type's procedure that runs scripts never has its instance or its
 *   master data freed under it: a free or a deletion that the scripts ask
 *   for waits until the procedure returns, and the master stays (calls).
 * - While a master is being made (making > 0) its name stays in the table
 *   whatever the scripts that the making runs do: a deletion meanwhile
 *   only counts (deletions), and the creation then discards what it made.
 *   When the application ends while a master is made, used or worked on,
 *   the name moves to a table of the master's own (detached), freed with
 *   the record once nothing holds it.
 */
#ifndef VEKIMAGEINT_H
#define VEKIMAGEINT_H

#include "vekInt.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The largest image that any reader or photo accepts: at most
 * VEK_IMAGE_MAX_SIDE pixels a side (the 16-bit coordinates of regions and
 * pixmaps) and VEK_IMAGE_MAX_PIXELS pixels in all (768 MB for a photo, at 3
 * bytes a pixel).  Every size that comes from a file or a script is checked
 * against them (in 64-bit arithmetic) before anything is allocated for it,
 * so that a damaged file or a careless script gets an error instead of an
 * overflow or an exhausted memory. */
#define VEK_IMAGE_MAX_SIDE 32767ULL
#define VEK_IMAGE_MAX_PIXELS (1ULL << 28)

/* Whether an image of width x height pixels (each 0 or more) is within the
 * limits. */
int VekImageSizeFits(unsigned long long width, unsigned long long height);

/* KEL_OK when an image of width x height pixels fits; else KEL_ERROR with
 * the message "image of W x H pixels is too large: the limit is 32767
 * pixels a side and 268435456 pixels in all". */
int VekCheckImageSize(Kel_Interp *interp, unsigned long long width, unsigned long long height);

/* Opens the file of a system name (drive letters, either separator) with
 * the runtime's standard I/O; NULL with errno set on failure. */
FILE *VekOpenImageFile(const char *name, const char *mode);

/* One named image of an application. */
struct ImageMaster {
    Vek_ImageType *typePtr;  /* NULL while being created and once deleted */
    ClientData masterData;   /* the type's data */
    int width, height;       /* as last reported by Vek_ImageChanged */
    Kel_HashTable *tablePtr; /* the application's image table */
    Kel_HashEntry *hPtr;     /* the entry: key the name, value this record */
    Vek_Image *instancePtr;  /* the first use */
    int making;              /* creations of it in progress */
    int deletions;           /* how often it was deleted */
    int detached;            /* its application ended while it was in use */
    int calls;               /* its type's procedures running on it */
};

/* The registered types, newest first. */
Vek_ImageType *VekImageTypeList(void);

/* Takes a master's type away: every use's instance is freed and the use
 * told that the whole picture changed, then the type's data is freed; the
 * uses stay linked. */
void VekEmptyImageMaster(struct ImageMaster *masterPtr);

/* Gives every use of a master that has just got its type an instance of it;
 * stops when a script run by a get takes the type away again. */
void VekInstantiateUses(struct ImageMaster *masterPtr);

/* Deletes a master as the delete subcommand does: its type's instances and
 * data first, the record itself once no use is left. */
void VekDeleteImageMaster(struct ImageMaster *masterPtr);

#ifdef __cplusplus
}
#endif

#endif /* VEKIMAGEINT_H */
