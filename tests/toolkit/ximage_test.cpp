// X images and bitmaps: image records for each visual class, their rows in
// PM order, images put into pixmaps with their offsets, and bitmaps from
// X bitmap data and files.
#include "drawTest.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds a visual from zeroes, so image records can be tested for classes the screen does not
// have. Only TrueColor gets masks, with red in the lowest byte and blue in the third; the other
// classes keep zero masks. The tests that follow climb from such records to single pixels, then to
// rows laid out for PM, and last to pixmaps and the window, where the colours are read back.
Visual MakeVisual(int c_class)
{
    Visual visual = {};
    visual.c_class = c_class;
    if (c_class == TrueColor) {
        visual.red_mask = 0xFF;
        visual.green_mask = 0xFF00;
        visual.blue_mask = 0xFF0000;
    }
    return visual;
}

// A 5 x 3 X bitmap: rows "#....", ".####", "#.#.#".
const char kBits[] = {0x01, 0x1e, 0x15};
// The same bitmap as text, for comparing pixel by pixel. The lowest bit is the leftmost pixel:
// 0x1e has bits 1 to 4 set, which gives ".####".
const char *kRows[] = {"#....", ".####", "#.#.#"};

}  // namespace

// Adds helpers that write a colour into an image in the form the screen's visual calls for, so the
// offset test does not depend on one kind of display.
class DrawImageTest : public DrawTest {
protected:
    // The pixel an image of the screen's visual holds for a colour.
    unsigned long ImagePixel(const Ink &ink)
    {
        Visual *visual = DefaultVisual(D(), 0);
        if (visual->c_class == TrueColor) {
            // Swaps red and blue, since an ink keeps red in its high byte and the pixel wants it
            // in the low one: 0x112233 becomes 0x332211.
            return (ink.rgb >> 16) | (ink.rgb & 0xFF00) | (ink.rgb & 0xFF) << 16;
        }
        return ink.pixel;
    }
    void Put(XImage *image, int x, int y, const Ink &ink)
    {
        // XPutPixel calls through this pointer, which is null in 8-bit images. For those the
        // colour index is stored directly, one byte to a pixel.
        if (image->f.put_pixel != nullptr) {
            XPutPixel(image, x, y, ImagePixel(ink));
        } else {
            image->data[y * image->bytes_per_line + x] = static_cast<char>(ink.pixel);
        }
    }
};

TEST_F(DrawImageTest, RecordsForEachVisualClass)
{
    // All the images are 10 pixels wide with rows padded to 32 bits: 24 bits a pixel need 30 bytes
    // and get 32, 8 bits need 10 and get 12, and 1 bit needs 2 and gets 4. TrueColor at depth 16
    // and StaticColor at depth 8 still use 24 bits.
    struct Case {
        int c_class;
        unsigned depth;
        int bits, bytesPerLine;
        bool putPixel;
    } cases[] = {
        {TrueColor, 24, 24, 32, true},
        {TrueColor, 16, 24, 32, true},
        {StaticColor, 8, 24, 32, true},
        {PseudoColor, 8, 8, 12, false},
        {TrueColor, 1, 1, 4, false},
    };
    for (const Case &c : cases) {
        Visual visual = MakeVisual(c.c_class);
        // The final 0 asks for the row length to be worked out from width and padding. No data is
        // given, as only the record is examined.
        XImage *image = XCreateImage(D(), &visual, c.depth, ZPixmap, 0, nullptr, 10, 3, 32, 0);
        EXPECT_EQ(image->bits_per_pixel, c.bits) << c.c_class << "/" << c.depth;
        EXPECT_EQ(image->bytes_per_line, c.bytesPerLine) << c.c_class << "/" << c.depth;
        EXPECT_EQ(image->f.put_pixel != nullptr, c.putPixel);
        EXPECT_EQ(image->width, 10);
        EXPECT_EQ(image->height, 3);
        EXPECT_EQ(int(image->depth), int(c.depth));
        EXPECT_EQ(image->byte_order, MSBFirst);
        EXPECT_EQ(image->bitmap_bit_order, MSBFirst);
        EXPECT_EQ(image->bitmap_unit, 32);
        EXPECT_EQ(image->bitmap_pad, 32);
        EXPECT_EQ(image->red_mask, visual.red_mask);
        EXPECT_EQ(image->blue_mask, visual.blue_mask);
        // With no destroy function in the record, the caller frees it with Kel_Free and looks
        // after the pixel data separately.
        EXPECT_EQ(image->f.destroy_image, nullptr);
        Kel_Free(image);
    }
    Visual visual = MakeVisual(TrueColor);
    XImage *image = XCreateImage(D(), &visual, 24, ZPixmap, 3, nullptr, 10, 3, 8, 40);
    // A row length given by the caller is kept, although 10 pixels of 3 bytes would fit in 30.
    EXPECT_EQ(image->bytes_per_line, 40);
    EXPECT_EQ(image->xoffset, 3);
    Kel_Free(image);
}

