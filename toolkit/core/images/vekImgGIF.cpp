// The GIF photo format: reads the first image of a GIF87a or GIF89a file
// (logical screen, colour tables, graphic control extension for the
// transparent index, interlaced or not, LZW-compressed raster).  There is
// no writer and no string form.
//
// Damaged files are read as far as they go: a truncated raster leaves its
// missing pixels black, and the decoder never reads outside its tables,
// its stack or its bit buffer.  Colour indices beyond the colour map (which
// damaged data can give) are black.  Only the area that reaches the photo
// is decoded, straight into the photo's own buffer, so the reader takes no
// memory of the image's size.
//
// Every read ends, whatever the source gives (a device or pipe may never
// end): what comes before the image is read up to kMaxPrelude bytes, the
// raster stops once no further pixel can reach the photo, an image beyond
// the image limit is refused, and the decoder takes at most kMaxLzwCodes
// clear codes in a row before the first index.
#include "vekImageInt.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kMaxLzwBits = 12;
constexpr int kMaxLzwCodes = 1 << kMaxLzwBits;
constexpr int kStackSize = 2 * kMaxLzwCodes;
// The bytes read before an image's data (extensions and bytes between
// blocks; real files hold a few kilobytes there) beyond which the file is
// taken to end.
constexpr long long kMaxPrelude = 1LL << 20;

// A colour map: 256 entries of each plane.
struct GifColorMap {
    unsigned char red[256], green[256], blue[256];
};

// The state of reading one file: sub-blocks, the bit reader and the LZW
// tables.  Reset at the start of every image.
struct GifReader {
    FILE *f;
    long long preludeRead; // bytes read before the image's data

    // Bit reader: two carried bytes and up to 255 of a sub-block, and two
    // more that a code's last byte may be read with (their bits unused).
    unsigned char buffer[2 + 255 + 2];
    int currentBit, lastBit, lastByte;
    bool done; // no further sub-block is read

    // LZW decoder.
    int minCodeSize, codeSize, clearCode, endCode;
    int maxCode, maxCodeSize, firstCode, oldCode;
    bool fresh;
    unsigned short prefix[kMaxLzwCodes];
    unsigned short suffix[kMaxLzwCodes];
    int stack[kStackSize];
    int stackTop;
};

// Reads a sub-block into buffer: its length (0..255), or -1 on a read error
// or at the end of the file.
int GifReadSubBlock(GifReader *r, unsigned char *buffer)
{
    int length = getc(r->f);
    if (length == EOF) {
        return -1;
    }
    if (length > 0 && fread(buffer, 1, static_cast<size_t>(length), r->f) != static_cast<size_t>(length)) {
        return -1;
    }
    return length;
}

// The next byte before an image's data, or EOF at the end of the file or
// once kMaxPrelude bytes were read.
int GifPreludeByte(GifReader *r)
{
    if (r->preludeRead >= kMaxPrelude) {
        return EOF;
    }
    r->preludeRead++;
    return getc(r->f);
}

// Reads a sub-block of an extension as GifReadSubBlock does; -1 also once
// kMaxPrelude bytes were read.
int GifReadPreludeSubBlock(GifReader *r, unsigned char *buffer)
{
    if (r->preludeRead >= kMaxPrelude) {
        return -1;
    }
    int length = GifReadSubBlock(r, buffer);
    r->preludeRead += length + 1;
    return length;
}

// Reads a colour table of number entries into the map.
bool GifLoadPalette(FILE *f, int number, GifColorMap *map)
{
    unsigned char rgb[3];
    for (int i = 0; i < number; i++) {
        if (fread(rgb, 1, 3, f) != 3) {
            return false;
        }
        map->red[i] = rgb[0];
        map->green[i] = rgb[1];
        map->blue[i] = rgb[2];
    }
    return true;
}

