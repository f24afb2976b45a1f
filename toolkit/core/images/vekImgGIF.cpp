// The GIF photo format: reads the first image of a GIF87a or GIF89a file
// (logical screen, colour tables, graphic control extension for the
// transparent index, interlaced or not, LZW-compressed raster).  There is
// no writer and no string form.
//
// Damaged files are read as far as they go: a truncated raster leaves its
// missing pixels black, and the decoder never reads outside its tables,
// its stack or its bit buffer.  Colour indices beyond the colour map (which
// damaged data can give) are black.  Only the area that reaches the photo
// is decoded into memory, so its size is bounded by the photo's.
#include "vekImageInt.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxLzwBits = 12;
constexpr int kMaxLzwCodes = 1 << kMaxLzwBits;
constexpr int kStackSize = 2 * kMaxLzwCodes;

// A colour map: 256 entries of each plane.
struct GifColorMap {
    unsigned char red[256], green[256], blue[256];
};

// The state of reading one file: sub-blocks, the bit reader and the LZW
// tables.  Reset at the start of every image.
struct GifReader {
    FILE *f;
    bool zeroDataBlock; // the last sub-block read had length 0

    // Bit reader: two carried bytes and up to 255 of a sub-block.
    unsigned char buffer[2 + 255];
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
    r->zeroDataBlock = length == 0;
    if (length > 0 && fread(buffer, 1, static_cast<size_t>(length), r->f) != static_cast<size_t>(length)) {
        return -1;
    }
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
        if (GifReadSubBlock(r, buffer) < 0) {
            return 1;
        }
        if ((buffer[0] & 1) != 0) {
            *transparentPtr = buffer[3];
        }
    }
    int length;
    while ((length = GifReadSubBlock(r, buffer)) > 0) {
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
    int code = 0;
    for (int i = 0; i < width; i++) {
        int bit = r->currentBit + i;
        code |= ((r->buffer[bit / 8] >> (bit % 8)) & 1) << i;
    }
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

// Skips the image's remaining sub-blocks up to its terminator.
void GifSkipRest(GifReader *r)
{
    unsigned char buffer[256];
    if (r->zeroDataBlock) {
        return;
    }
    while (GifReadSubBlock(r, buffer) > 0) {
    }
}

// The next colour index of the image: -2 when the image's data ends (its
// end code, or a string the tables cannot hold), -1 when the sub-blocks
// run out.
int GifLzwNext(GifReader *r)
{
    if (r->fresh) {
        r->fresh = false;
        do {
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
            GifSkipRest(r);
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

// The area of the logical screen that is read into memory.
struct GifArea {
    int x, y, width, height;
    unsigned char *pixels; // width x height x 3
};

// Decodes one image of width x height pixels at (left, top) of the screen
// into the area (pixels outside it are dropped).
int GifDecodeRaster(Kel_Interp *interp, GifReader *r, GifArea *area, int left, int top, int width,
                    int height, GifColorMap *map, bool interlaced, int transparent)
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
    SetTransparentColor(interp, map, transparent);

    static const int kPassStart[4] = {0, 4, 2, 1};
    static const int kPassStep[4] = {8, 8, 4, 2};
    int col = 0, row = 0, pass = 0, index;
    if (width <= 0 || height <= 0) {
        return KEL_OK;
    }
    while ((index = GifLzwNext(r)) >= 0) {
        int x = left + col - area->x, y = top + row - area->y;
        if (x >= 0 && x < area->width && y >= 0 && y < area->height) {
            unsigned char *pixel = area->pixels + (static_cast<size_t>(y) * area->width + x) * 3;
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
            if (++row >= height) {
                break;
            }
            continue;
        }
        row += kPassStep[pass];
        while (row >= height) {
            if (++pass > 3) {
                return KEL_OK;
            }
            row = kPassStart[pass];
        }
    }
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
// image at (destX, destY) of the photo.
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

    // Only what reaches the photo is kept.
    int photoWidth, photoHeight;
    Vek_PhotoGetSize(imageHandle, &photoWidth, &photoHeight);
    GifArea area = {srcX, srcY, std::min(width, std::max(0, photoWidth - destX)),
                    std::min(height, std::max(0, photoHeight - destY)), nullptr};
    if (area.width <= 0 || area.height <= 0) {
        return KEL_OK;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(area.width) * area.height * 3);
    area.pixels = pixels.data();

    auto reader = std::make_unique<GifReader>();
    reader->f = f;
    GifReader *r = reader.get();
    int transparent = -1;
    int c;
    while ((c = getc(f)) != EOF && c != ';') {
        if (c == '!') {
            int label = getc(f);
            if (label == EOF) {
                Kel_SetResult(interp, "error reading extension function code in GIF image",
                              KEL_STATIC);
                return KEL_ERROR;
            }
            if (GifSkipExtension(r, label, &transparent) < 0) {
                Kel_SetResult(interp, "error reading extension in GIF image", KEL_STATIC);
                return KEL_ERROR;
            }
        } else if (c == ',') {
            unsigned char desc[9];
            if (fread(desc, 1, 9, f) != 9) {
                Kel_SetResult(interp, "couldn't read left/top/width/height in GIF image",
                              KEL_STATIC);
                return KEL_ERROR;
            }
            GifColorMap *map = &globalMap;
            if ((desc[8] & 0x80) != 0) {
                if (!GifLoadPalette(f, 1 << ((desc[8] & 7) + 1), &localMap)) {
                    Kel_SetResult(interp, "error reading color map", KEL_STATIC);
                    return KEL_ERROR;
                }
                map = &localMap;
            }
            if (GifDecodeRaster(interp, r, &area, desc[0] | desc[1] << 8, desc[2] | desc[3] << 8,
                                desc[4] | desc[5] << 8, desc[6] | desc[7] << 8, map,
                                (desc[8] & 0x40) != 0, transparent) != KEL_OK) {
                return KEL_ERROR;
            }
            break;
        }
    }

    Vek_PhotoImageBlock block;
    block.pixelPtr = area.pixels;
    block.width = area.width;
    block.height = area.height;
    block.pitch = area.width * 3;
    block.pixelSize = 3;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    Vek_PhotoPutBlock(imageHandle, &block, destX, destY, area.width, area.height);
    return KEL_OK;
}

}  // namespace

Vek_PhotoImageFormat vekImgFmtGIF = {
    "GIF", GifFileMatch, nullptr, GifFileRead, nullptr, nullptr, nullptr, nullptr,
};
