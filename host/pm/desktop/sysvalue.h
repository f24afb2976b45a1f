/*
 * sysvalue.h -- system values (WinQuerySysValue) for the host's own use.
 */
#ifndef PM_SYSVALUE_H
#define PM_SYSVALUE_H

#include "os2pm.h"

namespace pm {

/* The value of an SV_* index; 0 for unknown indices. */
LONG sysValue(LONG index);

} // namespace pm

#endif
