// photoTest.h -- a fixture with a bare photo record for the C-level tests
// of the photo's pixels and of the file formats, and helpers that read
// pixels back and hand bytes to a format as an open file.
#ifndef PHOTOTEST_H
#define PHOTOTEST_H

#include "vekTest.h"

#include "vekPhotoInt.h"

#include <cstdio>
#include <string>
#include <vector>

class PhotoTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        photo = static_cast<PhotoMaster *>(Kel_Alloc(sizeof(PhotoMaster)));
        *photo = PhotoMaster{};
        photo->interp = interp;
        photo->gamma = 1.0;
        photo->validRegion = VekCreateRegion();
    }

    void TearDown() override
    {
        Kel_Free(photo->pix24);
        VekDestroyRegion(photo->validRegion);
        Kel_Free(photo);
        VekTest::TearDown();
    }

    // The pixel at (x, y) as "r g b".
    std::string Pixel(int x, int y) const
    {
        const unsigned char *p = photo->pix24 + (static_cast<size_t>(y) * photo->width + x) * 3;
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    }

    // Every pixel's red byte, rows separated by "|".
    std::string Reds() const
    {
        std::string text;
        for (int y = 0; y < photo->height; y++) {
            if (y > 0) {
                text += "|";
            }
            for (int x = 0; x < photo->width; x++) {
                if (x > 0) {
                    text += ' ';
                }
                text += std::to_string(photo->pix24[(y * photo->width + x) * 3]);
            }
        }
        return text;
    }

    // The bounding box of the valid region as "x y width height".
    std::string ValidBox() const
    {
        XRectangle box;
        VekClipBox(photo->validRegion, &box);
        if (box.width == 0 || box.height == 0) {
            return "empty";
        }
        return std::to_string(box.x) + " " + std::to_string(box.y) + " " +
               std::to_string(box.width) + " " + std::to_string(box.height);
    }

    // A block of packed red, green, blue pixels.
    static Vek_PhotoImageBlock Block(std::vector<unsigned char> &pixels, int width, int height)
    {
        Vek_PhotoImageBlock block;
        block.pixelPtr = pixels.data();
        block.width = width;
        block.height = height;
        block.pitch = width * 3;
        block.pixelSize = 3;
        block.offset[0] = 0;
        block.offset[1] = 1;
        block.offset[2] = 2;
        return block;
    }

    // A file holding the bytes, positioned at its start; closed by the
    // caller.
    static FILE *FileOf(const std::string &bytes)
    {
        FILE *f = tmpfile();
        fwrite(bytes.data(), 1, bytes.size(), f);
        rewind(f);
        return f;
    }

    // Reads bytes through a format's file reader into the photo; the
    // result, prefixed with "error: " on failure.
    std::string ReadWith(Vek_PhotoImageFormat *format, const std::string &bytes, int destX,
                         int destY, int width, int height, int srcX, int srcY)
    {
        FILE *f = FileOf(bytes);
        Kel_ResetResult(interp);
        int code = (*format->fileReadProc)(interp, f, const_cast<char *>("test.img"), nullptr,
                                           photo, destX, destY, width, height, srcX, srcY);
        fclose(f);
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // Whether the format recognises the bytes, with the size it reports.
    bool Matches(Vek_PhotoImageFormat *format, const std::string &bytes, int *width, int *height)
    {
        FILE *f = FileOf(bytes);
        int match = (*format->fileMatchProc)(f, const_cast<char *>("test.img"), nullptr, width,
                                             height);
        fclose(f);
        return match != 0;
    }

    PhotoMaster *photo = nullptr;
};

#endif
