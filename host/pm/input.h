/*
 * input.h -- mouse and keyboard input of the desktop.
 */
#ifndef PM_INPUT_H
#define PM_INPUT_H

#include "os2pm.h"

namespace pm {

struct Queue;
struct MsgFilter;

/* The pointer position in desktop coordinates. */
POINTL pointerPosition();

/* Takes the next input message of the queue that the filter accepts. */
bool takeInput(Queue &q, const MsgFilter &f, bool remove, QMSG *out);

} // namespace pm

#endif
