/*
 * settings.h -- the graphics settings of the host, read once from the
 * environment: OS2HOST_SCREEN (desktop size "WIDTHxHEIGHT"), OS2HOST_DEPTH
 * (bits per pel the device reports) and OS2HOST_PALETTE (a palette-managed
 * 8-bit device). host/README.md documents them.
 */
#ifndef GPI_SETTINGS_H
#define GPI_SETTINGS_H

#include <cstdint>

namespace gpi {

struct Settings {
    int32_t width = 1024;
    int32_t height = 768;
    int32_t depth = 24;
    bool palette = false;
};

/* The settings of this process; read on first use and never changed. */
const Settings &settings();

/* Parses the settings from the given values (null when unset); used by
   settings() and by tests. Malformed values keep the defaults. */
Settings parseSettings(const char *screen, const char *depth, const char *palette);

} // namespace gpi

#endif
