// The canvas's 2-D geometry: distances to segments, polygons and ovals,
// relations to rectangles (edges count as inside), the corners of wide
// lines, and smooth curves.
#include <gtest/gtest.h>

#include "vekCanvGeom.h"

#include <cmath>
#include <vector>

namespace {

struct SegmentPointCase {
    double end1[2], end2[2], point[2];
    double distance;
};

TEST(CanvasGeometry, LineToPoint)
{
    const SegmentPointCase cases[] = {
        {{0, 0}, {10, 0}, {5, 3}, 3.0},                 // above a horizontal segment
        {{0, 0}, {10, 0}, {-3, 4}, 5.0},                // beyond its end
        {{0, 0}, {0, 10}, {3, 12}, std::hypot(3, 2)},   // vertical, beyond an end
        {{0, 0}, {0, 10}, {-2, 5}, 2.0},                // vertical, beside it
        {{1, 1}, {1, 1}, {4, 5}, 5.0},                  // both ends equal: a point
        {{0, 0}, {10, 10}, {0, 10}, std::sqrt(50.0)},   // sloped, foot inside
        {{0, 0}, {10, 10}, {20, 20}, std::hypot(10, 10)}, // sloped, beyond the larger x
        {{10, 10}, {0, 0}, {-1, -3}, std::hypot(1, 3)}, // sloped, below the smaller x
        {{0, 0}, {10, 10}, {5, 5}, 0.0},                // on it
    };
    for (const auto &c : cases) {
        double e1[2] = {c.end1[0], c.end1[1]}, e2[2] = {c.end2[0], c.end2[1]};
        double p[2] = {c.point[0], c.point[1]};
        EXPECT_NEAR(VekLineToPoint(e1, e2, p), c.distance, 1e-9)
            << c.end1[0] << "," << c.end1[1] << " " << c.end2[0] << "," << c.end2[1] << " to "
            << c.point[0] << "," << c.point[1];
    }
}

struct SegmentAreaCase {
    double end1[2], end2[2];
    int result;
};

TEST(CanvasGeometry, LineToArea)
{
    double rect[4] = {10, 10, 20, 20};
    const SegmentAreaCase cases[] = {
        {{12, 12}, {18, 15}, 1},   // both ends inside
        {{10, 10}, {20, 20}, 1},   // ends on the corners count as inside
        {{15, 15}, {30, 15}, 0},   // one end inside
        {{0, 15}, {30, 16}, 0},    // through, sloped
        {{0, 0}, {30, 5}, -1},     // below, sloped
        {{0, 5}, {16, 21}, 0},     // in through the left side, sloped
        {{0, 5}, {14, 30}, -1},    // past the corner, sloped
        {{0, 20.5}, {9.5, 30}, -1},// near the corner, outside
        {{15, 0}, {15, 30}, 0},    // vertical, through
        {{15, 0}, {15, 5}, -1},    // vertical, short of it
        {{15, 25}, {15, 30}, -1},  // vertical, beyond it
        {{5, 0}, {5, 30}, -1},     // vertical, beside it
        {{20, 0}, {20, 30}, 0},    // vertical, along the right edge
        {{0, 15}, {5, 15}, -1},    // horizontal, short of it
        {{0, 15}, {40, 15}, 0},    // horizontal, through
        {{0, 9}, {40, 9}, -1},     // horizontal, above it
        {{0, 10}, {40, 10}, 0},    // horizontal, along the top edge
    };
    for (const auto &c : cases) {
        double e1[2] = {c.end1[0], c.end1[1]}, e2[2] = {c.end2[0], c.end2[1]};
        EXPECT_EQ(VekLineToArea(e1, e2, rect), c.result)
            << c.end1[0] << "," << c.end1[1] << " " << c.end2[0] << "," << c.end2[1];
        EXPECT_EQ(VekLineToArea(e2, e1, rect), c.result) << "reversed";
    }
}

TEST(CanvasGeometry, PolygonToPoint)
{
    // A closed square and a concave shape (an L).
    double square[] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    double ell[] = {0, 0, 20, 0, 20, 5, 5, 5, 5, 20, 0, 20, 0, 0};
    struct {
        double *poly;
        int n;
        double x, y, distance;
    } cases[] = {
        {square, 5, 5, 5, 0.0},         {square, 5, 0.5, 9.5, 0.0},
        {square, 5, 13, 14, 5.0},       {square, 5, -2, 5, 2.0},
        {square, 5, 10, 5, 0.0},        {ell, 7, 2, 18, 0.0},
        {ell, 7, 10, 10, 5.0},          {ell, 7, 18, 3, 0.0},
        {ell, 7, 25, 2, 5.0},           {square, 1, 5, 5, 1.0e36},
        {square, 0, 5, 5, 1.0e36},
    };
    for (const auto &c : cases) {
        double p[2] = {c.x, c.y};
        double d = VekPolygonToPoint(c.poly, c.n, p);
        if (c.distance == 0.0) {
            EXPECT_EQ(d, 0.0) << c.x << "," << c.y; // exactly 0 inside
        } else {
            EXPECT_NEAR(d, c.distance, 1e-9) << c.x << "," << c.y;
        }
    }
}

TEST(CanvasGeometry, PolygonToArea)
{
    double triangle[] = {0, 0, 100, 0, 50, 100, 0, 0};
    struct {
        double rect[4];
        int result;
    } cases[] = {
        {{-10, -10, 110, 110}, 1}, // holds the polygon
        {{0, 0, 100, 100}, 1},     // edges on the rectangle's edges
        {{40, 10, 60, 30}, 0},     // wholly inside the polygon
        {{90, 90, 120, 120}, -1},  // beside its slanted edge
        {{40, -10, 60, 5}, 0},     // across an edge
        {{200, 200, 210, 210}, -1},
    };
    for (const auto &c : cases) {
        double r[4] = {c.rect[0], c.rect[1], c.rect[2], c.rect[3]};
        EXPECT_EQ(VekPolygonToArea(triangle, 4, r), c.result) << r[0] << "," << r[1];
    }
}

TEST(CanvasGeometry, OvalToPoint)
{
    double oval[4] = {0, 0, 40, 20}; // centre 20,10, radii 20 and 10
    struct {
        double width;
        int filled;
        double x, y, distance;
    } cases[] = {
        {0, 1, 20, 10, 0.0},  {0, 1, 39, 10, 0.0},  {0, 1, 45, 10, 5.0},
        {0, 1, 20, -4, 4.0},  {2, 1, 20, -4, 3.0},  // the outline widens it by half
        {2, 0, 20, 10, 9.0},  // hollow, at the very centre: (20 - 2) / 2
        {2, 0, 20, 1, 0.0},   // hollow, on the outline band
        {2, 0, 20, 5, 4.0},   // hollow, inside: to the band's inner edge (radius 9)
        {2, 0, 45, 10, 4.0},
    };
    for (const auto &c : cases) {
        double p[2] = {c.x, c.y};
        EXPECT_NEAR(VekOvalToPoint(oval, c.width, c.filled, p), c.distance, 1e-9)
            << c.x << "," << c.y << " width " << c.width << " filled " << c.filled;
    }
}

TEST(CanvasGeometry, OvalToArea)
{
    double oval[4] = {0, 0, 40, 20};
    struct {
        double rect[4];
        int result;
    } cases[] = {
        {{0, 0, 40, 20}, 1},       // the box itself, edges included
        {{-5, -5, 50, 30}, 1},
        {{41, 0, 50, 20}, -1},     // boxes disjoint
        {{35, 0, 50, 2}, -1},      // the box's corner, outside the ellipse
        {{10, 5, 30, 15}, 0},      // inside the ellipse
        {{38, 8, 50, 12}, 0},      // across its right end
        {{-10, 9, 50, 11}, 0},     // a band through it
        {{18, -5, 22, 0.5}, 0},    // over its top
    };
    for (const auto &c : cases) {
        double r[4] = {c.rect[0], c.rect[1], c.rect[2], c.rect[3]};
        EXPECT_EQ(VekOvalToArea(oval, r), c.result) << r[0] << "," << r[1] << "," << r[2]
                                                    << "," << r[3];
    }
}

TEST(CanvasGeometry, ThickPolyLineToArea)
{
    double line[] = {0, 0, 100, 0};
    struct {
        int cap;
        double rect[4];
        int result;
    } cases[] = {
        {CapButt, {40, 3, 60, 20}, 0},        // within half the width of the line
        {CapButt, {40, 6, 60, 20}, -1},       // beyond it
        {CapButt, {-10, -10, 110, 10}, 1},
        {CapButt, {-4, -1, -2, 1}, -1},       // before the butt end
        {CapProjecting, {-4, -1, -2, 1}, 0},  // a projecting cap reaches it
        {CapProjecting, {-10, -10, 110, 10}, 1},
        {CapProjecting, {-4, -10, 104, 10}, 0}, // cuts the projection
        {CapRound, {-4.5, -1, -3, 1}, 0},     // a round cap reaches it
        {CapRound, {-4.5, 4, -4, 4.5}, -1},   // the round cap's corner region
    };
    for (const auto &c : cases) {
        double r[4] = {c.rect[0], c.rect[1], c.rect[2], c.rect[3]};
        EXPECT_EQ(VekThickPolyLineToArea(line, 2, 10.0, c.cap, JoinRound, r), c.result)
            << "cap " << c.cap << " rect " << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    }

    // Joins: a right angle at 50,0; the miter's point reaches 55,-5.
    double bend[] = {0, 0, 50, 0, 50, 50};
    double nearMiter[4] = {54, -4.9, 54.9, -4.2};
    EXPECT_EQ(VekThickPolyLineToArea(bend, 3, 10.0, CapButt, JoinMiter, nearMiter), 0);
    EXPECT_EQ(VekThickPolyLineToArea(bend, 3, 10.0, CapButt, JoinBevel, nearMiter), -1);
    EXPECT_EQ(VekThickPolyLineToArea(bend, 3, 10.0, CapButt, JoinRound, nearMiter), -1);
    double inBevel[4] = {51, -3, 52, -2};
    EXPECT_EQ(VekThickPolyLineToArea(bend, 3, 10.0, CapButt, JoinBevel, inBevel), 0);

    // A join sharper than 11 degrees gets a bevel, not a far-reaching miter.
    double hairpin[] = {0, 0, 100, 0, 0, 5};
    double farOut[4] = {200, -5, 210, 5};
    EXPECT_EQ(VekThickPolyLineToArea(hairpin, 3, 10.0, CapButt, JoinMiter, farOut), -1);
    double atTurn[4] = {103, -1, 104, 1};
    EXPECT_EQ(VekThickPolyLineToArea(hairpin, 3, 10.0, CapButt, JoinMiter, atTurn), -1);
    EXPECT_EQ(VekThickPolyLineToArea(hairpin, 3, 10.0, CapButt, JoinRound, atTurn), 0);
}

TEST(CanvasGeometry, MiterPoints)
{
    double p1[2] = {0, 0}, p2[2] = {10, 0}, p3[2] = {10, 10};
    double m1[2], m2[2];
    ASSERT_EQ(VekGetMiterPoints(p1, p2, p3, 2.0, m1, m2), 1);
    // The outer and the inner corner of the right angle, one unit off each edge.
    double outer[2] = {11, -1}, inner[2] = {9, 1};
    bool firstOuter = std::fabs(m1[0] - outer[0]) < 1e-9;
    double *o = firstOuter ? m1 : m2, *i = firstOuter ? m2 : m1;
    EXPECT_NEAR(o[0], outer[0], 1e-9);
    EXPECT_NEAR(o[1], outer[1], 1e-9);
    EXPECT_NEAR(i[0], inner[0], 1e-9);
    EXPECT_NEAR(i[1], inner[1], 1e-9);

    // Edges meeting at 10 degrees (either way) get no miter; the outputs
    // stay untouched.  At 12 degrees they do.
    for (double degrees : {10.0, -10.0, 12.0, -12.0}) {
        double a = degrees * M_PI / 180.0;
        double q3[2] = {10 - 10 * std::cos(a), 10 * std::sin(a)};
        double n1[2] = {-7, -7}, n2[2] = {-7, -7};
        int got = VekGetMiterPoints(p1, p2, q3, 2.0, n1, n2);
        EXPECT_EQ(got, std::fabs(degrees) > 11 ? 1 : 0) << degrees;
        if (got == 0) {
            EXPECT_EQ(n1[0], -7);
            EXPECT_EQ(n2[1], -7);
        } else {
            // Half the width over the sine of half the angle from the vertex.
            double d = 1.0 / std::sin(std::fabs(a) / 2.0);
            EXPECT_NEAR(std::hypot(n1[0] - 10, n1[1]), d, 1e-9);
        }
    }
}

TEST(CanvasGeometry, ButtPoints)
{
    double p1[2] = {0, 0}, p2[2] = {10, 0};
    double m1[2], m2[2];
    VekGetButtPoints(p1, p2, 4.0, 0, m1, m2);
    EXPECT_DOUBLE_EQ(m1[0], 10);
    EXPECT_DOUBLE_EQ(m1[1], 2);
    EXPECT_DOUBLE_EQ(m2[0], 10);
    EXPECT_DOUBLE_EQ(m2[1], -2);
    VekGetButtPoints(p1, p2, 4.0, 1, m1, m2); // half the width beyond the end
    EXPECT_DOUBLE_EQ(m1[0], 12);
    EXPECT_DOUBLE_EQ(m1[1], 2);
    EXPECT_DOUBLE_EQ(m2[0], 12);
    EXPECT_DOUBLE_EQ(m2[1], -2);
    double q1[2] = {3, 4}, q2[2] = {0, 0}; // a 3-4-5 edge ending at the origin
    VekGetButtPoints(q1, q2, 10.0, 1, m1, m2);
    EXPECT_NEAR(std::hypot(m1[0], m1[1]), std::hypot(5, 5), 1e-9);
    EXPECT_NEAR(m1[0] * 3 + m1[1] * 4, -25, 1e-9); // 5 beyond the end along the edge
    VekGetButtPoints(q2, q2, 10.0, 1, m1, m2);     // a zero-length edge
    EXPECT_EQ(m1[0], 0);
    EXPECT_EQ(m2[1], 0);
}

TEST(CanvasGeometry, IncludePoint)
{
    Vek_Item item{};
    item.x1 = item.x2 = 0;
    item.y1 = item.y2 = 0;
    double points[][2] = {{-2.6, 3.4}, {7.5, -0.4}, {1, 1}};
    for (auto &p : points) {
        VekIncludePoint(&item, p);
    }
    EXPECT_EQ(item.x1, -2); // -2.1 truncated toward zero
    EXPECT_EQ(item.x2, 8);
    EXPECT_EQ(item.y1, 0);
    EXPECT_EQ(item.y2, 3);
    double huge[2] = {1e300, -1e300};
    VekIncludePoint(&item, huge); // held in range, no overflow
    EXPECT_GT(item.x2, 1 << 29);
    EXPECT_LT(item.y1, -(1 << 29));
}

TEST(CanvasGeometry, BezierPoints)
{
    // Control points on a straight line at equal distances: equal steps.
    double control[8] = {0, 0, 3, 0, 6, 0, 9, 0};
    double out[6];
    VekBezierPoints(control, 3, out);
    EXPECT_NEAR(out[0], 3, 1e-12);
    EXPECT_NEAR(out[2], 6, 1e-12);
    EXPECT_NEAR(out[4], 9, 1e-12);
    EXPECT_EQ(out[5], 0);
}

// The number of curve points for a point list, and the curve's ends.
std::vector<double> Curve(std::vector<double> points, int steps)
{
    int n = int(points.size() / 2);
    std::vector<double> out(2 * size_t(1 + (n - 1) * steps), -1.0);
    int made = VekMakeBezierCurve(nullptr, points.data(), n, steps, nullptr, out.data());
    out.resize(2 * size_t(made));
    return out;
}

TEST(CanvasGeometry, MakeBezierCurve)
{
    // Open: 1 + (n - 2) * steps points, from the first point to the last.
    std::vector<double> open = Curve({0, 0, 10, 10, 20, 0, 30, 10}, 5);
    ASSERT_EQ(open.size(), 2u * 11);
    EXPECT_EQ(open[0], 0);
    EXPECT_EQ(open[1], 0);
    EXPECT_NEAR(open[20], 30, 1e-9);
    EXPECT_NEAR(open[21], 10, 1e-9);

    // A point equal to its neighbour: a straight piece of one point.
    EXPECT_EQ(Curve({0, 0, 10, 10, 10, 10, 30, 10}, 5).size(), 2u * (11 - 2 * 4));
    // Two points: only the first.
    EXPECT_EQ(Curve({0, 0, 10, 10}, 5).size(), 2u);

    // Closed (the last point repeats the first): 1 + (n - 1) * steps points,
    // ending where it began, at the middle of the last edge.
    std::vector<double> closed = Curve({0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 4);
    ASSERT_EQ(closed.size(), 2u * 17);
    EXPECT_NEAR(closed[0], 0, 1e-9);
    EXPECT_NEAR(closed[1], 5, 1e-9);
    EXPECT_NEAR(closed[32], closed[0], 1e-9);
    EXPECT_NEAR(closed[33], closed[1], 1e-9);
}

}  // namespace
