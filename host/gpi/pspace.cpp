/*
 * pspace.cpp -- creating and destroying presentation spaces.
 */
#include "gpi/pspace.h"

#include "gpi/color.h"

using namespace gpi;

namespace gpi {

void deleteSetId(PresSpace &ps, LONG lcid)
{
    // An id that is not in the set is ignored, so callers need not check first.
    auto it = ps.sets.find(lcid);
    if (it == ps.sets.end())
        return;
    // The use count must drop before the erase, which invalidates the iterator.
    if (BitmapObj *bm = findBitmap(it->second.bitmap))
        --bm->setIdUses;
    ps.sets.erase(it);
    // Attributes still naming the deleted id fall back to the default, so neither refers to a
    // missing entry.
    if (ps.attrs.chr.set == lcid)
        ps.attrs.chr.set = LCID_DEFAULT;
    if (ps.attrs.area.set == lcid)
        ps.attrs.area.set = LCID_DEFAULT;
}

void resetPS(PresSpace &ps)
{
    // Each call erases the first entry, so the loop ends. Clearing the map directly would leave
    // the bitmaps' setIdUses too high.
    while (!ps.sets.empty())
        deleteSetId(ps, ps.sets.begin()->first);
    // Must precede the zeroing of ps.palette; GpiDeletePalette refuses a palette whose selections
    // count is above 0.
    if (PaletteObj *pal = findPalette(ps.palette))
        --pal->selections;
    ps.palette = 0;
    ps.attrs = Attributes{};
    resetColorTable(ps);
    ps.clipRegion = 0;
    ps.clipOffset = {0, 0};
    ps.area = Bracket{};
    ps.path = Bracket{};
    ps.savedPath.clear();
    ps.styleStep = 0;
    ps.lineChained = false;
    invalidateClip(ps);
}

void destroyPS(PresSpace &ps)
{
    // Gives back the local ids and the palette selection while the PS is still in the handle
    // table; removal comes last because ps is used until then.
    resetPS(ps);
    if (BitmapObj *bm = findBitmap(ps.bitmap))
        bm->selectedIn = 0;
    if (DeviceContext *dc = findDC(ps.dc); dc && dc->ps == ps.handle)
        dc->ps = 0;
    removePS(ps.handle);
}

} // namespace gpi

extern "C" {

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions)
{
    DeviceContext *dc = findDC(hdc);
    bool assoc = flOptions & GPIA_ASSOC;
    // Association needs an existing non-screen DC whose ps handle finds no PS.
    if (assoc && (!dc || dc->screen || findPS(dc->ps)))
        return 0;
    if (hdc && !dc)
        return 0;
    PresSpace &ps = addPS();
    ps.micro = flOptions & GPIT_MICRO;
    if (psizlSize)
        ps.page = *psizlSize;
    if (assoc) {
        ps.dc = hdc;
        dc->ps = ps.handle;
    }
    // resetPS leaves micro, page and dc alone, so the values set above survive it.
    resetPS(ps);
    return ps.handle;
}

BOOL GpiDestroyPS(HPS hps)
{
    PresSpace *ps = findPS(hps);
    if (!ps)
        return FALSE;
    destroyPS(*ps);
    return TRUE;
}

HDC GpiQueryDevice(HPS hps)
{
    PresSpace *ps = findPS(hps);
    if (!ps)
        return HDC_ERROR;
    return ps->screen ? screenDC().handle : ps->dc;
}

BOOL GpiSetCharMode(HPS hps, LONG lMode)
{
    PresSpace *ps = findPS(hps);
    if (!ps || lMode < CM_DEFAULT || lMode > CM_MODE3)
        return FALSE;
    ps->attrs.chr.mode = lMode;
    return TRUE;
}

LONG GpiQueryCharMode(HPS hps)
{
    PresSpace *ps = findPS(hps);
    return ps ? ps->attrs.chr.mode : GPI_ERROR;
}

} // extern "C"
