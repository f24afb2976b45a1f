// Photo dithering: changed areas of a photo are turned into the pixel
// values of each instance by error diffusion; the photo's dither point
// records how far the whole picture is known to be dithered correctly.
#include "vekPhotoInt.h"

extern "C" {

// Dithers an area of the photo into every instance, then moves the dither
// point past it when the area began at the point.  Photos have no
// instances until they can be shown, so only the point moves for now.
void ImgPhotoDitherArea(PhotoMaster *masterPtr, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    bool atOrAfterStart =
        masterPtr->ditherY > y || (masterPtr->ditherY == y && masterPtr->ditherX >= x);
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

}  // extern "C"
