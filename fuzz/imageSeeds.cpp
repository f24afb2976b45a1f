// Seeds of the image-file fuzz targets: GIF files (plain, interlaced, with
// a transparent index and a local colour table, two images), raw PPM and
// PGM files with comments and maximum intensities, and X bitmap texts;
// each of them cut short at every length; files that declare large images
// and hold a few bytes; and files that never end (imageFuzz.h): NUL bytes,
// white space, comments, words, bytes between blocks, sub-blocks, clear
// codes and raster data without end.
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

// The whole files of each form.
std::vector<std::pair<std::string, std::string>> WholeFiles()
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

// Files that declare a large image and hold a few bytes of it, and
// sources that never end.
std::vector<std::pair<std::string, std::string>> LargeAndEndless()
{
    std::string endless(kEndlessMark, sizeof(kEndlessMark) - 1);
    std::string clearCodes = "\xff";
    for (int i = 0; i < 85; i++) {
        clearCodes += std::string("\x24\x49\x92", 3);
    }
    std::string zeros = "\xff" + std::string(255, '\0');
    std::string descriptor = std::string(",\0\0\0\0", 5);
    std::string xbmHead = "#define a_width 32767\n#define a_height 8192\nstatic char a_bits[] = {\n";
    return {
        {"gif", Screen(32767, 8192) + Image(0, 0, 2, 2, 0, {1, 2, 3, 0}) + ";"},
        {"gif", Screen(4, 4) + descriptor + Le16(65535) + Le16(65535) + std::string("\0\x02", 2) +
                    endless + zeros},
        {"gif", Screen(4, 4) + descriptor + Le16(1000) + Le16(30000) + std::string("\0\x02", 2) +
                    endless + zeros},
        {"gif", Screen(4, 4) + descriptor + Le16(100) + Le16(300) + std::string("\x40\x02", 2) +
                    endless + zeros},
        {"gif", Screen(4, 4) + descriptor + Le16(4) + Le16(4) + std::string("\0\x02", 2) + endless +
                    clearCodes},
        {"gif", Screen(4, 4) + endless + "x"},
        {"gif", Screen(4, 4) + "!\xfe" + endless + "\x01x"},
        {"ppm", "P6 32767 8192 255\n\x01\x02\x03"},
        {"ppm", "P5 32767 8192 255\n\x01\x02\x03"},
        {"ppm", "P6 32768 8192 255\n\x01\x02\x03"},
        {"ppm", endless},
        {"ppm", "P6" + endless + " "},
        {"ppm", "P6 1\n#" + endless + "x"},
        {"ppm", "P6 2 2 255\n" + endless + "\x80"},
        {"xbm", xbmHead + "0x01, 0x02 };"},
        {"xbm", xbmHead + "0x01," + endless + " "},
        {"xbm", "#define a_width 16\n#define a_height 16\nstatic char a_bits[] = {\n" + endless +
                    "0x01, "},
        {"xbm", endless},
        {"xbm", endless + " "},
        {"xbm", endless + "a_word "},
    };
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ImageSeeds()
{
    std::vector<std::pair<std::string, std::string>> seeds = WholeFiles();
    for (const auto &[target, bytes] : WholeFiles()) {
        for (size_t length = 1; length < bytes.size(); length++) {
            seeds.emplace_back(target, bytes.substr(0, length));
        }
    }
    for (auto &seed : LargeAndEndless()) {
        seeds.push_back(std::move(seed));
    }
    return seeds;
}
