// X images: records in the layout the photo image fills, their rows put
// into PM bitmap order, and put into drawables.
//
// Images of 24 bits per pixel hold each pixel as the bytes blue, green, red
// of PM bitmaps; their put-pixel procedure takes the channels where the
// visual puts them.  Images of 8 bits per pixel (palette mode) hold palette
// indices.
#include "vekOS2Draw.h"

#include <cstring>
#include <vector>

namespace {

// The table of each byte with its bits in reverse order.
const unsigned char *BitReversal()
{
    static unsigned char table[256];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 256; i++) {
            unsigned char r = 0;
            for (int bit = 0; bit < 8; bit++) {
                if (i & (1 << bit)) {
                    r |= static_cast<unsigned char>(0x80 >> bit);
                }
            }
            table[i] = r;
        }
        made = true;
    }
    return table;
}

// The bytes of a PM bitmap row of width pels.
size_t PMRowBytes(int width, int bitsPerPixel)
{
    return (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// The put-pixel procedure of TrueColor images, whose pixels hold red in
// the low byte (the visual's masks): bits 16-23 first, then 8-15, then
// 0-7, which PM reads as blue, green, red.
int VekOS2PutPixel24(XImage *image, int x, int y, unsigned long pixel)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(image->data) +
                       static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line) +
                       static_cast<size_t>(x) * 3;
    p[0] = static_cast<unsigned char>(pixel >> 16);
    p[1] = static_cast<unsigned char>(pixel >> 8);
    p[2] = static_cast<unsigned char>(pixel);
    return 0;
}

// The put-pixel procedure of StaticColor images, whose pixels are RGB
// values (red in bits 16-23) as colour allocation gives them: bits 0-7
// first, which PM reads as blue.
int VekOS2PutPixelRGB(XImage *image, int x, int y, unsigned long pixel)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(image->data) +
                       static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line) +
                       static_cast<size_t>(x) * 3;
    p[0] = static_cast<unsigned char>(pixel);
    p[1] = static_cast<unsigned char>(pixel >> 8);
    p[2] = static_cast<unsigned char>(pixel >> 16);
    return 0;
}

// A bitmap header with room for a colour table of 256 entries.
struct BitmapInfo {
    BITMAPINFOHEADER2 header;
    RGB2 colors[256];
};

// The colours of the first pixel values of the target's presentation space:
// its palette in palette mode, else its logical colour table.
void FillColorTable(HPS hps, RGB2 *colors, int count)
{
    std::vector<ULONG> rgb(static_cast<size_t>(count), 0);
    HPAL palette = GpiQueryPalette(hps);
    if (palette != NULLHANDLE && palette != PAL_ERROR) {
        GpiQueryPaletteInfo(palette, hps, 0, 0, static_cast<ULONG>(count), rgb.data());
    } else {
        GpiQueryLogColorTable(hps, 0, 0, count, reinterpret_cast<PLONG>(rgb.data()));
    }
    for (int i = 0; i < count; i++) {
        colors[i] = RGB2{static_cast<BYTE>(rgb[static_cast<size_t>(i)]),
                         static_cast<BYTE>(rgb[static_cast<size_t>(i)] >> 8),
                         static_cast<BYTE>(rgb[static_cast<size_t>(i)] >> 16), 0};
    }
}

}  // namespace

