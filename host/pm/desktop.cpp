/*
 * desktop.cpp -- the desktop window (the root of every top-level window)
 * and the root of object windows, which is never shown.
 */
#include "pm/desktop.h"

#include "pm/window.h"

namespace pm {

SIZEL screenSize()
{
    return {1024, 768};
}

namespace {

MRESULT desktopProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void registerDesktopClasses()
{
    registerSystemClass(desktopClassName, desktopProc, 0, 0);
    registerSystemClass(objectClassName, WinDefWindowProc, 0, 0);
}

} // namespace pm
