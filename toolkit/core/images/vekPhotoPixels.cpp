// A photo's pixels: its size and the calls by which formats, the photo
// command and other programs store and read pixels.  Areas are worked out
// in 64-bit arithmetic, so no coordinate a script gives can overflow them,
// and a photo never grows beyond the image limit: a store that would need
// more is cut to the photo as it is.
#include "vekPhotoInt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The bounding box of the valid region; an empty region is 0 x 0 at (0, 0).
XRectangle ValidBox(const PhotoMaster *masterPtr)
{
    XRectangle box;
    VekClipBox(masterPtr->validRegion, &box);
    if (box.width == 0 || box.height == 0) {
        box = XRectangle{0, 0, 0, 0};
    }
    return box;
}

// Whether the photo was deleted: a format reading into it may still call
// after a script (a trace the reader ran, a use's change procedure)
// deleted it.  It takes no pixels and no size then: it holds none any
// more.
bool Deleted(const PhotoMaster *masterPtr)
{
    return (masterPtr->flags & PHOTO_DELETED) != 0;
}

// Tells the image's uses about a changed area and the photo's size.
void Changed(PhotoMaster *masterPtr, int x, int y, int width, int height)
{
    if (masterPtr->tkMaster != nullptr) {
        Vek_ImageChanged(masterPtr->tkMaster, x, y, width, height, masterPtr->width,
                         masterPtr->height);
    }
}

// The area of a store cut to the photo: first to its user size, then,
// after growing the photo where it may, to its size.  False when nothing is
// left.  The block is rebased onto a copy of its pixels when they lie in
// the photo's own buffer and that buffer is about to be replaced.
bool PrepareStore(PhotoMaster *masterPtr, Vek_PhotoImageBlock *blockPtr, int x, int y,
                  int *widthPtr, int *heightPtr, unsigned char **copyPtr)
{
    long long width = *widthPtr, height = *heightPtr;
    if (Deleted(masterPtr) || x < 0 || y < 0 || blockPtr->width <= 0 || blockPtr->height <= 0) {
        return false;
    }
    if (masterPtr->userWidth > 0 && x + width > masterPtr->userWidth) {
        width = masterPtr->userWidth - static_cast<long long>(x);
    }
    if (masterPtr->userHeight > 0 && y + height > masterPtr->userHeight) {
        height = masterPtr->userHeight - static_cast<long long>(y);
    }
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (x + width > masterPtr->width || y + height > masterPtr->height) {
        long long newWidth = std::max<long long>(x + width, masterPtr->width);
        long long newHeight = std::max<long long>(y + height, masterPtr->height);
        if (VekImageSizeFits(static_cast<unsigned long long>(newWidth),
                             static_cast<unsigned long long>(newHeight))) {
            size_t size = static_cast<size_t>(masterPtr->width) * masterPtr->height * 3;
            if (masterPtr->pix24 != nullptr && blockPtr->pixelPtr >= masterPtr->pix24 &&
                blockPtr->pixelPtr < masterPtr->pix24 + size) {
                *copyPtr = static_cast<unsigned char *>(Kel_Alloc(size));
                memcpy(*copyPtr, masterPtr->pix24, size);
                blockPtr->pixelPtr = *copyPtr + (blockPtr->pixelPtr - masterPtr->pix24);
            }
            ImgPhotoResize(nullptr, masterPtr, static_cast<int>(newWidth),
                           static_cast<int>(newHeight));
        }
        width = std::min<long long>(width, masterPtr->width - static_cast<long long>(x));
        height = std::min<long long>(height, masterPtr->height - static_cast<long long>(y));
        if (width <= 0 || height <= 0) {
            return false;
        }
    }
    if (y < masterPtr->ditherY || (y == masterPtr->ditherY && x < masterPtr->ditherX)) {
        masterPtr->ditherX = x;
        masterPtr->ditherY = y;
    }
    if (blockPtr->offset[1] != blockPtr->offset[0] || blockPtr->offset[2] != blockPtr->offset[0]) {
        masterPtr->flags |= PHOTO_COLOR_IMAGE;
    }
    *widthPtr = static_cast<int>(width);
    *heightPtr = static_cast<int>(height);
    return true;
}

// The end of every store: the area becomes valid, is dithered into every
// instance, and the uses are told.
void FinishStore(PhotoMaster *masterPtr, int x, int y, int width, int height)
{
    XRectangle rect = {static_cast<short>(x), static_cast<short>(y),
                       static_cast<unsigned short>(width), static_cast<unsigned short>(height)};
    VekUnionRectWithRegion(&rect, masterPtr->validRegion, masterPtr->validRegion);
    ImgPhotoDitherArea(masterPtr, x, y, width, height);
    Changed(masterPtr, x, y, width, height);
}

