// drawTest.cpp -- the fixture of the drawing tests.
#include "drawTest.h"

#include "os2view.h"

#include <cstdlib>
#include <png.h>
#include <string>
#include <unistd.h>

// Gives each drawing test a shown window filled with white, a GC and five allocated colours, and
// reads back what was drawn. Shot takes the whole desktop through a PNG file, while PixmapPel asks
// GPI for one row of a pixmap; both give 0xRRGGBB values that compare directly with an Ink's rgb.
// The colours are allocated before the window is filled, since Fill needs their pixels. White
// therefore means "not drawn on" in the tests.
void DrawTest::SetUp()
{
    VekTest::SetUp();
    top = Create(".draw", true);
    ASSERT_NE(top, nullptr);
    ShowTopLevel(top, kLeft, kTop, kWidth, kHeight);
    ASSERT_NE(W(), None);
    gc = XCreateGC(D(), W(), 0, nullptr);
    white = Color(0xFFFFFF);
    black = Color(0x000000);
    red = Color(0xFF0000);
    green = Color(0x00FF00);
    blue = Color(0x0000FF);
    Fill(W(), white, 0, 0, kWidth, kHeight);
}

void DrawTest::TearDown()
{
    // Taken before the base teardown, while the window is still up. Each test writes to the same
    // path, so run a single test to keep its picture.
    if (const char *path = getenv("VEK_DRAW_SNAPSHOT")) {
        HostViewSnapshot(path);
    }
    XFreeGC(D(), gc);
    VekTest::TearDown();
}

// X colour components have 16 bits, so each byte goes into the high half: 0x336699 asks for
// 0x3300, 0x6600 and 0x9900. XAllocColor writes back the colour it really gave, and rgb is built
// from that, so comparisons also hold at depths that cannot show the exact request.
Ink DrawTest::Color(uint32_t rgb)
{
    XColor color = {};
    color.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) << 8);
    color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) << 8);
    color.blue = static_cast<unsigned short>((rgb & 0xFF) << 8);
    EXPECT_EQ(XAllocColor(D(), DefaultColormap(D(), 0), &color), 1);
    return Ink{color.pixel, uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
                                uint32_t(color.blue >> 8)};
}

void DrawTest::Fill(Drawable drawable, const Ink &ink, int x, int y, int width, int height)
{
    // A GC of its own keeps the function, clip and foreground that a test has set in gc out of the
    // fill, and leaves them unchanged.
    GC fill = XCreateGC(D(), drawable, 0, nullptr);
    XSetForeground(D(), fill, ink.pixel);
    XFillRectangle(D(), drawable, fill, x, y, unsigned(width), unsigned(height));
    XFreeGC(D(), fill);
}

Picture DrawTest::Shot()
{
    Picture picture;
    char path[] = "/tmp/vekDrawTestXXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd < 0) {
        return picture;
    }
    // Only the unique name is wanted; the snapshot is written by path.
    close(fd);
    EXPECT_TRUE(HostViewSnapshot(path));
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path)) {
        // The format must be set before PNG_IMAGE_SIZE, which depends on it. RGB gives three bytes
        // a pel with no padding between rows.
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
            picture.width = int(image.width);
            picture.height = int(image.height);
            picture.pels.resize(size_t(image.width) * image.height);
            for (size_t i = 0; i < picture.pels.size(); i++) {
                picture.pels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 |
                                  bytes[3 * i + 2];
            }
        }
    }
    unlink(path);
    EXPECT_EQ(picture.width, vekOS2PM.cxScreen);
    return picture;
}

uint32_t DrawTest::PixmapPel(Pixmap pixmap, int x, int y)
{
    VekOS2Drawable *d = VekOS2DrawableOf(pixmap);
    SIZEL size;
    GpiQueryBitmapDimension(d->handle, &size);
    BITMAPINFOHEADER2 header = {};
    header.cbFix = 16;
    header.cx = ULONG(size.cx);
    header.cy = 1;
    header.cPlanes = 1;
    header.cBitCount = d->depth == 1 ? 1 : 24;
    // Scan lines are padded to a multiple of 4 bytes; the extra 4 cover that. Five pels take 15
    // bytes, padded to 16.
    std::vector<BYTE> row(size_t(size.cx) * 3 + 4);
    GpiQueryBitmapBits(d->hps, size.cy - 1 - y, 1, row.data(),
                       reinterpret_cast<PBITMAPINFO2>(&header));
    if (d->depth == 1) {
        // The leftmost pel is the high bit: x = 10 is byte 1, shifted right by 5.
        return (row[size_t(x) / 8] >> (7 - x % 8)) & 1;
    }
    const BYTE *p = &row[size_t(x) * 3];
    // The bytes lie in the order blue, green, red.
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The first row sets the width, so rows must not be empty and the others must be at least as long.
// The caller frees the pixmap.
Pixmap DrawTest::Bitmap(const std::vector<const char *> &rows)
{
    const int height = int(rows.size()), width = int(std::string(rows[0]).size());
    Pixmap bitmap = Vek_GetPixmap(D(), W(), width, height, 1);
    EXPECT_NE(bitmap, None);
    GC bits = XCreateGC(D(), bitmap, 0, nullptr);
    // A new pixmap's contents are undefined in X, so the bits are cleared before the '#' ones are
    // set.
    XSetForeground(D(), bits, 0);
    XFillRectangle(D(), bitmap, bits, 0, 0, unsigned(width), unsigned(height));
    XSetForeground(D(), bits, 1);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (rows[size_t(y)][x] == '#') {
                XFillRectangle(D(), bitmap, bits, x, y, 1, 1);
            }
        }
    }
    XFreeGC(D(), bits);
    return bitmap;
}
