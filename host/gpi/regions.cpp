/*
 * regions.cpp -- region handles and clip regions of presentation spaces.
 *
 * Regions do not belong to the PS named in the calls: any PS handle (or
 * none) serves, so a region made on one PS can be used on every other.
 * A region selected as a PS's clip region stays usable through its handle;
 * changes to it take effect in that PS's clipping at once.
 */
#include "os2gpi.h"

#include "gpi/objects.h"
#include "gpi/pspace.h"

using namespace gpi;

namespace {

Rect toRect(const RECTL &r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }

/* RGN_NULL, RGN_RECT or RGN_COMPLEX for a region. */
LONG complexity(const Region &r)
{
    if (r.empty())
        return RGN_NULL;
    return r.bands().size() == 1 && r.intervals(r.bands()[0]).size() == 2 ? RGN_RECT : RGN_COMPLEX;
}

/* The region of rects, or false when a pointer is missing. */
bool buildRegion(LONG lCount, const RECTL *rects, Region &out)
{
    if (lCount < 0 || (lCount > 0 && !rects))
        return false;
    Region r;
    for (LONG i = 0; i < lCount; ++i)
        r |= Region(toRect(rects[i]));
    out = std::move(r);
    return true;
}

} // namespace

extern "C" {

HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles)
{
    Region r;
    if (!buildRegion(lCount, arclRectangles, r))
        return 0;
    RegionObj &obj = addRegion();
    obj.rgn = std::move(r);
    return obj.handle;
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn)
{
    RegionObj *r = findRegion(hrgn);
    if (!r || findPS(r->clipOf))
        return FALSE;
    removeRegion(hrgn);
    return TRUE;
}

LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode)
{
    RegionObj *dest = findRegion(hrgnDest), *a = findRegion(hrgnSrc1);
    if (!dest || !a)
        return RGN_ERROR;
    if (lMode == CRGN_COPY) {
        dest->rgn = a->rgn;
    } else {
        RegionObj *b = findRegion(hrgnSrc2);
        if (!b)
            return RGN_ERROR;
        Region::Op op;
        switch (lMode) {
        case CRGN_OR: op = Region::Op::Or; break;
        case CRGN_AND: op = Region::Op::And; break;
        case CRGN_XOR: op = Region::Op::Xor; break;
        case CRGN_DIFF: op = Region::Op::Diff; break;
        default: return RGN_ERROR;
        }
        dest->rgn = Region::combine(a->rgn, b->rgn, op);
    }
    touchRegion(*dest);
    return complexity(dest->rgn);
}

LONG GpiQueryRegionBox(HPS hps, HRGN hrgn, PRECTL prclBound)
{
    RegionObj *r = findRegion(hrgn);
    if (!r || !prclBound)
        return RGN_ERROR;
    Rect box = r->rgn.box();
    *prclBound = {box.xLeft, box.yBottom, box.xRight, box.yTop};
    return complexity(r->rgn);
}

LONG GpiRectInRegion(HPS hps, HRGN hrgn, PRECTL prclRect)
{
    RegionObj *r = findRegion(hrgn);
    if (!r || !prclRect)
        return RRGN_ERROR;
    switch (r->rgn.rectIn(toRect(*prclRect))) {
    case Region::Overlap::Inside: return RRGN_INSIDE;
    case Region::Overlap::Partial: return RRGN_PARTIAL;
    default: return RRGN_OUTSIDE;
    }
}

BOOL GpiOffsetRegion(HPS hps, HRGN hrgn, PPOINTL pptlOffset)
{
    RegionObj *r = findRegion(hrgn);
    if (!r || !pptlOffset)
        return FALSE;
    r->rgn.offset(pptlOffset->x, pptlOffset->y);
    touchRegion(*r);
    return TRUE;
}

LONG GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld)
{
    PresSpace *ps = findPS(hps);
    RegionObj *r = findRegion(hrgn);
    if (!ps || (hrgn && !r) || (r && r->clipOf && r->clipOf != hps && findPS(r->clipOf)))
        return RGN_ERROR;
    HRGN old = ps->clipRegion;
    if (RegionObj *prev = findRegion(old))
        prev->clipOf = 0;
    if (phrgnOld)
        *phrgnOld = old;
    ps->clipRegion = hrgn;
    ps->clipOffset = {0, 0};
    invalidateClip(*ps);
    if (!r)
        return RGN_RECT; /* no clip region: the whole drawing surface */
    r->clipOf = hps;
    return complexity(r->rgn);
}

LONG GpiOffsetClipRegion(HPS hps, PPOINTL pptlPoint)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !pptlPoint)
        return RGN_ERROR;
    RegionObj *r = findRegion(ps->clipRegion);
    if (!r)
        return RGN_RECT;
    r->rgn.offset(pptlPoint->x, pptlPoint->y);
    touchRegion(*r);
    return complexity(r->rgn);
}

} // extern "C"
