/*
 * paint.h -- writing pels: clipping, mixes, raster operations and patterns.
 *
 * A Canvas is where a presentation space draws: a surface, the offset from
 * PS to surface coordinates and the effective clip (surface bounds, the
 * window's visible region and the PS's clip region) in surface coordinates.
 * Every primitive ends in plot() or fillSpan() with an Ink that says what
 * a pel becomes.
 */
#ifndef GPI_PAINT_H
#define GPI_PAINT_H

#include "gpi/objects.h"

#include <cstdint>

namespace gpi {

struct Canvas {
    Surface *surf = nullptr;
    int32_t dx = 0, dy = 0;
    const Region *clip = nullptr;
};

/* The canvas of a PS; false when it draws nowhere (a memory PS without a
   bitmap, or an empty clip). */
bool canvasOf(PresSpace &ps, Canvas &out);

/* The effective clip of a PS in surface coordinates, refreshed as needed. */
const Region &effectiveClip(PresSpace &ps, const Surface &surf, int32_t dx, int32_t dy);

/* Ternary raster operation on 32-bit words: bit i of rop gives the result
   for pattern bit (i >> 2) & 1, source bit (i >> 1) & 1, destination bit
   i & 1 (pattern 0xF0, source 0xCC, destination 0xAA). */
inline uint32_t rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    switch (rop) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0xAA: return d;
    case 0xF0: return p;
    case 0x66: return s ^ d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (rop & (1 << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

/* The raster operation (over source and destination) of a foreground mix,
   and of a background mix; -1 when the value is not a mix. */
int mixRop(LONG mix);
int backMixRop(LONG mix);

/* What pels become: where the pattern is set, rop3(rop, 0, fg, dest); where
   it is clear, rop3(backRop, 0, bg, dest) (0xAA leaves them alone). Without
   a pattern or tile every pel is "set". Colours are pels of the target
   surface (0/1 on monochrome surfaces). */
struct Ink {
    uint8_t rop = 0xCC;
    uint8_t backRop = 0xAA;
    uint32_t fg = 0, bg = 0;
    const uint8_t *pattern = nullptr; /* 8 rows of 8 bits, bit 7 leftmost */
    const Surface *tile = nullptr;    /* bitmap pattern, tiled */
    int32_t refX = 0, refY = 0;       /* pattern origin, surface coordinates */
};

/* The 8x8 rows of a pattern symbol; nullptr for solid. *blank is set for
   the symbols that draw no pel at all (PATSYM_NOSHADE, PATSYM_BLANK). */
const uint8_t *patternRows(LONG symbol, bool *blank);

/* Inks made from a PS's bundles for a surface. lineInk takes the line
   colour and mix; areaInk the area colour, background and pattern (with
   colorOverride instead of the area colour when given); charInk the
   character colour and mix. Return false when nothing would be drawn. */
bool lineInk(const PresSpace &ps, const Surface &surf, Ink &ink);
bool areaInk(const PresSpace &ps, const Surface &surf, const Canvas &cv, Ink &ink, const LONG *colorOverride = nullptr);
bool charInk(const PresSpace &ps, const Surface &surf, Ink &ink);

/* Writes one pel of a pattern-free ink at surface coordinates, unclipped. */
inline void putPel(Surface &s, int32_t x, int32_t y, const Ink &ink)
{
    uint32_t &p = s.row(y)[x];
    p = (ink.rop == 0xCC ? ink.fg : rop3(ink.rop, 0, ink.fg, p)) & s.pelMask();
}

/* Whether a clip is one rectangle (the common case of an unobscured window). */
inline bool clipIsRect(const Region &clip)
{
    auto bands = clip.bands();
    return bands.size() == 1 && bands[0].count == 2;
}

/* Writes one pel at PS coordinates (x, y) if it is inside the clip. */
void plot(const Canvas &cv, int32_t x, int32_t y, const Ink &ink);
/* Writes the pels [x0, x1) of row y (PS coordinates) inside the clip. */
void fillSpan(const Canvas &cv, int32_t y, int32_t x0, int32_t x1, const Ink &ink);

} // namespace gpi

#endif
