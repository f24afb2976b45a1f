// The photo's pixels: stores with tiling, channel offsets, zoom and
// subsampling, the user size, growing and shrinking with the valid region
// and the dither point, blanking, and the image limit.
#include "photoTest.h"

#include <climits>

namespace {

using PhotoPixelTest = PhotoTest;

TEST_F(PhotoPixelTest, NewPhotoIsEmpty)
{
    Vek_PhotoImageBlock block;
    EXPECT_EQ(Vek_PhotoGetImage(photo, &block), 1);
    EXPECT_EQ(block.width, 0);
    EXPECT_EQ(block.height, 0);
    EXPECT_EQ(block.pitch, 0);
    EXPECT_EQ(ValidBox(), "empty");
}

TEST_F(PhotoPixelTest, SmallBlockTilesALargerArea)
{
    std::vector<unsigned char> red = {255, 0, 0};
    Vek_PhotoImageBlock block = Block(red, 1, 1);
    Vek_PhotoPutBlock(photo, &block, 0, 0, 4, 4);
    int width, height;
    Vek_PhotoGetSize(photo, &width, &height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(Reds(), "255 255 255 255|255 255 255 255|255 255 255 255|255 255 255 255");
    EXPECT_EQ(Pixel(3, 3), "255 0 0");
    EXPECT_EQ(ValidBox(), "0 0 4 4");

    // A 2 x 2 block repeats across and down a 5 x 3 area at (1, 1).
    std::vector<unsigned char> checker = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    block = Block(checker, 2, 2);
    Vek_PhotoPutBlock(photo, &block, 1, 1, 5, 3);
    EXPECT_EQ(Reds(), "255 255 255 255 0 0|255 1 2 1 2 1|255 3 4 3 4 3|255 1 2 1 2 1");
    EXPECT_EQ(ValidBox(), "0 0 6 4");
}

TEST_F(PhotoPixelTest, ChannelOffsetsAndGreyBlocks)
{
    // Four bytes a pixel, blue green red order, rows padded to 12 bytes.
    std::vector<unsigned char> bgra = {10, 20, 30, 0, 11, 21, 31, 0, 99, 99, 99, 99,
                                       12, 22, 32, 0, 13, 23, 33, 0, 99, 99, 99, 99};
    Vek_PhotoImageBlock block = {bgra.data(), 2, 2, 12, 4, {2, 1, 0}};
    Vek_PhotoPutBlock(photo, &block, 0, 0, 2, 2);
    EXPECT_EQ(Pixel(0, 0), "30 20 10");
    EXPECT_EQ(Pixel(1, 1), "33 23 13");
    EXPECT_EQ(photo->flags & PHOTO_COLOR_IMAGE, PHOTO_COLOR_IMAGE);

    PhotoMaster *grey = photo;
    Vek_PhotoBlank(grey);
    EXPECT_EQ(photo->flags, 0);
    std::vector<unsigned char> levels = {7, 200};
    Vek_PhotoImageBlock greyBlock = {levels.data(), 2, 1, 2, 1, {0, 0, 0}};
    Vek_PhotoPutBlock(photo, &greyBlock, 0, 1, 2, 1);
    EXPECT_EQ(Pixel(0, 1), "7 7 7");
    EXPECT_EQ(Pixel(1, 1), "200 200 200");
    EXPECT_EQ(photo->flags & PHOTO_COLOR_IMAGE, 0);
}

TEST_F(PhotoPixelTest, UserSizeCutsStores)
{
    Vek_PhotoSetSize(photo, 3, 0);
    EXPECT_EQ(photo->width, 3);
    std::vector<unsigned char> grey = {50, 50, 50};
    Vek_PhotoImageBlock block = Block(grey, 1, 1);
    Vek_PhotoPutBlock(photo, &block, 1, 0, 5, 2);
    EXPECT_EQ(photo->width, 3);
    EXPECT_EQ(photo->height, 2);
    EXPECT_EQ(Reds(), "0 50 50|0 50 50");
    // Wholly beyond the user width: nothing.
    Vek_PhotoPutBlock(photo, &block, 3, 0, 2, 2);
    EXPECT_EQ(photo->width, 3);
    Vek_PhotoExpand(photo, 10, 4);
    EXPECT_EQ(photo->width, 3);
    EXPECT_EQ(photo->height, 4);
}

TEST_F(PhotoPixelTest, ZoomedAndSubsampledStores)
{
    std::vector<unsigned char> four = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    Vek_PhotoImageBlock block = Block(four, 2, 2);
    Vek_PhotoPutZoomedBlock(photo, &block, 0, 0, 4, 4, 2, 2, 1, 1);
    EXPECT_EQ(Reds(), "1 1 2 2|1 1 2 2|3 3 4 4|3 3 4 4");
    // Subsample -1 mirrors both ways.
    Vek_PhotoPutZoomedBlock(photo, &block, 0, 0, 4, 4, 2, 2, -1, -1);
    EXPECT_EQ(Reds(), "4 4 3 3|4 4 3 3|2 2 1 1|2 2 1 1");
    // Every second pixel of a 4 x 4 block, zoom 1: a 2 x 2 picture, tiled.
    std::vector<unsigned char> sixteen;
    for (int i = 1; i <= 16; i++) {
        sixteen.insert(sixteen.end(), {static_cast<unsigned char>(i), 0, 0});
    }
    block = Block(sixteen, 4, 4);
    Vek_PhotoPutZoomedBlock(photo, &block, 0, 0, 4, 4, 1, 1, 2, 2);
    EXPECT_EQ(Reds(), "1 3 1 3|9 11 9 11|1 3 1 3|9 11 9 11");
    // Subsample 0: the first pixel everywhere; mixed signs.
    Vek_PhotoPutZoomedBlock(photo, &block, 0, 0, 4, 1, 1, 1, 0, 0);
    EXPECT_EQ(Reds().substr(0, 7), "1 1 1 1");
    Vek_PhotoPutZoomedBlock(photo, &block, 0, 0, 4, 1, 1, 1, -3, 1);
    EXPECT_EQ(Reds().substr(0, 7), "4 1 4 1");
    // A zoom below 1 stores nothing; a huge zoom is only cut.
    Vek_PhotoPutZoomedBlock(photo, &block, 0, 0, 4, 4, 0, 1, 1, 1);
    EXPECT_EQ(Reds().substr(0, 7), "4 1 4 1");
    Vek_PhotoPutZoomedBlock(photo, &block, 0, 0, 4, 4, INT_MAX, INT_MAX, 1, 1);
    EXPECT_EQ(Reds(), "1 1 1 1|1 1 1 1|1 1 1 1|1 1 1 1");
}

TEST_F(PhotoPixelTest, BlankClearsEverything)
{
    std::vector<unsigned char> white = {255, 255, 255};
    Vek_PhotoImageBlock block = Block(white, 1, 1);
    Vek_PhotoPutBlock(photo, &block, 0, 0, 3, 2);
    Vek_PhotoBlank(photo);
    EXPECT_EQ(Reds(), "0 0 0|0 0 0");
    EXPECT_EQ(Pixel(2, 1), "0 0 0");
    EXPECT_EQ(ValidBox(), "empty");
    EXPECT_EQ(photo->ditherX, 0);
    EXPECT_EQ(photo->ditherY, 0);
    EXPECT_EQ(photo->width, 3);
}

TEST_F(PhotoPixelTest, ResizeKeepsValidPixelsAndMovesTheDitherPoint)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 12; i++) {
        pixels.insert(pixels.end(), {static_cast<unsigned char>(i + 1), 0, 0});
    }
    Vek_PhotoImageBlock block = Block(pixels, 4, 3);
    Vek_PhotoPutBlock(photo, &block, 0, 0, 4, 3);
    EXPECT_EQ(photo->ditherX, 0);
    EXPECT_EQ(photo->ditherY, 3);
    // Wider: the old pixels stay where they were, the rest is black.
    ASSERT_EQ(ImgPhotoResize(interp, photo, 6, 4), KEL_OK);
    EXPECT_EQ(Reds(), "1 2 3 4 0 0|5 6 7 8 0 0|9 10 11 12 0 0|0 0 0 0 0 0");
    EXPECT_EQ(photo->ditherX, 4);
    EXPECT_EQ(photo->ditherY, 0);
    // Smaller: the valid region is cut to the photo; the box spans the
    // width and reaches the dither row, so the point stays.
    ASSERT_EQ(ImgPhotoResize(interp, photo, 2, 2), KEL_OK);
    EXPECT_EQ(Reds(), "1 2|5 6");
    EXPECT_EQ(ValidBox(), "0 0 2 2");
    EXPECT_EQ(photo->ditherX, 4);
    EXPECT_EQ(photo->ditherY, 0);
    // A box that does not start at the corner sends the point back to it.
    Vek_PhotoBlank(photo);
    std::vector<unsigned char> one = {7, 0, 0};
    block = Block(one, 1, 1);
    Vek_PhotoPutBlock(photo, &block, 1, 1, 1, 1);
    ASSERT_EQ(ImgPhotoResize(interp, photo, 3, 3), KEL_OK);
    EXPECT_EQ(Reds(), "0 0 0|0 7 0|0 0 0");
    EXPECT_EQ(photo->ditherX, 0);
    EXPECT_EQ(photo->ditherY, 0);
}

