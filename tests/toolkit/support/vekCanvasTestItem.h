// vekCanvasTestItem.h -- an item type of the tests, registered as an
// extension registers one (Vek_CreateItemType), so that the canvas is
// tested through its item-type interface alone.
//
// The C-level tests call VekCanvasTestItemInit; the script tests load the
// extension library libvekcanvastest.so that $env(VEK_CANVAS_TEST_ITEM)
// names (package Vekcanvastest).
//
// "testbox x1 y1 x2 y2 ?-fill colour? ?-text string? ?-tags list?": a box,
// filled when it has a colour, at distance 0 inside and on its edges; it
// holds a text with an insertion cursor and takes part in the selection
// (indices are numbers, or "end").  "-insert" reads the cursor's index.
// In PostScript it sets its "-font" (when it has one) and fills its box
// in its colour, solid or through its "-stipple".
#ifndef VEKCANVASTESTITEM_H
#define VEKCANVASTESTITEM_H

void VekCanvasTestItemInit(void);

#endif
