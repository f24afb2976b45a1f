/*
 * geometry.h -- figures: the outlines that lines, arcs, boxes, paths and
 * areas build before they are stroked or filled.
 */
#ifndef GPI_GEOMETRY_H
#define GPI_GEOMETRY_H

#include <utility>
#include <vector>

namespace gpi {

struct PointD {
    double x, y;
};

/* A connected run of straight segments; closed figures join the last point
   back to the first. smooth[i] is true where the figure runs on along a
   curve (an arc's points between its first and its last): a stroke bends
   there without a line join of its own. Points past the end of smooth are
   corners. */
struct Figure {
    std::vector<PointD> pts;
    bool closed = false;
    std::vector<bool> smooth;

    Figure() = default;
    Figure(std::vector<PointD> points, bool isClosed) : pts(std::move(points)), closed(isClosed) {}
};

using Figures = std::vector<Figure>;

} // namespace gpi

#endif