// Whether a block is packed red, green, blue bytes.
bool IsPackedRGB(const Vek_PhotoImageBlock *blockPtr)
{
    return blockPtr->pixelSize == 3 && blockPtr->offset[1] == blockPtr->offset[0] + 1 &&
           blockPtr->offset[2] == blockPtr->offset[0] + 2;
}

// Copies one source pixel's channels.
inline void CopyPixel(unsigned char *dest, const unsigned char *src, int green, int blue)
{
    dest[0] = src[0];
    dest[1] = src[green];
    dest[2] = src[blue];
}

// Copies the block over the area (x, y, width, height) of the photo,
// repeating it across and down a larger area: in one piece where the rows
// of both are contiguous, else row by row.
void CopyBlock(PhotoMaster *masterPtr, const Vek_PhotoImageBlock &block, int x, int y, int width,
               int height)
{
    size_t photoRowBytes = static_cast<size_t>(masterPtr->width) * 3;
    unsigned char *destRow = masterPtr->pix24 + y * photoRowBytes + static_cast<size_t>(x) * 3;
    const unsigned char *red = block.pixelPtr + block.offset[0];
    if (IsPackedRGB(&block) && width <= block.width && height <= block.height &&
        (height == 1 ||
         (x == 0 && width == masterPtr->width && static_cast<size_t>(block.pitch) == photoRowBytes))) {
        memcpy(destRow, red, static_cast<size_t>(height) * width * 3);
        return;
    }
    int green = block.offset[1] - block.offset[0];
    int blue = block.offset[2] - block.offset[0];
    for (int row = 0; row < height; row++, destRow += photoRowBytes) {
        const unsigned char *srcRow = red + static_cast<ptrdiff_t>(row % block.height) * block.pitch;
        unsigned char *dest = destRow;
        if (IsPackedRGB(&block)) {
            for (int left = width; left > 0;) {
                int count = std::min(left, block.width);
                memcpy(dest, srcRow, static_cast<size_t>(count) * 3);
                dest += count * 3;
                left -= count;
            }
            continue;
        }
        for (int col = 0, blockCol = 0; col < width; col++, dest += 3) {
            CopyPixel(dest, srcRow + static_cast<ptrdiff_t>(blockCol) * block.pixelSize, green,
                      blue);
            if (++blockCol == block.width) {
                blockCol = 0;
            }
        }
    }
}

}  // namespace

