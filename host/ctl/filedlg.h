/*
 * filedlg.h -- the standard file dialog, and the entry point through which
 * a view or an input script watches (and may answer) it.
 */
#ifndef CTL_FILEDLG_H
#define CTL_FILEDLG_H

#include "os2ctl.h"

#include <string>

namespace ctl {

/* Ids of the dialog's controls (children of its client, FID_CLIENT of the
 * dialog frame). The buttons post WM_COMMAND with DID_OK and DID_CANCEL. */
constexpr ULONG FDLG_NAME = 0x100;      /* entry field: the file name */
constexpr ULONG FDLG_DIRS = 0x101;      /* list box: ".." and the directories */
constexpr ULONG FDLG_FILES = 0x102;     /* list box: the files that match */
constexpr ULONG FDLG_PATH = 0x103;      /* static text: the directory shown */
constexpr ULONG FDLG_FILTER = 0x104;    /* static text: the patterns */

/* Called once a file dialog shows, with its frame and title. It may log
 * them, feed input, or answer at once: DID_CANCEL, or DID_OK with *name
 * set to a name that the dialog then takes as if it had been typed and OK
 * pressed (0: wait for input). */
using FileDialogObserver = ULONG (*)(void *context, HWND dialog, PCSZ title, std::string *name);

/* Installs the observer (nullptr removes it); returns the previous one,
 * and its context in *previousContext when that is given, so that an
 * observer installed for a while can put back the one it replaced. */
FileDialogObserver setFileDialogObserver(FileDialogObserver observer, void *context,
                                         void **previousContext = nullptr);

void registerFileDialogClass();

} // namespace ctl

#endif
