/*
 * os2.h -- every interface of the host layer: the base types and each
 * area's header. Areas add their line here when their header exists.
 */
#ifndef OS2_H
#define OS2_H

#include "os2def.h"
#include "os2ctl.h"
#include "os2dos.h"
#include "os2emx.h"
#include "os2gpi.h"
#include "os2pm.h"
#include "os2prf.h"
#include "os2view.h"

#endif /* OS2_H */
