// gifMaker.h -- GIF files made byte by byte for the tests: a small LZW
// encoder for the rasters, a screen with a four-colour global table
// (black, red, green, blue), and images interlaced or not, with or without
// a graphic control extension.
#ifndef GIFMAKER_H
#define GIFMAKER_H

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gifmaker {

// LZW codes of a raster as a GIF encoder makes them, packed least
// significant bit first and cut into sub-blocks, with the terminator.
inline std::string LzwSubBlocks(const std::vector<int> &indices, int minCodeSize)
{
    int clear = 1 << minCodeSize;
    std::vector<std::pair<int, int>> codes; // code, width
    std::map<std::pair<int, int>, int> table;
    int width = minCodeSize + 1, next = clear + 2;
    auto emit = [&](int code) {
        while (next > (1 << width) && width < 12) {
            width++;
        }
        codes.push_back({code, width});
    };
    codes.push_back({clear, width});
    int prefix = -1;
    for (int index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        auto found = table.find({prefix, index});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        if (next < 4096) {
            table[{prefix, index}] = next++;
        }
        prefix = index;
    }
    if (prefix >= 0) {
        emit(prefix);
    }
    next++;
    emit(clear + 1);

    std::string bytes;
    unsigned long bits = 0;
    int count = 0;
    for (auto [code, bitWidth] : codes) {
        bits |= static_cast<unsigned long>(code) << count;
        count += bitWidth;
        while (count >= 8) {
            bytes += static_cast<char>(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) {
        bytes += static_cast<char>(bits & 0xff);
    }
    std::string blocks;
    for (size_t at = 0; at < bytes.size(); at += 255) {
        std::string part = bytes.substr(at, 255);
        blocks += static_cast<char>(part.size());
        blocks += part;
    }
    return blocks + '\0';
}

inline std::string Le16(int value)
{
    return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}

// Four colours: black, red, green, blue.
inline const std::string kPalette = std::string("\0\0\0", 3) + std::string("\xff\0\0", 3) +
                             std::string("\0\xff\0", 3) + std::string("\0\0\xff", 3);

// The colours of the four indices as Pixel shows them.
inline const char *const names[] = {"0 0 0", "255 0 0", "0 255 0", "0 0 255"};

struct GifImage {
    int left = 0, top = 0, width, height;
    std::vector<int> indices; // in the order they are stored in the file
    bool interlaced = false;
    int transparent = -1;     // a graphic control extension when not -1
};

// A GIF file of a screen with the four-colour global table and images.
inline std::string Gif(int screenWidth, int screenHeight, const std::vector<GifImage> &images)
{
    std::string file = "GIF89a";
    file += Le16(screenWidth);
    file += Le16(screenHeight);
    file += '\x81';
    file += std::string("\0\0", 2);
    file += kPalette;
    for (const GifImage &image : images) {
        if (image.transparent >= 0) {
            file += std::string("\x21\xf9\x04\x01\0\0", 6);
            file += static_cast<char>(image.transparent);
            file += '\0';
        }
        file += ',';
        file += Le16(image.left);
        file += Le16(image.top);
        file += Le16(image.width);
        file += Le16(image.height);
        file += image.interlaced ? '\x40' : '\0';
        file += '\x02';
        file += LzwSubBlocks(image.indices, 2);
    }
    return file + ";";
}

}  // namespace gifmaker

#endif
