// Photo instances: one per photo, display and colormap, holding the
// dithered picture in a pixmap of the photo's size, the error buffer of the
// diffusion, and a colour table.  An instance whose last use ends is
// disposed of at idle time, so that a use that ends and a new one in the
// same event share it.
#include "vekPhotoInt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bounding box of the photo's valid region; empty is 0 x 0 at (0, 0).
XRectangle ValidBox(const PhotoMaster *masterPtr)
{
    XRectangle box;
    VekClipBox(masterPtr->validRegion, &box);
    if (box.width == 0 || box.height == 0) {
        box = XRectangle{0, 0, 0, 0};
    }
    return box;
}

// The number of one bits of a channel mask.
int CountBits(unsigned long mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1) {
        count++;
    }
    return count;
}

// The palette a visual shows best: grey levels for grey visuals, a table
// of shades by depth for colour maps, all shades for direct colour.
Vek_Uid DefaultPalette(const XVisualInfo *visInfoPtr)
{
    static const int kShades[13][3] = {
        {2, 2, 2},    {2, 3, 2},    {3, 4, 2},    {4, 5, 3},    {5, 6, 4},
        {7, 7, 4},    {8, 10, 6},   {10, 12, 8},  {14, 15, 9},  {16, 20, 12},
        {20, 24, 16}, {26, 30, 20}, {32, 32, 30},
    };
    int depth = visInfoPtr->depth;
    char text[40];
    switch (visInfoPtr->c_class) {
    case StaticGray:
    case GrayScale:
        snprintf(text, sizeof(text), "%lld", 1LL << std::min(depth, 30));
        break;
    case StaticColor:
    case PseudoColor:
        if (depth < 3) {
            snprintf(text, sizeof(text), "%d", 2);
        } else if (depth <= 15) {
            const int *shades = kShades[depth - 3];
            snprintf(text, sizeof(text), "%d/%d/%d", shades[0], shades[1], shades[2]);
        } else {
            snprintf(text, sizeof(text), "%d/%d/%d", 32, 32, 32);
        }
        break;
    default:
        snprintf(text, sizeof(text), "%lld/%lld/%lld",
                 1LL << std::min(CountBits(visInfoPtr->red_mask), 30),
                 1LL << std::min(CountBits(visInfoPtr->green_mask), 30),
                 1LL << std::min(CountBits(visInfoPtr->blue_mask), 30));
        break;
    }
    return Vek_GetUid(text);
}

// Reads a palette number (2..256) that must be followed by one of the
// given ends; false otherwise.
bool PaletteNumber(const char **textPtr, const char *ends, long *valuePtr)
{
    const char *p = *textPtr;
    if (*p < '0' || *p > '9') {
        return false;
    }
    char *end;
    *valuePtr = strtol(p, &end, 10);
    if (*valuePtr < 2 || *valuePtr > 256 || strchr(ends, *end) == nullptr) {
        return false;
    }
    *textPtr = end;
    return true;
}

// Whether a palette text is well formed and fits the instance's visual.
bool PaletteFitsVisual(const PhotoInstance *instancePtr, const char *palette)
{
    long red, green, blue;
    const char *p = palette;
    if (!PaletteNumber(&p, "/", &red)) {
        return false;
    }
    bool grey = *p == '\0';
    if (grey) {
        green = blue = red;
    } else {
        p++;
        if (!PaletteNumber(&p, "/", &green) || *p != '/') {
            return false;
        }
        p++;
        if (!PaletteNumber(&p, "", &blue)) {
            return false;
        }
    }
    const XVisualInfo &vis = instancePtr->visualInfo;
    long long depthColors = 1LL << std::min(vis.depth, 40);
    switch (vis.c_class) {
    case StaticGray:
    case GrayScale:
        return grey && depthColors >= red;
    case StaticColor:
    case PseudoColor:
        return (grey ? red : red * green * blue) <= depthColors;
    case TrueColor:
    case DirectColor:
        return red <= (1LL << CountBits(vis.red_mask)) &&
               green <= (1LL << CountBits(vis.green_mask)) &&
               blue <= (1LL << CountBits(vis.blue_mask));
    default:
        return true;
    }
}

