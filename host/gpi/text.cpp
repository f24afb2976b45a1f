/*
 * text.cpp -- the font and text calls: font enumeration and logical fonts,
 * character sets, boxes and shear, metrics and widths, text boxes and
 * drawing character strings.
 *
 * The current font of a PS is its character set's logical font (the
 * default font for set 0) at the PS's character box (outline fonts) with
 * its shear. Text is drawn on the baseline from the current position with
 * TA_LEFT | TA_BASE unless the alignment says otherwise, in the character
 * colour and mix; the background of the text box is painted only when the
 * character background mix is not "leave alone".
 */
#include "os2gpi.h"

#include "gpi/color.h"
#include "gpi/fonts.h"
#include "gpi/objects.h"
#include "gpi/paint.h"
#include "gpi/pspace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

using namespace gpi;

namespace {

// Null stands for the default font: set 0, an id with no entry, or an entry without a font all end
// there. The pointer is borrowed from the entry in ps.sets, so don't keep it across a call that
// may replace that entry.
const LogFont *logFontOf(const PresSpace &ps)
{
    if (ps.attrs.chr.set == LCID_DEFAULT)
        return nullptr;
    auto it = ps.sets.find(ps.attrs.chr.set);
    return it != ps.sets.end() ? it->second.font.get() : nullptr;
}

RealFont &currentFont(const PresSpace &ps)
{
    const CharAttrs &c = ps.attrs.chr;
    // The box is 16.16 fixed point, so 786432 / 65536.0 asks for 12 pels. The sign is dropped: a
    // negative box gives the same size as a positive one.
    return realizeFont(logFontOf(ps), std::fabs(c.box.cx / 65536.0), std::fabs(c.box.cy / 65536.0), c.shear);
}

/* Width of a string in the current font. */
LONG textWidth(RealFont &f, const uint8_t *s, LONG n)
{
    // Plain sum of advances, without kerning. With n = 0 the string is not read, so a null pointer
    // is fine then.
    LONG w = 0;
    for (LONG i = 0; i < n; ++i)
        w += f.glyph(s[i]).advance;
    return w;
}

/* Where the baseline starts for a string of width w drawn at pos. */
POINTL textOrigin(const PresSpace &ps, const FONTMETRICS &fm, POINTL pos, LONG w)
{
    POINTL o = pos;
    switch (ps.attrs.chr.alignH) {
    // Half of an odd width rounds down: w = 25 moves the start 12 pels left.
    case TA_CENTER: o.x -= w / 2; break;
    case TA_RIGHT: o.x -= w; break;
    default: break;
    }
    switch (ps.attrs.chr.alignV) {
    case TA_TOP: o.y -= fm.lMaxAscender; break;
    // Puts the middle of the text box at pos. With ascender 12 and descender 4 the box runs from
    // -4 to 12 around the baseline, its middle is 4 above it, and the baseline goes 4 below pos.
    case TA_HALF: o.y -= (fm.lMaxAscender - fm.lMaxDescender) / 2; break;
    case TA_BOTTOM: o.y += fm.lMaxDescender; break;
    default: break;
    }
    return o;
}

/* Draws a string; returns the width. */
LONG drawString(PresSpace &ps, const uint8_t *s, LONG n)
{
    RealFont &font = currentFont(ps);
    const FONTMETRICS &fm = font.metrics();
    // Measured before a canvas is asked for, so the caller gets the true width, and can advance by
    // it, even when nothing can be drawn.
    LONG w = textWidth(font, s, n);
    POINTL o = textOrigin(ps, fm, ps.attrs.pos, w);
    Canvas cv;
    if (canvasOf(ps, cv)) {
        const CharAttrs &ca = ps.attrs.chr;
        int backRop = backMixRop(ca.backMix);
        if (backRop >= 0 && backRop != 0xAA) {
            Ink back;
            back.rop = uint8_t(backRop);
            back.fg = toPel(resolveColor(ps, ca.backColor, true), cv.surf->mono);
            // The background of the whole string is painted before its first glyph; painting it
            // glyph by glyph would wipe parts of a neighbour that reach over the edge. Ascender 12
            // and descender 4 give 16 rows, from o.y - 4 to o.y + 11.
            for (LONG y = o.y - fm.lMaxDescender; y < o.y + fm.lMaxAscender; ++y)
                fillSpan(cv, y, o.x, o.x + w, back);
        }
        Ink ink;
        if (charInk(ps, *cv.surf, ink)) {
            LONG pen = o.x;
            for (LONG i = 0; i < n; ++i) {
                const Glyph &g = font.glyph(s[i]);
                for (int32_t r = 0; r < g.height; ++r) {
                    const uint8_t *bits = g.bits.data() + size_t(r) * size_t(g.width);
                    // Glyph rows are stored from the top down while y grows upwards. With top = 9,
                    // row 0 lands on o.y + 8 and row 8 on the baseline row o.y.
                    LONG y = o.y + g.top - 1 - r;
                    for (int32_t c = 0; c < g.width;) {
                        if (!bits[c]) {
                            ++c;
                            continue;
                        }
                        // Set pels next to each other go out as one span, end exclusive: bits 0 1
                        // 1 1 0 give c = 1, e = 4.
                        int32_t e = c;
                        while (e < g.width && bits[e])
                            ++e;
                        fillSpan(cv, y, pen + g.left + c, pen + g.left + e, ink);
                        c = e;
                    }
                }
                pen += g.advance;
            }
            USHORT sel = logFontOf(ps) ? logFontOf(ps)->attrs.fsSelection : 0;
            // A rule hangs down from its top row: top 10 and size 2 fill rows 9 and 10, and size 0
            // fills none. It spans the sum of the advances, not the inked part of the glyphs.
            auto rule = [&](LONG top, LONG size) {
                for (LONG y = top - size + 1; y <= top; ++y)
                    fillSpan(cv, y, o.x, o.x + w, ink);
            };
            // The underscore position counts downwards from the baseline, the strikeout position
            // upwards, hence the opposite signs.
            if (sel & FATTR_SEL_UNDERSCORE)
                rule(o.y - fm.lUnderscorePosition, fm.lUnderscoreSize);
            if (sel & FATTR_SEL_STRIKEOUT)
                rule(o.y + fm.lStrikeoutPosition, fm.lStrikeoutSize);
        }
    }
    return w;
}

// Excludes LCID_DEFAULT (0), so the default font cannot be redefined by GpiCreateLogFont.
bool validLcid(LONG lcid) { return lcid >= 1 && lcid <= 254; }

} // namespace

