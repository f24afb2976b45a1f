/*
 * device.h -- the capabilities of the display device.
 */
#ifndef GPI_DEVICE_H
#define GPI_DEVICE_H

#include "os2gpi.h"

namespace gpi {

/* Pels per metre of the display (96 pels per inch) and its font
   resolution in pels per inch. */
constexpr LONG kPelsPerMetre = 3780;
constexpr LONG kFontRes = 96;

/* The CAPS_COUNT capabilities of the display, from the settings. Memory
   contexts are compatible with the display and report the same. */
const LONG *deviceCaps();

} // namespace gpi

#endif
