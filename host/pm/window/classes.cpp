/*
 * classes.cpp -- registration of the host's own window classes.
 */
#include "pm/window/classes.h"

#include "ctl/classes.h"
#include "pm/control/controls.h"
#include "pm/desktop/desktop.h"
#include "pm/control/msgbox.h"
#include "pm/frame/frame.h"
#include "pm/frame/track.h"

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
