/*
 * attrs.cpp -- the attribute calls: colours, mixes, line, pattern and text
 * attributes, and the bundle calls GpiSetAttrs and GpiQueryAttrs.
 *
 * GpiSetColor, GpiSetBackColor, GpiSetMix and GpiSetBackMix set every
 * bundle; their queries read the line bundle.
 */
#include "os2gpi.h"
#include "os2pm.h"

#include "gpi/objects.h"
#include "gpi/paint.h"

#include <type_traits>

using namespace gpi;

namespace {

/* A colour is acceptable when it is a special value, a system colour, a
   24-bit RGB value or a table index; what it stands for is decided when
   drawing. */
bool validColor(LONG c)
{
    // This sets lower limits and one exception but no upper limit, so a large table index or RGB
    // value passes here and is resolved later.
    return c >= CLR_FALSE || c == CLR_NOINDEX || c >= -SYSCLR_CSYSCOLORS;
}

// Runs f on the presentation space and turns its bool into TRUE or FALSE. For a handle findPS does
// not know, f is not run at all, so the callbacks may use their reference without a check. The
// setters below test their input before they store, so FALSE means the attributes are as they
// were.
template <class F> BOOL withPS(HPS hps, F f)
{
    PresSpace *ps = findPS(hps);
    return ps && f(*ps) ? TRUE : FALSE;
}

// The caller supplies the error value because the queries differ in theirs: FM_ERROR for a mix,
// LCID_ERROR for a pattern set. As in withPS, f runs only on a space that was found.
template <class F> LONG queryPS(HPS hps, LONG error, F f)
{
    PresSpace *ps = findPS(hps);
    return ps ? f(*ps) : error;
}

// These values index the rows of slots in setAll, so the two must keep the same order.
enum { kColor, kBackColor, kMix, kBackMix };

/* Sets the colour, background colour, mix or background mix of every bundle. */
void setAll(Attributes &a, int which, LONG v)
{
    // One row for each enumerator above, one column for each bundle. With which equal to kMix,
    // which is 2, the loop walks the third row and writes the line, character, area and image
    // mixes. A bundle added to Attributes needs a column here to follow the common setters.
    LONG *slots[4][4] = {
        {&a.line.color, &a.chr.color, &a.area.color, &a.image.color},
        {&a.line.backColor, &a.chr.backColor, &a.area.backColor, &a.image.backColor},
        {&a.line.mix, &a.chr.mix, &a.area.mix, &a.image.mix},
        {&a.line.backMix, &a.chr.backMix, &a.area.backMix, &a.image.backMix},
    };
    for (LONG *p : slots[which])
        *p = v;
}

} // namespace

extern "C" {

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    return withPS(hps, [&](PresSpace &ps) {
        if (!validColor(lColor))
            return false;
        setAll(ps.attrs, kColor, lColor);
        return true;
    });
}

// A colour given to another bundle alone, through GpiSetAttrs with PRIM_CHAR for instance, does
// not show up here.
LONG GpiQueryColor(HPS hps) { return queryPS(hps, CLR_NOINDEX, [](PresSpace &ps) { return ps.attrs.line.color; }); }

BOOL GpiSetBackColor(HPS hps, LONG lColor)
{
    return withPS(hps, [&](PresSpace &ps) {
        if (!validColor(lColor))
            return false;
        setAll(ps.attrs, kBackColor, lColor);
        return true;
    });
}

LONG GpiQueryBackColor(HPS hps)
{
    return queryPS(hps, CLR_NOINDEX, [](PresSpace &ps) { return ps.attrs.line.backColor; });
}

BOOL GpiSetMix(HPS hps, LONG lMixMode)
{
    return withPS(hps, [&](PresSpace &ps) {
        // mixRop serves as the validity test, a negative result meaning refusal. What is stored is
        // the mix mode itself, not the raster operation, so GpiQueryMix gives back the caller's
        // value.
        if (mixRop(lMixMode) < 0)
            return false;
        setAll(ps.attrs, kMix, lMixMode);
        return true;
    });
}

LONG GpiQueryMix(HPS hps) { return queryPS(hps, FM_ERROR, [](PresSpace &ps) { return ps.attrs.line.mix; }); }

BOOL GpiSetBackMix(HPS hps, LONG lMixMode)
{
    return withPS(hps, [&](PresSpace &ps) {
        // Background modes have their own test, backMixRop, so do not assume that a mode GpiSetMix
        // takes is accepted here.
        if (backMixRop(lMixMode) < 0)
            return false;
        setAll(ps.attrs, kBackMix, lMixMode);
        return true;
    });
}

