/*
 * geometry.h -- figures: the outlines that lines, arcs, boxes, paths and
 * areas build before they are stroked or filled.
 */
#ifndef GPI_GEOMETRY_H
#define GPI_GEOMETRY_H

#include <vector>

namespace gpi {

struct PointD {
    double x, y;
};

/* A connected run of straight segments; closed figures join the last point
   back to the first. */
struct Figure {
    std::vector<PointD> pts;
    bool closed = false;
};

using Figures = std::vector<Figure>;

} // namespace gpi

#endif
