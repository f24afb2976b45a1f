// The "image" item: an image of the image system shown at a point of the
// canvas, placed by an anchor.  The item holds one use of the image and
// redraws what the image system says has changed.
#include "vekCanvItemBox.h"
#include "vekWidgetUtil.h"

#include <cstddef>

namespace {

struct ImageItem {
    Vek_Item header;
    VekCanvas *canvas;
    double x, y;
    int anchor;
    char *imageString; // "-image", NULL for none
    Vek_Image *image;  // the use of the image, NULL for none
};

char *Text(const char *text)
{
    return const_cast<char *>(text);
}

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_ANCHOR, Text("-anchor"), nullptr, nullptr, Text("center"),
     int(offsetof(ImageItem, anchor)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_STRING, Text("-image"), nullptr, nullptr, nullptr,
     int(offsetof(ImageItem, imageString)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_CUSTOM, Text("-tags"), nullptr, nullptr, nullptr, 0, VEK_CONFIG_NULL_OK,
     &tagsOption},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

ImageItem *AsImageItem(Vek_Item *item)
{
    return reinterpret_cast<ImageItem *>(item);
}

void ComputeBbox(ImageItem *item)
{
    int width = 0, height = 0;
    if (item->image != nullptr) {
        Vek_SizeOfImage(item->image, &width, &height);
    }
    VekCanvasAnchorBox(&item->header, item->x, item->y, width, height, item->anchor,
                       item->image == nullptr);
}

// The image changed (x, y, width, height of it) and is now imageWidth by
// imageHeight: a new size redraws the old box and the whole image.
void ImageItemChangedProc(ClientData clientData, int x, int y, int width, int height,
                          int imageWidth, int imageHeight)
{
    auto *item = static_cast<ImageItem *>(clientData);
    Vek_Item &box = item->header;
    if (imageWidth != box.x2 - box.x1 || imageHeight != box.y2 - box.y1) {
        VekCanvasRedrawItem(item->canvas, &box);
        x = y = 0;
        width = imageWidth;
        height = imageHeight;
    }
    ComputeBbox(item);
    VekCanvasRefileItem(item->canvas, &box);
    Vek_CanvasEventuallyRedraw(item->canvas, box.x1 + x, box.y1 + y, box.x1 + x + width,
                               box.y1 + y + height);
}

// Whether the item still lives after a call that can run scripts: an item
// being made cannot be reached by them, an item in the canvas may have
// been deleted.
bool ItemLives(Vek_Canvas canvas, Vek_Item *itemPtr, int id, bool creating)
{
    return creating || VekCanvasItemAlive(canvas, itemPtr, id);
}

// Gets a use of the image that the item names, releasing the old use only
// once the new one exists.  The image type's get and free may run scripts
// that delete the item: a use got for an item that went is freed at once,
// and the old use leaves the item before it is freed.  False when the item
// went (the caller must not touch it).
bool GetImage(Kel_Interp *interp, VekWindow *window, ImageItem *item, bool creating, int *codePtr)
{
    Vek_Canvas canvas = item->canvas;
    Vek_Item *itemPtr = &item->header;
    const int id = itemPtr->id;
    Vek_Image *image = nullptr;
    *codePtr = KEL_OK;
    if (item->imageString != nullptr) {
        image = Vek_GetImage(interp, window, item->imageString, ImageItemChangedProc, item);
        if (image == nullptr) {
            *codePtr = KEL_ERROR;
            return true;
        }
        if (!ItemLives(canvas, itemPtr, id, creating)) {
            Vek_FreeImage(image);
            return false;
        }
    }
    Vek_Image *old = item->image;
    item->image = image;
    if (old != nullptr) {
        Vek_FreeImage(old);
    }
    return ItemLives(canvas, itemPtr, id, creating);
}

// Applies the options; an image name that fails, given now or with a
// failing option, goes back to what it was (or to none), so that a later
// configure does not fail on it again.  The item may be deleted by the
// scripts of its image: then nothing more is done with it.
int Configure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc, char **argv,
              int flags, bool creating)
{
    ImageItem *item = AsImageItem(itemPtr);
    VekWindow *window = Vek_CanvasVekwin(canvas);
    VekOptionText imageBefore(item->imageString);
    int code = Vek_ConfigureWidget(interp, window, configSpecs, argc, argv,
                                   reinterpret_cast<char *>(item), flags);
    bool lives = true;
    VekCheckOptionText(interp, &code, &item->imageString, imageBefore, nullptr, nullptr, [&]() {
        int checked = KEL_OK;
        lives = lives && GetImage(interp, window, item, creating, &checked);
        return checked;
    });
    if (lives) {
        ComputeBbox(item);
    }
    return code;
}

int ImageItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                       char **argv, int flags)
{
    return Configure(interp, canvas, itemPtr, argc, argv, flags, false);
}

