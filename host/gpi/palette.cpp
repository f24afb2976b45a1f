/*
 * palette.cpp -- palettes: tables of colours that presentation spaces select
 * and whose indices their colours then are.
 *
 * The framebuffer always holds 0xRRGGBB pels; drawing maps indices through
 * the selected palette at the time of drawing, so realisation only reports
 * how many entries changed.
 */
#include "os2gpi.h"

#include "gpi/objects.h"
#include "gpi/screen.h"

using namespace gpi;

/* Most entries a palette can hold. */
static constexpr ULONG kMaxPaletteEntries = 256;

namespace gpi {

ULONG realizePalette(HPS hps)
{
    PresSpace *ps = findPS(hps);
    PaletteObj *pal = ps ? findPalette(ps->palette) : nullptr;
    if (!pal)
        return 0;
    ULONG changed = 0;
    for (size_t i = 0; i < pal->entries.size(); ++i)
        if (i >= pal->realized.size() || pal->realized[i] != pal->entries[i])
            ++changed;
    pal->realized = pal->entries;
    return changed;
}

} // namespace gpi

extern "C" {

HPAL GpiCreatePalette(HAB hab, ULONG flOptions, ULONG ulFormat, ULONG ulCount, PULONG aulTable)
{
    if (ulFormat != LCOLF_CONSECRGB || ulCount == 0 || ulCount > kMaxPaletteEntries || !aulTable)
        return 0;
    PaletteObj &pal = addPalette();
    pal.entries.assign(aulTable, aulTable + ulCount);
    return pal.handle;
}

BOOL GpiDeletePalette(HPAL hpal)
{
    PaletteObj *pal = findPalette(hpal);
    if (!pal || pal->selections > 0)
        return FALSE;
    removePalette(hpal);
    return TRUE;
}

HPAL GpiSelectPalette(HPS hps, HPAL hpal)
{
    PresSpace *ps = findPS(hps);
    PaletteObj *pal = findPalette(hpal);
    if (!ps || (hpal && !pal))
        return PAL_ERROR;
    HPAL old = ps->palette;
    if (old == hpal)
        return old;
    if (PaletteObj *prev = findPalette(old))
        --prev->selections;
    if (pal)
        ++pal->selections;
    ps->palette = hpal;
    return old;
}

HPAL GpiQueryPalette(HPS hps)
{
    PresSpace *ps = findPS(hps);
    return ps ? ps->palette : PAL_ERROR;
}

BOOL GpiSetPaletteEntries(HPAL hpal, ULONG ulFormat, ULONG ulStart, ULONG ulCount, PULONG aulTable)
{
    PaletteObj *pal = findPalette(hpal);
    if (!pal || ulFormat != LCOLF_CONSECRGB || ulStart > kMaxPaletteEntries ||
        ulCount > kMaxPaletteEntries - ulStart || (ulCount > 0 && !aulTable))
        return FALSE;
    if (pal->entries.size() < ulStart + ulCount)
        pal->entries.resize(ulStart + ulCount, 0);
    for (ULONG i = 0; i < ulCount; ++i)
        pal->entries[ulStart + i] = aulTable[i];
    return TRUE;
}

LONG GpiQueryPaletteInfo(HPAL hpal, HPS hps, ULONG flOptions, ULONG ulStart, ULONG ulCount, PULONG aulArray)
{
    PaletteObj *pal = findPalette(hpal);
    if (!pal || (ulCount > 0 && !aulArray))
        return LONG(PAL_ERROR);
    if (ulCount == 0)
        return LONG(pal->entries.size());
    LONG n = 0;
    for (size_t i = ulStart; i < pal->entries.size() && ULONG(n) < ulCount; ++i)
        aulArray[n++] = pal->entries[i];
    return n;
}

} // extern "C"
