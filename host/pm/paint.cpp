/*
 * paint.cpp -- update regions and WM_PAINT.
 */
#include "pm/paint.h"

#include "pm/create.h"
#include "pm/destroy.h"

namespace pm {

bool takePaint(Queue &, const MsgFilter &, QMSG *)
{
    return false;
}

void windowAdded(Window *) {}

void windowsLeaving(Window *) {}

} // namespace pm
