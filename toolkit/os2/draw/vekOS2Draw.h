/*
 * vekOS2Draw.h -- what the drawing calls of the port share: the drawable
 * being drawn on, the GC's attributes as GPI attributes, point conversion,
 * scratch presentation spaces and stippled drawing.
 *
 * Coordinates: with H the drawable's height, the pel in X row y is the pel
 * in PM row H - 1 - y, and an edge at X y lies at PM H - y.  Lines and
 * outlines therefore go through points flipped against H - 1 (see
 * VekOS2LineFlip), while rectangles and polygons have their edges flipped
 * against H, so that they cover the same pels as in X, and a click on any
 * drawn pel reports that pel.
 */
#ifndef VEKOS2DRAW_H
#define VEKOS2DRAW_H

#include "vekOS2Int.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A drawable being drawn on: its presentation space with the drawable's
 * colormap selected, and its size and depth. */
typedef struct VekOS2Target {
    Drawable id;
    VekOS2Drawable *drawable;
    HPS hps;
    HPAL oldPalette;
    LONG width, height;
    int depth;
    Colormap colormap;
} VekOS2Target;

/* What a target's lines flip against: H - 1, so that thin lines go through
 * their pels; for even line widths H, so that the rows shared with the pels
 * above and below are split as in X (the upper half pel row is inside). */
LONG VekOS2LineFlip(const VekOS2Target *target, GC gc);

/* The GC's line width as the room a stroke takes around a shape: a width
 * past 65535 already covers every pel a drawable has, so it is held
 * there, keeping sums with coordinates in range. */
LONG VekOS2StrokeRoom(GC gc);

/* Gets the presentation space of a drawable: FALSE, with nothing held, for
 * None and for a window whose PM window is gone. */
BOOL VekOS2BeginTarget(Display *display, Drawable drawable, VekOS2Target *target);
void VekOS2EndTarget(VekOS2Target *target);

/* The GC function's foreground mix and raster operation, and the line
 * type, end and join of the GC's line attributes (out-of-range values take
 * the defaults: copy, solid, flat, mitre). */
LONG VekOS2Mix(int function);
LONG VekOS2Rop(int function);
LONG VekOS2LineType(int lineStyle);
LONG VekOS2LineEnd(int capStyle);
LONG VekOS2LineJoin(int joinStyle);

/* Sets what a shape drawn with the GC needs on a presentation space: the
 * colour (for lines, areas, characters and images), the GC function's mix,
 * no background painting, the solid pattern, and for lines the geometric
 * width, the line type and the GC's ends and joins. */
void VekOS2PrepareShape(HPS hps, GC gc, LONG color, LONG lineType);

/* Converts X points to PM points flipped against flip (H - 1 for lines, H
 * for fills) into a process-wide buffer that the next conversion reuses;
 * with CoordModePrevious every point after the first is relative to the one
 * before.  bounds gets the points' bounding box, right and top exclusive. */
PPOINTL VekOS2ConvertPoints(LONG flip, const XPoint *points, int count, int mode, PRECTL bounds);

/* A memory presentation space with a bitmap of its own. */
typedef struct VekOS2Scratch {
    HDC hdc;
    HPS hps;
    HBITMAP bitmap;
} VekOS2Scratch;

/* Opens a scratch presentation space with a width x height bitmap of
 * bitCount bits per pel selected; FALSE, with nothing held, when PM
 * refuses. */
BOOL VekOS2OpenScratch(VekOS2Scratch *scratch, LONG width, LONG height, int bitCount);
void VekOS2CloseScratch(VekOS2Scratch *scratch);

/* Whether the GC draws through its stipple. */
BOOL VekOS2Stippled(GC gc);

/* Draws a shape in the GC's colour; shape gets a presentation space, the
 * amount to take off every target coordinate, and the colour to paint in.
 * Unstippled, it draws on the target (shift 0) with the foreground.
 * Stippled, box (PM coordinates of the target, right and top exclusive)
 * must hold what of the shape shows; the target then shows the foreground
 * where the stipple is set, and for opaque stipples the background where it
 * is clear, inside the shape, and is unchanged elsewhere. */
typedef void VekOS2ShapeProc(HPS hps, POINTL shift, LONG color, void *data);
void VekOS2DrawShape(VekOS2Target *target, GC gc, const RECTL *box, VekOS2ShapeProc *shape,
                     void *data);

/* The part of a box inside the target, or FALSE when nothing is. */
BOOL VekOS2ClipBox(const VekOS2Target *target, RECTL *box);

#ifdef __cplusplus
}
#endif

#endif /* VEKOS2DRAW_H */
