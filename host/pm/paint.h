/*
 * paint.h -- update regions and WM_PAINT.
 */
#ifndef PM_PAINT_H
#define PM_PAINT_H

#include "os2pm.h"

namespace pm {

struct Queue;
struct MsgFilter;

/* Fills out with WM_PAINT for a window of the queue whose update region is
 * not empty; the message stays until the window is validated. */
bool takePaint(Queue &q, const MsgFilter &f, QMSG *out);

} // namespace pm

#endif
