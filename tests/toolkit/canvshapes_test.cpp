// The distances and area relations of the shape items (rectangle, oval,
// line, polygon, arc), through their types' procedures on a real canvas:
// outline bands, hollow and filled insides, caps, joins, arrowheads.
#include "vekTest.h"

#include "vekCanvas.h"
#include "vekResource.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CanvasShapes : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        ASSERT_EQ(Kel_Eval(interp, "canvas .c"), KEL_OK) << interp->result;
        Kel_CommandInfo info;
        ASSERT_TRUE(Kel_GetCommandInfo(interp, ".c", &info));
        canvas = static_cast<VekCanvas *>(info.clientData);
    }

    // Makes an item from the words after "create" and returns it.
    Vek_Item *Make(const std::string &words)
    {
        std::string script = ".c create " + words;
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_OK) << script << ": " << interp->result;
        return VekCanvasFindId(canvas, atoi(interp->result));
    }

    double Distance(Vek_Item *item, double x, double y)
    {
        double point[2] = {x, y};
        return item->itemType->pointProc(canvas, item, point);
    }

    int Area(Vek_Item *item, double x1, double y1, double x2, double y2)
    {
        double rect[4] = {x1, y1, x2, y2};
        return item->itemType->areaProc(canvas, item, rect);
    }

    VekCanvas *canvas = nullptr;
};

struct PointCase {
    const char *item;
    double x, y, distance;
};

struct AreaCase {
    const char *item;
    double x1, y1, x2, y2;
    int result;
};

