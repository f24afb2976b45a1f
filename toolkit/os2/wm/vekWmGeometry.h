/*
 * vekWmGeometry.h -- the text form of a top-level's geometry,
 * "=WIDTHxHEIGHT{+-}X{+-}Y" with every part optional, as the window manager
 * reads it ("wm geometry").  The scanner needs nothing of the toolkit, so
 * that it can be fuzzed alone.
 */
#ifndef VEKWMGEOMETRY_H
#define VEKWMGEOMETRY_H

#ifdef __cplusplus
extern "C" {
#endif

/* The largest number a geometry string may give; larger ones are clamped. */
#define VEK_WM_GEOMETRY_MAX 32767

/* A geometry: size and position, x (y) measured from the right (bottom)
 * edge of the screen when fromRight (fromBottom) is set. */
typedef struct VekWmGeometry {
    int width, height;
    int x, y;
    int fromRight, fromBottom;
    int positionGiven; /* set by the scanner when the string has a position */
} VekWmGeometry;

/* Reads string into *geometry, whose fields hold the values to keep for
 * the parts the string leaves out (a position resets both fromRight and
 * fromBottom first).  Returns 1, or 0 for a malformed string, leaving
 * *geometry unchanged.  Every number read lies within 0 and
 * VEK_WM_GEOMETRY_MAX. */
int VekWmScanGeometry(const char *string, VekWmGeometry *geometry);

#ifdef __cplusplus
}
#endif

#endif /* VEKWMGEOMETRY_H */
