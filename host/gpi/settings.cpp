/*
 * settings.cpp -- reading the graphics settings from the environment.
 */
#include "gpi/settings.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace gpi {

/* Reads a decimal number in [lo, hi] from the whole of text up to stop. */
static bool readNumber(const char *text, char stop, int32_t lo, int32_t hi, int32_t &out, const char **end)
{
    char *e = nullptr;
    long v = std::strtol(text, &e, 10);
    // strtol skips leading blanks and accepts a sign. A number too big for long comes back as
    // LONG_MAX or LONG_MIN and fails the range test. out and end are written only on success.
    if (e == text || *e != stop || v < lo || v > hi)
        return false;
    out = static_cast<int32_t>(v);
    *end = e;
    return true;
}

Settings parseSettings(const char *screen, const char *depth, const char *palette)
{
    Settings s;
    if (palette && (!strcasecmp(palette, "1") || !strcasecmp(palette, "yes") ||
                    !strcasecmp(palette, "on") || !strcasecmp(palette, "true"))) {
        s.palette = true;
        s.depth = 8;
    }
    if (screen) {
        int32_t w, h;
        const char *p;
        // For "800x600" the first call leaves w = 800 and p on the 'x', so p + 1 reads 600 up to
        // the terminator. Both numbers must pass before either is stored: "800x20" keeps the whole
        // default size.
        if ((readNumber(screen, 'x', 64, 8192, w, &p) || readNumber(screen, 'X', 64, 8192, w, &p)) &&
            readNumber(p + 1, '\0', 64, 8192, h, &p)) {
            s.width = w;
            s.height = h;
        }
    }
    // Palette mode has already fixed the depth at 8, so a given depth is ignored then.
    if (depth && !s.palette) {
        int32_t d;
        const char *p;
        if (readNumber(depth, '\0', 1, 32, d, &p) && (d == 8 || d == 16 || d == 24 || d == 32))
            s.depth = d;
    }
    return s;
}

const Settings &settings()
{
    static const Settings s = parseSettings(std::getenv("OS2HOST_SCREEN"), std::getenv("OS2HOST_DEPTH"),
                                            std::getenv("OS2HOST_PALETTE"));
    return s;
}

} // namespace gpi
