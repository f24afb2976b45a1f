/*
 * vekOS2Dialog.h -- what the native dialogs of the port share: options
 * matched by prefix in the order of their list, the dialog's owner, and
 * the file dialog's description as its options build it.
 */
#ifndef VEKOS2DIALOG_H
#define VEKOS2DIALOG_H

#include "vekOS2Int.h"

#include "os2ctl.h"

#include <string>
#include <vector>

/* The index of the first name of which word is a prefix, or -1 (an empty
 * word is no option). */
int VekOS2MatchOption(const char *word, const char *const *names, int count);

/* The PM window that owns a dialog: the window of path (the main window
 * when path is NULL), made to exist; false with a message when the path
 * names no window. */
bool VekOS2DialogOwner(Kel_Interp *interp, VekWindow *mainWindow, const char *path, HWND *owner);

/* The result of a file dialog that ended neither with OK nor with Cancel:
 * empty for error 0, else the error's message. */
int VekOS2DialogError(Kel_Interp *interp, ERRORID error);

/* A file dialog as its options describe it.  The name or patterns for PM's
 * fixed file field are built in fullFile, whatever their length, and copied
 * there only when they fit. */
struct VekOS2FileDialog {
    FILEDLG fdlg;
    std::string fullFile;
    std::string title;
    std::vector<PSZ> typeList; /* the filters' names, NULL at the end */
    HWND owner;
};

/* Parses a file-type list into filters, the dialog's type list and, while
 * fullFile is empty, its patterns: every distinct pattern in order, joined
 * with ";", as many whole patterns as PM's file field holds ("*.*" when the
 * list is empty). */
int VekOS2SetFileFilters(Kel_Interp *interp, VekOS2FileDialog *dialog, const char *list,
                         FileFilterSet *filters);

#endif
