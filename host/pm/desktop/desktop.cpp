/*
 * desktop.cpp -- the desktop window (the root of every top-level window)
 * and the root of object windows, which is never shown.
 */
#include "pm/desktop/desktop.h"

#include "pm/window/window.h"

#include "gpi/screen.h"

namespace pm {

SIZEL screenSize()
{
    return gpi::screenSize();
}

namespace {

/* The desktop paints its background; the rest is the default. */
MRESULT desktopProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, SYSCLR_BACKGROUND);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void registerDesktopClasses()
{
    registerSystemClass(desktopClassName, desktopProc, 0, 0);
    registerSystemClass(objectClassName, WinDefWindowProc, 0, 0);
}

} // namespace pm
