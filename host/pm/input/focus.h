/*
 * focus.h -- keyboard focus, the active top-level window and mouse capture.
 *
 * The active window is the top-level window (child of the desktop) that
 * holds the focus window; activating one brings it to the top. A frame
 * remembers its focus window when it is deactivated and gives the focus back
 * to it when activated again (or to its client, or to itself).
 */
#ifndef PM_FOCUS_H
#define PM_FOCUS_H

#include "os2pm.h"

namespace pm {

struct Window;

HWND focusWindow();
HWND activeWindow();
HWND captureWindow();

/* WinSetFocus: 0 takes the focus away from every window. */
bool setFocus(HWND hwnd);

/* Activates the window's top-level window (SWP_ACTIVATE, a click). */
void activateWindow(HWND hwnd);
/* Deactivates it in favour of the next visible top-level window. */
void deactivateWindow(HWND hwnd);

/* After w was hidden or minimised: focus and capture leave what no longer shows. */
void windowsHidden(Window *w);
/* Before w and its descendants are destroyed: focus, capture and activation
 * leave them (without messages when notify is false). */
void windowsGoing(Window *w, bool notify);

} // namespace pm

#endif