// Frees what an instance holds and the instance itself.
void ImgPhotoDisposeInstance(ClientData clientData)
{
    auto *instancePtr = static_cast<PhotoInstance *>(clientData);
    Display *display = instancePtr->display;
    if (instancePtr->pixels != None) {
        Vek_FreePixmap(display, instancePtr->pixels);
    }
    if (instancePtr->gc != nullptr) {
        Vek_FreeGC(display, instancePtr->gc);
    }
    if (instancePtr->white != nullptr) {
        Vek_FreeColor(instancePtr->white);
    }
    if (instancePtr->black != nullptr) {
        Vek_FreeColor(instancePtr->black);
    }
    Kel_Free(instancePtr->imagePtr);
    Kel_Free(instancePtr->error);
    if (instancePtr->colorTablePtr != nullptr) {
        ReleaseColorTable(instancePtr->colorTablePtr);
    }
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    for (PhotoInstance **link = &masterPtr->instancePtr; *link != nullptr;
         link = &(*link)->nextPtr) {
        if (*link == instancePtr) {
            *link = instancePtr->nextPtr;
            break;
        }
    }
    Vek_FreeColormap(display, instancePtr->colormap);
    Kel_Free(instancePtr);
}

// Copies the box of an old buffer of rows of oldWidth x 3 entries into a
// cleared new one whose rows are newWidth x 3 entries long: whole rows when
// the width stays, as the photo's own pixels are copied when it is resized.
void CopyBox(signed char *newBuf, const signed char *oldBuf, int oldWidth, int newWidth,
             XRectangle box)
{
    if (box.width == 0 || box.height == 0) {
        return;
    }
    size_t rowBytes = static_cast<size_t>(newWidth) * 3;
    if (newWidth == oldWidth) {
        memcpy(newBuf + box.y * rowBytes, oldBuf + box.y * rowBytes, box.height * rowBytes);
        return;
    }
    size_t oldRowBytes = static_cast<size_t>(oldWidth) * 3;
    for (int row = box.y; row < box.y + box.height; row++) {
        memcpy(newBuf + row * rowBytes + box.x * 3, oldBuf + row * oldRowBytes + box.x * 3,
               static_cast<size_t>(box.width) * 3);
    }
}

}  // namespace

