/*
 * os2view.h -- how a person sees and drives the desktop: the view and the
 * scripted input source. Not OS/2 interfaces: host extensions for programs
 * and tests.
 *
 * The settings OS2HOST_VIEW, OS2HOST_INPUT and OS2HOST_SNAPSHOT choose the
 * view, an input script and a snapshot written at exit (host/README.md);
 * they take effect when the process makes a message queue while it has
 * none, which begins a session of the desktop that ends with its last
 * queue.
 */
#ifndef OS2VIEW_H
#define OS2VIEW_H

#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HOSTVIEW_NONE 0     /* headless: nothing is shown */
#define HOSTVIEW_X11 1      /* an X11 window shows the desktop */

/* The view the desktop has. */
ULONG HostViewKind(void);

/* Writes the desktop as it is now to a PNG file; FALSE when it cannot. */
BOOL HostViewSnapshot(PCSZ pszFile);

/* Adds lines of the input-script language (one action per line, as in
 * the file of OS2HOST_INPUT) to the scripted input; they are fed when the
 * application next waits with an empty queue, after the lines given
 * before. */
BOOL HostInputScript(PCSZ pszLines);

/* Whether scripted input is left to feed (a running wait included). */
BOOL HostInputPending(void);

#ifdef __cplusplus
}
#endif

#endif /* OS2VIEW_H */