TEST_F(PhotoPixelTest, DitherPointFollowsStores)
{
    ASSERT_EQ(ImgPhotoResize(interp, photo, 100, 30), KEL_OK);
    photo->ditherX = 0;
    photo->ditherY = 20;
    std::vector<unsigned char> grey = {9, 9, 9};
    Vek_PhotoImageBlock block = Block(grey, 1, 1);
    Vek_PhotoPutBlock(photo, &block, 10, 5, 4, 4);
    EXPECT_EQ(photo->ditherX, 14);
    EXPECT_EQ(photo->ditherY, 5);
    // A store after the point leaves it.
    Vek_PhotoPutBlock(photo, &block, 50, 10, 2, 2);
    EXPECT_EQ(photo->ditherX, 14);
    EXPECT_EQ(photo->ditherY, 5);
    // Whole rows from the point: the point goes below them.
    Vek_PhotoPutBlock(photo, &block, 0, 5, 100, 3);
    EXPECT_EQ(photo->ditherX, 0);
    EXPECT_EQ(photo->ditherY, 8);
    // The rest of a row from the point: the next row.
    Vek_PhotoPutBlock(photo, &block, 0, 8, 1, 1);
    Vek_PhotoPutBlock(photo, &block, 1, 8, 99, 1);
    EXPECT_EQ(photo->ditherX, 0);
    EXPECT_EQ(photo->ditherY, 9);
}

