/*
 * classes.h -- the host's own window classes, registered on first use.
 */
#ifndef PM_CLASSES_H
#define PM_CLASSES_H

namespace pm {

/* Registers the desktop, frame, frame-control, button and static classes. */
void registerHostClasses();

} // namespace pm

#endif