TEST_F(CanvasShapes, Distances)
{
    const PointCase cases[] = {
        // A hollow rectangle: 0 on its band (half the width outside the
        // edge, the full width inside it), else to the band.
        {"rectangle 0 0 100 50 -width 4", 50, -2, 0.0},
        {"rectangle 0 0 100 50 -width 4", 50, 1.9, 0.0},
        {"rectangle 0 0 100 50 -width 4", 50, 10, 8.0},
        {"rectangle 0 0 100 50 -width 4", 50, 25, 23.0},
        {"rectangle 0 0 100 50 -width 4", -5, 25, 3.0},
        {"rectangle 0 0 100 50 -width 4", 105, 56, 5.0},
        {"rectangle 0 0 100 50 -width 4 -fill red", 50, 25, 0.0},
        {"rectangle 0 0 100 50 -outline {}", 50, 25, 0.0},
        {"rectangle 0 0 100 50 -outline {}", -5, 25, 5.0},
        // Ovals: a hollow one measures from its centre to the band.
        {"oval 0 0 40 20", 20, 10, 9.5},
        {"oval 0 0 40 20 -fill red", 20, 10, 0.0},
        {"oval 0 0 40 20 -outline {} -fill red", 45, 10, 5.0},
        // Lines: butt, round and projecting caps, and the width.
        {"line 0 0 100 0 -width 10", 50, 4, 0.0},
        {"line 0 0 100 0 -width 10", 50, 8, 3.0},
        {"line 0 0 100 0 -width 10", -3, 0, 3.0},
        {"line 0 0 100 0 -width 10 -capstyle round", -3, 0, 0.0},
        {"line 0 0 100 0 -width 10 -capstyle round", -8, 0, 3.0},
        {"line 0 0 100 0 -width 10 -capstyle projecting", -3, 0, 0.0},
        {"line 0 0 100 0 -width 10 -capstyle projecting", -8, 0, 3.0},
        // Joins: the miter's point, the bevel's cut, the round join.
        {"line 0 0 50 0 50 50 -width 10 -joinstyle miter", 54.5, -4.5, 0.0},
        {"line 0 0 50 0 50 50 -width 10 -joinstyle bevel", 54.5, -4.5, std::sqrt(2.0) * 2.0},
        {"line 0 0 50 0 50 50 -width 10 -joinstyle round", 54.5, -4.5,
         std::hypot(4.5, 4.5) - 5.0},
        // An arrowhead is part of the line; the line without it ends at the tip.
        {"line 0 0 100 0 -arrow last", 95, 1.5, 0.0},
        {"line 0 0 100 0", 95, 1.5, 1.0},
        {"line 0 0 100 0 -arrow first", 5, -1.5, 0.0},
        // Beside the head: to its edge from the tip to the wing at 89.999,3.501.
        {"line 0 0 100 0 -arrow last", 95, 2.5,
         std::fabs(-10.001 * 2.5 + 3.501 * 5.0) / std::hypot(10.001, 3.501)},
        // A line without colour is still hit.
        {"line 0 0 100 0 -fill {}", 50, 0, 0.0},
        // Polygons: 0 inside, filled or not; an outline widens them.
        {"polygon 0 0 100 0 100 100 0 100", 50, 50, 0.0},
        {"polygon 0 0 100 0 100 100 0 100", 110, 50, 10.0},
        {"polygon 0 0 100 0 100 100 0 100 -fill {} -outline black", 50, 50, 0.0},
        {"polygon 0 0 100 0 100 100 0 100 -outline black -width 4", 110, 50, 8.0},
        // Arcs: within the angles the ellipse counts, outside the radii.
        {"arc 0 0 100 100", 75, 25, 50.5 * (1.0 - std::hypot(25.0, 25.0) / 50.5) - 1.0},
        {"arc 0 0 100 100 -fill red", 75, 25, 0.0},
        {"arc 0 0 100 100", 25, 75, std::hypot(25.0, 25.0)},
        {"arc 0 0 100 100 -extent -90", 75, 75, 50.5 * (1.0 - std::hypot(25.0, 25.0) / 50.5) - 1.0},
        {"arc 0 0 100 100 -extent -90", 75, 25, 25.0},
        // A chord: inside the triangle of centre and ends but short of the
        // chord line, the distance is to that line.
        {"arc 0 0 100 100 -style chord -fill red", 60, 40, 30.0 / std::sqrt(2.0)},
        {"arc 0 0 100 100 -style chord -fill red", 80, 20, 0.0},
        // Style arc: the curve alone; beyond the angles, to the nearer end.
        {"arc 0 0 100 100 -style arc -fill red", 100, 50, 0.0},
        {"arc 0 0 100 100 -style arc -fill red", 75, 25, 50.5 * (1.0 - std::hypot(25.0, 25.0) / 50.5) - 1.0},
        {"arc 0 0 100 100 -style arc", 100, 60, 10.0},
    };
    for (const auto &c : cases) {
        Vek_Item *item = Make(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_NEAR(Distance(item, c.x, c.y), c.distance, 1e-6)
            << c.item << " at " << c.x << "," << c.y;
        Kel_Eval(interp, ".c delete all");
    }
}

TEST_F(CanvasShapes, Areas)
{
    const AreaCase cases[] = {
        // A rectangle's outline band counts; an area in a hollow item's
        // hole is outside it, over a filled one overlapping.
        {"rectangle 0 0 100 50 -width 4", 10, 10, 20, 20, -1},
        {"rectangle 0 0 100 50 -width 4 -fill red", 10, 10, 20, 20, 0},
        {"rectangle 0 0 100 50 -width 4", -10, -10, 110, 60, 1},
        {"rectangle 0 0 100 50 -width 4", -10, -10, -1, 60, 0},
        {"rectangle 0 0 100 50 -width 4", -10, -10, -2, 60, -1},
        {"oval 0 0 100 50 -width 2", 40, 20, 60, 30, -1},
        {"oval 0 0 100 50 -width 2 -fill red", 40, 20, 60, 30, 0},
        {"oval 0 0 100 50 -width 2", -1, -1, 101, 51, 1},
        {"oval 0 0 100 50 -width 2", 95, 0, 110, 3, -1},
        // A line: within half its width, beyond it, holding it.
        {"line 0 0 100 0 -width 10", 40, 3, 60, 20, 0},
        {"line 0 0 100 0 -width 10", 40, 6, 60, 20, -1},
        {"line 0 0 100 0 -width 10", -10, -10, 110, 10, 1},
        // An arrowhead sticks out of an area that holds the rest.
        {"line 0 0 100 0 -arrow last", -5, -2, 105, 2, 0},
        {"line 0 0 100 0 -arrow last", -5, -5, 105, 5, 1},
        // A polygon: its outline's width counts only from width 2 up; an
        // area inside it overlaps whatever the width.
        {"polygon 0 0 100 0 100 100 0 100", 101, 40, 103, 60, -1},
        {"polygon 0 0 100 0 100 100 0 100 -width 4", 101, 40, 103, 60, 0},
        {"polygon 0 0 100 0 100 100 0 100", 40, 40, 60, 60, 0},
        {"polygon 0 0 100 0 100 100 0 100 -width 4", 40, 40, 60, 60, 0},
        {"polygon 0 0 100 0 100 100 0 100", -1, -1, 101, 101, 1},
        // Smoothing rounds the corners off.
        {"polygon 0 0 100 0 100 100 0 100", 0, 0, 4, 4, 0},
        {"polygon 0 0 100 0 100 100 0 100 -smooth 1", 0, 0, 4, 4, -1},
        {"polygon 0 0 100 0 100 100 0 100 -smooth 1", 40, -1, 60, 1, 0},
        // A quarter pieslice: an area within it overlaps only when filled.
        {"arc 0 0 100 100", 70, 20, 72, 22, -1},
        {"arc 0 0 100 100 -fill red", 70, 20, 72, 22, 0},
        {"arc 0 0 100 100", -10, -10, 110, 110, 1},
        {"arc 0 0 100 100", 95, 45, 105, 55, 0},
        {"arc 0 0 100 100", 10, 60, 40, 90, -1},
        {"arc 0 0 100 100 -extent 270 -style chord", 30, 60, 40, 70, -1},
        {"arc 0 0 100 100 -extent 270 -style chord -fill red", 30, 60, 40, 70, 0},
        {"arc 0 0 100 100 -extent 270 -style chord", 10, 60, 40, 90, 0},
    };
    for (const auto &c : cases) {
        Vek_Item *item = Make(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(Area(item, c.x1, c.y1, c.x2, c.y2), c.result)
            << c.item << " against " << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        Kel_Eval(interp, ".c delete all");
    }
}

// Every colour, bitmap and GC an item takes is given back when it is
// deleted, reconfigured or fails to be made.
TEST_F(CanvasShapes, ResourcesAreReleased)
{
    auto counts = [] {
        return std::vector<int>{VekLiveColors(), VekLiveBitmaps(), VekLiveGCs()};
    };
    std::vector<int> before = counts();
    const char *items[] = {
        "rectangle 0 0 10 10 -fill #123456 -outline #654321 -stipple gray50 -width 3",
        "oval 0 0 10 10 -fill #123456 -outline #654321 -stipple gray25",
        "line 0 0 10 10 20 0 -fill #123456 -stipple gray50 -arrow both -smooth 1",
        "polygon 0 0 10 0 5 10 -fill #123456 -outline #654321 -stipple gray50",
        "arc 0 0 10 10 -fill #123456 -outline #654321 -stipple gray50 -outlinestipple gray25 "
        "-style chord",
    };
    for (const char *words : items) {
        Make(words);
    }
    Kel_Eval(interp, "update");
    EXPECT_NE(counts(), before);
    Kel_Eval(interp, ".c itemconfigure all -fill #abcdef -stipple gray12");
    Kel_Eval(interp, ".c itemconfigure all -fill {} -stipple {}");
    Kel_Eval(interp, ".c delete all");
    EXPECT_EQ(counts(), before);

    // Creations that fail after some options were taken.
    const char *failing[] = {
        "rectangle 0 0 10 10 -fill #123456 -stipple gray50 -outline nosuchcolour",
        "line 0 0 10 10 -fill #123456 -stipple gray50 -arrow sideways",
        "polygon 0 0 10 0 5 10 -outline #654321 -stipple gray50 -width x",
        "arc 0 0 10 10 -fill #123456 -outlinestipple gray50 -style wedge",
    };
    for (const char *words : failing) {
        std::string script = std::string(".c create ") + words;
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_ERROR) << words;
        EXPECT_EQ(counts(), before) << words;
    }
    EXPECT_STREQ((Kel_Eval(interp, ".c find all"), interp->result), "");
}

// Coordinates that overflow to infinities (a box of +-1e308 scaled up) give
// ordered boxes and draw nothing wild: a coordinate that became NaN maps to
// drawable coordinate 0.
TEST_F(CanvasShapes, OverflowedCoordinatesStayUsable)
{
    Kel_Eval(interp, "pack .c; update");
    const char *items[] = {
        "arc -1e308 -1e308 1e308 1e308 -fill red -width 3",
        "line 1e308 0 10 10 -1e308 5 -arrow both -smooth 1",
        "polygon -1e308 0 1e308 0 0 1e308 -outline black -width 4",
        "rectangle -1e308 -1e308 1e308 1e308 -fill red",
        "oval 0 0 1e308 1e308 -width 2",
    };
    for (const char *words : items) {
        Make(words);
    }
    EXPECT_EQ(Kel_Eval(interp, ".c scale all 0 0 10 -10; .c move all 5 5; update"), KEL_OK)
        << interp->result;
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        EXPECT_LE(item->x1, item->x2) << item->itemType->name;
        EXPECT_LE(item->y1, item->y2) << item->itemType->name;
        Distance(item, 1, 2);
        Area(item, 0, 0, 10, 10);
    }
    short x = 7, y = 7;
    Vek_CanvasDrawableCoords(canvas, std::nan(""), std::nan(""), &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