LONG GpiQueryBackMix(HPS hps) { return queryPS(hps, BM_ERROR, [](PresSpace &ps) { return ps.attrs.line.backMix; }); }

BOOL GpiSetLineType(HPS hps, LONG lLineType)
{
    return withPS(hps, [&](PresSpace &ps) {
        // The default value is inside the range and is stored as it stands, so a later query
        // returns LINETYPE_DEFAULT and not the type it stands for.
        if (lLineType < LINETYPE_DEFAULT || lLineType > LINETYPE_ALTERNATE)
            return false;
        ps.attrs.line.type = lLineType;
        return true;
    });
}

LONG GpiQueryLineType(HPS hps)
{
    return queryPS(hps, LINETYPE_ERROR, [](PresSpace &ps) { return ps.attrs.line.type; });
}

BOOL GpiSetLineWidthGeom(HPS hps, LONG lLineWidth)
{
    return withPS(hps, [&](PresSpace &ps) {
        // Zero is accepted. This is the geometric width; the other width of the line bundle is a
        // separate field, reached through LBB_WIDTH in GpiSetAttrs.
        if (lLineWidth < 0)
            return false;
        ps.attrs.line.geomWidth = lLineWidth;
        return true;
    });
}

LONG GpiQueryLineWidthGeom(HPS hps)
{
    return queryPS(hps, GPI_ALTERROR, [](PresSpace &ps) { return ps.attrs.line.geomWidth; });
}

BOOL GpiSetLineEnd(HPS hps, LONG lLineEnd)
{
    return withPS(hps, [&](PresSpace &ps) {
        if (lLineEnd < LINEEND_DEFAULT || lLineEnd > LINEEND_ROUND)
            return false;
        ps.attrs.line.end = lLineEnd;
        return true;
    });
}

LONG GpiQueryLineEnd(HPS hps) { return queryPS(hps, GPI_ALTERROR, [](PresSpace &ps) { return ps.attrs.line.end; }); }

BOOL GpiSetLineJoin(HPS hps, LONG lLineJoin)
{
    return withPS(hps, [&](PresSpace &ps) {
        if (lLineJoin < LINEJOIN_DEFAULT || lLineJoin > LINEJOIN_MITRE)
            return false;
        ps.attrs.line.join = lLineJoin;
        return true;
    });
}

LONG GpiQueryLineJoin(HPS hps) { return queryPS(hps, GPI_ALTERROR, [](PresSpace &ps) { return ps.attrs.line.join; }); }

BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol)
{
    return withPS(hps, [&](PresSpace &ps) {
        // PATSYM_BLANK is not covered by the run from the default to the diagonal hatch, so it
        // needs a test of its own.
        bool ok = (lPatternSymbol >= PATSYM_DEFAULT && lPatternSymbol <= PATSYM_DIAGHATCH) ||
                  lPatternSymbol == PATSYM_BLANK;
        if (!ok)
            return false;
        ps.attrs.area.symbol = lPatternSymbol;
        return true;
    });
}

LONG GpiQueryPattern(HPS hps) { return queryPS(hps, PATSYM_ERROR, [](PresSpace &ps) { return ps.attrs.area.symbol; }); }

BOOL GpiSetPatternSet(HPS hps, LONG lSet)
{
    return withPS(hps, [&](PresSpace &ps) {
        // The default set needs no entry in the table. Another id must be present in ps.sets and
        // its bitmap must still be found, so an id whose bitmap is gone is refused. The lookup
        // happens when the set is chosen; what is kept is the id, not the bitmap.
        if (lSet != LCID_DEFAULT) {
            auto it = ps.sets.find(lSet);
            if (it == ps.sets.end() || !findBitmap(it->second.bitmap))
                return false;
        }
        ps.attrs.area.set = lSet;
        return true;
    });
}

LONG GpiQueryPatternSet(HPS hps) { return queryPS(hps, LCID_ERROR, [](PresSpace &ps) { return ps.attrs.area.set; }); }

BOOL GpiSetPatternRefPoint(HPS hps, PPOINTL pptlRefPoint)
{
    return withPS(hps, [&](PresSpace &ps) {
        if (!pptlRefPoint)
            return false;
        // The point is copied, so the caller's structure need not outlive the call.
        ps.attrs.area.ref = *pptlRefPoint;
        return true;
    });
}