extern "C" {

void *ImgPhotoAllocCleared(size_t size)
{
    void *block = calloc(size > 0 ? size : 1, 1);
    if (block == nullptr) {
        panic("unable to alloc %zu bytes", size);
    }
    return block;
}

int ImgPhotoResize(Kel_Interp *interp, PhotoMaster *masterPtr, int width, int height)
{
    if (masterPtr->userWidth > 0) {
        width = masterPtr->userWidth;
    }
    if (masterPtr->userHeight > 0) {
        height = masterPtr->userHeight;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!VekImageSizeFits(static_cast<unsigned>(width), static_cast<unsigned>(height))) {
        if (interp != nullptr) {
            VekCheckImageSize(interp, static_cast<unsigned>(width), static_cast<unsigned>(height));
        }
        return KEL_ERROR;
    }

    XRectangle box = ValidBox(masterPtr);
    if (box.x + box.width > width || box.y + box.height > height) {
        XRectangle whole = {0, 0, static_cast<unsigned short>(width),
                            static_cast<unsigned short>(height)};
        Region clip = VekCreateRegion();
        VekUnionRectWithRegion(&whole, clip, clip);
        VekIntersectRegion(masterPtr->validRegion, clip, masterPtr->validRegion);
        VekDestroyRegion(clip);
        box = ValidBox(masterPtr);
    }

    if (width != masterPtr->width || height != masterPtr->height || masterPtr->pix24 == nullptr) {
        size_t rowBytes = static_cast<size_t>(width) * 3;
        size_t size = rowBytes * static_cast<size_t>(height);
        auto *newPix = static_cast<unsigned char *>(ImgPhotoAllocCleared(size));
        unsigned char *oldPix = masterPtr->pix24;
        if (oldPix != nullptr && box.width > 0 && box.height > 0) {
            size_t oldRowBytes = static_cast<size_t>(masterPtr->width) * 3;
            if (width == masterPtr->width) {
                memcpy(newPix + box.y * rowBytes, oldPix + box.y * rowBytes,
                       box.height * rowBytes);
            } else {
                for (int row = box.y; row < box.y + box.height; row++) {
                    memcpy(newPix + row * rowBytes + box.x * 3,
                           oldPix + row * oldRowBytes + box.x * 3,
                           static_cast<size_t>(box.width) * 3);
                }
            }
        }
        Kel_Free(oldPix);
        masterPtr->pix24 = newPix;
        masterPtr->width = width;
        masterPtr->height = height;

        // The dither point goes back to where the valid area is known to be
        // dithered correctly.
        if (box.x > 0 || box.y > 0) {
            masterPtr->ditherX = 0;
            masterPtr->ditherY = 0;
        } else if (box.width == width) {
            if (box.height < masterPtr->ditherY) {
                masterPtr->ditherX = 0;
                masterPtr->ditherY = box.height;
            }
        } else if (masterPtr->ditherY > 0 || masterPtr->ditherX > box.width) {
            masterPtr->ditherX = box.width;
            masterPtr->ditherY = 0;
        }
    }

    for (PhotoInstance *instancePtr = masterPtr->instancePtr; instancePtr != nullptr;
         instancePtr = instancePtr->nextPtr) {
        ImgPhotoResizeInstance(instancePtr);
    }
    return KEL_OK;
}

// Stores the block at (x, y) over width x height pixels, repeating it
// across and down a larger area.  The photo grows as needed.
void Vek_PhotoPutBlock(Vek_PhotoHandle handle, Vek_PhotoImageBlock *blockPtr, int x, int y,
                       int width, int height)
{
    auto *masterPtr = static_cast<PhotoMaster *>(handle);
    Vek_PhotoImageBlock block = *blockPtr;
    unsigned char *copy = nullptr;
    if (!PrepareStore(masterPtr, &block, x, y, &width, &height, &copy)) {
        return;
    }
    // A block that is the area itself (pixels a format decoded into the
    // photo's own buffer) is already in place.
    size_t photoRowBytes = static_cast<size_t>(masterPtr->width) * 3;
    const unsigned char *destRow = masterPtr->pix24 + y * photoRowBytes + static_cast<size_t>(x) * 3;
    bool inPlace = IsPackedRGB(&block) && block.pixelPtr + block.offset[0] == destRow &&
                   static_cast<size_t>(block.pitch) == photoRowBytes && width <= block.width &&
                   height <= block.height;
    if (!inPlace) {
        CopyBlock(masterPtr, block, x, y, width, height);
    }
    Kel_Free(copy);
    FinishStore(masterPtr, x, y, width, height);
}

// Stores the block zoomed and subsampled: every subsample-th source pixel
// (from the far edge for a negative subsample, the same one for 0),
// repeated zoom times, the whole repeated across and down the area.
void Vek_PhotoPutZoomedBlock(Vek_PhotoHandle handle, Vek_PhotoImageBlock *blockPtr, int x, int y,
                             int width, int height, int zoomX, int zoomY, int subsampleX,
                             int subsampleY)
{
    if (zoomX == 1 && zoomY == 1 && subsampleX == 1 && subsampleY == 1) {
        Vek_PhotoPutBlock(handle, blockPtr, x, y, width, height);
        return;
    }
    if (zoomX <= 0 || zoomY <= 0) {
        return;
    }
    auto *masterPtr = static_cast<PhotoMaster *>(handle);
    Vek_PhotoImageBlock block = *blockPtr;
    unsigned char *copy = nullptr;
    if (!PrepareStore(masterPtr, &block, x, y, &width, &height, &copy)) {
        return;
    }

    // One pass over the block covers passWidth x passHeight photo pixels.
    auto pass = [](int blockSize, int subsample, int zoom, int area) -> long long {
        if (subsample == 0) {
            return area;
        }
        long long step = subsample > 0 ? subsample : -static_cast<long long>(subsample);
        return (blockSize + step - 1) / step * zoom;
    };
    long long passWidth = pass(block.width, subsampleX, zoomX, width);
    long long passHeight = pass(block.height, subsampleY, zoomY, height);
    ptrdiff_t xStep = static_cast<ptrdiff_t>(subsampleX) * block.pixelSize;
    ptrdiff_t yStep = static_cast<ptrdiff_t>(subsampleY) * block.pitch;
    const unsigned char *first = block.pixelPtr + block.offset[0];
    if (subsampleX < 0) {
        first += static_cast<ptrdiff_t>(block.width - 1) * block.pixelSize;
    }
    if (subsampleY < 0) {
        first += static_cast<ptrdiff_t>(block.height - 1) * block.pitch;
    }
    int green = block.offset[1] - block.offset[0];
    int blue = block.offset[2] - block.offset[0];

    size_t photoRowBytes = static_cast<size_t>(masterPtr->width) * 3;
    unsigned char *destRow = masterPtr->pix24 + y * photoRowBytes + static_cast<size_t>(x) * 3;
    const unsigned char *srcRow = first;
    long long rowInPass = 0;
    int rowRepeat = 0;
    for (int row = 0; row < height; row++, destRow += photoRowBytes) {
        unsigned char *dest = destRow;
        for (int left = width; left > 0;) {
            long long count = std::min<long long>(left, passWidth);
            left -= static_cast<int>(count);
            const unsigned char *src = srcRow;
            while (count > 0) {
                long long repeat = std::min<long long>(count, zoomX);
                count -= repeat;
                for (; repeat > 0; repeat--, dest += 3) {
                    CopyPixel(dest, src, green, blue);
                }
                src += xStep;
            }
        }
        // The next photo row: the same source row zoomY times, then the next
        // one; after a pass, the first source row again.
        if (++rowInPass == passHeight) {
            rowInPass = 0;
            rowRepeat = 0;
            srcRow = first;
        } else if (++rowRepeat == zoomY) {
            rowRepeat = 0;
            srcRow += yStep;
        }
    }
    Kel_Free(copy);
    FinishStore(masterPtr, x, y, width, height);
}

// Clears every pixel and every instance's error buffer; nothing is shown
// until pixels are stored again.
void Vek_PhotoBlank(Vek_PhotoHandle handle)
{
    auto *masterPtr = static_cast<PhotoMaster *>(handle);
    if (Deleted(masterPtr)) {
        return;
    }
    if (masterPtr->pix24 != nullptr) {
        memset(masterPtr->pix24, 0,
               static_cast<size_t>(masterPtr->width) * masterPtr->height * 3);
    }
    for (PhotoInstance *instancePtr = masterPtr->instancePtr; instancePtr != nullptr;
         instancePtr = instancePtr->nextPtr) {
        ImgPhotoBlankInstance(instancePtr);
    }
    VekDestroyRegion(masterPtr->validRegion);
    masterPtr->validRegion = VekCreateRegion();
    masterPtr->ditherX = 0;
    masterPtr->ditherY = 0;
    masterPtr->flags = 0;
    Changed(masterPtr, 0, 0, masterPtr->width, masterPtr->height);
}

// Grows the photo to at least width x height.
void Vek_PhotoExpand(Vek_PhotoHandle handle, int width, int height)
{
    auto *masterPtr = static_cast<PhotoMaster *>(handle);
    if (Deleted(masterPtr) || (width <= masterPtr->width && height <= masterPtr->height)) {
        return;
    }
    ImgPhotoResize(nullptr, masterPtr, std::max(width, masterPtr->width),
                   std::max(height, masterPtr->height));
    Changed(masterPtr, 0, 0, 0, 0);
}

void Vek_PhotoGetSize(Vek_PhotoHandle handle, int *widthPtr, int *heightPtr)
{
    auto *masterPtr = static_cast<PhotoMaster *>(handle);
    *widthPtr = masterPtr->width;
    *heightPtr = masterPtr->height;
}

// Fixes the photo's size (0 or less for a side: the size follows the data).
void Vek_PhotoSetSize(Vek_PhotoHandle handle, int width, int height)
{
    auto *masterPtr = static_cast<PhotoMaster *>(handle);
    if (Deleted(masterPtr)) {
        return;
    }
    masterPtr->userWidth = width;
    masterPtr->userHeight = height;
    ImgPhotoResize(nullptr, masterPtr, width > 0 ? width : masterPtr->width,
                   height > 0 ? height : masterPtr->height);
    Changed(masterPtr, 0, 0, 0, 0);
}

// Describes the photo's pixels as a block.
int Vek_PhotoGetImage(Vek_PhotoHandle handle, Vek_PhotoImageBlock *blockPtr)
{
    auto *masterPtr = static_cast<PhotoMaster *>(handle);
    blockPtr->pixelPtr = masterPtr->pix24;
    blockPtr->width = masterPtr->width;
    blockPtr->height = masterPtr->height;
    blockPtr->pitch = masterPtr->width * 3;
    blockPtr->pixelSize = 3;
    blockPtr->offset[0] = 0;
    blockPtr->offset[1] = 1;
    blockPtr->offset[2] = 2;
    return 1;
}

}  // extern "C"
