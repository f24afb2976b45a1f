// vekCanvItemBox.h -- what the items placed at one point share (image,
// window, bitmap, text): the create command's and coords' handling of the
// point, the box of an anchored rectangle at it, and the distance and area
// tests of a box.
#ifndef VEKCANVITEMBOX_H
#define VEKCANVITEMBOX_H

#include "vekCanvas.h"

// Checks that a create command has the point's two words and reads them
// into *xPtr and *yPtr; KEL_ERROR with the message in interp when it has
// fewer or a word is not a coordinate.
int VekCanvasCreatePoint(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                         char **argv, double *xPtr, double *yPtr);

// The coords procedure of an item at a point: no words give the point, two
// set it (a failed set keeps the old point), any other count is an error.
// The caller brings its box up to date after a set (argc 2 and KEL_OK).
int VekCanvasPointCoords(Kel_Interp *interp, Vek_Canvas canvas, int argc, char **argv,
                         double *xPtr, double *yPtr);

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