void ImageItemDelete(Vek_Canvas, Vek_Item *itemPtr, Display *)
{
    ImageItem *item = AsImageItem(itemPtr);
    if (item->imageString != nullptr) {
        Kel_Free(item->imageString);
        item->imageString = nullptr;
    }
    if (item->image != nullptr) {
        Vek_FreeImage(item->image);
        item->image = nullptr;
    }
}

int ImageItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                    char **argv)
{
    ImageItem *item = AsImageItem(itemPtr);
    item->canvas = canvas;
    item->anchor = VEK_ANCHOR_CENTER;
    item->imageString = nullptr;
    item->image = nullptr;
    if (VekCanvasCreatePoint(interp, canvas, itemPtr, argc, argv, &item->x, &item->y) != KEL_OK) {
        return KEL_ERROR;
    }
    if (Configure(interp, canvas, itemPtr, argc - 2, argv + 2, 0, true) != KEL_OK) {
        ImageItemDelete(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

int ImageItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                    char **argv)
{
    ImageItem *item = AsImageItem(itemPtr);
    int code = VekCanvasPointCoords(interp, canvas, argc, argv, &item->x, &item->y);
    if (code == KEL_OK && argc == 2) {
        ComputeBbox(item);
    }
    return code;
}

// Draws the part of the image under the redrawn area.
void ImageItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *, Drawable drawable, int x,
                      int y, int width, int height)
{
    ImageItem *item = AsImageItem(itemPtr);
    if (item->image == nullptr) {
        return;
    }
    short drawableX, drawableY;
    Vek_CanvasDrawableCoords(canvas, x, y, &drawableX, &drawableY);
    Vek_RedrawImage(item->image, x - itemPtr->x1, y - itemPtr->y1, width, height, drawable,
                    drawableX, drawableY);
}

double ImageItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    return VekCanvasBoxToPoint(itemPtr, pointPtr, 0.0);
}

int ImageItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    return VekCanvasBoxToArea(itemPtr, rectPtr);
}

// Only the point moves; the image keeps its size.
void ImageItemScale(Vek_Canvas, Vek_Item *itemPtr, double originX, double originY,
                    double scaleX, double scaleY)
{
    ImageItem *item = AsImageItem(itemPtr);
    item->x = originX + scaleX * (item->x - originX);
    item->y = originY + scaleY * (item->y - originY);
    ComputeBbox(item);
}

void ImageItemMove(Vek_Canvas, Vek_Item *itemPtr, double dx, double dy)
{
    ImageItem *item = AsImageItem(itemPtr);
    item->x += dx;
    item->y += dy;
    ComputeBbox(item);
}

}  // namespace

Vek_ItemType vekImageType = {
    "image",
    int(sizeof(ImageItem)),
    ImageItemCreate,
    configSpecs,
    ImageItemConfigure,
    ImageItemCoords,
    ImageItemDelete,
    ImageItemDisplay,
    0,
    ImageItemToPoint,
    ImageItemToArea,
    nullptr,
    ImageItemScale,
    ImageItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
