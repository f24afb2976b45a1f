/*
 * clipboard.h -- the desktop's clipboard, and which application is using it.
 *
 * The clipboard tells programs apart by application identity: when an
 * application other than the owner's empties it, the owner gets
 * WM_DESTROYCLIPBOARD and loses its ownership; when the owner's own
 * application empties it (to announce new contents), neither happens. The
 * process is application 1; a view bridging another clipboard, or a test
 * acting as another program, switches the identity around its calls.
 */
#ifndef PM_CLIPBOARD_H
#define PM_CLIPBOARD_H

namespace pm {

/* Makes the following clipboard calls those of application app; returns
 * the previous identity. */
int setClipboardApplication(int app);

/* Counts the changes of the clipboard's contents (emptying it, setting
 * data), so that a view can tell when to look again. */
unsigned long clipboardSerial();
/* The application that made the last change. */
int clipboardChanger();

} // namespace pm

#endif