extern "C" {

LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afmMetrics)
{
    if (!findPS(hps) || !plReqFonts || *plReqFonts < 0 || lMetricsLength < 0)
        return GPI_ALTERROR;
    if (!(flOptions & QF_PUBLIC))
        return (*plReqFonts = 0);
    std::vector<const FontRecord *> found;
    // A null or empty face name selects the whole catalogue; otherwise the whole name must match,
    // ignoring case.
    for (const FontRecord &r : fontCatalogue())
        if (!pszFacename || !*pszFacename || !strcasecmp(r.face.c_str(), pszFacename))
            found.push_back(&r);
    LONG want = *plReqFonts;
    // A request for 0 fonts needs no buffer: it copies nothing and returns how many fonts match.
    if (want > 0 && (!afmMetrics || lMetricsLength == 0))
        return GPI_ALTERROR;
    LONG copied = std::min<LONG>(want, LONG(found.size()));
    // The caller's length is the distance between records, but no more than one FONTMETRICS is
    // copied into each. A shorter length gets cut records; with a longer one the tail of each is
    // left as it was.
    size_t cb = std::min<size_t>(size_t(lMetricsLength), sizeof(FONTMETRICS));
    for (LONG i = 0; i < copied; ++i)
        std::memcpy(reinterpret_cast<char *>(afmMetrics) + size_t(i) * size_t(lMetricsLength),
                    &recordMetrics(*found[size_t(i)]), cb);
    *plReqFonts = copied;
    // The result is the number of matches not copied: 10 found with room for 4 gives 6.
    return LONG(found.size()) - copied;
}

LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !pfatAttrs || !validLcid(lLcid))
        return GPI_ERROR;
    auto it = ps->sets.find(lLcid);
    if (it != ps->sets.end() && !it->second.font)
        return GPI_ERROR; /* the id names a bitmap */
    auto font = std::make_shared<LogFont>();
    font->attrs = *pfatAttrs;
    // The entry is stored whatever matchFont answers; the result only goes back to the caller.
    LONG result = matchFont(font->attrs, font->record);
    // Replaces a font already held under this id. If the id is the current set, the next
    // currentFont call picks up the new one.
    ps->sets[lLcid] = SetEntry{0, std::move(font)};
    return result;
}

BOOL GpiSetCharSet(HPS hps, LONG lLcid)
{
    PresSpace *ps = findPS(hps);
    if (!ps)
        return FALSE;
    // The default set has no entry to look up, so it is accepted at once. Any other id must name a
    // font here, not a bitmap.
    if (lLcid != LCID_DEFAULT) {
        auto it = ps->sets.find(lLcid);
        if (it == ps->sets.end() || !it->second.font)
            return FALSE;
    }
    ps->attrs.chr.set = lLcid;
    return TRUE;
}

LONG GpiQueryCharSet(HPS hps)
{
    PresSpace *ps = findPS(hps);
    return ps ? ps->attrs.chr.set : LCID_ERROR;
}

BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !psizfxBox)
        return FALSE;
    ps->attrs.chr.box = *psizfxBox;
    return TRUE;
}

BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !psizfxSize)
        return FALSE;
    SIZEF box = ps->attrs.chr.box;
    // An all-zero box means none was set, so the size the font really has is reported: an em
    // height of 16 becomes 16 << 16 = 1048576. A box with just one zero side is returned as
    // stored.
    if (box.cx == 0 && box.cy == 0) {
        LONG em = currentFont(*ps).metrics().lEmHeight;
        box = {em << 16, em << 16};
    }
    *psizfxSize = box;
    return TRUE;
}

