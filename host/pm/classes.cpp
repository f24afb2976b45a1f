/*
 * classes.cpp -- registration of the host's own window classes.
 */
#include "pm/classes.h"

#include "pm/desktop.h"

namespace pm {

void registerHostClasses()
{
    registerDesktopClasses();
}

} // namespace pm
