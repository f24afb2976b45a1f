/*
 * snapshot.h -- writing pels to PNG files: the desktop, or any bitmap.
 */
#ifndef GPI_SNAPSHOT_H
#define GPI_SNAPSHOT_H

#include "os2gpi.h"

#include "gpi/surface.h"

namespace gpi {

/* Writes a surface as an 8-bit RGB PNG, top row first (monochrome pels as
   black and white). Returns false when the file cannot be written. */
bool writePng(const Surface &surf, const char *path);
/* The desktop framebuffer as a PNG file. */
bool writeScreenPng(const char *path);
/* A bitmap as a PNG file; false for an unknown handle. */
bool writeBitmapPng(HBITMAP hbm, const char *path);

} // namespace gpi

#endif