BOOL GpiSetCharShear(HPS hps, PPOINTL pptlShear)
{
    PresSpace *ps = findPS(hps);
    // A zero vector has no direction to slant along; it is refused and the old shear stays.
    if (!ps || !pptlShear || (pptlShear->x == 0 && pptlShear->y == 0))
        return FALSE;
    ps->attrs.chr.shear = *pptlShear;
    return TRUE;
}

BOOL GpiQueryCharShear(HPS hps, PPOINTL pptlShear)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !pptlShear)
        return FALSE;
    *pptlShear = ps->attrs.chr.shear;
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !pfmMetrics || lMetricsLength < 0)
        return FALSE;
    // Works on a copy, because lMatch is filled in for this PS and must not change the font's own
    // metrics.
    FONTMETRICS fm = currentFont(*ps).metrics();
    const LogFont *lf = logFontOf(*ps);
    if (lf && lf->record)
        fm.lMatch = lf->record->match;
    else
        fm.lMatch = defaultFontRecord().match;
    std::memcpy(pfmMetrics, &fm, std::min<size_t>(size_t(lMetricsLength), sizeof fm));
    return TRUE;
}

BOOL GpiQueryWidthTable(HPS hps, LONG lFirstChar, LONG lCount, PLONG alData)
{
    PresSpace *ps = findPS(hps);
    // The sum is made in 64 bits so that a large first character cannot overflow past the check.
    // First 250 with count 6 is accepted, with count 7 refused, as character codes end at 255.
    if (!ps || lFirstChar < 0 || lCount < 0 || (lCount > 0 && !alData) || lFirstChar + int64_t(lCount) > 256)
        return FALSE;
    RealFont &font = currentFont(*ps);
    for (LONG i = 0; i < lCount; ++i)
        alData[i] = font.glyph(uint8_t(lFirstChar + i)).advance;
    return TRUE;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCH pchString, LONG lCount2, PPOINTL aptlPoints)
{
    PresSpace *ps = findPS(hps);
    if (!ps || lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || (lCount2 > 0 && !aptlPoints))
        return FALSE;
    RealFont &font = currentFont(*ps);
    const FONTMETRICS &fm = font.metrics();
    LONG w = textWidth(font, reinterpret_cast<const uint8_t *>(pchString), lCount1);
    // Corners are relative to the start of the baseline, in the order top left, bottom left, top
    // right, bottom right, then the point where following text would start. The alignment plays no
    // part.
    POINTL box[TXTBOX_COUNT] = {
        {0, fm.lMaxAscender}, {0, -fm.lMaxDescender}, {w, fm.lMaxAscender}, {w, -fm.lMaxDescender}, {w, 0}};
    for (LONG i = 0; i < std::min<LONG>(lCount2, TXTBOX_COUNT); ++i)
        aptlPoints[i] = box[i];
    return TRUE;
}

BOOL GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCH pchString, PLONG alXincrements,
                           PPOINTL aptlPositions)
{
    PresSpace *ps = findPS(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !pchString) || !aptlPositions ||
        ((flOptions & CHS_VECTOR) && lCount > 0 && !alXincrements))
        return FALSE;
    RealFont &font = currentFont(*ps);
    POINTL p = ps->attrs.pos;
    for (LONG i = 0; i < lCount; ++i) {
        aptlPositions[i] = p;
        p.x += (flOptions & CHS_VECTOR) ? alXincrements[i] : font.glyph(uint8_t(pchString[i])).advance;
    }
    // One point more than there are characters is written, so aptlPositions needs room for lCount
    // + 1. Starting at x = 5 with increments 10 and 12 the points are at 5, 15 and 27. The current
    // position itself does not move.
    aptlPositions[lCount] = p;
    return TRUE;
}

LONG GpiCharString(HPS hps, LONG lCount, PCH pchString)
{
    PresSpace *ps = findPS(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !pchString))
        return GPI_ERROR;
    LONG w = drawString(*ps, reinterpret_cast<const uint8_t *>(pchString), lCount);
    // The position moves right by the full width whatever the alignment.
    ps->attrs.pos.x += w;
    ps->lineChained = false;
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString)
{
    // The move comes first, so if GpiCharString then refuses its arguments the current position
    // has already changed.
    if (!GpiMove(hps, pptlPoint))
        return GPI_ERROR;
    return GpiCharString(hps, lCount, pchString);
}

BOOL GpiConvert(HPS hps, LONG lSrc, LONG lTarg, LONG lCount, PPOINTL aptlPoints)
{
    /* Presentation spaces work in pels with no transforms: every coordinate
       space is the same. */
    if (!findPS(hps) || lSrc < CVTC_WORLD || lSrc > CVTC_DEVICE || lTarg < CVTC_WORLD || lTarg > CVTC_DEVICE ||
        lCount < 0 || (lCount > 0 && !aptlPoints))
        return FALSE;
    return TRUE;
}

} // extern "C"
