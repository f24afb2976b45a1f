// Photo dithering: changed areas of a photo are turned into the pixel
// values of each instance by error diffusion and written into the
// instance's pixmap.  The error of each pixel goes to its neighbours with
// the weights 7 (right), 3, 5 and 1 (the row below, left to right) out of
// 16, in fixed point: the bias 2056 is 128 x 16 plus 8 for rounding, which
// keeps every sum non-negative.  The errors persist in the instance, so an
// area continues the diffusion of the areas above and left of it; the
// photo's dither point records how far the whole picture is known to be
// dithered correctly.
#include "vekPhotoInt.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The incoming error of a pixel from its left, upper-left, upper and
// upper-right neighbours, whose errors lie step bytes apart in a row of
// lineLength bytes.
inline int IncomingError(const signed char *errPtr, int step, size_t lineLength, int x, int y,
                         int photoWidth)
{
    int err = x > 0 ? errPtr[-step] * 7 : 0;
    if (y > 0) {
        const signed char *above = errPtr - lineLength;
        if (x > 0) {
            err += above[-step];
        }
        err += above[0] * 5;
        if (x + 1 < photoWidth) {
            err += above[step] * 3;
        }
    }
    return err;
}

inline int Clamp255(int value)
{
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// Whether the colour values go straight through: direct colour with more
// than 255 shades on every channel.
bool CopiesStraight(const ColorTable *colorPtr)
{
    if (colorPtr->visualInfo.c_class != TrueColor && colorPtr->visualInfo.c_class != DirectColor) {
        return false;
    }
    char *end;
    long red = strtol(colorPtr->id.palette, &end, 10);
    if (*end != '/') {
        return red > 255;
    }
    long green = strtol(end + 1, &end, 10);
    long blue = *end == '/' ? strtol(end + 1, &end, 10) : 0;
    return red > 255 && green > 255 && blue > 255;
}

// Stores a pixel value in the image row: a byte for 8 bits, a word for 32,
// the image's own procedure for other depths.
inline void StorePixel(XImage *imagePtr, unsigned char *row, int x, int y, unsigned long pixel)
{
    switch (imagePtr->bits_per_pixel) {
    case 8:
        row[x] = static_cast<unsigned char>(pixel);
        break;
    case 32:
        reinterpret_cast<uint32_t *>(row)[x] = static_cast<uint32_t>(pixel);
        break;
    default:
        XPutPixel(imagePtr, x, y, pixel);
        break;
    }
}

// Stores a 32-bit word of a 1-bit row in the image's byte order.
inline void StoreWord(unsigned char *at, uint32_t word, bool msbFirstBytes)
{
    for (int i = 0; i < 4; i++) {
        int shift = msbFirstBytes ? 24 - 8 * i : 8 * i;
        at[i] = static_cast<unsigned char>(word >> shift);
    }
}

}  // namespace

