// Reading desktop snapshots back for pel probes.
#include "picture.h"

#include <png.h>

#include <algorithm>

// Decodes a PNG through libpng's simplified API into one packed integer per pel, which At and
// Count then query. Both failure paths return before any field is set, so the picture stays 0 by
// 0. At then answers 0xFFFFFFFF everywhere and Count finds nothing.
Picture Picture::Read(const std::string &path)
{
    Picture picture;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < picture.pels.size(); i++) {
        // Bytes 0x12, 0x34, 0x56 become 0x123456; the top byte stays zero, so no pel equals At's
        // outside value.
        picture.pels[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 |
                          bytes[3 * i + 2];
    }
    return picture;
}

uint32_t Picture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0xFFFFFFFF;
    }
    return pels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

size_t Picture::Count(uint32_t rgb) const
{
    return static_cast<size_t>(std::count(pels.begin(), pels.end(), rgb));
}