extern "C" {

// A new image record referring to (not copying) the data.  Images of depth
// 1 have 1 bit per pixel; TrueColor and StaticColor visuals 24 with a
// put-pixel procedure; others (PseudoColor) 8, which callers write as
// bytes.  Without bytes_per_line rows are as long as PM's.
XImage *XCreateImage(Display *display, Visual *visual, unsigned int depth, int format, int offset,
                     char *data, unsigned int width, unsigned int height, int bitmapPad,
                     int bytesPerLine)
{
    auto *image = static_cast<XImage *>(Kel_Alloc(sizeof(XImage)));
    *image = XImage{};
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->xoffset = offset;
    image->format = format;
    image->data = data;
    image->byte_order = MSBFirst;
    image->bitmap_unit = 32;
    image->bitmap_bit_order = MSBFirst;
    image->bitmap_pad = bitmapPad;
    image->depth = static_cast<int>(depth);
    image->red_mask = visual->red_mask;
    image->green_mask = visual->green_mask;
    image->blue_mask = visual->blue_mask;
    if (depth == 1) {
        image->bits_per_pixel = 1;
    } else if (visual->c_class == TrueColor) {
        image->bits_per_pixel = 24;
        image->f.put_pixel = VekOS2PutPixel24;
    } else if (visual->c_class == StaticColor) {
        image->bits_per_pixel = 24;
        image->f.put_pixel = VekOS2PutPixelRGB;
    } else {
        image->bits_per_pixel = 8;
    }
    image->bytes_per_line = bytesPerLine != 0
                                ? bytesPerLine
                                : static_cast<int>(PMRowBytes(image->width, image->bits_per_pixel));
    return image;
}

// A depth-1 image's rows in PM order: bottom row first, each row padded
// with zeros to a multiple of alignment bytes, its bits reversed unless
// the image has bitOrder already.  The caller frees the buffer.
unsigned char *VekAlignImageData(XImage *image, int alignment, int bitOrder)
{
    if (image->depth != 1) {
        panic("VekAlignImageData: Can't handle image depths greater than 1.");
    }
    const size_t in = static_cast<size_t>(image->bytes_per_line);
    const size_t pad = static_cast<size_t>(alignment > 0 ? alignment : 1);
    const size_t out = (in + pad - 1) / pad * pad;
    auto *data = static_cast<unsigned char *>(Kel_Alloc(out * static_cast<size_t>(image->height)));
    memset(data, 0, out * static_cast<size_t>(image->height));
    const unsigned char *reverse = image->bitmap_bit_order == bitOrder ? nullptr : BitReversal();
    for (int row = 0; row < image->height; row++) {
        const auto *from = reinterpret_cast<const unsigned char *>(image->data) +
                           static_cast<size_t>(image->height - 1 - row) * in;
        unsigned char *to = data + static_cast<size_t>(row) * out;
        for (size_t i = 0; i < in; i++) {
            to[i] = reverse != nullptr ? reverse[from[i]] : from[i];
        }
    }
    return data;
}

// The first height rows of an image in reverse order, each as long as a
// PM bitmap row.  The caller frees the buffer.
unsigned char *VekOS2ReverseImageLines(XImage *image, int height)
{
    const size_t in = static_cast<size_t>(image->bytes_per_line);
    const size_t out = PMRowBytes(image->width, image->bits_per_pixel);
    const size_t copied = in < out ? in : out;
    auto *data = static_cast<unsigned char *>(Kel_Alloc(out * static_cast<size_t>(height)));
    memset(data, 0, out * static_cast<size_t>(height));
    for (int row = 0; row < height; row++) {
        memcpy(data + static_cast<size_t>(row) * out,
               image->data + static_cast<size_t>(height - 1 - row) * in, copied);
    }
    return data;
}

// Puts the image's area (srcX, srcY, width, height) into the drawable at
// (destX, destY) with the GC function's raster operation.  Pixel values of
// 8-bit images are colours of the drawable's colormap; set bits of 1-bit
// images take the GC's foreground, clear ones its background (bits stay
// bits in a depth-1 pixmap).
void VekPutImage(unsigned long *colors, int ncolors, Display *display, Drawable drawable, GC gc,
                 XImage *image, int srcX, int srcY, int destX, int destY, unsigned int width,
                 unsigned int height)
{
    display->request++;
    VekOS2Target target;
    if (!VekOS2BeginTarget(display, drawable, &target)) {
        return;
    }
    // The area, within the image.
    LONG w = static_cast<LONG>(width), h = static_cast<LONG>(height);
    if (srcX < 0) {
        w += srcX;
        destX -= srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        h += srcY;
        destY -= srcY;
        srcY = 0;
    }
    w = w < image->width - srcX ? w : image->width - srcX;
    h = h < image->height - srcY ? h : image->height - srcY;
    const int bits = image->depth == 1 ? 1 : image->bits_per_pixel;
    VekOS2Scratch scratch;
    if (w <= 0 || h <= 0 ||
        !VekOS2OpenScratch(&scratch, image->width, image->height, bits == 1 ? 1 : 24)) {
        VekOS2EndTarget(&target);
        return;
    }
    BitmapInfo info = {};
    info.header.cbFix = bits <= 8 && bits > 1 ? sizeof(BITMAPINFOHEADER2) : 16;
    info.header.cx = static_cast<ULONG>(image->width);
    info.header.cy = static_cast<ULONG>(image->height);
    info.header.cPlanes = 1;
    info.header.cBitCount = static_cast<USHORT>(bits);
    info.header.cxResolution = static_cast<ULONG>(vekOS2PM.deviceCaps[CAPS_HORIZONTAL_RESOLUTION]);
    info.header.cyResolution = static_cast<ULONG>(vekOS2PM.deviceCaps[CAPS_VERTICAL_RESOLUTION]);
    unsigned char *rows;
    if (bits == 1) {
        rows = VekAlignImageData(image, 4, MSBFirst);
    } else {
        rows = VekOS2ReverseImageLines(image, image->height);
        if (bits <= 8) {
            FillColorTable(target.hps, info.colors, 1 << bits);
        }
    }
    GpiSetBitmapBits(scratch.hps, 0, image->height, rows,
                     reinterpret_cast<PBITMAPINFO2>(&info));
    Kel_Free(rows);
    GpiSetColor(target.hps, static_cast<LONG>(gc->background));
    GpiSetBackColor(target.hps, static_cast<LONG>(gc->foreground));
    GpiSetMix(target.hps, FM_OVERPAINT);
    GpiSetBackMix(target.hps, BM_OVERPAINT);
    POINTL points[3] = {{destX, target.height - destY - h},
                        {destX + w, target.height - destY},
                        {srcX, image->height - srcY - h}};
    GpiBitBlt(target.hps, scratch.hps, 3, points, VekOS2Rop(gc->function), BBO_IGNORE);
    VekOS2CloseScratch(&scratch);
    VekOS2EndTarget(&target);
}

}  // extern "C"
