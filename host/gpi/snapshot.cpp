/*
 * snapshot.cpp -- PNG output through libpng.
 */
#include "gpi/snapshot.h"

#include "gpi/objects.h"

#include "gpi/lazylibs.h"

#include <csetjmp>

#include <cstdio>
#include <memory>
#include <vector>

namespace gpi {

bool writePng(const Surface &surf, const char *path)
{
    if (!path || surf.width <= 0 || surf.height <= 0)
        return false;
    const PngCalls *lib = gpi::png();
    if (!lib)
        return false;
    // The deleter closes the file on every return below. Opening with "wb" empties an existing
    // file first, so a later failure leaves it incomplete.
    std::unique_ptr<FILE, int (*)(FILE *)> fp(std::fopen(path, "wb"), std::fclose);
    if (!fp)
        return false;
    png_structp png = lib->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->png_create_info_struct(png) : nullptr;
    // info is also null when png itself could not be made; the destroy call copes with both cases.
    if (!info) {
        lib->png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(size_t(surf.width) * 3);
    /* libpng reports errors by longjmp (png_jmpbuf, spelt out for the
       table); nothing with a destructor is made between here and the end
       of the writing. */
    if (setjmp(*lib->png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        // Reached when a libpng call below fails. png and info have not changed since setjmp, so
        // their values still hold after the jump.
        lib->png_destroy_write_struct(&png, &info);
        return false;
    }
    lib->png_init_io(png, fp.get());
    lib->png_set_IHDR(png, info, png_uint_32(surf.width), png_uint_32(surf.height), 8,
                      PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                      PNG_FILTER_TYPE_DEFAULT);
    lib->png_write_info(png, info);
    // Row 0 is the bottom of the surface, while PNG stores the top row first.
    for (int32_t y = surf.height - 1; y >= 0; --y) {
        const uint32_t *src = surf.row(y);
        for (int32_t x = 0; x < surf.width; ++x) {
            // In a monochrome surface any nonzero pel is white. A colour pel 0x123456 gives the
            // bytes 0x12, 0x34, 0x56.
            uint32_t v = surf.mono ? (src[x] ? 0xFFFFFF : 0) : src[x];
            row[size_t(x) * 3] = png_byte(v >> 16);
            row[size_t(x) * 3 + 1] = png_byte(v >> 8);
            row[size_t(x) * 3 + 2] = png_byte(v);
        }
        lib->png_write_row(png, row.data());
    }
    lib->png_write_end(png, nullptr);
    lib->png_destroy_write_struct(&png, &info);
    // Flushing here brings out write errors still held in the buffer, such as a full disk; the
    // deleter drops the result of fclose.
    return std::fflush(fp.get()) == 0;
}

bool writeScreenPng(const char *path)
{
    // screenSurface() first runs the drawing put off, so the picture includes it.
    return writePng(screenSurface(), path);
}

bool writeBitmapPng(HBITMAP hbm, const char *path)
{
    const BitmapObj *bm = findBitmap(hbm);
    return bm && writePng(bm->surf, path);
}

} // namespace gpi
