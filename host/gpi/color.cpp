/*
 * color.cpp -- logical colour tables, RGB mode and colour queries.
 */
#include "gpi/color.h"

#include "gpi/settings.h"

#include "os2pm.h"

#include <algorithm>
#include <array>

namespace gpi {

// Turns the colour values of drawing calls into 24-bit RGB and back, using state kept in each
// presentation space: a logical colour table, an RGB mode flag and an optional palette.
// GpiCreateLogColorTable changes the table and the flag, and resolveColor reads them when a colour
// is used. The queries search the other way through nearestIndex, over the palette, the logical
// table or a fixed device table. Where a palette is found it takes precedence over both RGB mode
// and the table.
const uint32_t kDefaultColorTable[16] = {
    0xFFFFFF, /* CLR_BACKGROUND */
    0x0000FF, /* CLR_BLUE */
    0xFF0000, /* CLR_RED */
    0xFF00FF, /* CLR_PINK */
    0x00FF00, /* CLR_GREEN */
    0x00FFFF, /* CLR_CYAN */
    0xFFFF00, /* CLR_YELLOW */
    0x000000, /* CLR_NEUTRAL */
    0x808080, /* CLR_DARKGRAY */
    0x000080, /* CLR_DARKBLUE */
    0x800000, /* CLR_DARKRED */
    0x800080, /* CLR_DARKPINK */
    0x008000, /* CLR_DARKGREEN */
    0x008080, /* CLR_DARKCYAN */
    0x808000, /* CLR_BROWN */
    0xCCCCCC, /* CLR_PALEGRAY */
};

/* Largest logical colour table a PS may hold. */
static constexpr LONG kMaxTableSize = 4096;

void resetColorTable(PresSpace &ps)
{
    ps.rgbMode = false;
    ps.lct.assign(std::begin(kDefaultColorTable), std::end(kDefaultColorTable));
}

// The argument back matters only for CLR_DEFAULT. The special values are tested first, then system
// colours, so both mean the same in index, RGB and palette mode; only what remains is read as a
// palette index, an RGB value or a table index, in that order.
uint32_t resolveColor(const PresSpace &ps, LONG color, bool back)
{
    switch (color) {
    case CLR_DEFAULT:
        /* The neutral foreground and the background: the table's entries in
           index mode, black and white otherwise. */
        if (ps.rgbMode || findPalette(ps.palette))
            return back ? 0xFFFFFF : 0;
        // Going through the table means that a program which replaces entry 0 or 7 also changes
        // its default colours. The recursion ends after one step, since neither index is a special
        // value.
        return resolveColor(ps, back ? CLR_BACKGROUND : CLR_NEUTRAL, back);
    case CLR_WHITE:
    case CLR_TRUE:
        return 0xFFFFFF;
    case CLR_BLACK:
    case CLR_FALSE:
        return 0;
    default:
        break;
    }
    if (color < CLR_FALSE && color >= -SYSCLR_CSYSCOLORS)
        return uint32_t(WinQuerySysColor(HWND_DESKTOP, color, 0)) & 0xFFFFFF;
    if (const PaletteObj *pal = findPalette(ps.palette)) {
        if (color >= 0 && size_t(color) < pal->entries.size())
            return pal->entries[size_t(color)] & 0xFFFFFF;
        // An index outside the palette gives black and does not fall through to RGB mode or the
        // logical table.
        return 0;
    }
    if (ps.rgbMode)
        return uint32_t(color) & 0xFFFFFF;
    if (color >= 0 && size_t(color) < ps.lct.size())
        return ps.lct[size_t(color)];
    return 0;
}

/* Squared distance of two colours. */
static uint32_t distance(uint32_t a, uint32_t b)
{
    int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    return uint32_t(dr * dr + dg * dg + db * db);
}

/* The fixed colours of an 8-bit device without palette manager: the 16
   default colours, a 6x6x6 cube and a 24-step grey ramp. */
static const std::array<uint32_t, 256> &staticColors()
{
    // Built once, on the first call. The three parts fill the array exactly: 16 + 216 + 24 = 256,
    // so enlarging one of them would write past its end.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        size_t n = 0;
        for (uint32_t c : kDefaultColorTable)
            t[n++] = c;
        for (uint32_t r = 0; r < 6; ++r)
            for (uint32_t g = 0; g < 6; ++g)
                for (uint32_t b = 0; b < 6; ++b)
                    t[n++] = (r * 51) << 16 | (g * 51) << 8 | (b * 51);
        for (uint32_t i = 0; i < 24; ++i) {
            // Runs from 8 to 238 in steps of 10; black and white are already among the default
            // colours.
            uint32_t v = 8 + i * 10;
            t[n++] = v << 16 | v << 8 | v;
        }
        return t;
    }();
    return table;
}

