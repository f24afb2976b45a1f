/*
 * cp850.h -- characters of the desktop's code page (850) for the code
 * points that views and scripts receive.
 */
#ifndef VIEW_CP850_H
#define VIEW_CP850_H

#include <cstdint>

namespace view {

/* The code page 850 byte of a Unicode code point; 0 when it has none. */
unsigned char toCp850(uint32_t codePoint);

} // namespace view

#endif
