/*
 * classes.h -- registration of the controls' window classes.
 */
#ifndef CTL_CLASSES_H
#define CTL_CLASSES_H

#include "os2ctl.h"

namespace ctl {

/* Registers the MLE, entry field, list box and file dialog classes; the
 * window manager calls it with its own classes. */
void registerControlClasses();

void registerEntryFieldClass();
void registerListBoxClass();

} // namespace ctl

#endif
