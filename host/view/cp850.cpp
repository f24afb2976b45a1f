/*
 * cp850.cpp -- Unicode to code page 850, the inverse of the graphics
 * area's table.
 */
#include "view/cp850.h"

#include "gpi/codepage.h"

#include <map>

namespace view {

unsigned char toCp850(uint32_t cp)
{
    static const std::map<uint32_t, unsigned char> table = [] {
        std::map<uint32_t, unsigned char> t;
        /* Downwards, so that a code point with two bytes gets the lower. */
        for (int b = 255; b >= 1; b--)
            t[gpi::toUnicode(uint8_t(b), 850)] = uint8_t(b);
        return t;
    }();
    if (cp >= 0x20 && cp < 0x7F)
        return uint8_t(cp);
    auto it = table.find(cp);
    return it == table.end() ? 0 : it->second;
}

} // namespace view
