/*
 * desktop.h -- the desktop window and the object-window root.
 */
#ifndef PM_DESKTOP_H
#define PM_DESKTOP_H

#include "os2pm.h"

namespace pm {

inline constexpr const char *desktopClassName = "#desktop";
inline constexpr const char *objectClassName = "#object";

/* Size of the screen, which the desktop window covers. */
SIZEL screenSize();

/* Registers the classes of the two root windows. */
void registerDesktopClasses();

} // namespace pm

#endif
