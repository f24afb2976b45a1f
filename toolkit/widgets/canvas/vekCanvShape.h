/*
 * vekCanvShape.h -- what the canvas's shape items (rectangle, oval, line,
 * polygon, arc) share: coordinate lists read and printed, the messages of
 * wrong coordinate counts, GCs made or dropped with their colour, and the
 * test that tells a coordinate from an option in a create command.
 */
#ifndef VEKCANVSHAPE_H
#define VEKCANVSHAPE_H

#include "vekCanvGeom.h"
#include "vekCanvas.h"
#include "vekWidgetUtil.h"

#include <vector>

/* Parses argc coordinate words into values (resized to argc), the last
 * word first when lastFirst is set; on a failure the message is in interp
 * and KEL_ERROR returned, and the caller's coordinates stay as they were. */
int VekCanvasParseCoords(Kel_Interp *interp, Vek_Canvas canvas, int argc, char **argv,
                         bool lastFirst, std::vector<double> *values);

/* Appends count values to the result as list elements; KEL_ERROR ("string
 * too long") when the list would pass the largest length. */
int VekCanvasPrintCoords(Kel_Interp *interp, const double *values, int count);

/* Sets "wrong # coordinates: expected 0 or <expected>, got <got>".  Returns
 * KEL_ERROR. */
int VekCanvasWrongCoords(Kel_Interp *interp, int expected, int got);

/* The coords procedure of an item given by the two corners of a box
 * (rectangle, oval, arc): no words give the box, four set it (a failed set
 * keeps the old box), any other count is an error.  The caller brings its
 * area up to date after a set (argc 4 and KEL_OK). */
int VekCanvasBoxCoords(Kel_Interp *interp, Vek_Canvas canvas, int argc, char **argv,
                       double box[4]);

/* The number of leading words of a create command that are coordinates:
 * the first four always, then pairs while a word starts with a digit or
 * with "-" and a digit (or, when minusDot is set, "-.") and a value
 * follows it. */
int VekCanvasCountCoords(int argc, char **argv, bool minusDot);

/* Makes *gcPtr a GC of the values when color is not NULL, else None; the
 * old GC is released after the new one was obtained. */
void VekCanvasColorGC(Vek_Canvas canvas, XColor *color, GC *gcPtr, unsigned long mask,
                      XGCValues *values);

/* Appends printf-style text to the document of the canvas's running
 * "postscript" call, as VekCanvasPsText does. */
void VekCanvasPsAppend(Kel_Interp *interp, Vek_Canvas canvas, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

/* Paints the current path in a colour: the colour's setting, then with a
 * stipple clipOp and the stipple's fill (and "grestore gsave\n" when more
 * follows, which starts the item's next piece afresh), else plainOp.
 * Returns the completion code of the colour and stipple calls. */
int VekCanvasPsPaint(Kel_Interp *interp, Vek_Canvas canvas, XColor *color, Pixmap stipple,
                     const char *clipOp, const char *plainOp, bool more);

/* Releases the resources shape items hold, each when present. */
void VekCanvasFreeColor(XColor **colorPtr);
void VekCanvasFreeBitmap(Display *display, Pixmap *bitmapPtr);
void VekCanvasFreeGC(Display *display, GC *gcPtr);

#endif
