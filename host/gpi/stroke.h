/*
 * stroke.h -- turning wide lines into areas.
 */
#ifndef GPI_STROKE_H
#define GPI_STROKE_H

#include "os2gpi.h"

#include "gpi/geometry.h"

namespace gpi {

/* The outline of figures drawn with a geometric width, line ends and line
   joins, as counter-clockwise polygons to fill with the winding rule (their
   union is the stroke). A line type other than solid splits the figures
   into dashes whose pattern pels are width pels long. */
Figures strokeOutline(const Figures &figs, double width, LONG end, LONG join, LONG type);

/* The points of an ellipse arc: centre + (p cos t + r sin t, s cos t + q sin t)
   for t from start to start + sweep (degrees), with enough points that no
   chord strays more than a fifth of a pel from the curve. */
std::vector<PointD> arcPoints(PointD centre, double p, double q, double r, double s, double start, double sweep);

} // namespace gpi

#endif
