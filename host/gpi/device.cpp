/*
 * device.cpp -- device contexts and their capabilities.
 */
#include "gpi/device.h"

#include "gpi/objects.h"
#include "gpi/settings.h"

#include <cstring>

namespace gpi {

// Answers capability queries and opens and closes device contexts. One table, built from the
// settings on first use, serves every context, so DevQueryCaps needs its handle only to check that
// the context exists. DevOpenDC registers a context and returns its handle, which the other two
// calls look up again.
const LONG *deviceCaps()
{
    // Filled once, on the first call, so a later change to the settings does not reach the table.
    static const auto caps = [] {
        const Settings &s = settings();
        static LONG c[CAPS_COUNT] = {};
        // Depth 8 gives 1 << 8 = 256 colours. From 24 up the count is fixed, so a depth of 32 is
        // never used as a shift.
        LONG colors = s.depth >= 24 ? 16777216 : LONG(1) << s.depth;
        c[CAPS_FAMILY] = 0;
        c[CAPS_IO_CAPS] = 2;
        c[CAPS_TECHNOLOGY] = CAPS_TECH_RASTER_DISPLAY;
        c[CAPS_DRIVER_VERSION] = 0x200;
        c[CAPS_HEIGHT] = s.height;
        c[CAPS_WIDTH] = s.width;
        c[CAPS_HEIGHT_IN_CHARS] = s.height / 16;
        c[CAPS_WIDTH_IN_CHARS] = s.width / 8;
        c[CAPS_VERTICAL_RESOLUTION] = kPelsPerMetre;
        c[CAPS_HORIZONTAL_RESOLUTION] = kPelsPerMetre;
        c[CAPS_CHAR_HEIGHT] = 16;
        c[CAPS_CHAR_WIDTH] = 8;
        c[CAPS_SMALL_CHAR_HEIGHT] = 12;
        c[CAPS_SMALL_CHAR_WIDTH] = 6;
        c[CAPS_COLORS] = colors;
        c[CAPS_COLOR_PLANES] = 1;
        c[CAPS_COLOR_BITCOUNT] = s.depth;
        c[CAPS_COLOR_TABLE_SUPPORT] = CAPS_COLOR_TABLE_REALIZE;
        c[CAPS_MOUSE_BUTTONS] = 3;
        c[CAPS_FOREGROUND_MIX_SUPPORT] = 0x7B;
        c[CAPS_BACKGROUND_MIX_SUPPORT] = 0x1B;
        c[CAPS_BITMAP_FORMATS] = 4;
        c[CAPS_RASTER_CAPS] = CAPS_RASTER_BITBLT | 0x14;
        c[CAPS_MARKER_HEIGHT] = 8;
        c[CAPS_MARKER_WIDTH] = 8;
        c[CAPS_GRAPHICS_SUBSET] = 3;
        c[CAPS_GRAPHICS_VERSION] = 2;
        c[CAPS_GRAPHICS_VECTOR_SUBSET] = 2;
        c[CAPS_ADDITIONAL_GRAPHICS] = s.palette ? CAPS_PALETTE_MANAGER : 0;
        c[CAPS_PHYS_COLORS] = colors;
        c[CAPS_COLOR_INDEX] = 255;
        c[CAPS_GRAPHICS_CHAR_WIDTH] = 8;
        c[CAPS_GRAPHICS_CHAR_HEIGHT] = 16;
        c[CAPS_HORIZONTAL_FONT_RES] = kFontRes;
        c[CAPS_VERTICAL_FONT_RES] = kFontRes;
        c[CAPS_LINEWIDTH_THICK] = 2;
        return c;
    }();
    return caps;
}

} // namespace gpi

using namespace gpi;

extern "C" {

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp)
{
    if (lType != OD_MEMORY && lType != OD_INFO)
        return 0;
    // The compatible context is optional, but a handle that names none fails the call before
    // anything is created.
    if (hdcComp && !findDC(hdcComp))
        return 0;
    DeviceContext &dc = addDC();
    dc.type = lType;
    return dc.handle;
}

HMF DevCloseDC(HDC hdc)
{
    DeviceContext *dc = findDC(hdc);
    // Refuses the screen's context, and one whose presentation space still exists.
    if (!dc || dc->screen || findPS(dc->ps))
        return DEV_ERROR;
    removeDC(hdc);
    return DEV_OK;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray)
{
    if (!findDC(hdc) || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray))
        return FALSE;
    const LONG *caps = deviceCaps();
    for (LONG i = 0; i < lCount; ++i) {
        // Widened so the sum can't overflow: lStart 2147483647 with i = 1 gives 2147483648, past
        // the table, which stores 0.
        int64_t idx = int64_t(lStart) + i;
        alArray[i] = idx < CAPS_COUNT ? caps[idx] : 0;
    }
    return TRUE;
}

} // extern "C"
