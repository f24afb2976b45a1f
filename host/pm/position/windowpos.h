/*
 * windowpos.h -- changing a window's position, size, z-order, visibility and
 * minimised or maximised state (WinSetWindowPos and what is built on it).
 */
#ifndef PM_WINDOWPOS_H
#define PM_WINDOWPOS_H

#include "os2pm.h"

namespace pm {

/* WinSetWindowPos with the position in an SWP (hwnd and fl included). */
bool setWindowPos(SWP swp);

} // namespace pm

#endif