// Skips an extension; a graphic control extension with its transparency
// flag gives the transparent index.  0 or 1 when reading may go on, a
// negative value on a read error.
int GifSkipExtension(GifReader *r, int label, int *transparentPtr)
{
    unsigned char buffer[256];
    if (label == 0xF9) {
        memset(buffer, 0, sizeof(buffer));
        if (GifReadPreludeSubBlock(r, buffer) < 0) {
            return 1;
        }
        if ((buffer[0] & 1) != 0) {
            *transparentPtr = buffer[3];
        }
    }
    int length;
    while ((length = GifReadPreludeSubBlock(r, buffer)) > 0) {
    }
    return length;
}

// The next code of width bits, least significant bit first, or -1 once
// the sub-blocks are used up.
int GifNextCode(GifReader *r, int width)
{
    if (r->currentBit + width >= r->lastBit) {
        if (r->done) {
            return -1;
        }
        // Keep the last two bytes (the bits not yet used) at the front.
        if (r->lastByte >= 2) {
            r->buffer[0] = r->buffer[r->lastByte - 2];
            r->buffer[1] = r->buffer[r->lastByte - 1];
        } else {
            r->buffer[0] = r->buffer[1] = 0;
        }
        int count = GifReadSubBlock(r, r->buffer + 2);
        if (count <= 0) {
            r->done = true;
            count = 0;
        }
        r->lastByte = 2 + count;
        r->currentBit = r->currentBit - r->lastBit + 16;
        r->lastBit = r->lastByte * 8;
        if (r->currentBit + width > r->lastBit) {
            return -1;
        }
    }
    // A code of at most 12 bits lies in the three bytes from its first bit's.
    int at = r->currentBit / 8;
    unsigned bits = r->buffer[at] | r->buffer[at + 1] << 8 | r->buffer[at + 2] << 16;
    int code = static_cast<int>((bits >> (r->currentBit % 8)) & ((1u << width) - 1));
    r->currentBit += width;
    return code;
}

// Empties the string tables: the first 2^size entries stand for
// themselves.
void GifResetTables(GifReader *r)
{
    for (int i = 0; i < kMaxLzwCodes; i++) {
        r->prefix[i] = 0;
        r->suffix[i] = static_cast<unsigned short>(i < r->clearCode ? i : 0);
    }
    r->codeSize = r->minCodeSize + 1;
    r->maxCodeSize = 2 * r->clearCode;
    r->maxCode = r->clearCode + 2;
    r->stackTop = 0;
}

// Starts the decoder for an image of the given minimum code size.
void GifLzwReset(GifReader *r, int minCodeSize)
{
    r->minCodeSize = minCodeSize;
    r->clearCode = 1 << minCodeSize;
    r->endCode = r->clearCode + 1;
    GifResetTables(r);
    r->currentBit = r->lastBit = r->lastByte = 0;
    r->done = false;
    r->fresh = true;
}

// The next colour index of the image: -2 when the image's data ends (its
// end code, a string the tables cannot hold, or more clear codes in a row
// than the table has entries before the first index), -1 when the
// sub-blocks run out.  Nothing is read after the end code: only the first
// image is read, so the rest of the file is never needed.
int GifLzwNext(GifReader *r)
{
    if (r->fresh) {
        r->fresh = false;
        int clears = 0;
        do {
            if (++clears > kMaxLzwCodes) {
                return -2;
            }
            r->firstCode = r->oldCode = GifNextCode(r, r->codeSize);
        } while (r->firstCode == r->clearCode);
        return r->firstCode;
    }
    if (r->stackTop > 0) {
        return r->stack[--r->stackTop];
    }
    int code;
    while ((code = GifNextCode(r, r->codeSize)) >= 0) {
        if (code == r->clearCode) {
            GifResetTables(r);
            r->firstCode = r->oldCode = GifNextCode(r, r->codeSize);
            return r->firstCode;
        }
        if (code == r->endCode) {
            return -2;
        }
        int inCode = code;
        if (code >= r->maxCode) {
            r->stack[r->stackTop++] = r->firstCode;
            code = r->oldCode;
        }
        // Unwind the string of the code onto the stack.
        while (code >= r->clearCode) {
            if (r->stackTop >= kStackSize - 1 || code == r->prefix[code]) {
                return -2;
            }
            r->stack[r->stackTop++] = r->suffix[code];
            code = r->prefix[code];
        }
        r->firstCode = r->suffix[code];
        r->stack[r->stackTop++] = r->firstCode;
        if (r->maxCode < kMaxLzwCodes) {
            r->prefix[r->maxCode] = static_cast<unsigned short>(r->oldCode & (kMaxLzwCodes - 1));
            r->suffix[r->maxCode] = static_cast<unsigned short>(r->firstCode);
            r->maxCode++;
            if (r->maxCode >= r->maxCodeSize && r->maxCodeSize < kMaxLzwCodes) {
                r->maxCodeSize *= 2;
                r->codeSize++;
            }
        }
        r->oldCode = inCode;
        if (r->stackTop > 0) {
            return r->stack[--r->stackTop];
        }
    }
    return code;
}

