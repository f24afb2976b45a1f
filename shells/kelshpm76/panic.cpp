// The panic procedure of the shell: the message in a box, then the end of
// the process with status 1.
#include "kelshpm.h"

#include <cstdio>
#include <cstdlib>
#include <new>

// Installed with Kel_SetPanicProc.  The text is formatted to its whole
// length; should even that allocation fail, the format itself is shown.
void KelshPMPanic(const char *format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    try {
        text = KelshFormat(format, args);
    } catch (const std::bad_alloc &) {
        text.clear();
    }
    va_end(args);
    const char *message = text.empty() ? format : text.c_str();
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    if (KelOS2GetHAB() == 0) {
        // Without PM no box can be shown: the message goes to standard error.
        fprintf(stderr, "FATAL: %s\n", message);
    } else {
        WinMessageBox(HWND_DESKTOP, NULLHANDLE, message, "Fatal Error in Kelsh", 0, MB_ERROR);
    }
    KelOS2PMShutdown();
    exit(1);
}
