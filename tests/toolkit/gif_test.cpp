// The GIF reader, on GIF files built byte by byte here: a small LZW
// encoder makes the rasters, interlaced or not, with and without a graphic
// control extension; damaged files give their messages or leave the
// missing pixels black.
#include "gifMaker.h"
#include "photoTest.h"

#include <string>
#include <vector>

namespace {

using namespace gifmaker;

class GifTest : public PhotoTest {
protected:
    std::string Read(const std::string &bytes, int destX = 0, int destY = 0, int width = 1000,
                     int height = 1000, int srcX = 0, int srcY = 0)
    {
        return ReadWith(&vekImgFmtGIF, bytes, destX, destY, width, height, srcX, srcY);
    }
};

TEST_F(GifTest, MatchesOnlyItsSignatures)
{
    int width = 0, height = 0;
    std::string body = Le16(300) + Le16(2) + std::string("\0\0\0", 3);
    EXPECT_TRUE(Matches(&vekImgFmtGIF, "GIF87a" + body, &width, &height));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 2);
    EXPECT_TRUE(Matches(&vekImgFmtGIF, "GIF89a" + body, &width, &height));
    EXPECT_FALSE(Matches(&vekImgFmtGIF, "GIF88a" + body, &width, &height));
    EXPECT_FALSE(Matches(&vekImgFmtGIF, "gif89a" + body, &width, &height));
    EXPECT_FALSE(Matches(&vekImgFmtGIF, "GIF89a\x01", &width, &height));
}

TEST_F(GifTest, ReadsACompressedRaster)
{
    // Runs and repeats make the encoder use codes of its own table, and a
    // code for a string it has only just made.
    std::vector<int> indices = {1, 1, 1, 1, 1, 1, 2, 3, 2, 3, 2, 3, 0, 1, 2, 3,
                                1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0};
    EXPECT_EQ(Read(Gif(8, 4, {{0, 0, 8, 4, indices}})), "");
    ASSERT_EQ(photo->width, 8);
    ASSERT_EQ(photo->height, 4);
    for (int i = 0; i < 32; i++) {
        EXPECT_EQ(Pixel(i % 8, i / 8), names[indices[i]]) << "pixel " << i;
    }
    EXPECT_EQ(ValidBox(), "0 0 8 4");
}

TEST_F(GifTest, InterlacedRowsComeInFourPasses)
{
    // Three rows: pass 1 gives row 0, pass 3 row 2, pass 4 row 1.
    EXPECT_EQ(Read(Gif(2, 3, {{0, 0, 2, 3, {1, 1, 3, 3, 2, 2}, true}})), "");
    EXPECT_EQ(Reds(), "255 255|0 0|0 0");
    EXPECT_EQ(Pixel(0, 1), "0 255 0");
    EXPECT_EQ(Pixel(0, 2), "0 0 255");
    // Nine rows: 0 and 8, then 4, then 2 and 6, then the odd ones.
    std::vector<int> rows = {0, 8, 4, 2, 6, 1, 3, 5, 7};
    std::vector<int> indices;
    for (int row : rows) {
        indices.push_back(row % 4);
    }
    EXPECT_EQ(Read(Gif(1, 9, {{0, 0, 1, 9, indices, true}})), "");
    for (int row = 0; row < 9; row++) {
        EXPECT_EQ(Pixel(0, row), std::string(names[row % 4])) << "row " << row;
    }
}

TEST_F(GifTest, ImageLiesWithinItsScreen)
{
    std::vector<int> indices(64, 2);
    EXPECT_EQ(Read(Gif(16, 16, {{2, 2, 8, 8, indices}})), "");
    EXPECT_EQ(photo->width, 16);
    EXPECT_EQ(photo->height, 16);
    EXPECT_EQ(Pixel(0, 0), "0 0 0");
    EXPECT_EQ(Pixel(2, 2), "0 255 0");
    EXPECT_EQ(Pixel(9, 9), "0 255 0");
    EXPECT_EQ(Pixel(10, 10), "0 0 0");
    // Pixels of an image that reaches beyond the screen are dropped.
    EXPECT_EQ(Read(Gif(4, 4, {{3, 3, 8, 8, indices}})), "");
    EXPECT_EQ(Pixel(3, 3), "0 255 0");
}

