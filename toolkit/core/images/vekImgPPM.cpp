// The PPM photo format: reads raw portable pixmaps (P6) and graymaps (P5)
// with a maximum intensity of 1 to 255, and writes raw pixmaps.  The text
// forms (P1 to P4) are not read.
//
// The header is read into a bounded buffer, its numbers without any
// conversion that could overflow, and the image's size is checked against
// the image limit before a row is allocated.  At most kMaxHeaderBytes are
// read for the header, so a source that never ends (a device, a pipe) or
// never gives white space is no header instead of an endless read.  The
// raster is read in chunks of about 10000 bytes; a short file stores the
// chunks read before it.
#include "vekImageInt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kHeaderSpace = 1000;
constexpr size_t kChunkBytes = 10000;
constexpr long kMaxHeaderBytes = 64 * 1024;

// White space as the runtime's "C" locale has it.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal number as sscanf's "%d" would (leading white space, a
// sign, digits), cut to the int range; false when there is none.
bool ReadNumber(const char **textPtr, int *valuePtr)
{
    const char *p = *textPtr;
    while (IsSpace(static_cast<unsigned char>(*p))) {
        p++;
    }
    char *end;
    errno = 0;
    long value = strtol(p, &end, 10);
    if (end == p) {
        return false;
    }
    *valuePtr = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    *textPtr = end;
    return true;
}

// Reads the four fields of the header (magic, width, height, maximum);
// 2 for P6, 1 for P5, 0 when the header is not one of them or is not
// complete within kMaxHeaderBytes.  The stream is left at the first byte of
// the raster.
int PpmReadHeader(FILE *f, int *widthPtr, int *heightPtr, int *maxIntensityPtr)
{
    char buffer[kHeaderSpace];
    size_t numChars = 0;
    long left = kMaxHeaderBytes;
    // The next byte of the header, EOF past its end or its limit.
    auto next = [&]() { return left-- > 0 ? getc(f) : EOF; };
    int c = next();
    for (int field = 0; field < 4; field++) {
        for (;;) {
            while (c != EOF && IsSpace(c)) {
                c = next();
            }
            if (c != '#') {
                break;
            }
            do {
                c = next();
            } while (c != EOF && c != '\n');
        }
        while (c != EOF && !IsSpace(c)) {
            if (numChars < kHeaderSpace - 2) {
                buffer[numChars++] = static_cast<char>(c);
            }
            c = next();
        }
        if (numChars < kHeaderSpace - 1) {
            buffer[numChars++] = ' ';
        }
    }
    if (left < 0) {
        return 0;
    }
    buffer[numChars] = '\0';
    int type;
    if (strncmp(buffer, "P6 ", 3) == 0) {
        type = 2;
    } else if (strncmp(buffer, "P5 ", 3) == 0) {
        type = 1;
    } else {
        return 0;
    }
    const char *p = buffer + 3;
    if (!ReadNumber(&p, widthPtr) || !ReadNumber(&p, heightPtr) ||
        !ReadNumber(&p, maxIntensityPtr)) {
        return 0;
    }
    return type;
}

int PpmFileMatch(FILE *f, char *fileName, char *formatString, int *widthPtr, int *heightPtr)
{
    int maxIntensity;
    return PpmReadHeader(f, widthPtr, heightPtr, &maxIntensity) != 0;
}