BOOL GpiQueryPatternRefPoint(HPS hps, PPOINTL pptlRefPoint)
{
    // The point goes out through the pointer and the return value carries only success, so this
    // query uses withPS instead of queryPS.
    return withPS(hps, [&](PresSpace &ps) {
        if (!pptlRefPoint)
            return false;
        *pptlRefPoint = ps.attrs.area.ref;
        return true;
    });
}

BOOL GpiSetTextAlignment(HPS hps, LONG lHoriz, LONG lVert)
{
    return withPS(hps, [&](PresSpace &ps) {
        // The horizontal value lives in the low byte and the vertical one above it. A vertical
        // value with low bits set, such as 0x0103, is refused, because GpiQueryAttrs later joins
        // the two with OR and they must not overlap.
        if (lHoriz < TA_NORMAL_HORIZ || lHoriz > TA_STANDARD_HORIZ || lVert < TA_NORMAL_VERT ||
            lVert > TA_STANDARD_VERT || (lVert & 0xFF))
            return false;
        ps.attrs.chr.alignH = lHoriz;
        ps.attrs.chr.alignV = lVert;
        return true;
    });
}

BOOL GpiQueryTextAlignment(HPS hps, PLONG plHoriz, PLONG plVert)
{
    return withPS(hps, [&](PresSpace &ps) {
        // Both pointers are tested before either is written, so a failed call leaves both results
        // untouched.
        if (!plHoriz || !plVert)
            return false;
        *plHoriz = ps.attrs.chr.alignH;
        *plVert = ps.attrs.chr.alignV;
        return true;
    });
}

