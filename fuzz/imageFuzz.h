// Helpers of the image-file fuzz targets: a bare photo for the readers to
// fill, the input as an open file, and the checks every read must pass.
#ifndef VEK_IMAGE_FUZZ_H
#define VEK_IMAGE_FUZZ_H

#include "fuzzInput.h"
#include "vekHeadless.h"
#include "vekPhotoInt.h"

#include <cstdio>
#include <cstdlib>

// A photo record with no image behind it, as the readers see one.  Its
// user size keeps every read small: the readers only ever allocate what
// reaches the photo.
class FuzzPhoto {
public:
    FuzzPhoto(Kel_Interp *interp, int userWidth, int userHeight)
    {
        photo_ = PhotoMaster{};
        photo_.interp = interp;
        photo_.gamma = 1.0;
        photo_.userWidth = userWidth;
        photo_.userHeight = userHeight;
        photo_.validRegion = VekCreateRegion();
    }
    ~FuzzPhoto()
    {
        Check();
        Kel_Free(photo_.pix24);
        VekDestroyRegion(photo_.validRegion);
    }
    PhotoMaster *get() { return &photo_; }

    // The photo stays within its user size, and its valid region within it.
    void Check() const
    {
        if (photo_.width < 0 || photo_.height < 0 ||
            (photo_.userWidth > 0 && photo_.width > photo_.userWidth) ||
            (photo_.userHeight > 0 && photo_.height > photo_.userHeight)) {
            abort();
        }
        XRectangle box;
        VekClipBox(photo_.validRegion, &box);
        if (box.width > 0 && box.height > 0 &&
            (box.x < 0 || box.y < 0 || box.x + box.width > photo_.width ||
             box.y + box.height > photo_.height)) {
            abort();
        }
    }

private:
    PhotoMaster photo_;
};

// The input as a file open for reading, or NULL for an empty input.
inline FILE *FuzzFile(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return nullptr;
    }
    return fmemopen(const_cast<uint8_t *>(data), size, "rb");
}

// Reads the input with a format: the whole image into one photo, and an
// area of it (from the input's first bytes) to a place in another.
inline void FuzzReadFormat(Vek_PhotoImageFormat *format, const uint8_t *data, size_t size)
{
    static Kel_Interp *interp = Kel_CreateInterp();
    FILE *f = FuzzFile(data, size);
    if (f == nullptr) {
        return;
    }
    int width = 0, height = 0;
    char name[] = "fuzz.img";
    if ((*format->fileMatchProc)(f, name, nullptr, &width, &height)) {
        {
            FuzzPhoto photo(interp, 200, 200);
            rewind(f);
            Kel_ResetResult(interp);
            (*format->fileReadProc)(interp, f, name, nullptr, photo.get(), 0, 0, width, height, 0,
                                    0);
        }
        int srcX = data[0] % 8, srcY = size > 1 ? data[1] % 8 : 0;
        FuzzPhoto photo(interp, 64, 64);
        rewind(f);
        Kel_ResetResult(interp);
        (*format->fileReadProc)(interp, f, name, nullptr, photo.get(), 3, 5, width / 2 + 1,
                                height / 2 + 1, srcX, srcY);
    }
    fclose(f);
}

#endif  // VEK_IMAGE_FUZZ_H