// Gives the transparent index the colour that TRANSPARENT_GIF_COLOR (in
// the scope of the command that reads) names for the application's main
// window; a name that is no colour changes nothing.
void SetTransparentColor(Kel_Interp *interp, GifColorMap *map, int transparent)
{
    if (transparent < 0) {
        return;
    }
    const char *name = Kel_GetVar(interp, "TRANSPARENT_GIF_COLOR", 0);
    if (name == nullptr) {
        return;
    }
    VekWindow *mainWindow = Vek_MainWindow(interp);
    XColor *colorPtr =
        mainWindow != nullptr ? Vek_GetColor(interp, mainWindow, Vek_GetUid(name)) : nullptr;
    if (colorPtr == nullptr) {
        Kel_ResetResult(interp);
        return;
    }
    map->red[transparent] = static_cast<unsigned char>(colorPtr->red >> 8);
    map->green[transparent] = static_cast<unsigned char>(colorPtr->green >> 8);
    map->blue[transparent] = static_cast<unsigned char>(colorPtr->blue >> 8);
    Vek_FreeColor(colorPtr);
}

// The area of the logical screen that is read: (x, y) of the screen goes
// to the pixels at origin, rows pitch bytes apart, which lie in the photo's
// own buffer.
struct GifArea {
    int x, y, width, height;
    unsigned char *origin;
    size_t pitch;
};

// The area of the screen at (srcX, srcY) that reaches the photo at (destX,
// destY), at most width x height, cleared to black.  Taken only once no
// script can run before the pixels are stored, as the photo's buffer may
// change under a script.
GifArea TakeArea(Vek_PhotoHandle imageHandle, int destX, int destY, int width, int height,
                 int srcX, int srcY)
{
    Vek_PhotoImageBlock photo;
    Vek_PhotoGetImage(imageHandle, &photo);
    GifArea area = {srcX, srcY, std::min(width, std::max(0, photo.width - destX)),
                    std::min(height, std::max(0, photo.height - destY)), nullptr,
                    static_cast<size_t>(photo.pitch)};
    if (area.width <= 0 || area.height <= 0 || photo.pixelPtr == nullptr) {
        area.width = area.height = 0;
        return area;
    }
    area.origin = photo.pixelPtr + static_cast<size_t>(destY) * area.pitch +
                  static_cast<size_t>(destX) * 3;
    for (int row = 0; row < area.height; row++) {
        memset(area.origin + row * area.pitch, 0, static_cast<size_t>(area.width) * 3);
    }
    return area;
}

// Stores the area into the photo: its pixels are the photo's own, at the
// place they are stored to.
void StoreArea(Vek_PhotoHandle imageHandle, const GifArea &area, int destX, int destY)
{
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    Vek_PhotoImageBlock block;
    block.pixelPtr = area.origin;
    block.width = area.width;
    block.height = area.height;
    block.pitch = static_cast<int>(area.pitch);
    block.pixelSize = 3;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    Vek_PhotoPutBlock(imageHandle, &block, destX, destY, area.width, area.height);
}

