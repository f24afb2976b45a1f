// The PPM reader and writer on files made here: raw pixmaps and graymaps,
// comments, maximum intensities, short files, source areas, the image
// limit, and what the writer puts in a file.
#include "photoTest.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Builds small PPM files in memory, hands their bytes to vekImgFmtPPM and checks the size it
// reports, the photo it fills or the error text it leaves. Read goes through ReadWith of the base
// fixture; Write runs the format's write procedure on a temporary file and gives back the bytes
// found there. Both return one string, so a refusal shows up in the same comparison as text that
// starts with "error: ". The photo keeps its pixels from one read to the next inside a test, and
// the source area test builds on that.
class PpmTest : public PhotoTest {
protected:
    std::string Read(const std::string &bytes, int destX = 0, int destY = 0, int width = 1000,
                     int height = 1000, int srcX = 0, int srcY = 0)
    {
        return ReadWith(&vekImgFmtPPM, bytes, destX, destY, width, height, srcX, srcY);
    }

    // Writes the block to a file of the test and returns the file's bytes.
    std::string Write(Vek_PhotoImageBlock *block)
    {
        // mkstemp replaces the X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/vekPpmTest.XXXXXX";
        int fd = mkstemp(name);
        // Only the name is wanted: the writer opens the file itself, so this descriptor would
        // otherwise leak.
        close(fd);
        Kel_ResetResult(interp);
        int code = (*vekImgFmtPPM.fileWriteProc)(interp, name, nullptr, block);
        std::stringstream bytes;
        // Binary mode keeps the raster bytes as they are, and the file must be read before the
        // unlink below, which runs whether or not the write succeeded.
        bytes << std::ifstream(name, std::ios::binary).rdbuf();
        unlink(name);
        return code == KEL_OK ? bytes.str() : "error: " + std::string(interp->result);
    }
};

std::string Bytes(std::initializer_list<int> values)
{
    // A std::string takes zero bytes like any others, and a value such as 200 keeps its bit
    // pattern even where char is signed.
    std::string text;
    for (int v : values) {
        text += static_cast<char>(v);
    }
    return text;
}

