// The panic procedure of veksh42.
#include "veksh.h"

#include "os2pm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Shows the message, cut to 1023 characters, in a modal error box on the
// desktop (any pointer capture released first, so that the box can be
// used even during a grab) and ends the process with status 1.
void VekshPanic(const char *format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    WinMessageBox(HWND_DESKTOP, NULLHANDLE, message, "Fatal Error in VEKSH", 0, MB_OK | MB_ERROR);
    exit(1);
}
