/*
 * settings.h -- the view's settings, read from the environment when the
 * view starts: OS2HOST_VIEW (which view), OS2HOST_INPUT (an input script)
 * and OS2HOST_SNAPSHOT (a PNG file written at exit). host/README.md
 * documents them.
 */
#ifndef VIEW_SETTINGS_H
#define VIEW_SETTINGS_H

#include <string>

namespace view {

struct Settings {
    enum class Mode { Auto, None, X11 } mode = Mode::Auto;
    std::string input;      /* empty: no script */
    std::string snapshot;   /* empty: none at exit */
};

/* The settings from the given values (null when unset). An unknown view
 * name counts as "auto". */
Settings parseSettings(const char *view, const char *input, const char *snapshot);

} // namespace view

#endif