TEST_F(PpmTest, ReadsPixmapWithComment)
{
    int width, height;
    std::string file = "P6\n# made by hand\n3 2\n255\n" +
                       Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    EXPECT_TRUE(Matches(&vekImgFmtPPM, file, &width, &height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(Read(file), "");
    EXPECT_EQ(photo->width, 3);
    EXPECT_EQ(photo->height, 2);
    EXPECT_EQ(Pixel(0, 0), "1 2 3");
    // The last pixel starts at byte (1 * 3 + 2) * 3 = 15 of the raster, so it holds the values 16,
    // 17 and 18.
    EXPECT_EQ(Pixel(2, 1), "16 17 18");
    EXPECT_EQ(photo->flags & PHOTO_COLOR_IMAGE, PHOTO_COLOR_IMAGE);
}

TEST_F(PpmTest, GraymapScalesToItsMaximum)
{
    // Samples are scaled from 0..15 to 0..255: 15 becomes 255 and 7 becomes 7 * 255 / 15 = 119.
    // Each grey sample fills all three channels, and the colour flag stays clear.
    EXPECT_EQ(Read("P5 2 1 15 " + Bytes({15, 7})), "");
    EXPECT_EQ(Pixel(0, 0), "255 255 255");
    EXPECT_EQ(Pixel(1, 0), "119 119 119");
    EXPECT_EQ(photo->flags & PHOTO_COLOR_IMAGE, 0);
}

TEST_F(PpmTest, RefusedHeaders)
{
    int width, height;
    // The three refusals are the text form of the format, a height that is no number, and a header
    // that ends before the maximum intensity.
    EXPECT_FALSE(Matches(&vekImgFmtPPM, "P3\n1 1\n255\n0 0 0\n", &width, &height));
    EXPECT_FALSE(Matches(&vekImgFmtPPM, "P6 1 x 255 ", &width, &height));
    EXPECT_FALSE(Matches(&vekImgFmtPPM, "P6 1 1", &width, &height));
    // Each case breaks one rule of the header or the raster. The 20-digit sizes are reported as
    // 2147483647, so they are held at the largest int and do not wrap to something small. The side
    // limit and the pixel limit are separate: 32767 x 32767 would pass the first and fail the
    // second. The last case needs 2 * 3 = 6 raster bytes and has 4.
    struct Case {
        const char *name;
        std::string bytes;
        std::string result;
    } cases[] = {
        {"text form", "P3 1 1 255 0 0 0", "error: couldn't read raw PPM header from file \"test.img\""},
        {"max 256", "P6 1 1 256 abc",
         "error: PPM image file \"test.img\" has bad maximum intensity value 256"},
        {"max 0", "P6 1 1 0 abc", "error: PPM image file \"test.img\" has bad maximum intensity value 0"},
        {"no width", "P6 0 1 255 ", "error: PPM image file \"test.img\" has dimension(s) <= 0"},
        {"negative", "P5 -3 1 255 ", "error: PPM image file \"test.img\" has dimension(s) <= 0"},
        {"too wide", "P6 40000 1 255 ",
         "error: image of 40000 x 1 pixels is too large: the limit is 32767 pixels a side and "
         "268435456 pixels in all"},
        {"huge numbers", "P6 99999999999999999999 99999999999999999999 255 ",
         "error: image of 2147483647 x 2147483647 pixels is too large: the limit is 32767 pixels "
         "a side and 268435456 pixels in all"},
        {"two bytes short", "P6 2 1 255 " + Bytes({1, 2, 3, 4}),
         "error: error reading PPM image file \"test.img\": not enough data"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Read(c.bytes), c.result) << c.name;
    }
    // A header longer than the reader's buffer is cut, not overflowed.
    EXPECT_FALSE(Matches(&vekImgFmtPPM, "P6 " + std::string(5000, '1') + " 1 255 ", &width, &height));
}

TEST_F(PpmTest, ShortFileKeepsTheChunksBeforeIt)
{
    // 100 pixels a row of 300 bytes: chunks of 34 rows.
    std::string raster(300 * 40 - 2, '\x07');
    // The raster has 11998 bytes. The first chunk takes 34 * 300 = 10200 of them, which leaves
    // 1798 for the last 6 rows, where 1800 are needed; so the second chunk fails as a whole.
    EXPECT_EQ(Read("P6 100 40 255\n" + raster),
              "error: error reading PPM image file \"test.img\": not enough data");
    // The photo already has its full size when the data runs out; only the valid box shows how far
    // the pixels got.
    EXPECT_EQ(photo->width, 100);
    EXPECT_EQ(photo->height, 40);
    EXPECT_EQ(ValidBox(), "0 0 100 34");
    EXPECT_EQ(Pixel(99, 33), "7 7 7");
}

TEST_F(PpmTest, SourceAreaGoesToTheDestination)
{
    std::string raster;
    // The red value of a pixel is its index in row order, so the rows are 0 1 2, 3 4 5 and 6 7 8,
    // and a result tells which source pixels were copied.
    for (int i = 0; i < 9; i++) {
        raster += Bytes({i, 0, 0});
    }
    // Starting at (1, 1) leaves a 2 x 2 corner of the source; the requested 1000 x 1000 is cut
    // down to it, and the photo grows no further.
    EXPECT_EQ(Read("P6 3 3 255\n" + raster, 0, 0, 1000, 1000, 1, 1), "");
    EXPECT_EQ(photo->width, 2);
    EXPECT_EQ(photo->height, 2);
    EXPECT_EQ(Reds(), "4 5|7 8");
    // Takes one column of two pixels from (0, 1), the values 3 and 6, to (2, 1) and (2, 2). The
    // photo grows to 3 x 3, the four pixels of the first read stay, and pixels that were never
    // written read as 0.
    EXPECT_EQ(Read("P6 3 3 255\n" + raster, 2, 1, 1, 2, 0, 1), "");
    EXPECT_EQ(Reds(), "4 5 0|7 8 3|0 0 6");
}

TEST_F(PpmTest, WritesRawPixmaps)
{
    std::vector<unsigned char> pixels = {1, 2, 3, 4, 5, 6};
    Vek_PhotoImageBlock block = Block(pixels, 2, 1);
    EXPECT_EQ(Write(&block), "P6\n2 1\n255\n" + Bytes({1, 2, 3, 4, 5, 6}));
    // A part of a wider picture, channels in other places.
    std::vector<unsigned char> bgr = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
    // The block starts at the second pixel of the first row, is 1 wide and 2 high, and steps 6
    // bytes from row to row. The offsets {2, 1, 0} pick red from the third byte, so 6 5 4 is
    // written as 4 5 6.
    Vek_PhotoImageBlock part = {bgr.data() + 3, 1, 2, 6, 3, {2, 1, 0}};
    EXPECT_EQ(Write(&part), "P6\n1 2\n255\n" + Bytes({4, 5, 6, 10, 11, 12}));
    // A grey block gives three equal bytes a pixel.
    std::vector<unsigned char> grey = {9, 200};
    // With one byte a pixel and all three offsets 0, each channel reads the same byte.
    Vek_PhotoImageBlock greyBlock = {grey.data(), 2, 1, 2, 1, {0, 0, 0}};
    EXPECT_EQ(Write(&greyBlock), "P6\n2 1\n255\n" + Bytes({9, 9, 9, 200, 200, 200}));
    // An empty photo writes only the header.
    Vek_PhotoImageBlock empty = {nullptr, 0, 0, 0, 3, {0, 1, 2}};
    EXPECT_EQ(Write(&empty), "P6\n0 0\n255\n");
}

TEST_F(PpmTest, WriterTakesTheNameAsItIs)
{
    char dir[] = "/tmp/vekPpmDir.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    // The working directory belongs to the whole process, so it must be set back below. Only
    // EXPECT checks follow, which do not leave the test early, so a failure still reaches that
    // step.
    ASSERT_EQ(chdir(dir), 0);
    std::vector<unsigned char> pixels = {1, 2, 3};
    Vek_PhotoImageBlock block = Block(pixels, 1, 1);
    EXPECT_EQ((*vekImgFmtPPM.fileWriteProc)(interp, const_cast<char *>("~tilde.ppm"), nullptr,
                                            &block),
              KEL_OK);
    // The file is found under the literal name, so the leading tilde was not expanded to a home
    // directory.
    EXPECT_EQ(access("~tilde.ppm", F_OK), 0);
    unlink("~tilde.ppm");
    EXPECT_EQ((*vekImgFmtPPM.fileWriteProc)(interp, const_cast<char *>("no/such/dir.ppm"),
                                            nullptr, &block),
              KEL_ERROR);
    EXPECT_STREQ(interp->result, "no/such/dir.ppm: no such file or directory");
    // Leave the directory before removing it; rmdir also needs it empty, hence the unlink above.
    EXPECT_EQ(chdir(here), 0);
    rmdir(dir);
}

}  // namespace
