/*
 * color.h -- colour values of presentation spaces: the logical colour table,
 * RGB mode, selected palettes and the colours the device can show.
 */
#ifndef GPI_COLOR_H
#define GPI_COLOR_H

#include "gpi/objects.h"

#include <cstdint>

namespace gpi {

/* The 16 entries of the default logical colour table, 0xRRGGBB. */
extern const uint32_t kDefaultColorTable[16];

/* Puts a PS back to index mode with the default colour table. */
void resetColorTable(PresSpace &ps);

/* The 0xRRGGBB value a colour of a PS stands for. back selects what
   CLR_DEFAULT means (the background rather than the foreground default).
   With a palette selected, colours are palette indices; in RGB mode they
   are 0xRRGGBB values; otherwise indices of the logical colour table. */
uint32_t resolveColor(const PresSpace &ps, LONG color, bool back);

/* A resolved colour as a pel of a surface: monochrome surfaces keep 1 for
   every colour but black. */
inline uint32_t toPel(uint32_t rgb, bool mono) { return mono ? (rgb != 0 ? 1u : 0u) : rgb; }

/* The colour the device shows for rgb (depends on the configured depth). */
uint32_t nearestDeviceColor(uint32_t rgb);

} // namespace gpi

#endif
