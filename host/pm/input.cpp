/*
 * input.cpp -- mouse and keyboard input.
 */
#include "pm/input.h"

namespace pm {

POINTL pointerPosition()
{
    return {0, 0};
}

bool takeInput(Queue &, const MsgFilter &, bool, QMSG *)
{
    return false;
}

} // namespace pm
