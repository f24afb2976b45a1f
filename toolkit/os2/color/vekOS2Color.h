/*
 * vekOS2Color.h -- colour names and "#" forms inside the port.
 */
#ifndef VEKOS2COLOR_H
#define VEKOS2COLOR_H

#include "vekOS2Int.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Both fill the colour's channels (8 bits << 8), flags and its pixel as an
 * RGB value (red in bits 16-23) and return 1, or return 0 and leave it
 * alone.  FindColor looks a name up in any case; ParseHexColor reads
 * "#" followed by 1 to 4 hexadecimal digits for each of red, green, blue. */
int VekOS2FindColor(const char *name, XColor *colorPtr);
int VekOS2ParseHexColor(const char *spec, XColor *colorPtr);

#ifdef __cplusplus
}
#endif

#endif /* VEKOS2COLOR_H */