TEST_F(DrawImageTest, PutPixelStoresBlueGreenRed)
{
    // Four pixels of three bytes fill a 12-byte row with no padding, so a write past the last
    // pixel of row 1 would leave the buffer.
    std::vector<char> forward(2 * 12, 0), backward(2 * 12, 0);
    for (int c_class : {TrueColor, StaticColor}) {
        Visual visual = MakeVisual(c_class);
        XImage *a = XCreateImage(D(), &visual, 24, ZPixmap, 0, forward.data(), 4, 2, 32, 12);
        XImage *b = XCreateImage(D(), &visual, 24, ZPixmap, 0, backward.data(), 4, 2, 32, 12);
        for (int x = 0; x < 4; x++) {
            XPutPixel(a, x, 1, 0x102030UL * unsigned(x + 1));
        }
        // The second image is filled from right to left. If a put wrote four bytes, it would spoil
        // the first byte of the pixel to its right, already stored here, and the two buffers would
        // differ.
        for (int x = 3; x >= 0; x--) {
            XPutPixel(b, x, 1, 0x102030UL * unsigned(x + 1));
        }
        EXPECT_EQ(forward, backward);
        // Exactly three bytes per pixel, in the order PM reads.
        const auto *p = reinterpret_cast<const unsigned char *>(forward.data()) + 12;
        // For TrueColor 0x102030 has blue 0x10 in the third byte, and blue is stored first. For
        // StaticColor the value goes out lowest byte first, so 0x30 leads.
        if (c_class == TrueColor) {
            EXPECT_EQ(p[0], 0x10);
            EXPECT_EQ(p[2], 0x30);
        } else {
            EXPECT_EQ(p[0], 0x30);
            EXPECT_EQ(p[2], 0x10);
        }
        EXPECT_EQ(p[1], 0x20);
        // Only row 1 was written; row 0 must still be zero.
        EXPECT_EQ(forward[0], 0);
        Kel_Free(a);
        Kel_Free(b);
    }
}

TEST_F(DrawImageTest, BitmapRowsInPMOrder)
{
    XImage image = {};
    image.width = 5;
    image.height = 3;
    image.depth = 1;
    image.bits_per_pixel = 1;
    image.bytes_per_line = 1;
    image.bitmap_bit_order = LSBFirst;
    image.data = const_cast<char *>(kBits);
    // Rows come out bottom row first, padded to 4 bytes, with the bits of each byte turned round:
    // the last row 0x15 (00010101) becomes 0xA8 (10101000) and leads the result.
    unsigned char *rows = VekAlignImageData(&image, 4, MSBFirst);
    const unsigned char want[12] = {0xA8, 0, 0, 0, 0x78, 0, 0, 0, 0x80, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(rows, rows + 12), std::vector<unsigned char>(want, want + 12));
    Kel_Free(rows);
    // Already in the asked order: copied as they are.
    image.bitmap_bit_order = MSBFirst;
    // Padding to 2 bytes puts the rows at offsets 0, 2 and 4. They are still turned upside down,
    // so the top row 0x01 is at 4; only the bits are left alone.
    rows = VekAlignImageData(&image, 2, MSBFirst);
    EXPECT_EQ(rows[0], 0x15);
    EXPECT_EQ(rows[1], 0);
    EXPECT_EQ(rows[4], 0x01);
    Kel_Free(rows);

    char bytes[3 * 4] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    XImage colour = {};
    colour.width = 1;
    colour.height = 3;
    colour.bits_per_pixel = 24;
    colour.bytes_per_line = 4;
    colour.data = bytes;
    rows = VekOS2ReverseImageLines(&colour, 2);
    EXPECT_EQ(rows[0], 2);
    EXPECT_EQ(rows[4], 1);
    Kel_Free(rows);
}

