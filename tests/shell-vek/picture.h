// A desktop snapshot as the host writes it (PNG), read back for pel probes.
#ifndef PICTURE_H
#define PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pels;  // 0xRRGGBB, rows from the top

    // Reads a PNG file; an empty picture when it cannot.
    static Picture Read(const std::string &path);
    // The pel at (x, y) from the top left, or 0xFFFFFFFF outside.
    uint32_t At(int x, int y) const;
    // How many pels have exactly the colour rgb.
    size_t Count(uint32_t rgb) const;
};

#endif
