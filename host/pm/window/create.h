/*
 * create.h -- creating windows, for WinCreateWindow and the host's own
 * composite windows (frames, message boxes).
 */
#ifndef PM_CREATE_H
#define PM_CREATE_H

#include "os2pm.h"

namespace pm {

struct CreateArgs {
    HWND parent;
    PCSZ cls;
    PCSZ text;
    ULONG style;
    LONG x, y, cx, cy;
    HWND owner;
    HWND behind;
    ULONG id;
    PVOID ctlData;
    PVOID presParams;
};

HWND createWindow(const CreateArgs &a);

} // namespace pm

#endif
