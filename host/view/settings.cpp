/*
 * settings.cpp -- reading the view's settings.
 */
#include "view/settings.h"

#include <strings.h>

namespace view {

// Maps the three raw values that start() reads from the environment to a Settings, matching view
// names without regard to case.
Settings parseSettings(const char *view, const char *input, const char *snapshot)
{
    Settings s;
    if (view) {
        if (!strcasecmp(view, "none") || !strcasecmp(view, "headless") || !strcasecmp(view, "off") ||
            !strcasecmp(view, "0"))
            s.mode = Settings::Mode::None;
        else if (!strcasecmp(view, "x11") || !strcasecmp(view, "on") || !strcasecmp(view, "1"))
            s.mode = Settings::Mode::X11;
    }
    // Assigning a null pointer to a std::string is undefined, so an unset value becomes the empty
    // string start() tests for.
    s.input = input ? input : "";
    s.snapshot = snapshot ? snapshot : "";
    return s;
}

} // namespace view
