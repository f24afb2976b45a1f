/*
 * vekPhotoInt.h -- the photo image type's records and the calls between its
 * modules: the photo record and its options (vekPhoto.cpp), pixels and size
 * (vekPhotoPixels.cpp), the image command (vekPhotoCmd.cpp), instances
 * (vekPhotoInstance.cpp), colour tables (vekPhotoColorTable.cpp),
 * dithering (vekPhotoDither.cpp) and the file formats (vekImgFormats.cpp).
 *
 * Invariants:
 * - pix24 holds width x height pixels of 3 bytes (red, green, blue), rows
 *   of width x 3 bytes, top row first; it is NULL only before the first
 *   resize.  width x height never exceeds VEK_IMAGE_MAX_PIXELS.
 * - Every pixel before (ditherX, ditherY) in row-major order is dithered
 *   correctly into every instance.
 * - An instance's pixmap and error buffer have the instance's width and
 *   height; the error buffer has 3 signed bytes a pixel.  An instance has
 *   either both or neither: neither when the display cannot make a pixmap
 *   of the photo's size, and it then shows nothing.
 * - A colour table is shared by every instance with its display, colormap,
 *   palette and gamma (its key); it lives in a process-wide table.
 */
#ifndef VEKPHOTOINT_H
#define VEKPHOTOINT_H

#include "vekImageInt.h"
#include "vekOS2Int.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PhotoInstance PhotoInstance;
typedef struct ColorTable ColorTable;

/* A photo image: the type's master data and the photo handle. */
typedef struct PhotoMaster {
    Vek_ImageMaster tkMaster; /* NULL once the photo is being deleted */
    Kel_Interp *interp;
    Kel_Command imageCmd;     /* NULL once the command is gone */
    int flags;                /* PHOTO_COLOR_IMAGE, PHOTO_IMAGE_CHANGED, PHOTO_DELETED */
    int width, height;
    int userWidth, userHeight; /* -width and -height; 0 follows the data */
    Vek_Uid palette;           /* -palette; empty: the instance's default */
    double gamma;              /* -gamma */
    char *fileString;          /* -file, or NULL */
    char *dataString;          /* -data, or NULL */
    char *format;              /* -format, or NULL */
    unsigned char *pix24;
    int ditherX, ditherY;
    Region validRegion;        /* the pixels stored since the last blank */
    PhotoInstance *instancePtr;
} PhotoMaster;

/* Photo flags. */
#define PHOTO_COLOR_IMAGE 1   /* a block with distinct channel offsets was stored */
#define PHOTO_IMAGE_CHANGED 2 /* new data, palette or gamma while applying options */
#define PHOTO_DELETED 4       /* deleted while a reader or a command still holds it */

/* The photo on one display and colormap. */
struct PhotoInstance {
    PhotoMaster *masterPtr;
    Display *display;
    Colormap colormap;
    PhotoInstance *nextPtr;
    int refCount;
    Vek_Uid palette;
    double gamma;
    Vek_Uid defaultPalette;
    ColorTable *colorTablePtr;
    Pixmap pixels;
    int width, height;
    signed char *error; /* width x height x 3 */
    XImage *imagePtr;
    XVisualInfo visualInfo;
    GC gc;
    XColor *white, *black; /* the GC's colours, given back with the instance */
};

/* The key of a colour table. */
typedef struct ColorTableId {
    Display *display;
    Colormap colormap;
    double gamma;
    Vek_Uid palette;
} ColorTableId;

/* Colours shared by every instance with the same key. */
struct ColorTable {
    ColorTableId id;
    int flags;
    unsigned int refCount;     /* instances that hold the table */
    unsigned int liveRefCount; /* of them, those in use */
    int numColors;
    XVisualInfo visualInfo;
    unsigned long redValues[256];
    unsigned long greenValues[256];
    unsigned long blueValues[256];
    unsigned long *pixelMap;
    unsigned char colorQuant[3][256];
};

/* Colour-table flags. */
#define COLOR_TABLE_BLACK_WHITE 1
#define COLOR_TABLE_COLOR_WINDOW 2
#define COLOR_TABLE_DISPOSE_PENDING 4
#define COLOR_TABLE_MAP_COLORS 8

/* ---- Photo records and options (vekPhoto.cpp) ---- */

int ImgPhotoApplyOptions(Kel_Interp *interp, PhotoMaster *masterPtr, int argc, char **argv,
                         int flags);
extern Vek_ConfigSpec vekPhotoConfigSpecs[];
/* Forgets the photo's name, when the name still finds this photo. */
void ImgPhotoForgetName(PhotoMaster *masterPtr, const char *name);

/* ---- Pixels and size (vekPhotoPixels.cpp) ---- */

/* Brings the photo to width x height (each replaced by its user size when
 * one is set).  Refuses, leaving the photo as it was and returning KEL_ERROR
 * (with a message when interp is given), a size beyond the image limit. */
int ImgPhotoResize(Kel_Interp *interp, PhotoMaster *masterPtr, int width, int height);
/* A block of size bytes, all 0 (Kel_Free frees it); a failure panics as
 * Kel_Alloc does.  Large blocks take no memory until written. */
void *ImgPhotoAllocCleared(size_t size);

/* ---- The image command (vekPhotoCmd.cpp) ---- */

Kel_CmdProc ImgPhotoImageCmd;

/* ---- Instances (vekPhotoInstance.cpp) ---- */

ClientData ImgPhotoGet(VekWindow *window, ClientData masterData);
void ImgPhotoDrawInstance(ClientData instanceData, Display *display, Drawable drawable,
                          int imageX, int imageY, int width, int height, int drawableX,
                          int drawableY);
void ImgPhotoReleaseInstance(ClientData instanceData, Display *display);
void ImgPhotoDeleteMaster(ClientData masterData);
void ImgPhotoBuildInstance(PhotoInstance *instancePtr);
/* Brings the instance's pixmap and error buffer to the photo's size; an
 * instance the display cannot give a pixmap of that size has neither.  1
 * when it made a pixmap where there was none and dithered the whole valid
 * area into it. */
int ImgPhotoResizeInstance(PhotoInstance *instancePtr);
void ImgPhotoBlankInstance(PhotoInstance *instancePtr);

/* ---- Colour tables (vekPhotoColorTable.cpp) ---- */

void AcquireColorTable(PhotoInstance *instancePtr);
void ReleaseColorTable(ColorTable *colorPtr);

/* ---- Dithering (vekPhotoDither.cpp) ---- */

void ImgPhotoDitherArea(PhotoMaster *masterPtr, int x, int y, int width, int height);
void DitherIntoInstance(PhotoInstance *instancePtr, int x, int y, int width, int height);

/* ---- File formats (vekImgFormats.cpp) ---- */

int FindFileFormat(Kel_Interp *interp, FILE *f, char *fileName, char *formatString,
                   Vek_PhotoImageFormat **formatPtr, int *widthPtr, int *heightPtr);
int FindStringFormat(Kel_Interp *interp, char *string, char *formatString,
                     Vek_PhotoImageFormat **formatPtr, int *widthPtr, int *heightPtr);
/* The first format that matches formatString (any, when NULL) and can write
 * files, or NULL with a message. */
Vek_PhotoImageFormat *FindWriteFormat(Kel_Interp *interp, char *formatString);

#ifdef __cplusplus
}
#endif

#endif /* VEKPHOTOINT_H */
