/*
 * switchlist.h -- the switch list (task list) of the desktop.
 */
#ifndef PM_SWITCHLIST_H
#define PM_SWITCHLIST_H

#include "os2pm.h"

namespace pm {

/* The entry of a frame created with FCF_TASKLIST: visible, jumpable, with
 * the frame's title. */
void addFrameSwitchEntry(HWND frame, PCSZ title);
/* Drops the entries of a window that is being destroyed. */
void removeSwitchEntriesOf(HWND hwnd);

} // namespace pm

#endif