// lPrimType decides which bundle structure ppbunAttrs points to, and the masks decide, field by
// field, whether the stored value is replaced, reset or left alone. Each case tests the mix mode
// before its first pick, so a refused call changes nothing.
BOOL GpiSetAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, ULONG flDefMask, PBUNDLE ppbunAttrs)
{
    PresSpace *ps = findPS(hps);
    // A null bundle is fine as long as each requested field is also to be defaulted. Masks 0x3 and
    // 0x3 leave no bits and pass; 0x3 with default mask 0x1 leaves 0x2, a field that must be read,
    // and fails.
    if (!ps || (flAttrMask & ~flDefMask && !ppbunAttrs))
        return FALSE;
    // A freshly built Attributes is the source of the default values, so changing its initial
    // values also changes what flDefMask resets to.
    const Attributes defaults;
    /* Copies field f when its bit is in the attribute mask, the default
       when it is in the default mask. */
    auto pick = [&](ULONG bit, auto &dst, auto src, auto def) {
        // The default mask is tested first, so a bit set in both masks gives the default and the
        // bundle's value is ignored.
        if (flDefMask & bit)
            dst = def;
        else if (flAttrMask & bit)
            dst = src;
    };
    switch (lPrimType) {
    case PRIM_LINE: {
        const LINEBUNDLE b = ppbunAttrs ? *static_cast<PLINEBUNDLE>(ppbunAttrs) : LINEBUNDLE{};
        LineAttrs &a = ps->attrs.line;
        const LineAttrs &d = defaults.line;
        // The mode is tested only when it will really be taken from the bundle; if it is being
        // defaulted, whatever the caller left in usMixMode does not matter.
        if ((flAttrMask & LBB_MIX_MODE) && !(flDefMask & LBB_MIX_MODE) && mixRop(b.usMixMode) < 0)
            return FALSE;
        pick(LBB_COLOR, a.color, b.lColor, d.color);
        pick(LBB_BACK_COLOR, a.backColor, b.lBackColor, d.backColor);
        pick(LBB_MIX_MODE, a.mix, LONG(b.usMixMode), d.mix);
        pick(LBB_BACK_MIX_MODE, a.backMix, LONG(b.usBackMixMode), d.backMix);
        pick(LBB_WIDTH, a.width, b.fxWidth, d.width);
        pick(LBB_GEOM_WIDTH, a.geomWidth, b.lGeomWidth, d.geomWidth);
        pick(LBB_TYPE, a.type, LONG(b.usType), d.type);
        pick(LBB_END, a.end, LONG(b.usEnd), d.end);
        pick(LBB_JOIN, a.join, LONG(b.usJoin), d.join);
        return TRUE;
    }
    case PRIM_CHAR: {
        const CHARBUNDLE b = ppbunAttrs ? *static_cast<PCHARBUNDLE>(ppbunAttrs) : CHARBUNDLE{};
        CharAttrs &a = ps->attrs.chr;
        const CharAttrs &d = defaults.chr;
        if ((flAttrMask & CBB_MIX_MODE) && !(flDefMask & CBB_MIX_MODE) && mixRop(b.usMixMode) < 0)
            return FALSE;
        pick(CBB_COLOR, a.color, b.lColor, d.color);
        pick(CBB_BACK_COLOR, a.backColor, b.lBackColor, d.backColor);
        pick(CBB_MIX_MODE, a.mix, LONG(b.usMixMode), d.mix);
        pick(CBB_BACK_MIX_MODE, a.backMix, LONG(b.usBackMixMode), d.backMix);
        pick(CBB_SET, a.set, LONG(b.usSet), d.set);
        // The character mode travels in the bundle field called usPrecision; GpiQueryAttrs uses
        // the same pairing.
        pick(CBB_MODE, a.mode, LONG(b.usPrecision), d.mode);
        pick(CBB_BOX, a.box, b.sizfxCell, d.box);
        pick(CBB_ANGLE, a.angle, b.ptlAngle, d.angle);
        pick(CBB_SHEAR, a.shear, b.ptlShear, d.shear);
        pick(CBB_DIRECTION, a.direction, LONG(b.usDirection), d.direction);
        // One bundle field holds two stored attributes, so pick cannot handle it and its order is
        // repeated by hand: default first, then the caller's value.
        if (flDefMask & CBB_TEXT_ALIGN) {
            a.alignH = d.alignH;
            a.alignV = d.alignV;
        } else if (flAttrMask & CBB_TEXT_ALIGN) {
            // A usTextAlign of 0x0402 splits into 0x02 for the horizontal part and 0x0400 for the
            // vertical, which keeps its place in the second byte.
            a.alignH = b.usTextAlign & 0xFF;
            a.alignV = b.usTextAlign & 0xFF00;
        }
        pick(CBB_EXTRA, a.extra, b.fxExtra, d.extra);
        pick(CBB_BREAK_EXTRA, a.breakExtra, b.fxBreakExtra, d.breakExtra);
        return TRUE;
    }
    case PRIM_AREA: {
        const AREABUNDLE b = ppbunAttrs ? *static_cast<PAREABUNDLE>(ppbunAttrs) : AREABUNDLE{};
        AreaAttrs &a = ps->attrs.area;
        const AreaAttrs &d = defaults.area;
        if ((flAttrMask & ABB_MIX_MODE) && !(flDefMask & ABB_MIX_MODE) && mixRop(b.usMixMode) < 0)
            return FALSE;
        pick(ABB_COLOR, a.color, b.lColor, d.color);
        pick(ABB_BACK_COLOR, a.backColor, b.lBackColor, d.backColor);
        pick(ABB_MIX_MODE, a.mix, LONG(b.usMixMode), d.mix);
        pick(ABB_BACK_MIX_MODE, a.backMix, LONG(b.usBackMixMode), d.backMix);
        pick(ABB_SET, a.set, LONG(b.usSet), d.set);
        pick(ABB_SYMBOL, a.symbol, LONG(b.usSymbol), d.symbol);
        pick(ABB_REF_POINT, a.ref, b.ptlRefPoint, d.ref);
        return TRUE;
    }
    case PRIM_IMAGE: {
        const IMAGEBUNDLE b = ppbunAttrs ? *static_cast<PIMAGEBUNDLE>(ppbunAttrs) : IMAGEBUNDLE{};
        // Images have just the four attributes that setAll also writes, so there is nothing
        // further to copy.
        ImageAttrs &a = ps->attrs.image;
        const ImageAttrs &d = defaults.image;
        if ((flAttrMask & IBB_MIX_MODE) && !(flDefMask & IBB_MIX_MODE) && mixRop(b.usMixMode) < 0)
            return FALSE;
        pick(IBB_COLOR, a.color, b.lColor, d.color);
        pick(IBB_BACK_COLOR, a.backColor, b.lBackColor, d.backColor);
        pick(IBB_MIX_MODE, a.mix, LONG(b.usMixMode), d.mix);
        pick(IBB_BACK_MIX_MODE, a.backMix, LONG(b.usBackMixMode), d.backMix);
        return TRUE;
    }
    // No marker attributes are kept here: the call succeeds and changes nothing.
    case PRIM_MARKER:
        return TRUE;
    default:
        return FALSE;
    }
}

