/*
 * queueholder.cpp -- a library that holds a message queue until it is
 * unloaded, as the toolkit's library holds the queue it makes when it is
 * loaded: its finaliser destroys the queue, and so ends the session, when
 * the process ends.
 */
#include "os2pm.h"

namespace {

HMQ held = NULLHANDLE;

__attribute__((destructor)) void unloaded()
{
    if (held != NULLHANDLE)
        WinDestroyMsgQueue(held);
}

} // namespace

extern "C" void HoldQueueUntilUnload(HMQ hmq)
{
    held = hmq;
}
