/*
 * classes.cpp -- registration of the host's own window classes.
 */
#include "pm/classes.h"

#include "ctl/classes.h"
#include "pm/controls.h"
#include "pm/desktop.h"
#include "pm/msgbox.h"
#include "pm/frame.h"
#include "pm/track.h"

namespace pm {

void registerHostClasses()
{
    registerDesktopClasses();
    registerFrameClasses();
    registerTrackerClass();
    registerButtonClass();
    registerStaticClass();
    registerMessageBoxClass();
    ctl::registerControlClasses();
}

} // namespace pm
