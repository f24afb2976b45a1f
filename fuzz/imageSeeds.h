// Seeds of the image-file fuzz targets: small files of each form the
// readers know, made here since no test script holds them.
#ifndef VEK_IMAGE_SEEDS_H
#define VEK_IMAGE_SEEDS_H

#include <string>
#include <utility>
#include <vector>

// Pairs of target name ("gif", "ppm", "xbm") and file bytes.
std::vector<std::pair<std::string, std::string>> ImageSeeds();

#endif  // VEK_IMAGE_SEEDS_H
