/*
 * pspace.h -- life cycle of presentation spaces.
 */
#ifndef GPI_PSPACE_H
#define GPI_PSPACE_H

#include "gpi/objects.h"

namespace gpi {

/* Gives a PS its initial state: default attributes, the default colour
   table, no palette, no clip region, no local ids, no open path or area. */
void resetPS(PresSpace &ps);

/* Frees what a PS holds (selected bitmap, palette, local ids, clip region
   selection, DC association) and removes it from the handle table. */
void destroyPS(PresSpace &ps);

/* Deletes one local id of a PS (a font or a tagged bitmap). */
void deleteSetId(PresSpace &ps, LONG lcid);

} // namespace gpi

#endif