/* Index of the entry of table nearest to rgb (the first of equals). */
static size_t nearestIndex(const uint32_t *table, size_t n, uint32_t rgb)
{
    // An empty table also yields 0, so callers with a possibly empty palette check for that before
    // they use the result as an index.
    size_t best = 0;
    uint32_t bestDist = UINT32_MAX;
    for (size_t i = 0; i < n; ++i) {
        // Only the low 24 bits take part, so a high byte in a palette entry does not affect the
        // match.
        uint32_t d = distance(table[i] & 0xFFFFFF, rgb);
        if (d < bestDist) {
            bestDist = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

uint32_t nearestDeviceColor(uint32_t rgb)
{
    rgb &= 0xFFFFFF;
    const Settings &s = settings();
    if (s.palette || s.depth >= 24)
        return rgb;
    if (s.depth == 16) {
        // Cuts to 5-6-5 bits, then repeats each level's top bits at the bottom so that full
        // intensity stays 0xFF. For example 0x808080 gives levels 16, 32, 16 and returns 0x848284.
        uint32_t r = (rgb >> 19) & 0x1F, g = (rgb >> 10) & 0x3F, b = (rgb >> 3) & 0x1F;
        return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    const auto &t = staticColors();
    return t[nearestIndex(t.data(), t.size(), rgb)];
}

} // namespace gpi

using namespace gpi;

extern "C" {

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable)
{
    PresSpace *ps = findPS(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !alTable))
        return FALSE;
    // Done before the new entries are stored, so they overlay the defaults; without this flag they
    // overlay whatever the table already holds.
    if (flOptions & LCOL_RESET)
        resetColorTable(*ps);
    switch (lFormat) {
    case LCOLF_DEFAULT:
        resetColorTable(*ps);
        return TRUE;
    case LCOLF_CONSECRGB:
    case LCOLF_RGB: {
        // Subtracting on the right avoids overflow in lStart + lCount. A start of 4090 with 10
        // entries is refused, as 4090 exceeds 4096 - 10.
        if (lCount > 0 && (lStart < 0 || lStart > kMaxTableSize - lCount))
            return FALSE;
        if (lCount > 0 && ps->lct.size() < size_t(lStart + lCount))
            ps->lct.resize(size_t(lStart + lCount), 0);
        for (LONG i = 0; i < lCount; ++i)
            ps->lct[size_t(lStart + i)] = uint32_t(alTable[i]) & 0xFFFFFF;
        // The entries are stored in either format, but resolveColor does not consult them while
        // RGB mode is on.
        ps->rgbMode = lFormat == LCOLF_RGB;
        return TRUE;
    }
    case LCOLF_INDRGB: {
        if (lCount % 2)
            return FALSE;
        // Every index is checked before any pair is stored, so a bad one cannot leave the pairs
        // half applied.
        for (LONG i = 0; i < lCount; i += 2)
            if (alTable[i] < 0 || alTable[i] >= kMaxTableSize)
                return FALSE;
        for (LONG i = 0; i < lCount; i += 2) {
            size_t idx = size_t(alTable[i]);
            // Entries skipped by the growth become black: index 20 on a 16-entry table makes 21
            // entries, with 16 to 19 set to 0.
            if (ps->lct.size() <= idx)
                ps->lct.resize(idx + 1, 0);
            ps->lct[idx] = uint32_t(alTable[i + 1]) & 0xFFFFFF;
        }
        ps->rgbMode = false;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LONG GpiQueryLogColorTable(HPS hps, ULONG flOptions, LONG lStart, LONG lCount, PLONG alArray)
{
    PresSpace *ps = findPS(hps);
    if (!ps || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray))
        return QLCT_ERROR;
    LONG n = 0;
    for (LONG i = lStart; size_t(i) < ps->lct.size() && n < lCount; ++i) {
        if (flOptions & LCOLOPT_INDEX) {
            // An index and its colour are written together or not at all. With lCount 5, two pairs
            // are stored and 4 is returned, because the result counts array elements, not table
            // entries.
            if (n + 2 > lCount)
                break;
            alArray[n++] = i;
        }
        alArray[n++] = LONG(ps->lct[size_t(i)]);
    }
    return n;
}

BOOL GpiQueryColorData(HPS hps, LONG lCount, PLONG alArray)
{
    PresSpace *ps = findPS(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !alArray))
        return FALSE;
    // The size test comes first, as std::equal would otherwise read beyond the 16 defaults for a
    // larger table.
    bool isDefault = !ps->rgbMode && ps->lct.size() == 16 &&
                     std::equal(ps->lct.begin(), ps->lct.end(), kDefaultColorTable);
    LONG data[4] = {ps->rgbMode ? LCOLF_RGB : isDefault ? LCOLF_DEFAULT : LCOLF_INDRGB, 0,
                    LONG(ps->lct.size()) - 1, 0};
    // A short array receives just the leading values; elements past the fourth are set to zero.
    for (LONG i = 0; i < lCount; ++i)
        alArray[i] = i < 4 ? data[i] : 0;
    return TRUE;
}

LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor)
{
    PresSpace *ps = findPS(hps);
    if (!ps)
        return GPI_ALTERROR;
    uint32_t rgb = uint32_t(lRgbColor) & 0xFFFFFF;
    if (const PaletteObj *pal = findPalette(ps->palette))
        return pal->entries.empty() ? 0 : LONG(nearestIndex(pal->entries.data(), pal->entries.size(), rgb));
    if (ps->rgbMode)
        return LONG(rgb);
    // Of several equal entries the lowest index is returned, so a colour set through a higher
    // duplicate does not come back as the same index.
    return LONG(nearestIndex(ps->lct.data(), ps->lct.size(), rgb));
}

LONG GpiQueryNearestColor(HPS hps, ULONG flOptions, LONG lRgbIn)
{
    PresSpace *ps = findPS(hps);
    if (!ps)
        return GPI_ALTERROR;
    uint32_t rgb = uint32_t(lRgbIn) & 0xFFFFFF;
    if (const PaletteObj *pal = findPalette(ps->palette))
        return pal->entries.empty()
                   ? 0
                   : LONG(pal->entries[nearestIndex(pal->entries.data(), pal->entries.size(), rgb)] & 0xFFFFFF);
    // Without a palette the answer depends on the device settings alone; the logical colour table
    // plays no part.
    return LONG(nearestDeviceColor(rgb));
}

} // extern "C"
