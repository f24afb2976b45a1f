/*
 * controls.h -- the host's simple controls: push buttons and static text.
 */
#ifndef PM_CONTROLS_H
#define PM_CONTROLS_H

#include "os2pm.h"

namespace pm {

void registerButtonClass();
void registerStaticClass();

} // namespace pm

#endif
