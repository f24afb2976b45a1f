// The GC's attributes as GPI attributes: fixed tables from the X function,
// line style, cap style and join style to mixes, raster operations, line
// types, ends and joins, and the attributes a shape is drawn with.
#include "vekOS2Draw.h"

namespace {

// Indexed by the X function GXclear (0) to GXset (15).
const LONG kMixes[16] = {FM_ZERO,       FM_AND,         FM_MASKSRCNOT,  FM_OVERPAINT,
                         FM_SUBTRACT,   FM_LEAVEALONE,  FM_XOR,         FM_OR,
                         FM_NOTMERGESRC, FM_NOTXORSRC,  FM_INVERT,      FM_MERGESRCNOT,
                         FM_NOTCOPYSRC, FM_MERGENOTSRC, FM_NOTMASKSRC,  FM_ONE};
const LONG kRops[16] = {0x00, 0x88, 0x44, 0xCC, 0x22, 0xAA, 0x66, 0xEE,
                        0x11, 0x99, 0x55, 0xDD, 0x33, 0xBB, 0x77, 0xFF};
const LONG kLineTypes[3] = {LINETYPE_SOLID, LINETYPE_SHORTDASH, LINETYPE_SHORTDASH};
const LONG kLineEnds[4] = {LINEEND_FLAT, LINEEND_FLAT, LINEEND_ROUND, LINEEND_SQUARE};
const LONG kLineJoins[3] = {LINEJOIN_MITRE, LINEJOIN_ROUND, LINEJOIN_BEVEL};

template <size_t N> LONG Lookup(const LONG (&table)[N], int index, int fallback)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : table[fallback];
}

}  // namespace

extern "C" {

LONG VekOS2Mix(int function)
{
    return Lookup(kMixes, function, GXcopy);
}

LONG VekOS2Rop(int function)
{
    return Lookup(kRops, function, GXcopy);
}

LONG VekOS2LineType(int lineStyle)
{
    return Lookup(kLineTypes, lineStyle, LineSolid);
}

LONG VekOS2LineEnd(int capStyle)
{
    return Lookup(kLineEnds, capStyle, CapButt);
}

LONG VekOS2LineJoin(int joinStyle)
{
    return Lookup(kLineJoins, joinStyle, JoinMiter);
}

void VekOS2PrepareShape(HPS hps, GC gc, LONG color, LONG lineType)
{
    GpiSetColor(hps, color);
    GpiSetMix(hps, VekOS2Mix(gc->function));
    GpiSetBackMix(hps, BM_LEAVEALONE);
    GpiSetPatternSet(hps, LCID_DEFAULT);
    GpiSetPattern(hps, PATSYM_SOLID);
    LINEBUNDLE line = {};
    line.lGeomWidth = gc->line_width > 0 ? gc->line_width : 0;
    line.usType = static_cast<USHORT>(lineType);
    line.usEnd = static_cast<USHORT>(VekOS2LineEnd(gc->cap_style));
    line.usJoin = static_cast<USHORT>(VekOS2LineJoin(gc->join_style));
    GpiSetAttrs(hps, PRIM_LINE, LBB_GEOM_WIDTH | LBB_TYPE | LBB_END | LBB_JOIN, 0, &line);
}

}  // extern "C"
