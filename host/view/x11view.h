/*
 * x11view.h -- the X11 view: one window of the desktop's size on the X
 * server of DISPLAY that shows the desktop framebuffer, and whose mouse,
 * keyboard and close button come back as desktop input.
 *
 * X buttons 1, 3 and 2 are desktop buttons 1, 2 and 3. Closing the window
 * posts WM_QUIT, as the end of the session. The window is brought up to
 * date from the framebuffer's changed areas whenever the application is
 * about to wait, and at least every 50 ms while it keeps busy. Text on the
 * desktop clipboard is offered as the X CLIPBOARD selection, and X
 * CLIPBOARD text owned by another client is what the desktop clipboard
 * holds while no desktop application has put text there since.
 */
#ifndef VIEW_X11VIEW_H
#define VIEW_X11VIEW_H

#include <string>

namespace view {

/* Opens the view on display (nullptr: the DISPLAY of the environment) and
 * adds it to the desktop's input sources. False when no X server answers,
 * or when the X11 library cannot be loaded: then *why says so. */
bool startX11(const char *display, std::string *why);

/* Closes the view, if one is open: its window goes from the X server. */
void stopX11();

} // namespace view

#endif