TEST_F(GifTest, SourceAreaGoesToTheDestination)
{
    std::vector<int> indices;
    for (int i = 0; i < 100; i++) {
        indices.push_back((i / 10 + i % 10) % 4);
    }
    EXPECT_EQ(Read(Gif(10, 10, {{0, 0, 10, 10, indices}}), 1, 3, 4, 4, 2, 2), "");
    EXPECT_EQ(photo->width, 5);
    EXPECT_EQ(photo->height, 7);
    EXPECT_EQ(ValidBox(), "1 3 4 4");
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            int index = ((y + 2) + (x + 2)) % 4;
            EXPECT_EQ(Pixel(1 + x, 3 + y), std::string(names[index]));
        }
    }
    // An area outside the screen stores nothing.
    Vek_PhotoBlank(photo);
    EXPECT_EQ(Read(Gif(10, 10, {{0, 0, 10, 10, indices}}), 0, 0, 4, 4, 10, 0), "");
    EXPECT_EQ(ValidBox(), "empty");
}

TEST_F(GifTest, TransparentIndexKeepsItsColourWithoutTheVariable)
{
    GifImage image = {0, 0, 2, 1, {1, 3}};
    image.transparent = 1;
    EXPECT_EQ(Read(Gif(2, 1, {image})), "");
    EXPECT_EQ(Pixel(0, 0), "255 0 0");
    EXPECT_EQ(Pixel(1, 0), "0 0 255");
}

TEST_F(GifTest, OnlyTheFirstImageIsRead)
{
    EXPECT_EQ(Read(Gif(2, 1, {{0, 0, 2, 1, {1, 1}}, {0, 0, 2, 1, {3, 3}}})), "");
    EXPECT_EQ(Reds(), "255 255");
}

TEST_F(GifTest, DamagedFiles)
{
    std::string good = Gif(4, 2, {{0, 0, 4, 2, {1, 2, 3, 1, 2, 3, 1, 2}}});
    std::string screen = "GIF89a" + Le16(4) + Le16(2);
    struct Case {
        const char *name;
        std::string bytes;
        std::string result;
    } cases[] = {
        {"no header", "GIF8", "error: couldn't read GIF header from file \"test.img\""},
        {"zero width", "GIF89a" + Le16(0) + Le16(2) + std::string("\0\0\0", 3),
         "error: GIF image file \"test.img\" has dimension(s) <= 0"},
        {"ends after the size", screen, ""},
        {"short colour table", screen + "\x81" + std::string("\0\0", 2) + "abc",
         "error: error reading color map"},
        {"short descriptor", good.substr(0, 25 + 4), "error: couldn't read left/top/width/height in GIF image"},
        {"code size 12", good.substr(0, 35) + "\x0c" + good.substr(36), "error: format error in GIF image"},
        {"no code size", good.substr(0, 35), "error: error reading GIF image: *"},
        {"extension without a label", screen + "\x80" + std::string("\0\0", 2) + kPalette.substr(0, 6) + "!",
         "error: error reading extension function code in GIF image"},
        {"extension cut short", screen + std::string("\0\0\0", 3) + "!\xfe\x05" + "ab",
         "error: error reading extension in GIF image"},
    };
    for (const Case &c : cases) {
        std::string result = Read(c.bytes);
        if (c.result.back() == '*') {
            EXPECT_EQ(result.substr(0, c.result.size() - 1), c.result.substr(0, c.result.size() - 1))
                << c.name;
        } else {
            EXPECT_EQ(result, c.result) << c.name;
        }
    }
}

TEST_F(GifTest, TruncatedRasterLeavesBlack)
{
    std::vector<int> indices;
    unsigned seed = 12345;
    for (int i = 0; i < 32 * 64; i++) {
        seed = seed * 1103515245u + 12345u;
        indices.push_back(static_cast<int>(seed >> 16) % 3 + 1);
    }
    std::string file = Gif(32, 64, {{0, 0, 32, 64, indices}});
    ASSERT_GT(file.size(), 36u + 256u + 2u) << "the raster needs more than one sub-block";
    // Cut after the first sub-block: what it held is decoded, the rest of
    // the screen is black, and it is no error.
    EXPECT_EQ(Read(file.substr(0, 36 + 256)), "");
    EXPECT_EQ(photo->width, 32);
    EXPECT_EQ(photo->height, 64);
    EXPECT_EQ(Pixel(0, 0), names[indices[0]]);
    EXPECT_EQ(Pixel(31, 63), "0 0 0");
    // Garbage in place of codes decodes to something, without any harm.
    std::string garbage = file.substr(0, 36) + std::string("\xff", 1) + std::string(255, '\xa5') +
                          std::string("\x10", 1) + std::string(16, '\x3c') + std::string("\0;", 2);
    EXPECT_EQ(Read(garbage), "");
}

}  // namespace
