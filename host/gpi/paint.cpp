/*
 * paint.cpp -- clipping, mixes, patterns and the pel writers.
 */
#include "gpi/paint.h"

#include "gpi/color.h"
#include "gpi/screen.h"

#include <algorithm>
#include <limits>

namespace gpi {

// Turns a presentation space's attributes into pels on a surface. canvasOf picks the surface and
// offset and takes the clip from effectiveClip, which rebuilds it only when the cached one no
// longer matches. The ink functions reduce the attribute bundles to raster operations and pel
// values. plot and fillSpan then shift PS coordinates to surface ones, cut them to the clip and
// pass runs to spanPels, which does no clipping itself. A Canvas points at the clip cached in the
// PS, so it must not outlive that PS or be relied on across a clip change.
const Region &effectiveClip(PresSpace &ps, const Surface &surf, int32_t dx, int32_t dy)
{
    auto &cache = ps.clipCache;
    const RegionObj *rg = findRegion(ps.clipRegion);
    // If the clip region has been removed, the lookup fails and the version drops to 0, so a clip
    // built with that region no longer matches and is rebuilt without it.
    uint64_t version = rg ? rg->version : 0;
    // The surface, dx and dy are not compared here, so code that changes the bitmap, origin or
    // visible region has to call invalidateClip.
    if (cache.valid && cache.region == ps.clipRegion && cache.regionVersion == version)
        return cache.clip;
    Region clip(surf.bounds());
    if (ps.screen)
        clip &= ps.visible;
    if (rg) {
        // Works on a copy, so the offsets do not move the application's own region.
        Region app = rg->rgn;
        app.offset(dx, dy);
        app.offset(ps.clipOffset.x, ps.clipOffset.y);
        clip &= app;
    }
    cache.clip = std::move(clip);
    cache.region = ps.clipRegion;
    cache.regionVersion = version;
    cache.valid = true;
    return cache.clip;
}

bool canvasOf(PresSpace &ps, Canvas &out)
{
    Surface *surf = nullptr;
    int32_t dx = 0, dy = 0;
    if (ps.screen) {
        surf = &screenPels();
        dx = ps.origin.x;
        dy = ps.origin.y;
    } else if (BitmapObj *bm = findBitmap(ps.bitmap)) {
        surf = &bm->surf;
    } else {
        return false;
    }
    out.surf = surf;
    out.dx = dx;
    out.dy = dy;
    out.clip = &effectiveClip(ps, *surf, dx, dy);
    /* Whatever this PS draws or reads lies in its clip: drawing put off
       there runs first. */
    if (ps.screen && runDeferredDrawingOver(*out.clip))
        out.clip = &effectiveClip(ps, *surf, dx, dy);
    // An empty clip also reports false, although out has been filled in by then.
    return !out.clip->empty();
}

int mixRop(LONG mix)
{
    // Indexed by the mix value: mix 4 gives 0x66, source XOR destination. Entry 0, the default, is
    // the same plain copy as entry 2, and entry 3 is not a mix.
    static const int table[18] = {0xCC, 0xEE, 0xCC, -1,   0x66, 0xAA, 0x88, 0x22, 0x44,
                                  0x00, 0x11, 0x99, 0x55, 0xDD, 0x33, 0xBB, 0x77, 0xFF};
    if (mix < 0 || mix > FM_ONE)
        return -1;
    return table[mix];
}

int backMixRop(LONG mix)
{
    // Caught before the table, where the default entry would overwrite the destination instead of
    // leaving it alone.
    if (mix == BM_DEFAULT)
        return 0xAA;
    return mixRop(mix);
}

const uint8_t *patternRows(LONG symbol, bool *blank)
{
    static const uint8_t rows[20][8] = {
        {0}, /* PATSYM_DEFAULT: solid, handled below */
        {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77}, /* DENSE1 */
        {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, /* DENSE2 */
        {0xAA, 0x77, 0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD}, /* DENSE3 */
        {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, /* DENSE4 */
        {0x55, 0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22}, /* DENSE5 */
        {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, /* DENSE6 */
        {0x00, 0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22}, /* DENSE7 */
        {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, /* DENSE8 */
        {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, /* VERT */
        {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, /* HORIZ */
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, /* DIAG1 */
        {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81}, /* DIAG2 */
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, /* DIAG3 */
        {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81}, /* DIAG4 */
        {0}, /* NOSHADE */
        {0}, /* SOLID */
        {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, /* HALFTONE */
        {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}, /* HATCH */
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, /* DIAGHATCH */
    };
    *blank = symbol == PATSYM_NOSHADE || symbol == PATSYM_BLANK;
    // nullptr comes back for blank and for solid alike, so callers must look at *blank to tell
    // them apart. Symbols outside the table count as solid.
    if (symbol <= 0 || symbol == PATSYM_SOLID || *blank || symbol >= 20)
        return nullptr;
    return rows[symbol];
}

bool lineInk(const PresSpace &ps, const Surface &surf, Ink &ink)
{
    const LineAttrs &a = ps.attrs.line;
    int rop = mixRop(a.mix);
    // 0xAA yields the destination unchanged, so there is nothing to draw.
    if (rop < 0 || rop == 0xAA)
        return false;
    // Clears any pattern or tile left in the caller's Ink, which spanPels would otherwise use.
    ink = Ink{};
    ink.rop = uint8_t(rop);
    ink.fg = toPel(resolveColor(ps, a.color, false), surf.mono);
    return true;
}

bool charInk(const PresSpace &ps, const Surface &surf, Ink &ink)
{
    const CharAttrs &a = ps.attrs.chr;
    int rop = mixRop(a.mix);
    if (rop < 0 || rop == 0xAA)
        return false;
    // Only the foreground mix and colour are set; the background operation keeps the Ink default,
    // which leaves pels alone.
    ink = Ink{};
    ink.rop = uint8_t(rop);
    ink.fg = toPel(resolveColor(ps, a.color, false), surf.mono);
    return true;
}

bool areaInk(const PresSpace &ps, const Surface &surf, const Canvas &cv, Ink &ink, const LONG *colorOverride)
{
    const AreaAttrs &a = ps.attrs.area;
    int rop = mixRop(a.mix), backRop = backMixRop(a.backMix);
    // A foreground of 0xAA is not refused yet, since the background mix may still paint the clear
    // pels of a pattern.
    if (rop < 0 || backRop < 0)
        return false;
    ink = Ink{};
    ink.rop = uint8_t(rop);
    ink.backRop = uint8_t(backRop);
    ink.fg = toPel(resolveColor(ps, colorOverride ? *colorOverride : a.color, false), surf.mono);
    ink.bg = toPel(resolveColor(ps, a.backColor, true), surf.mono);
    // The reference point moves with the canvas offset, which ties the pattern to PS coordinates:
    // ref.x 3 with dx 100 gives refX 103.
    ink.refX = a.ref.x + cv.dx;
    ink.refY = a.ref.y + cv.dy;
    if (a.set != LCID_DEFAULT) {
        auto it = ps.sets.find(a.set);
        const BitmapObj *bm = it != ps.sets.end() ? findBitmap(it->second.bitmap) : nullptr;
        // Both sizes must be positive because wrap divides by them. Without a usable bitmap the
        // code falls through to the pattern symbol.
        if (bm && bm->surf.width > 0 && bm->surf.height > 0) {
            ink.tile = &bm->surf;
            return true;
        }
    }
    bool blank = false;
    ink.pattern = patternRows(a.symbol, &blank);
    if (blank)
        return false;
    // No pattern means every pel is foreground, so here a foreground that changes nothing ends the
    // work.
    if (!ink.pattern && rop == 0xAA)
        return false;
    return true;
}

/* Non-negative remainder. */
static inline int32_t wrap(int64_t v, int32_t m)
{
    // C++ remainders take the sign of v: for v = -3 and m = 8, r is -3 and the result is 5. This
    // keeps patterns continuous to the left of and below their origin.
    int64_t r = v % m;
    return int32_t(r < 0 ? r + m : r);
}

/* Writes the pels [x0, x1) of surface row y. */
static void spanPels(Surface &s, int32_t y, int32_t x0, int32_t x1, const Ink &ink)
{
    uint32_t *row = s.row(y);
    const uint32_t mask = s.pelMask();
    if (!ink.pattern && !ink.tile) {
        // Plain overwrite needs no read of the destination, so the whole run is filled at once.
        if (ink.rop == 0xCC) {
            std::fill(row + x0, row + x1, ink.fg & mask);
            return;
        }
        for (int32_t x = x0; x < x1; ++x)
            row[x] = rop3(ink.rop, 0, ink.fg, row[x]) & mask;
        return;
    }
    if (ink.pattern) {
        // One pattern row serves the whole span. With refY 2, surface row 9 uses pattern row 7.
        uint8_t bits = ink.pattern[wrap(int64_t(y) - ink.refY, 8)];
        for (int32_t x = x0; x < x1; ++x) {
            // Bit 7 is the leftmost column: with refX 0, x = 10 wraps to 2 and tests 0x20.
            bool set = bits & (0x80 >> wrap(int64_t(x) - ink.refX, 8));
            if (set)
                row[x] = rop3(ink.rop, 0, ink.fg, row[x]) & mask;
            else if (ink.backRop != 0xAA)
                row[x] = rop3(ink.backRop, 0, ink.bg, row[x]) & mask;
        }
        return;
    }
    const Surface &t = *ink.tile;
    const uint32_t *trow = t.row(wrap(int64_t(y) - ink.refY, t.height));
    for (int32_t x = x0; x < x1; ++x) {
        uint32_t v = trow[wrap(int64_t(x) - ink.refX, t.width)];
        // A monochrome tile acts as a mask choosing between foreground and background, like a
        // pattern. A colour tile supplies the source pels itself, so fg, bg and backRop play no
        // part.
        if (t.mono) {
            if (v)
                row[x] = rop3(ink.rop, 0, ink.fg, row[x]) & mask;
            else if (ink.backRop != 0xAA)
                row[x] = rop3(ink.backRop, 0, ink.bg, row[x]) & mask;
        } else {
            row[x] = rop3(ink.rop, 0, toPel(v, s.mono), row[x]) & mask;
        }
    }
}

/* Adds an offset to a PS coordinate, clamped to the int32_t range. */
static inline int32_t shift(int32_t v, int32_t d)
{
    // Added in 64 bits so that a coordinate near the int32_t limit stops at the limit instead of
    // wrapping to the opposite side.
    int64_t r = int64_t(v) + d;
    return int32_t(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void plot(const Canvas &cv, int32_t x, int32_t y, const Ink &ink)
{
    int32_t sx = shift(x, cv.dx), sy = shift(y, cv.dy);
    // The clip starts from the surface bounds, so this test also keeps the unchecked row access in
    // spanPels inside the surface.
    if (cv.clip->contains(sx, sy))
        spanPels(*cv.surf, sy, sx, sx + 1, ink);
}

void fillSpan(const Canvas &cv, int32_t y, int32_t x0, int32_t x1, const Ink &ink)
{
    if (x1 <= x0)
        return;
    int32_t sy = shift(y, cv.dy);
    // A row lies in at most one band, so a single lookup settles which intervals apply to the
    // whole span.
    const Region::Band *band = cv.clip->bandAt(sy);
    if (!band)
        return;
    int32_t sx0 = shift(x0, cv.dx), sx1 = shift(x1, cv.dx);
    auto xs = cv.clip->intervals(*band);
    // Intervals are pairs of start and exclusive end. A span [5, 30) against 0, 10, 20, 40 writes
    // [5, 10) and [20, 30).
    for (size_t i = 0; i < xs.size(); i += 2) {
        int32_t a = std::max(sx0, xs[i]), e = std::min(sx1, xs[i + 1]);
        if (a < e)
            spanPels(*cv.surf, sy, a, e, ink);
    }
}

} // namespace gpi
