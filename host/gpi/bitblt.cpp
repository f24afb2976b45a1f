/*
 * bitblt.cpp -- GpiBitBlt: ternary raster operations between a source, the
 * target's pattern and the target, with stretching and the conversions
 * between monochrome and colour pels.
 *
 * Conversions (the toolkit's bitmap and stipple code relies on them):
 * - A monochrome source in a raster operation that uses only the source
 *   (0xCC, 0x33) on a colour target: 1 becomes the target's image
 *   background colour, 0 its image colour.
 * - A monochrome source or pattern in any raster operation that also uses
 *   another operand acts as a bit mask: 1 is all ones, 0 all zeros.
 * - A colour source on a monochrome target: pels equal to the source PS's
 *   image background colour become 0, all others 1.
 * - A monochrome pattern that is the only operand takes the area colour
 *   for 1 and the area background colour for 0.
 */
#include "os2gpi.h"

#include "gpi/color.h"
#include "gpi/objects.h"
#include "gpi/paint.h"

#include <algorithm>
#include <cstring>

using namespace gpi;

namespace {

bool usesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
bool usesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }
bool usesDest(uint8_t rop) { return ((rop >> 1) ^ rop) & 0x55; }

/* Non-negative remainder. */
int32_t wrap(int64_t v, int32_t m)
{
    int64_t r = v % m;
    return int32_t(r < 0 ? r + m : r);
}

/* The pattern operand at a target pel. */
struct PatternSource {
    uint32_t fg = 0, bg = 0;          /* pels of the target for pattern bits 1 and 0 */
    const uint8_t *rows = nullptr;    /* symbol pattern, or null */
    const Surface *tile = nullptr;    /* bitmap pattern, or null */
    bool solid = true;
    bool mask = false;                /* monochrome bits act as a mask */
    uint32_t ones = 0xFFFFFF;
    int32_t refX = 0, refY = 0;

    uint32_t at(int32_t x, int32_t y) const
    {
        if (solid)
            return fg;
        bool bit;
        if (tile) {
            uint32_t v = tile->at(wrap(int64_t(x) - refX, tile->width), wrap(int64_t(y) - refY, tile->height));
            if (!tile->mono)
                return v;
            bit = v != 0;
        } else {
            bit = rows[wrap(int64_t(y) - refY, 8)] & (0x80 >> wrap(int64_t(x) - refX, 8));
        }
        if (mask)
            return bit ? ones : 0;
        return bit ? fg : bg;
    }
};

PatternSource patternOf(const PresSpace &ps, const Canvas &cv, uint8_t rop)
{
    PatternSource p;
    const Surface &t = *cv.surf;
    const AreaAttrs &a = ps.attrs.area;
    p.fg = toPel(resolveColor(ps, a.color, false), t.mono);
    p.bg = toPel(resolveColor(ps, a.backColor, true), t.mono);
    p.ones = t.pelMask();
    p.refX = a.ref.x + cv.dx;
    p.refY = a.ref.y + cv.dy;
    bool onlyOperand = !usesSource(rop) && !usesDest(rop);
    if (a.set != LCID_DEFAULT) {
        auto it = ps.sets.find(a.set);
        const BitmapObj *bm = it != ps.sets.end() ? findBitmap(it->second.bitmap) : nullptr;
        if (bm && bm->surf.width > 0 && bm->surf.height > 0) {
            p.tile = &bm->surf;
            p.solid = false;
            p.mask = bm->surf.mono && !onlyOperand;
            return p;
        }
    }
    bool blank = false;
    p.rows = patternRows(a.symbol, &blank);
    if (blank) {
        p.fg = p.bg;
        return p;
    }
    p.solid = p.rows == nullptr;
    return p;
}

/* A copy of the source pels a blit reads, converted for the target. Only
   the pels marked valid hold values. */
struct SourceBlock {
    int32_t x0 = 0, y0 = 0, w = 0, h = 0; /* surface coordinates of the block */
    std::vector<uint32_t> px;
    std::vector<uint8_t> valid;           /* 0 where the source lies outside its surface */
};

