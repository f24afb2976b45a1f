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

// The transparent colour is read while the photo is read or made, and the
// variable's read traces run scripts: they delete the photo or its command,
// make it anew, end the application, fail, unset the variable or write it
// again.  Each case runs in an application of its own; a photo deleted
// while it is read ends the read, one deleted while it is made fails the
// creation.
TEST_F(PhotoCmdTest, TransparentGifColourTraces)
{
    GifImage image = {0, 0, 3, 1, {1, 2, 1}};
    image.transparent = 1;
    const std::string file = File("t.gif", Gif(3, 1, {image}));
    const std::string deleted = "error: image was deleted while it was made";
    struct Case {
        std::string trace, script, expected;
    };
    const Case cases[] = {
        {"image delete p", "p read " + file + "; image names", ""},
        {"image delete p", "p configure -file " + file + "; image names", ""},
        {"image delete p", "image create photo p -file " + file, deleted},
        {"image delete p", "p read " + file + " -from 1 0; image names", ""},
        {"rename p {}", "image create photo p -file " + file, deleted},
        {"image create photo p -width 2", "image create photo p -file " + file, deleted},
        {"label .l -image p; pack .l; update; image delete p",
         "p read " + file + "; list [image names] [.l cget -image]", "p p"},
        {"destroy .", "p read " + file, ""},
        {"destroy .", "p configure -file " + file, ""},
        {"destroy .", "image create photo p -file " + file, deleted},
        {"error nope", "p read " + file + "; p get 0 0", "255 0 0"},
        {"unset TRANSPARENT_GIF_COLOR", "p read " + file + "; p get 0 0", "255 0 0"},
        {"set TRANSPARENT_GIF_COLOR #102030", "p read " + file + "; p get 0 0", "16 32 48"},
    };
    for (const Case &c : cases) {
        Kel_Interp *app = Kel_CreateInterp();
        ASSERT_NE(VekCreateMainWindow(app, "PM:0", "app"), nullptr);
        const std::string setup = "image create photo p; set TRANSPARENT_GIF_COLOR white; "
                                  "proc once args {global TRANSPARENT_GIF_COLOR; "
                                  "trace vdelete TRANSPARENT_GIF_COLOR r once; " +
                                  c.trace + "}; trace variable TRANSPARENT_GIF_COLOR r once";
        ASSERT_EQ(Kel_Eval(app, setup.c_str()), KEL_OK) << app->result;
        const int code = Kel_Eval(app, c.script.c_str());
        EXPECT_EQ((code == KEL_OK ? "" : "error: ") + std::string(app->result), c.expected)
            << c.trace << " / " << c.script;
        if (Vek_MainWindow(app) != nullptr) {
            Vek_DestroyWindow(Vek_MainWindow(app));
        }
        Serve();
        Kel_DeleteInterp(app);
    }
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