// Writes the fields named in the mask into the caller's bundle and leaves its other fields as they
// were, so a caller must not read a field it did not ask for.
LONG GpiQueryAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, PBUNDLE ppbunAttrs)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !ppbunAttrs)
        return GPI_ALTERROR;
    /* Copies field f when its bit is in the mask. */
    auto put = [&](ULONG bit, auto &dst, auto src) {
        if (flAttrMask & bit)
            dst = static_cast<std::remove_reference_t<decltype(dst)>>(src);
    };
    switch (lPrimType) {
    case PRIM_LINE: {
        // Unlike in GpiSetAttrs this is a reference, not a copy, so that put writes straight into
        // the caller's memory.
        auto &b = *static_cast<PLINEBUNDLE>(ppbunAttrs);
        const LineAttrs &a = ps->attrs.line;
        put(LBB_COLOR, b.lColor, a.color);
        put(LBB_BACK_COLOR, b.lBackColor, a.backColor);
        put(LBB_MIX_MODE, b.usMixMode, a.mix);
        put(LBB_BACK_MIX_MODE, b.usBackMixMode, a.backMix);
        put(LBB_WIDTH, b.fxWidth, a.width);
        put(LBB_GEOM_WIDTH, b.lGeomWidth, a.geomWidth);
        put(LBB_TYPE, b.usType, a.type);
        put(LBB_END, b.usEnd, a.end);
        put(LBB_JOIN, b.usJoin, a.join);
        break;
    }
    case PRIM_CHAR: {
        auto &b = *static_cast<PCHARBUNDLE>(ppbunAttrs);
        const CharAttrs &a = ps->attrs.chr;
        put(CBB_COLOR, b.lColor, a.color);
        put(CBB_BACK_COLOR, b.lBackColor, a.backColor);
        put(CBB_MIX_MODE, b.usMixMode, a.mix);
        put(CBB_BACK_MIX_MODE, b.usBackMixMode, a.backMix);
        put(CBB_SET, b.usSet, a.set);
        put(CBB_MODE, b.usPrecision, a.mode);
        put(CBB_BOX, b.sizfxCell, a.box);
        put(CBB_ANGLE, b.ptlAngle, a.angle);
        put(CBB_SHEAR, b.ptlShear, a.shear);
        put(CBB_DIRECTION, b.usDirection, a.direction);
        // The reverse of the split in GpiSetAttrs: 0x02 and 0x0400 join to 0x0402. This holds only
        // while the two parts share no bits.
        put(CBB_TEXT_ALIGN, b.usTextAlign, a.alignH | a.alignV);
        put(CBB_EXTRA, b.fxExtra, a.extra);
        put(CBB_BREAK_EXTRA, b.fxBreakExtra, a.breakExtra);
        break;
    }
    case PRIM_AREA: {
        auto &b = *static_cast<PAREABUNDLE>(ppbunAttrs);
        const AreaAttrs &a = ps->attrs.area;
        put(ABB_COLOR, b.lColor, a.color);
        put(ABB_BACK_COLOR, b.lBackColor, a.backColor);
        put(ABB_MIX_MODE, b.usMixMode, a.mix);
        put(ABB_BACK_MIX_MODE, b.usBackMixMode, a.backMix);
        put(ABB_SET, b.usSet, a.set);
        put(ABB_SYMBOL, b.usSymbol, a.symbol);
        put(ABB_REF_POINT, b.ptlRefPoint, a.ref);
        break;
    }
    case PRIM_IMAGE: {
        auto &b = *static_cast<PIMAGEBUNDLE>(ppbunAttrs);
        const ImageAttrs &a = ps->attrs.image;
        put(IBB_COLOR, b.lColor, a.color);
        put(IBB_BACK_COLOR, b.lBackColor, a.backColor);
        put(IBB_MIX_MODE, b.usMixMode, a.mix);
        put(IBB_BACK_MIX_MODE, b.usBackMixMode, a.backMix);
        break;
    }
    // Succeeds without writing to the buffer, matching the marker case of GpiSetAttrs.
    case PRIM_MARKER:
        break;
    default:
        return GPI_ALTERROR;
    }
    // GPI_OK says that the space, pointer and primitive type were accepted; with an empty mask it
    // is returned though no field was written.
    return GPI_OK;
}

} // extern "C"
