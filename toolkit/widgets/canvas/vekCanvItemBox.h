// vekCanvItemBox.h -- what the image and window items share: the box of an
// anchored rectangle at a point, and the distance and area tests of a box.
#ifndef VEKCANVITEMBOX_H
#define VEKCANVITEMBOX_H

#include "vekCanvas.h"

// Sets the item's box to a width x height rectangle whose anchor point lies
// at (x, y), rounded to the nearest pixel (halves away from zero); with
// empty set, the box is the point itself.
void VekCanvasAnchorBox(Vek_Item *itemPtr, double x, double y, int width, int height,
                        int anchor, bool empty);

// The relation of the item's box to a rectangle: -1 outside, 0 overlapping,
// 1 inside.
int VekCanvasBoxToArea(const Vek_Item *itemPtr, const double *rectPtr);

// The distance from a point to the item's box; a point on the right or
// bottom edge line is at distance edge (0 or 1).
double VekCanvasBoxToPoint(const Vek_Item *itemPtr, const double *pointPtr, double edge);

// A size scaled by a factor, truncated towards zero and pinned to the
// 16-bit range of window sizes.
int VekCanvasScaledSize(double size);

#endif