// Reads the LZW minimum code size that starts an image's data and starts
// the decoder.
int GifStartRaster(Kel_Interp *interp, GifReader *r)
{
    int codeSize = getc(r->f);
    if (codeSize == EOF) {
        KelAppendMessage(interp, "error reading GIF image: ", Kel_PosixError(interp), nullptr);
        return KEL_ERROR;
    }
    if (codeSize > 8) {
        Kel_SetResult(interp, "format error in GIF image", KEL_STATIC);
        return KEL_ERROR;
    }
    GifLzwReset(r, codeSize);
    return KEL_OK;
}

// Decodes one image of width x height pixels at (left, top) of the screen
// into the area (pixels outside it are dropped).  Decoding ends once no
// pixel still to come can land in the area.
void GifDecodeRaster(GifReader *r, const GifArea &area, int left, int top, int width, int height,
                     const GifColorMap *map, bool interlaced)
{
    static const int kPassStart[4] = {0, 4, 2, 1};
    static const int kPassStep[4] = {8, 8, 4, 2};
    if (width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0) {
        return;
    }
    // Whether image row row of pass pass and every row after it lie below
    // the area.
    auto pastArea = [&](int row, int pass) {
        bool below = static_cast<long long>(top) + row - area.y >= area.height;
        return below && (!interlaced || pass == 3 ||
                         static_cast<long long>(top) + kPassStart[3] - area.y >= area.height);
    };
    int col = 0, row = 0, pass = 0, index;
    while ((index = GifLzwNext(r)) >= 0) {
        long long x = static_cast<long long>(left) + col - area.x;
        long long y = static_cast<long long>(top) + row - area.y;
        if (x >= 0 && x < area.width && y >= 0 && y < area.height) {
            unsigned char *pixel = area.origin + static_cast<size_t>(y) * area.pitch +
                                   static_cast<size_t>(x) * 3;
            if (index < 256) {
                pixel[0] = map->red[index];
                pixel[1] = map->green[index];
                pixel[2] = map->blue[index];
            } else {
                pixel[0] = pixel[1] = pixel[2] = 0;
            }
        }
        if (++col < width) {
            continue;
        }
        col = 0;
        if (!interlaced) {
            row++;
        } else {
            row += kPassStep[pass];
            while (row >= height && pass < 3) {
                row = kPassStart[++pass];
            }
        }
        if (row >= height || pastArea(row, pass)) {
            return;
        }
    }
}

// Reads the blocks up to the first image and decodes it into the area of
// the photo; without an image (the end of the file or its trailer comes
// first) the area is stored black.
int GifReadImage(Kel_Interp *interp, GifReader *r, Vek_PhotoHandle imageHandle,
                 GifColorMap *globalMap, GifColorMap *localMap, int destX, int destY, int width,
                 int height, int srcX, int srcY)
{
    int transparent = -1;
    int c;
    while ((c = GifPreludeByte(r)) != EOF && c != ';') {
        if (c == '!') {
            int label = GifPreludeByte(r);
            if (label == EOF) {
                Kel_SetResult(interp, "error reading extension function code in GIF image",
                              KEL_STATIC);
                return KEL_ERROR;
            }
            if (GifSkipExtension(r, label, &transparent) < 0) {
                Kel_SetResult(interp, "error reading extension in GIF image", KEL_STATIC);
                return KEL_ERROR;
            }
            continue;
        }
        if (c != ',') {
            continue;
        }
        unsigned char desc[9];
        if (fread(desc, 1, 9, r->f) != 9) {
            Kel_SetResult(interp, "couldn't read left/top/width/height in GIF image",
                          KEL_STATIC);
            return KEL_ERROR;
        }
        GifColorMap *map = globalMap;
        if ((desc[8] & 0x80) != 0) {
            if (!GifLoadPalette(r->f, 1 << ((desc[8] & 7) + 1), localMap)) {
                Kel_SetResult(interp, "error reading color map", KEL_STATIC);
                return KEL_ERROR;
            }
            map = localMap;
        }
        // An image beyond the limits lies beyond any screen a photo can
        // have: it is refused before its pixels are decoded.
        int imageWidth = desc[4] | desc[5] << 8, imageHeight = desc[6] | desc[7] << 8;
        if (VekCheckImageSize(interp, imageWidth, imageHeight) != KEL_OK ||
            GifStartRaster(interp, r) != KEL_OK) {
            return KEL_ERROR;
        }
        SetTransparentColor(interp, map, transparent);
        GifArea area = TakeArea(imageHandle, destX, destY, width, height, srcX, srcY);
        GifDecodeRaster(r, area, desc[0] | desc[1] << 8, desc[2] | desc[3] << 8, imageWidth,
                        imageHeight, map, (desc[8] & 0x40) != 0);
        StoreArea(imageHandle, area, destX, destY);
        return KEL_OK;
    }
    StoreArea(imageHandle, TakeArea(imageHandle, destX, destY, width, height, srcX, srcY), destX,
              destY);
    return KEL_OK;
}

