/*
 * codepage.h -- bytes of text to Unicode code points for glyph lookup.
 */
#ifndef GPI_CODEPAGE_H
#define GPI_CODEPAGE_H

#include <cstdint>

namespace gpi {

/* The code point of byte ch in a code page: 819 and 1004 are ISO 8859-1;
   every other page (the default 850 among them) is code page 850, with
   the usual graphic characters in 1-31 and 127. */
uint32_t toUnicode(uint8_t ch, unsigned codePage);

} // namespace gpi

#endif