// Stores the source area (srcX, srcY, width, height) of the file at
// (destX, destY) of the photo.
int PpmFileRead(Kel_Interp *interp, FILE *f, char *fileName, char *formatString,
                Vek_PhotoHandle imageHandle, int destX, int destY, int width, int height,
                int srcX, int srcY)
{
    int fileWidth, fileHeight, maxIntensity;
    int type = PpmReadHeader(f, &fileWidth, &fileHeight, &maxIntensity);
    if (type == 0) {
        KelAppendMessage(interp, "couldn't read raw PPM header from file \"", fileName, "\"",
                         nullptr);
        return KEL_ERROR;
    }
    if (fileWidth <= 0 || fileHeight <= 0) {
        KelAppendMessage(interp, "PPM image file \"", fileName, "\" has dimension(s) <= 0",
                         nullptr);
        return KEL_ERROR;
    }
    if (maxIntensity <= 0 || maxIntensity > 255) {
        char value[16];
        snprintf(value, sizeof(value), "%d", maxIntensity);
        KelAppendMessage(interp, "PPM image file \"", fileName,
                         "\" has bad maximum intensity value ", value, nullptr);
        return KEL_ERROR;
    }
    if (VekCheckImageSize(interp, static_cast<unsigned>(fileWidth),
                          static_cast<unsigned>(fileHeight)) != KEL_OK) {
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

    Vek_PhotoImageBlock block;
    block.pixelSize = type == 2 ? 3 : 1;
    block.offset[0] = 0;
    block.offset[1] = type == 2 ? 1 : 0;
    block.offset[2] = type == 2 ? 2 : 0;
    block.pitch = block.pixelSize * fileWidth;
    block.width = width;
    Vek_PhotoExpand(imageHandle,
                    static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(destX) + width)),
                    static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(destY) + height)));
    if (srcY > 0) {
        fseek(f, static_cast<long>(srcY) * block.pitch, SEEK_CUR);
    }

    size_t pitch = static_cast<size_t>(block.pitch);
    int linesPerChunk = static_cast<int>(std::clamp<size_t>((pitch + kChunkBytes - 1) / pitch, 1,
                                                           static_cast<size_t>(height)));
    auto *chunk = static_cast<unsigned char *>(Kel_Alloc(linesPerChunk * pitch));
    block.pixelPtr = chunk + static_cast<size_t>(srcX) * block.pixelSize;
    long long y = destY;
    for (int left = height; left > 0 && y <= INT_MAX; left -= linesPerChunk) {
        int lines = std::min(linesPerChunk, left);
        size_t bytes = lines * pitch;
        if (fread(chunk, 1, bytes, f) != bytes) {
            const char *why = feof(f) ? "not enough data" : Kel_PosixError(interp);
            KelAppendMessage(interp, "error reading PPM image file \"", fileName, "\": ", why,
                             nullptr);
            Kel_Free(chunk);
            return KEL_ERROR;
        }
        if (maxIntensity != 255) {
            for (size_t i = 0; i < bytes; i++) {
                chunk[i] = static_cast<unsigned char>(chunk[i] * 255 / maxIntensity);
            }
        }
        block.height = lines;
        Vek_PhotoPutBlock(imageHandle, &block, destX, static_cast<int>(y), width, lines);
        y += lines;
    }
    Kel_Free(chunk);
    return KEL_OK;
}

// Writes the block as a raw portable pixmap to the named file (the name is
// not tilde-expanded).
int PpmFileWrite(Kel_Interp *interp, char *fileName, char *formatString,
                 Vek_PhotoImageBlock *blockPtr)
{
    FILE *f = VekOpenImageFile(fileName, "wb");
    if (f == nullptr) {
        KelAppendMessage(interp, fileName, ": ", Kel_PosixError(interp), nullptr);
        return KEL_ERROR;
    }
    bool ok = fprintf(f, "P6\n%d %d\n255\n", blockPtr->width, blockPtr->height) > 0;
    if (ok && blockPtr->width > 0 && blockPtr->height > 0) {
        const unsigned char *red = blockPtr->pixelPtr + blockPtr->offset[0];
        int green = blockPtr->offset[1] - blockPtr->offset[0];
        int blue = blockPtr->offset[2] - blockPtr->offset[0];
        if (blockPtr->pixelSize == 3 && green == 1 && blue == 2 &&
            blockPtr->pitch == blockPtr->width * 3) {
            size_t bytes = static_cast<size_t>(blockPtr->height) * blockPtr->pitch;
            ok = fwrite(red, 1, bytes, f) == bytes;
        } else {
            for (int y = 0; ok && y < blockPtr->height; y++) {
                const unsigned char *pixel = red + static_cast<ptrdiff_t>(y) * blockPtr->pitch;
                for (int x = 0; x < blockPtr->width; x++, pixel += blockPtr->pixelSize) {
                    putc(pixel[0], f);
                    putc(pixel[green], f);
                    putc(pixel[blue], f);
                }
                ok = !ferror(f);
            }
        }
    }
    ok = ok && !ferror(f);
    int savedErrno = errno;
    if (fclose(f) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        errno = savedErrno;
        KelAppendMessage(interp, "error writing \"", fileName, "\": ", Kel_PosixError(interp),
                         nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

}  // namespace

Vek_PhotoImageFormat vekImgFmtPPM = {
    "PPM", PpmFileMatch, nullptr, PpmFileRead, nullptr, PpmFileWrite, nullptr, nullptr,
};
