/*
 * view.h -- starting the view and the scripted input of the process.
 */
#ifndef VIEW_VIEW_H
#define VIEW_VIEW_H

#include "os2view.h"

namespace view {

/* Starts what the settings ask for: the X11 view (when a server answers,
 * or always tried with OS2HOST_VIEW=x11), the input script, the snapshot
 * at exit. The window manager calls it when the process's first message
 * queue is made, which begins a session of the desktop; a second call
 * before stop() does nothing. */
void start();

/* Ends the session: the X11 view closes, and scripted input not yet fed
 * (with answers kept for dialogs) is dropped. The snapshot at exit stays
 * asked for. The window manager calls it when the process's last message
 * queue is destroyed; a later queue starts a new session with the
 * settings of that moment. */
void stop();

/* HOSTVIEW_NONE or HOSTVIEW_X11. */
ULONG kind();

} // namespace view

#endif
