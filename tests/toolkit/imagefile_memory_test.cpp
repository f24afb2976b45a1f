// Memory that follows the data: a file of a few bytes that declares a large
// image costs no more than the photo it asks for (pixels never stored take
// no memory), and no reader or command reserves memory for data that is
// not there.  Each script runs in a child process of its own, which gives
// the growth of its peak memory.
#include "childRun.h"
#include "gifMaker.h"
#include "vekTest.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

using namespace gifmaker;

using ImageMemoryTest = VekTest;

constexpr long kSide = 4096;
constexpr long kPhotoKB = kSide * kSide * 3 / 1024; // 48 MB

// A GIF of a few dozen bytes whose screen is 4096 x 4096: the photo's
// pixels, all stored (black where the image gives none), and nothing more.
TEST_F(ImageMemoryTest, TinyGifOfALargeScreen)
{
    std::string gif = Gif(kSide, kSide, {{0, 0, 2, 2, {1, 2, 3, 1}}});
    ASSERT_LT(gif.size(), 64u);
    std::string name = TempFile(gif);
    ChildRun run = RunInChild(
        interp, "image create photo p -file " + name + "; list [image width p] [p get 0 0] [p get 9 9]",
        60);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.result, "4096 {255 0 0} {0 0 0}");
    EXPECT_GT(run.peakResidentKB, kPhotoKB);
    EXPECT_LT(run.peakResidentKB, kPhotoKB + kPhotoKB / 4);
}

// Files and commands that declare much and hold little take memory for
// what they hold: a PPM header of 4096 x 4096 without its raster and a
// photo given only a size (whose pixels, never stored, are only reserved),
// an X bitmap of 32767 x 8192 with two values, a put whose first row is
// long and whose other rows are empty.
TEST_F(ImageMemoryTest, DeclaredSizesWithoutData)
{
    std::string ppm = TempFile("P6 4096 4096 255\n\x01\x02\x03");
    std::string xbm = TempFile("#define a_width 32767\n#define a_height 8192\n"
                           "static char a_bits[] = { 0x01, 0x02 };\n");
    std::string row, rows;
    for (int i = 0; i < 1000; i++) {
        row += " red";
    }
    for (int i = 0; i < 100000; i++) {
        rows += " {}";
    }
    struct Case {
        const char *name;
        std::string script;
        std::string result;
        long maxVirtualKB;
    } cases[] = {
        {"PPM", "image create photo p -file " + ppm,
         "error: error reading PPM image file \"" + ppm + "\": not enough data",
         kPhotoKB + 16 * 1024},
        {"size only", "image create photo p -width 4096 -height 4096; image width p", "4096",
         kPhotoKB + 16 * 1024},
        {"X bitmap", "image create bitmap b -file " + xbm, "error: format error in bitmap data",
         16 * 1024},
        {"put", "image create photo p; p put [list {" + row + "}" + rows + "]",
         "error: all elements of color list must have the same number of elements", 16 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChildRun run = RunInChild(interp, c.script, 60);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.result, c.result);
        EXPECT_LT(run.peakResidentKB, 16 * 1024);
        EXPECT_LT(run.peakVirtualKB, c.maxVirtualKB);
    }
}

}  // namespace