extern "C" {

// Dithers an area of the photo into every instance, then moves the dither
// point past it when the area began at the point.
void ImgPhotoDitherArea(PhotoMaster *masterPtr, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    for (PhotoInstance *instancePtr = masterPtr->instancePtr; instancePtr != nullptr;
         instancePtr = instancePtr->nextPtr) {
        DitherIntoInstance(instancePtr, x, y, width, height);
    }
    bool atOrAfterStart = masterPtr->ditherY > y || (masterPtr->ditherY == y && masterPtr->ditherX >= x);
    if (!atOrAfterStart || masterPtr->ditherY >= y + height) {
        return;
    }
    if (x == 0 && width == masterPtr->width) {
        masterPtr->ditherX = 0;
        masterPtr->ditherY = y + height;
    } else if (masterPtr->ditherX >= x) {
        masterPtr->ditherX = x + width;
        if (masterPtr->ditherX >= masterPtr->width) {
            masterPtr->ditherX = 0;
            masterPtr->ditherY++;
        }
    }
}

// Dithers an area of the photo into one instance's pixmap, in passes of
// about 64K pixels through the instance's image record.  An instance
// without a pixmap takes nothing.
void DitherIntoInstance(PhotoInstance *instancePtr, int xStart, int yStart, int width, int height)
{
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    ColorTable *colorPtr = instancePtr->colorTablePtr;
    XImage *imagePtr = instancePtr->imagePtr;
    if (imagePtr == nullptr || colorPtr == nullptr || instancePtr->pixels == None ||
        instancePtr->error == nullptr ||
        instancePtr->width != masterPtr->width || instancePtr->height != masterPtr->height) {
        return;
    }
    // The area lies in the photo.
    width = std::min(width, masterPtr->width - xStart);
    height = std::min(height, masterPtr->height - yStart);
    if (xStart < 0 || yStart < 0 || width <= 0 || height <= 0) {
        return;
    }

    bool dither = !CopiesStraight(colorPtr);
    int linesPerPass = std::clamp((width + 65535) / width, 1, height);
    int bitsPerPixel = imagePtr->bits_per_pixel;
    int bytesPerLine = ((bitsPerPixel * width + 31) >> 3) & ~3;
    imagePtr->width = width;
    imagePtr->height = linesPerPass;
    imagePtr->bytes_per_line = bytesPerLine;
    imagePtr->data =
        static_cast<char *>(Kel_Alloc(static_cast<size_t>(bytesPerLine) * linesPerPass));
    uint32_t firstBit =
        imagePtr->bitmap_bit_order == MSBFirst ? 1u << (imagePtr->bitmap_unit - 1) : 1u;
    bool msbFirst = imagePtr->bitmap_bit_order == MSBFirst;
    bool colourWindow = (colorPtr->flags & COLOR_TABLE_COLOR_WINDOW) != 0;
    bool mapColors = (colorPtr->flags & COLOR_TABLE_MAP_COLORS) != 0;
    bool colourImage = (masterPtr->flags & PHOTO_COLOR_IMAGE) != 0;
    int photoWidth = masterPtr->width;
    size_t lineLength = static_cast<size_t>(photoWidth) * 3;

    for (int passStart = yStart, yEnd = yStart + height; passStart < yEnd;) {
        int passEnd = std::min(passStart + linesPerPass, yEnd);
        auto *destRow = reinterpret_cast<unsigned char *>(imagePtr->data);
        for (int y = passStart; y < passEnd; y++, destRow += bytesPerLine) {
            const unsigned char *src = masterPtr->pix24 + y * lineLength + xStart * 3;
            signed char *errPtr = instancePtr->error + y * lineLength + xStart * 3;
            int imageY = y - passStart;
            if (colourWindow) {
                for (int x = xStart; x < xStart + width; x++) {
                    int value[3];
                    for (int c = 0; c < 3; c++, src++, errPtr++) {
                        if (!dither) {
                            value[c] = *src;
                            continue;
                        }
                        int err = IncomingError(errPtr, 3, lineLength, x, y, photoWidth);
                        int v = Clamp255(((err + 2056) >> 4) + *src - 128);
                        value[c] = colorPtr->colorQuant[c][v];
                        *errPtr = static_cast<signed char>(v - value[c]);
                    }
                    unsigned long pixel = colorPtr->redValues[value[0]] +
                                          colorPtr->greenValues[value[1]] +
                                          colorPtr->blueValues[value[2]];
                    if (mapColors) {
                        pixel = colorPtr->pixelMap[pixel];
                    }
                    StorePixel(imagePtr, destRow, x - xStart, imageY, pixel);
                }
                continue;
            }
            uint32_t word = 0, mask = firstBit;
            unsigned char *wordPtr = destRow;
            bool msbFirstBytes = imagePtr->byte_order == MSBFirst;
            for (int x = xStart; x < xStart + width; x++, src += 3, errPtr++) {
                int err = IncomingError(errPtr, 1, lineLength, x, y, photoWidth);
                int grey = colourImage ? (11 * src[0] + 16 * src[1] + 5 * src[2] + 16) >> 5
                                       : src[0];
                int v = Clamp255(((err + 2056) >> 4) - 128 + grey);
                if (bitsPerPixel > 1) {
                    int q = colorPtr->colorQuant[0][v];
                    *errPtr = static_cast<signed char>(v - q);
                    StorePixel(imagePtr, destRow, x - xStart, imageY, colorPtr->redValues[q]);
                    continue;
                }
                if (v > 127) {
                    word |= mask;
                    *errPtr = static_cast<signed char>(v - 255);
                } else {
                    *errPtr = static_cast<signed char>(v);
                }
                mask = msbFirst ? mask >> 1 : mask << 1;
                if (mask == 0) {
                    StoreWord(wordPtr, word, msbFirstBytes);
                    wordPtr += 4;
                    word = 0;
                    mask = firstBit;
                }
            }
            if (bitsPerPixel == 1 && mask != firstBit) {
                StoreWord(wordPtr, word, msbFirstBytes);
            }
        }
        VekPutImage(colorPtr->pixelMap, colorPtr->numColors, instancePtr->display,
                    instancePtr->pixels, instancePtr->gc, imagePtr, 0, 0, xStart, passStart,
                    static_cast<unsigned>(width), static_cast<unsigned>(passEnd - passStart));
        passStart = passEnd;
    }
    Kel_Free(imagePtr->data);
    imagePtr->data = nullptr;
}

}  // extern "C"
