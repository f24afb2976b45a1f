/*
 * raster.h -- scan conversion: one-pel lines with line types, and filling
 * figures with the alternate or winding rule.
 *
 * Pel (x, y) is the point (x, y). A fill takes the pels whose points lie
 * inside the figures, counting points on left and bottom edges as inside
 * and those on right and top edges as outside, so a square from (0,0) to
 * (10,10) fills 100 pels and abutting areas never share a pel.
 */
#ifndef GPI_RASTER_H
#define GPI_RASTER_H

#include "gpi/geometry.h"
#include "gpi/paint.h"

#include <vector>

namespace gpi {

/* The 16-pel pattern of a line type, most significant bit first. */
uint16_t lineTypeMask(LONG type);

/* Draws a chain of one-pel lines through pts (closed: back to the first).
   The first pel is drawn unless skipFirst; every other segment starts after
   its first pel so joints are drawn once. step is the position in the line
   type's pattern and is carried on. */
void drawPolyline(const Canvas &cv, const Ink &ink, const std::vector<POINTL> &pts, bool closed, uint16_t mask,
                  uint32_t &step, bool skipFirst = false);

/* Fills figures (each closed implicitly). */
void fillFigures(const Canvas &cv, const Ink &ink, const Figures &figs, bool winding);

/* Rounds a figure's points to pels, dropping repeats. */
std::vector<POINTL> toPels(const Figure &f);

} // namespace gpi

#endif