extern "C" {

// A use of the photo in window: the instance of its display and colormap,
// made when there is none.
ClientData ImgPhotoGet(VekWindow *window, ClientData masterData)
{
    auto *masterPtr = static_cast<PhotoMaster *>(masterData);
    Display *display = Vek_Display(window);
    Colormap colormap = Vek_Colormap(window);
    for (PhotoInstance *instancePtr = masterPtr->instancePtr; instancePtr != nullptr;
         instancePtr = instancePtr->nextPtr) {
        if (instancePtr->colormap == colormap && instancePtr->display == display) {
            if (instancePtr->refCount == 0) {
                // Its disposal waits for idle time: it lives on.
                Kel_CancelIdleCall(ImgPhotoDisposeInstance, instancePtr);
                if (instancePtr->colorTablePtr != nullptr) {
                    ReleaseColorTable(instancePtr->colorTablePtr);
                }
                AcquireColorTable(instancePtr);
            }
            instancePtr->refCount++;
            return instancePtr;
        }
    }

    auto *instancePtr = static_cast<PhotoInstance *>(Kel_Alloc(sizeof(PhotoInstance)));
    *instancePtr = PhotoInstance{};
    instancePtr->masterPtr = masterPtr;
    instancePtr->display = display;
    instancePtr->colormap = colormap;
    Vek_PreserveColormap(display, colormap);
    instancePtr->refCount = 1;
    instancePtr->nextPtr = masterPtr->instancePtr;
    masterPtr->instancePtr = instancePtr;

    XVisualInfo wanted = {};
    wanted.visualid = Vek_Visual(window)->visualid;
    wanted.screen = Vek_ScreenNumber(window);
    int count = 0;
    XVisualInfo *found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
    if (found == nullptr || count < 1) {
        panic("ImgPhotoGet couldn't find visual for window");
    }
    instancePtr->visualInfo = found[0];
    Kel_Free(found);
    instancePtr->defaultPalette = DefaultPalette(&instancePtr->visualInfo);

    XGCValues gcValues = {};
    XColor *white = Vek_GetColor(masterPtr->interp, window, Vek_GetUid("white"));
    XColor *black = Vek_GetColor(masterPtr->interp, window, Vek_GetUid("black"));
    instancePtr->white = white;
    instancePtr->black = black;
    gcValues.foreground = white != nullptr ? white->pixel : WhitePixelOfScreen(Vek_Screen(window));
    gcValues.background = black != nullptr ? black->pixel : BlackPixelOfScreen(Vek_Screen(window));
    gcValues.graphics_exposures = False;
    instancePtr->gc =
        Vek_GetGC(window, GCForeground | GCBackground | GCGraphicsExposures, &gcValues);

    ImgPhotoBuildInstance(instancePtr);
    if (masterPtr->instancePtr == instancePtr && instancePtr->nextPtr == nullptr &&
        masterPtr->tkMaster != nullptr) {
        Vek_ImageChanged(masterPtr->tkMaster, 0, 0, 0, 0, masterPtr->width, masterPtr->height);
    }
    return instancePtr;
}

// Draws an area of the photo: only its valid pixels reach the drawable.
void ImgPhotoDrawInstance(ClientData instanceData, Display *display, Drawable drawable,
                          int imageX, int imageY, int width, int height, int drawableX,
                          int drawableY)
{
    auto *instancePtr = static_cast<PhotoInstance *>(instanceData);
    if (instancePtr->pixels == None || width <= 0 || height <= 0) {
        return;
    }
    VekSetRegion(display, instancePtr->gc, instancePtr->masterPtr->validRegion);
    XSetClipOrigin(display, instancePtr->gc, drawableX - imageX, drawableY - imageY);
    XCopyArea(display, instancePtr->pixels, drawable, instancePtr->gc, imageX, imageY,
              static_cast<unsigned>(width), static_cast<unsigned>(height), drawableX, drawableY);
    XSetClipMask(display, instancePtr->gc, None);
    XSetClipOrigin(display, instancePtr->gc, 0, 0);
}

// Ends a use; the last one schedules the instance's disposal at idle time.
void ImgPhotoReleaseInstance(ClientData instanceData, Display *display)
{
    auto *instancePtr = static_cast<PhotoInstance *>(instanceData);
    if (--instancePtr->refCount > 0) {
        return;
    }
    if (instancePtr->colorTablePtr != nullptr) {
        instancePtr->colorTablePtr->liveRefCount--;
    }
    Kel_DoWhenIdle(ImgPhotoDisposeInstance, instancePtr);
}

// Frees the photo once every use is gone: its instances (disposed of now),
// its command, its name, its pixels and its options.
void ImgPhotoDeleteMaster(ClientData masterData)
{
    auto *masterPtr = static_cast<PhotoMaster *>(masterData);
    while (masterPtr->instancePtr != nullptr) {
        PhotoInstance *instancePtr = masterPtr->instancePtr;
        if (instancePtr->refCount > 0) {
            panic("tried to delete photo image when instances still exist");
        }
        Kel_CancelIdleCall(ImgPhotoDisposeInstance, instancePtr);
        ImgPhotoDisposeInstance(instancePtr);
    }
    Vek_ImageMaster tkMaster = masterPtr->tkMaster;
    masterPtr->tkMaster = nullptr;
    masterPtr->flags |= PHOTO_DELETED;
    if (masterPtr->imageCmd != nullptr) {
        Kel_DeleteCommand(masterPtr->interp,
                          Kel_GetCommandName(masterPtr->interp, masterPtr->imageCmd));
    }
    if (tkMaster != nullptr) {
        ImgPhotoForgetName(masterPtr, Vek_NameOfImage(tkMaster));
    }
    Kel_Free(masterPtr->pix24);
    masterPtr->pix24 = nullptr;
    masterPtr->width = masterPtr->height = 0;
    if (masterPtr->validRegion != nullptr) {
        VekDestroyRegion(masterPtr->validRegion);
        masterPtr->validRegion = nullptr;
    }
    Vek_FreeOptions(vekPhotoConfigSpecs, reinterpret_cast<char *>(masterPtr), nullptr, 0);
    // The photo's command, or a format reading into the photo, may still
    // hold the record: it stays an empty photo that takes no pixels.
    Kel_EventuallyFree(masterPtr, KEL_DYNAMIC);
}

// Brings an instance up to date with its photo's options: palette, gamma
// and colour table, image record, size; redithers when the picture or the
// colour table changed.
void ImgPhotoBuildInstance(PhotoInstance *instancePtr)
{
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    Vek_Uid palette = instancePtr->defaultPalette;
    if (masterPtr->palette != nullptr && masterPtr->palette[0] != '\0' &&
        PaletteFitsVisual(instancePtr, masterPtr->palette)) {
        palette = masterPtr->palette;
    }
    instancePtr->palette = palette;
    instancePtr->gamma = masterPtr->gamma;

    ColorTable *colorPtr = instancePtr->colorTablePtr;
    bool tableChanged = colorPtr == nullptr || colorPtr->id.colormap != instancePtr->colormap ||
                        colorPtr->id.palette != palette ||
                        colorPtr->id.gamma != instancePtr->gamma;
    if (tableChanged) {
        // An instance whose disposal is pending no longer counts as live.
        if (colorPtr != nullptr) {
            if (instancePtr->refCount > 0) {
                colorPtr->liveRefCount--;
            }
            ReleaseColorTable(colorPtr);
        }
        AcquireColorTable(instancePtr);
        if (instancePtr->refCount == 0) {
            instancePtr->colorTablePtr->liveRefCount--;
        }
        int bitsPerPixel = (instancePtr->colorTablePtr->flags & COLOR_TABLE_BLACK_WHITE) != 0
                               ? 1
                               : instancePtr->visualInfo.depth;
        if (instancePtr->imagePtr == nullptr ||
            instancePtr->imagePtr->bits_per_pixel != bitsPerPixel) {
            Kel_Free(instancePtr->imagePtr);
            XImage *imagePtr = XCreateImage(instancePtr->display, instancePtr->visualInfo.visual,
                                            static_cast<unsigned>(bitsPerPixel),
                                            bitsPerPixel == 1 ? XYBitmap : ZPixmap, 0, nullptr,
                                            1, 1, 32, 0);
            // Rows of 1-bit pixels are made of 32-bit words, stored in the
            // byte order the port gave the image (it reads the bytes in
            // that order).
            imagePtr->bitmap_unit = 32;
            _XInitImageFuncPtrs(imagePtr);
            instancePtr->imagePtr = imagePtr;
        }
    }
    bool dithered = false;
    if (instancePtr->pixels == None || instancePtr->error == nullptr ||
        instancePtr->width != masterPtr->width || instancePtr->height != masterPtr->height) {
        dithered = ImgPhotoResizeInstance(instancePtr) != 0;
    }
    if (!dithered && ((masterPtr->flags & PHOTO_IMAGE_CHANGED) != 0 || tableChanged)) {
        XRectangle box = ValidBox(masterPtr);
        if (box.width > 0 && box.height > 0) {
            DitherIntoInstance(instancePtr, box.x, box.y, box.width, box.height);
        }
    }
}

// Brings an instance's pixmap and error buffer to the photo's size,
// keeping what lies in the valid box.  When the display cannot make a
// pixmap of that size the instance keeps neither (it shows nothing and
// nothing is dithered for it); a later resize tries again, and a pixmap
// made where there was none gets the whole valid area dithered into it.
// Returns whether that happened (1) or not (0).
int ImgPhotoResizeInstance(PhotoInstance *instancePtr)
{
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    XRectangle box = ValidBox(masterPtr);
    // The box also lies in the instance's old buffers.
    box.width = static_cast<unsigned short>(
        std::clamp(std::min<int>(box.x + box.width, instancePtr->width) - box.x, 0, 0x7fff));
    box.height = static_cast<unsigned short>(
        std::clamp(std::min<int>(box.y + box.height, instancePtr->height) - box.y, 0, 0x7fff));
    bool resized = instancePtr->width != masterPtr->width || instancePtr->height != masterPtr->height;
    Display *display = instancePtr->display;

    bool fresh = false;
    if (resized || instancePtr->pixels == None) {
        Pixmap newPixmap = Vek_GetPixmap(
            display, RootWindow(display, instancePtr->visualInfo.screen),
            std::max(masterPtr->width, 1), std::max(masterPtr->height, 1),
            instancePtr->visualInfo.depth);
        fresh = instancePtr->pixels == None && newPixmap != None;
        if (newPixmap != None) {
            VekSetPixmapColormap(newPixmap, instancePtr->colormap);
            if (instancePtr->pixels != None && box.width > 0 && box.height > 0) {
                XCopyArea(display, instancePtr->pixels, newPixmap, instancePtr->gc, box.x, box.y,
                          box.width, box.height, box.x, box.y);
            }
        }
        if (instancePtr->pixels != None) {
            Vek_FreePixmap(display, instancePtr->pixels);
        }
        instancePtr->pixels = newPixmap;
    }
    if (instancePtr->pixels == None) {
        Kel_Free(instancePtr->error);
        instancePtr->error = nullptr;
    } else if (resized || instancePtr->error == nullptr) {
        size_t size = static_cast<size_t>(masterPtr->width) * masterPtr->height * 3;
        auto *newError = static_cast<signed char *>(ImgPhotoAllocCleared(size));
        if (instancePtr->error != nullptr) {
            CopyBox(newError, instancePtr->error, instancePtr->width, masterPtr->width, box);
        }
        Kel_Free(instancePtr->error);
        instancePtr->error = newError;
    }
    instancePtr->width = masterPtr->width;
    instancePtr->height = masterPtr->height;
    if (!fresh) {
        return 0;
    }
    XRectangle valid = ValidBox(masterPtr);
    if (valid.width > 0 && valid.height > 0) {
        DitherIntoInstance(instancePtr, valid.x, valid.y, valid.width, valid.height);
    }
    return 1;
}

// Clears an instance's error buffer (the photo was blanked).
void ImgPhotoBlankInstance(PhotoInstance *instancePtr)
{
    if (instancePtr->error != nullptr) {
        memset(instancePtr->error, 0,
               static_cast<size_t>(instancePtr->width) * instancePtr->height * 3);
    }
}

}  // extern "C"