TEST_F(PhotoPixelTest, OwnPixelsAreReadAsTheyWereBeforeGrowing)
{
    std::vector<unsigned char> pixels = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    Vek_PhotoImageBlock block = Block(pixels, 2, 2);
    Vek_PhotoPutBlock(photo, &block, 0, 0, 2, 2);
    Vek_PhotoImageBlock own;
    Vek_PhotoGetImage(photo, &own);
    // The store grows the photo, which replaces the buffer own points into.
    Vek_PhotoPutZoomedBlock(photo, &own, 2, 2, 4, 4, 2, 2, 1, 1);
    EXPECT_EQ(Reds(), "1 2 0 0 0 0|3 4 0 0 0 0|0 0 1 1 2 2|0 0 1 1 2 2|0 0 3 3 4 4|0 0 3 3 4 4");
    Vek_PhotoGetImage(photo, &own);
    own.width = own.height = 2;
    Vek_PhotoPutBlock(photo, &own, 5, 5, 2, 2);
    EXPECT_EQ(photo->width, 7);
    EXPECT_EQ(Pixel(5, 5), "1 0 0");
    EXPECT_EQ(Pixel(6, 6), "4 0 0");
}

TEST_F(PhotoPixelTest, NoPhotoGrowsBeyondTheLimit)
{
    EXPECT_EQ(ImgPhotoResize(interp, photo, 32768, 1), KEL_ERROR);
    EXPECT_STREQ(interp->result, "image of 32768 x 1 pixels is too large: the limit is 32767 "
                                 "pixels a side and 268435456 pixels in all");
    Kel_ResetResult(interp);
    EXPECT_EQ(ImgPhotoResize(interp, photo, 20000, 20000), KEL_ERROR);
    EXPECT_EQ(photo->width, 0);
    // Stores that reach beyond are cut to the photo as it is.
    std::vector<unsigned char> grey = {5, 5, 5};
    Vek_PhotoImageBlock block = Block(grey, 1, 1);
    Vek_PhotoPutBlock(photo, &block, 0, 0, 2, 2);
    Vek_PhotoPutBlock(photo, &block, 1, 1, INT_MAX, INT_MAX);
    Vek_PhotoPutBlock(photo, &block, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    Vek_PhotoPutZoomedBlock(photo, &block, 1, 0, INT_MAX, 1, 3, 3, -7, 0);
    Vek_PhotoExpand(photo, INT_MAX, 1);
    EXPECT_EQ(photo->width, 2);
    EXPECT_EQ(photo->height, 2);
    EXPECT_EQ(Reds(), "5 5|5 5");
    Vek_PhotoSetSize(photo, 40000, 40000);
    EXPECT_EQ(photo->width, 2);
}

}  // namespace
