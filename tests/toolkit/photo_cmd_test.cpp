// Photo images reading GIF files made here through their commands and
// options: the -file option and the read subcommand with their format,
// area and size rules, and the transparent colour.
#include "gifMaker.h"
#include "vekTest.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace gifmaker;

class PhotoCmdTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        char name[] = "/tmp/vekPhotoCmd.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        VekTest::TearDown();
    }

    // A file of the test holding bytes; its full name.
    std::string File(const std::string &name, const std::string &bytes)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Evaluates a script; the result, prefixed with "error: " on failure.
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    std::string dir;
};

// A 10 x 10 picture whose pixel (x, y) has index (x + y) % 4.
std::string Diagonals()
{
    std::vector<int> indices;
    for (int i = 0; i < 100; i++) {
        indices.push_back((i % 10 + i / 10) % 4);
    }
    return Gif(10, 10, {{0, 0, 10, 10, indices}});
}

TEST_F(PhotoCmdTest, FileOptionReadsGif)
{
    std::string name = File("d.gif", Diagonals());
    EXPECT_EQ(Eval("image create photo p -file " + name), "p");
    EXPECT_EQ(Eval("list [image width p] [image height p] [p get 0 0] [p get 1 0] [p get 9 8]"),
              "10 10 {0 0 0} {255 0 0} {255 0 0}");
    EXPECT_EQ(Eval("p cget -file"), name);
    EXPECT_EQ(Eval("image create photo q -file " + name + " -format gif; q get 2 1"),
              "0 0 255");
    EXPECT_EQ(Eval("image create photo r -file " + name + " -format ppm"),
              "error: couldn't recognize data in image file \"" + name + "\"");
    EXPECT_EQ(Eval("lsort [image names]"), "p q");
}

TEST_F(PhotoCmdTest, ReadSubcommandAreas)
{
    std::string name = File("d.gif", Diagonals());
    EXPECT_EQ(Eval("image create photo p; p read " + name + " -from 0 0 5 5 -to 10 10"), "");
    EXPECT_EQ(Eval("list [image width p] [image height p] [p get 10 10] [p get 12 12]"),
              "15 15 {0 0 0} {0 0 0}");
    EXPECT_EQ(Eval("p get 11 10"), "255 0 0");
    EXPECT_EQ(Eval("p put white -to 0 0 30 30; p read " + name + " -from 0 0 5 5 -to 10 10 -shrink; "
                   "list [image width p] [image height p]"),
              "15 15");
    EXPECT_EQ(Eval("p read " + name + " -from 2 2 6 6; p get 0 0"), "0 0 0");
    EXPECT_EQ(Eval("p read " + name + " -from 0 0 11 5"),
              "error: coordinates for -from option extend outside source image");
    // A user size keeps the photo at it and stores what fits.
    EXPECT_EQ(Eval("image create photo s -width 4 -height 3 -file " + name +
                   "; list [image width s] [image height s] [s get 3 2]"),
              "4 3 {255 0 0}");
}

TEST_F(PhotoCmdTest, InterlacedGifThroughTheCommand)
{
    std::string name = File("i.gif", Gif(2, 3, {{0, 0, 2, 3, {1, 1, 3, 3, 2, 2}, true}}));
    EXPECT_EQ(Eval("image create photo p -file " + name +
                   "; list [p get 0 0] [p get 0 1] [p get 0 2]"),
              "{255 0 0} {0 255 0} {0 0 255}");
}

TEST_F(PhotoCmdTest, TransparentGifColour)
{
    GifImage image = {0, 0, 3, 1, {1, 2, 1}};
    image.transparent = 1;
    std::string name = File("t.gif", Gif(3, 1, {image}));
    EXPECT_EQ(Eval("image create photo p -file " + name + "; list [p get 0 0] [p get 1 0]"),
              "{255 0 0} {0 255 0}");
    // The variable is looked up where the image is read.
    EXPECT_EQ(Eval("proc load {file} {set TRANSPARENT_GIF_COLOR white; p read $file; p get 0 0}; "
                   "load " + name),
              "255 255 255");
    EXPECT_EQ(Eval("p get 1 0"), "0 255 0");
    EXPECT_EQ(Eval("set TRANSPARENT_GIF_COLOR #102030; p read " + name + "; p get 2 0"),
              "16 32 48");
    // A name that is no colour changes nothing and is no error.
    EXPECT_EQ(Eval("set TRANSPARENT_GIF_COLOR nosuch; p read " + name + "; p get 0 0"),
              "255 0 0");
    // Without a graphic control extension nothing is transparent.
    std::string plain = File("plain.gif", Gif(3, 1, {{0, 0, 3, 1, {1, 2, 1}}}));
    EXPECT_EQ(Eval("set TRANSPARENT_GIF_COLOR white; p read " + plain + "; p get 0 0"),
              "255 0 0");
}

TEST_F(PhotoCmdTest, RefusedGifFiles)
{
    std::string bad = File("bad.gif", "GIF88a" + Le16(2) + Le16(2) + std::string("\0\0\0", 3));
    EXPECT_EQ(Eval("image create photo p -file " + bad),
              "error: couldn't recognize data in image file \"" + bad + "\"");
    std::string flat = File("flat.gif", "GIF89a" + Le16(4) + Le16(0) + std::string("\0\0\0;", 4));
    EXPECT_EQ(Eval("image create photo p -file " + flat),
              "error: GIF image file \"" + flat + "\" has dimension(s) <= 0");
    std::string huge = File("huge.gif", "GIF89a" + Le16(65535) + Le16(65535) +
                                            std::string("\0\0\0;", 4));
    EXPECT_EQ(Eval("image create photo p -file " + huge),
              "error: image of 65535 x 65535 pixels is too large: the limit is 32767 pixels a "
              "side and 268435456 pixels in all");
    EXPECT_EQ(Eval("image create photo p; p read " + huge + " -from 0 0 4 4; image width p"), "4");
    EXPECT_EQ(Eval("p read " + huge + " -to 1 1"),
              "error: image of 65536 x 65536 pixels is too large: the limit is 32767 pixels a "
              "side and 268435456 pixels in all");
    EXPECT_EQ(Eval("image names"), "p");
}

}  // namespace
