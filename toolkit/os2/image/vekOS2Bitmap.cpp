// Bitmaps (depth-1 pixmaps) from X bitmap data and X bitmap files.
#include "vekOS2Draw.h"

extern "C" {

// A depth-1 pixmap holding X bitmap data: rows of (width + 7) / 8 bytes,
// least significant bit first.  None when the pixmap cannot be made.
Pixmap XCreateBitmapFromData(Display *display, Drawable drawable, const char *data,
                             unsigned int width, unsigned int height)
{
    Pixmap bitmap = Vek_GetPixmap(display, drawable, static_cast<int>(width),
                                  static_cast<int>(height), 1);
    if (bitmap == None) {
        return None;
    }
    GC gc = XCreateGC(display, bitmap, 0, nullptr);
    XImage image = {};
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.xoffset = 0;
    image.format = XYBitmap;
    image.data = const_cast<char *>(data);
    image.byte_order = LSBFirst;
    image.bitmap_unit = 8;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 8;
    image.depth = 1;
    image.bits_per_pixel = 1;
    image.bytes_per_line = static_cast<int>((width + 7) / 8);
    VekPutImage(nullptr, 0, display, bitmap, gc, &image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
    return bitmap;
}

// Reads an X bitmap file into a new bitmap: BitmapSuccess with the bitmap,
// its size and hot spot (-1 where the file gives none), BitmapFileInvalid
// when the file cannot be read or parsed, BitmapNoMemory when the bitmap
// cannot be made.
int XReadBitmapFile(Display *display, Drawable drawable, const char *filename,
                    unsigned int *widthReturn, unsigned int *heightReturn, Pixmap *bitmapReturn,
                    int *xHotReturn, int *yHotReturn)
{
    Kel_Interp *interp = Kel_CreateInterp();
    int width, height, hotX, hotY;
    char *data = VekGetBitmapData(interp, nullptr, const_cast<char *>(filename), &width, &height,
                                  &hotX, &hotY);
    Kel_DeleteInterp(interp);
    if (data == nullptr) {
        return BitmapFileInvalid;
    }
    Pixmap bitmap = XCreateBitmapFromData(display, drawable, data, static_cast<unsigned>(width),
                                          static_cast<unsigned>(height));
    Kel_Free(data);
    if (bitmap == None) {
        return BitmapNoMemory;
    }
    *widthReturn = static_cast<unsigned>(width);
    *heightReturn = static_cast<unsigned>(height);
    *bitmapReturn = bitmap;
    *xHotReturn = hotX;
    *yHotReturn = hotY;
    return BitmapSuccess;
}

}  // extern "C"
