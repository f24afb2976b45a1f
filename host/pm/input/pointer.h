/*
 * pointer.h -- mouse pointers: the system pointers, pointers loaded from a
 * module's resources, and the one the desktop shows.
 */
#ifndef PM_POINTER_H
#define PM_POINTER_H

#include "os2pm.h"

#include <string>

namespace pm {

/* The shape of a pointer for views: "arrow", "text", "wait", "move",
 * "size-nwse", "size-nesw", "size-we", "size-ns", "illegal" ... for system
 * pointers, the name given to HostDefinePointer for loaded ones; empty for
 * an unknown handle. */
std::string pointerShape(HPOINTER hptr);

/* Whether WinShowPointer has hidden the pointer. */
bool pointerHidden();

/* The system pointer of an SPTR_* index (not a copy), or 0. */
HPOINTER systemPointer(LONG id);

} // namespace pm

#endif