// Reads the signature and the logical screen's size.
int GifReadScreenSize(FILE *f, int *widthPtr, int *heightPtr)
{
    unsigned char head[10];
    if (fread(head, 1, sizeof(head), f) != sizeof(head) ||
        (memcmp(head, "GIF87a", 6) != 0 && memcmp(head, "GIF89a", 6) != 0)) {
        return 0;
    }
    *widthPtr = head[6] | head[7] << 8;
    *heightPtr = head[8] | head[9] << 8;
    return 1;
}

int GifFileMatch(FILE *f, char *fileName, char *formatString, int *widthPtr, int *heightPtr)
{
    return GifReadScreenSize(f, widthPtr, heightPtr);
}

// Stores the source area (srcX, srcY, width, height) of the file's first
// image at (destX, destY) of the photo.  The pixels are decoded straight
// into the photo's buffer, which the photo already has at its size: no
// other buffer of the image's size is made.
int GifFileRead(Kel_Interp *interp, FILE *f, char *fileName, char *formatString,
                Vek_PhotoHandle imageHandle, int destX, int destY, int width, int height,
                int srcX, int srcY)
{
    int fileWidth, fileHeight;
    if (!GifReadScreenSize(f, &fileWidth, &fileHeight)) {
        KelAppendMessage(interp, "couldn't read GIF header from file \"", fileName, "\"", nullptr);
        return KEL_ERROR;
    }
    if (fileWidth <= 0 || fileHeight <= 0) {
        KelAppendMessage(interp, "GIF image file \"", fileName, "\" has dimension(s) <= 0",
                         nullptr);
        return KEL_ERROR;
    }
    unsigned char screen[3];
    if (fread(screen, 1, 3, f) != 3) {
        return KEL_OK;
    }
    GifColorMap globalMap = {}, localMap = {};
    if ((screen[0] & 0x80) != 0 && !GifLoadPalette(f, 2 << (screen[0] & 7), &globalMap)) {
        Kel_SetResult(interp, "error reading color map", KEL_STATIC);
        return KEL_ERROR;
    }
    if (static_cast<long long>(srcX) + width > fileWidth) {
        width = fileWidth - srcX;
    }
    if (static_cast<long long>(srcY) + height > fileHeight) {
        height = fileHeight - srcY;
    }
    if (width <= 0 || height <= 0 || srcX < 0 || srcY < 0) {
        return KEL_OK;
    }
    Vek_PhotoExpand(imageHandle, static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(destX) + width)),
                    static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(destY) + height)));

    auto *r = static_cast<GifReader *>(Kel_Alloc(sizeof(GifReader)));
    *r = GifReader{};
    r->f = f;
    int code = GifReadImage(interp, r, imageHandle, &globalMap, &localMap, destX, destY, width,
                            height, srcX, srcY);
    Kel_Free(r);
    return code;
}

}  // namespace

Vek_PhotoImageFormat vekImgFmtGIF = {
    "GIF", GifFileMatch, nullptr, GifFileRead, nullptr, nullptr, nullptr, nullptr,
};
