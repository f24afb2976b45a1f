// Kel_Sleep: blocks the thread; no message or event is served meanwhile.
#include "kelInt.h"

#include "os2dos.h"

// Sleeps ms milliseconds (none for a count of 0 or less).
extern "C" void Kel_Sleep(int ms)
{
    if (ms > 0) {
        DosSleep(static_cast<ULONG>(ms));
    }
}
