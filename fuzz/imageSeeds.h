// Seeds of the image-file fuzz targets: small files of each form the
// readers know, made here since no test script holds them.
#ifndef VEK_IMAGE_SEEDS_H
#define VEK_IMAGE_SEEDS_H

#include <string>
#include <utility>
#include <vector>

// The mark by which an input of the image targets stands for a file that
// never ends: the bytes after it repeat for ever (imageFuzz.h).
constexpr char kEndlessMark[] = "\x1a" "endless" "\x1a";

// Pairs of target name ("gif", "ppm", "xbm") and file bytes.
std::vector<std::pair<std::string, std::string>> ImageSeeds();

#endif  // VEK_IMAGE_SEEDS_H
