/*
 * msgbox.h -- message boxes, and the entry point through which a view or an
 * input script watches (and may answer) them.
 */
#ifndef PM_MSGBOX_H
#define PM_MSGBOX_H

#include "os2pm.h"

namespace pm {

/* Called once a message box shows, before it waits for its answer, with
 * its frame window, title, text and style. It may log them, feed input to
 * answer the box, or return the MBID_* answer at once (0: wait for input). */
using MessageBoxObserver = ULONG (*)(void *context, HWND box, PCSZ title, PCSZ text, ULONG style);

/* Installs the observer (nullptr removes it); returns the previous one,
 * and its context in *previousContext when that is given, so that an
 * observer installed for a while can put back the one it replaced. */
MessageBoxObserver setMessageBoxObserver(MessageBoxObserver observer, void *context,
                                         void **previousContext = nullptr);

void registerMessageBoxClass();

} // namespace pm

#endif
