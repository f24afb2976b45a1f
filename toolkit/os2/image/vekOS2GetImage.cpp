// What a pixmap holds, read back: its size and depth (XGetGeometry) and
// its pels as an X image (XGetImage).  Windows are not read: their pels
// belong to PM, which may have covered them.
//
// A depth-1 pixmap gives an image of 1 bit per pixel, rows top first, the
// leftmost pixel in the most significant bit; a deeper one an image of
// 24 bits per pixel whose pixels are RGB values (red in bits 16-23), as
// the pels show them.
#include "vekOS2Int.h"

#include <cstring>
#include <vector>

namespace {

// The value of one pixel of an image made here.
unsigned long GetPixel(XImage *image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) {
        return 0;
    }
    const auto *row = reinterpret_cast<const unsigned char *>(image->data) +
                      size_t(y) * size_t(image->bytes_per_line);
    if (image->bits_per_pixel == 1) {
        return (row[x / 8] >> (7 - x % 8)) & 1;
    }
    const unsigned char *p = row + size_t(x) * 3;
    return (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
}

// Frees an image made here with its data.
int DestroyImage(XImage *image)
{
    Kel_Free(image->data);
    Kel_Free(image);
    return 0;
}

// The size of a pixmap's bitmap; false for anything else.
bool PixmapSize(Drawable drawable, SIZEL *size)
{
    VekOS2Drawable *d = VekOS2DrawableOf(drawable);
    if (d == nullptr || d->kind != VEK_OS2_PIXMAP) {
        return false;
    }
    *size = SIZEL{0, 0};
    GpiQueryBitmapDimension(d->handle, size);
    return true;
}

}  // namespace

extern "C" {

// The size and depth of a pixmap (position and border 0, root None).
// Returns 0 for a window.
Status XGetGeometry(Display *display, Drawable drawable, Window *rootReturn, int *xReturn,
                    int *yReturn, unsigned int *widthReturn, unsigned int *heightReturn,
                    unsigned int *borderWidthReturn, unsigned int *depthReturn)
{
    SIZEL size;
    if (!PixmapSize(drawable, &size)) {
        return 0;
    }
    *rootReturn = None;
    *xReturn = *yReturn = 0;
    *widthReturn = (unsigned int)size.cx;
    *heightReturn = (unsigned int)size.cy;
    *borderWidthReturn = 0;
    *depthReturn = (unsigned int)VekOS2DrawableOf(drawable)->depth;
    return 1;
}

// The pels of an area of a pixmap as a new image (freed with
// XDestroyImage); NULL for a window or an area not wholly inside the
// pixmap.  The plane mask and format do not change what is read: a
// depth-1 pixmap gives its bits, a deeper one its colours.
XImage *XGetImage(Display *display, Drawable drawable, int x, int y, unsigned int width,
                  unsigned int height, unsigned long planeMask, int format)
{
    SIZEL size;
    if (!PixmapSize(drawable, &size) || x < 0 || y < 0 || width == 0 || height == 0 ||
        (long long)x + width > size.cx || (long long)y + height > size.cy) {
        return nullptr;
    }
    VekOS2Drawable *d = VekOS2DrawableOf(drawable);
    const bool bits = d->depth == 1;
    const size_t pmRow = (size_t(size.cx) * (bits ? 1 : 24) + 31) / 32 * 4;
    const size_t outRow = bits ? (size_t(width) + 7) / 8 : size_t(width) * 3;
    std::vector<BYTE> row(pmRow);
    auto *data = static_cast<unsigned char *>(Kel_Alloc(outRow * height));
    memset(data, 0, outRow * height);
    BITMAPINFOHEADER2 header = {};
    header.cbFix = 16;
    header.cx = ULONG(size.cx);
    header.cy = 1;
    header.cPlanes = 1;
    header.cBitCount = bits ? 1 : 24;
    for (unsigned int r = 0; r < height; r++) {
        // PM counts rows from the bottom.
        GpiQueryBitmapBits(d->hps, size.cy - 1 - (y + LONG(r)), 1, row.data(),
                           reinterpret_cast<PBITMAPINFO2>(&header));
        unsigned char *to = data + size_t(r) * outRow;
        for (unsigned int c = 0; c < width; c++) {
            const unsigned int from = unsigned(x) + c;
            if (bits) {
                if ((row[from / 8] >> (7 - from % 8)) & 1) {
                    to[c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
                }
            } else {
                // PM's pels are blue, green, red; the image keeps red first.
                const BYTE *p = &row[size_t(from) * 3];
                to[c * 3] = p[2];
                to[c * 3 + 1] = p[1];
                to[c * 3 + 2] = p[0];
            }
        }
    }
    auto *image = static_cast<XImage *>(Kel_Alloc(sizeof(XImage)));
    *image = XImage{};
    image->width = int(width);
    image->height = int(height);
    image->format = bits ? XYPixmap : ZPixmap;
    image->data = reinterpret_cast<char *>(data);
    image->byte_order = MSBFirst;
    image->bitmap_unit = 8;
    image->bitmap_bit_order = MSBFirst;
    image->bitmap_pad = 8;
    image->depth = bits ? 1 : 24;
    image->bytes_per_line = int(outRow);
    image->bits_per_pixel = bits ? 1 : 24;
    image->red_mask = 0xff0000;
    image->green_mask = 0xff00;
    image->blue_mask = 0xff;
    image->f.get_pixel = GetPixel;
    image->f.destroy_image = DestroyImage;
    return image;
}

}  // extern "C"
