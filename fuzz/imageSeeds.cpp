// Seeds of the image-file fuzz targets: GIF files (plain, interlaced, with
// a transparent index and a local colour table, two images), raw PPM and
// PGM files with comments and maximum intensities, and X bitmap texts.
#include "imageSeeds.h"

namespace {

std::string Le16(int value)
{
    return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}

// The raster of indices (0..3) as GIF sub-blocks with minimum code size 2:
// every code a literal of 3 bits, with a clear code after every two so the
// code width never grows.
std::string Raster(const std::vector<int> &indices)
{
    std::vector<int> codes = {4};
    for (size_t i = 0; i < indices.size(); i++) {
        if (i > 0 && i % 2 == 0) {
            codes.push_back(4);
        }
        codes.push_back(indices[i]);
    }
    codes.push_back(5);
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= static_cast<unsigned>(code) << count;
        count += 3;
        while (count >= 8) {
            bytes += static_cast<char>(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) {
        bytes += static_cast<char>(bits & 0xff);
    }
    return std::string(1, '\x02') + static_cast<char>(bytes.size()) + bytes + std::string(1, '\0');
}

// An image descriptor and its raster.
std::string Image(int left, int top, int width, int height, char flags,
                  const std::vector<int> &indices)
{
    std::string image = ",";
    image += Le16(left);
    image += Le16(top);
    image += Le16(width);
    image += Le16(height);
    image += flags;
    if ((flags & 0x80) != 0) {
        image += std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0", 12);
    }
    return image + Raster(indices);
}

std::string Screen(int width, int height)
{
    std::string screen = "GIF89a";
    screen += Le16(width);
    screen += Le16(height);
    screen += std::string("\x81\0\0", 3);
    screen += std::string("\0\0\0\xff\0\0\0\xff\0\0\0\xff", 12);
    return screen;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ImageSeeds()
{
    std::string gce = std::string("!\xf9\x04\x01\0\0\x02\0", 8);
    std::string comment = std::string("!\xfe\x03" "abc" "\0", 7);
    return {
        {"gif", Screen(2, 2) + Image(0, 0, 2, 2, 0, {1, 2, 3, 0}) + ";"},
        {"gif", Screen(2, 3) + Image(0, 0, 2, 3, 0x40, {1, 1, 3, 3, 2, 2}) + ";"},
        {"gif", Screen(4, 4) + gce + comment + Image(1, 1, 2, 2, '\x81', {0, 1, 2, 3}) + ";"},
        {"gif", Screen(3, 1) + Image(0, 0, 3, 1, 0, {1, 2, 3}) + Image(0, 0, 3, 1, 0, {3, 2, 1}) +
                    ";"},
        {"ppm", std::string("P6\n# a comment\n2 2\n255\n") +
                    std::string("\xff\0\0\0\xff\0\0\0\xff\x80\x80\x80", 12)},
        {"ppm", std::string("P5 3 1 15\n") + std::string("\x0f\x07\0", 3)},
        {"ppm", std::string("P6 1 2 200 ") + std::string("\x01\x02\x03\xc8\xc8\xc8", 6)},
        {"xbm", "#define box_width 10\n#define box_height 3\n#define box_x_hot 2\n"
                "#define box_y_hot 1\nstatic unsigned char box_bits[] = {\n"
                "   0xff, 0x03, 0x01, 0x02, 0xff, 0x03};\n"},
        {"xbm", "a_width 8 a_height 2 char b[] = { 017, -1 };"},
        {"xbm", "old_width 16 old_height 1 static short old_bits[] = { 0x1234 };"},
    };
}