/* Blocks up to this many pels keep their storage for the next blit. */
constexpr size_t kKeptBlockPels = size_t(4) << 20;

/* The block every blit fills: its storage stays from one blit to the next,
   so that copying the same area again and again (a double buffer shown at
   each redraw) reuses warm memory. Never destroyed (exit handlers may
   still draw). */
SourceBlock &sourceBlock()
{
    static SourceBlock *block = new SourceBlock;
    return *block;
}

} // namespace

extern "C" {

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions)
{
    PresSpace *tps = findPS(hpsTarget);
    if (!tps || !aptlPoints || lCount < 2 || lCount > 4 || lRop < 0 || lRop > 0xFF)
        return GPI_ERROR;
    const uint8_t rop = uint8_t(lRop);
    const bool needSource = usesSource(rop);
    if (needSource && lCount < 3)
        return GPI_ERROR;
    PresSpace *sps = needSource ? findPS(hpsSource) : nullptr;
    if (needSource && !sps)
        return GPI_ERROR;

    const POINTL t0 = aptlPoints[0], t1 = aptlPoints[1];
    const int64_t tx0 = std::min(t0.x, t1.x), tx1 = std::max(t0.x, t1.x);
    const int64_t ty0 = std::min(t0.y, t1.y), ty1 = std::max(t0.y, t1.y);
    if (tx0 == tx1 || ty0 == ty1)
        return GPI_OK;

    Canvas tcv;
    if (!canvasOf(*tps, tcv))
        return GPI_OK;
    Surface &target = *tcv.surf;
    const uint32_t mask = target.pelMask();

    /* Source geometry: lower-left point and, with four points, its size. */
    Canvas scv;
    int64_t sx0 = 0, sy0 = 0, sw = tx1 - tx0, sh = ty1 - ty0;
    if (needSource) {
        if (!canvasOf(*sps, scv) && !scv.surf)
            return GPI_ERROR;
        sx0 = aptlPoints[2].x;
        sy0 = aptlPoints[2].y;
        if (lCount == 4) {
            sw = int64_t(aptlPoints[3].x) - sx0;
            sh = int64_t(aptlPoints[3].y) - sy0;
            if (sw <= 0 || sh <= 0)
                return GPI_ERROR;
        }
    }
    const bool stretch = needSource && (sw != tx1 - tx0 || sh != ty1 - ty0);

    /* The target area to visit: the rectangle inside the clip. */
    Rect area = intersect(tcv.clip->box(),
                          Rect{int32_t(std::clamp<int64_t>(tx0 + tcv.dx, INT32_MIN, INT32_MAX)),
                               int32_t(std::clamp<int64_t>(ty0 + tcv.dy, INT32_MIN, INT32_MAX)),
                               int32_t(std::clamp<int64_t>(tx1 + tcv.dx, INT32_MIN, INT32_MAX)),
                               int32_t(std::clamp<int64_t>(ty1 + tcv.dy, INT32_MIN, INT32_MAX))});
    if (area.empty())
        return GPI_OK;

    /* Maps a target surface coordinate to a source surface coordinate. */
    auto srcX = [&](int32_t x) {
        int64_t off = int64_t(x) - tcv.dx - tx0;
        if (stretch)
            off = (off * 2 + 1) * sw / (2 * (tx1 - tx0));
        return sx0 + off + scv.dx;
    };
    auto srcY = [&](int32_t y) {
        int64_t off = int64_t(y) - tcv.dy - ty0;
        if (stretch)
            off = (off * 2 + 1) * sh / (2 * (ty1 - ty0));
        return sy0 + off + scv.dy;
    };

    /* A plain copy at the same size between two surfaces of one kind reads
       the source straight into the target: the pels cannot overlap, and
       none is converted. It does what the general path below does. */
    if (rop == ROP_SRCCOPY && !stretch && scv.surf != &target && scv.surf->mono == target.mono) {
        const Surface &s = *scv.surf;
        const int64_t cx = sx0 + scv.dx - tcv.dx - tx0, cy = sy0 + scv.dy - tcv.dy - ty0;
        const int64_t left = std::max<int64_t>(area.xLeft, -cx);
        const int64_t right = std::min<int64_t>(area.xRight, int64_t(s.width) - cx);
        for (int32_t y = area.yBottom; y < area.yTop; ++y) {
            const int64_t sy = int64_t(y) + cy;
            const Region::Band *band = tcv.clip->bandAt(y);
            if (!band || sy < 0 || sy >= s.height)
                continue;
            uint32_t *row = target.row(y);
            const uint32_t *srow = s.row(int32_t(sy));
            auto xs = tcv.clip->intervals(*band);
            for (size_t i = 0; i < xs.size(); i += 2) {
                const int64_t a = std::max<int64_t>(xs[i], left), e = std::min<int64_t>(xs[i + 1], right);
                for (int64_t x = a; x < e; ++x)
                    row[x] = srow[x + cx] & mask;
            }
        }
        return GPI_OK;
    }

    /* Read and convert the source pels first, so overlapping blits within
       one surface see the old values. */
    SourceBlock &src = sourceBlock();
    if (needSource) {
        const Surface &s = *scv.surf;
        const bool onlySource = !usesPattern(rop) && !usesDest(rop);
        uint32_t one = 0, zero = 0, back = 0;
        if (s.mono && !target.mono) {
            if (onlySource) {
                one = resolveColor(*tps, tps->attrs.image.backColor, true);
                zero = resolveColor(*tps, tps->attrs.image.color, false);
            } else {
                one = 0xFFFFFF;
            }
        } else if (!s.mono && target.mono) {
            back = resolveColor(*sps, sps->attrs.image.backColor, true);
        }
        src.w = area.xRight - area.xLeft;
        src.h = area.yTop - area.yBottom;
        const size_t pels = size_t(src.w) * size_t(src.h);
        if (src.px.size() < pels)
            src.px.resize(pels);
        src.valid.assign(pels, 0);
        for (int32_t y = area.yBottom; y < area.yTop; ++y) {
            int64_t sy = srcY(y);
            if (sy < 0 || sy >= s.height)
                continue;
            const uint32_t *srow = s.row(int32_t(sy));
            size_t base = size_t(y - area.yBottom) * size_t(src.w);
            for (int32_t x = area.xLeft; x < area.xRight; ++x) {
                int64_t sx = srcX(x);
                if (sx < 0 || sx >= s.width)
                    continue;
                uint32_t v = srow[sx];
                if (s.mono && !target.mono)
                    v = v ? one : zero;
                else if (!s.mono && target.mono)
                    v = v == back ? 0 : 1;
                src.px[base + size_t(x - area.xLeft)] = v;
                src.valid[base + size_t(x - area.xLeft)] = 1;
            }
        }
    }

    const PatternSource pat = patternOf(*tps, tcv, rop);
    const bool needPattern = usesPattern(rop);
    for (int32_t y = area.yBottom; y < area.yTop; ++y) {
        const Region::Band *band = tcv.clip->bandAt(y);
        if (!band)
            continue;
        uint32_t *row = target.row(y);
        auto xs = tcv.clip->intervals(*band);
        for (size_t i = 0; i < xs.size(); i += 2) {
            int32_t a = std::max(xs[i], area.xLeft), e = std::min(xs[i + 1], area.xRight);
            for (int32_t x = a; x < e; ++x) {
                uint32_t s = 0;
                if (needSource) {
                    size_t k = size_t(y - area.yBottom) * size_t(src.w) + size_t(x - area.xLeft);
                    if (!src.valid[k])
                        continue;
                    s = src.px[k];
                }
                row[x] = rop3(rop, needPattern ? pat.at(x, y) : 0, s, row[x]) & mask;
            }
        }
    }
    if (src.px.capacity() > kKeptBlockPels) {
        src.px = std::vector<uint32_t>();
        src.valid = std::vector<uint8_t>();
    }
    return GPI_OK;
}

} // extern "C"
