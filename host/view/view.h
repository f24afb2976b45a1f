/*
 * view.h -- starting the view and the scripted input of the process.
 */
#ifndef VIEW_VIEW_H
#define VIEW_VIEW_H

#include "os2view.h"

namespace view {

/* Starts what the settings ask for: the X11 view (when a server answers,
 * or always tried with OS2HOST_VIEW=x11), the input script, the snapshot
 * at exit. The window manager calls it when a message queue is made; only
 * the first call does anything. */
void start();

/* HOSTVIEW_NONE or HOSTVIEW_X11. */
ULONG kind();

} // namespace view

#endif