// An area of an image lands at its place, with the pels it had in the image;
// the photo image puts rows of an area that does not start at column 0.
TEST_F(DrawImageTest, AreasOfImagesWithTheirOffsets)
{
    Visual *visual = DefaultVisual(D(), 0);
    const int depth = DefaultDepth(D(), 0);
    XImage *image = XCreateImage(D(), visual, unsigned(depth), ZPixmap, 0, nullptr, 4, 3, 32, 0);
    // The record is made first because its row length decides the size of the buffer. The image
    // only points into the vector, which must therefore outlive every use of the image.
    std::vector<char> data(size_t(image->bytes_per_line) * 3, 0);
    image->data = data.data();
    const Ink inks[3] = {red, green, blue};
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 4; x++) {
            // Neighbours differ both across and down, so an area taken one column or one row off
            // shows wrong colours.
            Put(image, x, y, inks[(x + y) % 3]);
        }
    }
    Pixmap pixmap = Vek_GetPixmap(D(), W(), 20, 20, depth);
    Fill(pixmap, white, 0, 0, 20, 20);
    unsigned long before = D()->request;
    VekPutImage(nullptr, 0, D(), pixmap, gc, image, 1, 1, 5, 6, 2, 2);
    // Each put must raise the display's request count by exactly one, because error handlers match
    // errors by request serial.
    EXPECT_EQ(D()->request, before + 1);
    VekPutImage(nullptr, 0, D(), pixmap, gc, image, 0, 0, 12, 2, 4, 3);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 2; x++) {
            // The area starts at (1, 1) in the image, hence the added ones: pixmap pel (5, 6)
            // holds image pel (1, 1), which is inks[2], blue.
            EXPECT_EQ(PixmapPel(pixmap, 5 + x, 6 + y), inks[(x + 1 + y + 1) % 3].rgb) << x << "," << y;
        }
    }
    // The pels just left of, right of and below the 2 x 2 area must still have the white fill.
    EXPECT_EQ(PixmapPel(pixmap, 4, 6), white.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 7, 6), white.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 5, 8), white.rgb);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(PixmapPel(pixmap, 12 + x, 2 + y), inks[(x + y) % 3].rgb) << x << "," << y;
        }
    }
    EXPECT_EQ(PixmapPel(pixmap, 11, 2), white.rgb);
    // Areas reaching past the image are cut to it.
    VekPutImage(nullptr, 0, D(), pixmap, gc, image, 3, 2, 0, 0, 5, 5);
    // From (3, 2) only one pel is left in a 4 x 3 image, so the 5 x 5 request draws just inks[(3 +
    // 2) % 3]; its neighbours stay white.
    EXPECT_EQ(PixmapPel(pixmap, 0, 0), inks[2].rgb);
    EXPECT_EQ(PixmapPel(pixmap, 1, 0), white.rgb);
    EXPECT_EQ(PixmapPel(pixmap, 0, 1), white.rgb);
    // Copied on to the window, the image shows.
    XCopyArea(D(), pixmap, W(), gc, 0, 0, 20, 20, 0, 0);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 12, 2), inks[0].rgb);
    EXPECT_EQ(At(shot, 13, 2), inks[1].rgb);
    Vek_FreePixmap(D(), pixmap);
    Kel_Free(image);
}

TEST_F(DrawImageTest, BitmapsFromData)
{
    Pixmap bitmap = XCreateBitmapFromData(D(), W(), kBits, 5, 3);
    ASSERT_NE(bitmap, None);
    EXPECT_EQ(VekOS2DrawableOf(bitmap)->depth, 1);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(PixmapPel(bitmap, x, y), kRows[y][x] == '#' ? 1u : 0u) << x << "," << y;
        }
    }
    XSetForeground(D(), gc, red.pixel);
    XSetBackground(D(), gc, blue.pixel);
    // Set bits take the foreground and clear bits the background, so both colours of the context
    // must be set before the copy.
    XCopyPlane(D(), bitmap, W(), gc, 0, 0, 5, 3, 40, 40, 1);
    Picture shot = Shot();
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(At(shot, 40 + x, 40 + y), kRows[y][x] == '#' ? red.rgb : blue.rgb);
        }
    }
    Vek_FreePixmap(D(), bitmap);
    // An empty size gives None instead of a pixmap, so there is nothing to free.
    EXPECT_EQ(XCreateBitmapFromData(D(), W(), kBits, 0, 3), None);
}

TEST_F(DrawImageTest, BitmapFiles)
{
    // An array and not a literal, because mkstemp writes the unique name over the X characters.
    char path[] = "/tmp/vekBitmapXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string text =
        "#define t_width 5\n#define t_height 3\n#define t_x_hot 1\n#define t_y_hot 2\n"
        "static char t_bits[] = { 0x01, 0x1e, 0x15 };\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    unsigned width = 0, height = 0;
    Pixmap bitmap = None;
    int hotX = 0, hotY = 0;
    ASSERT_EQ(XReadBitmapFile(D(), W(), path, &width, &height, &bitmap, &hotX, &hotY), BitmapSuccess);
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(height, 3u);
    EXPECT_EQ(hotX, 1);
    EXPECT_EQ(hotY, 2);
    ASSERT_NE(bitmap, None);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(PixmapPel(bitmap, x, y), kRows[y][x] == '#' ? 1u : 0u) << x << "," << y;
        }
    }
    Vek_FreePixmap(D(), bitmap);

    FILE *file = fopen(path, "w");
    fputs("#define t_width 5\nnot a bitmap\n", file);
    fclose(file);
    // A marker value: a failed read must leave the caller's pixmap variable as it was.
    bitmap = 0x1234;
    EXPECT_EQ(XReadBitmapFile(D(), W(), path, &width, &height, &bitmap, &hotX, &hotY),
              BitmapFileInvalid);
    EXPECT_EQ(bitmap, Pixmap(0x1234));
    unlink(path);
    // With the file gone the code is the same as for malformed text, so a caller cannot tell the
    // two failures apart by it.
    EXPECT_EQ(XReadBitmapFile(D(), W(), path, &width, &height, &bitmap, &hotX, &hotY),
              BitmapFileInvalid);
}
