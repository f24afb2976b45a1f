// The "bitmap" item: a one-bit bitmap shown at a point of the canvas,
// placed by an anchor, its set bits in the foreground colour and its clear
// bits in the background colour or, without one, transparent.
#include "vekCanvItemBox.h"
#include "vekCanvShape.h"
#include "vekWidgetUtil.h"

#include <cstddef>

namespace {

struct BitmapItem {
    Vek_Item header;
    double x, y;
    int anchor;
    Pixmap bitmap;      // None: nothing is drawn
    XColor *foreground; // set bits
    XColor *background; // clear bits; NULL: transparent
    GC gc;              // None until both a bitmap and colours exist
};

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_ANCHOR, VekConfigText("-anchor"), nullptr, nullptr, VekConfigText("center"),
     int(offsetof(BitmapItem, anchor)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_COLOR, VekConfigText("-background"), nullptr, nullptr, nullptr,
     int(offsetof(BitmapItem, background)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_BITMAP, VekConfigText("-bitmap"), nullptr, nullptr, nullptr,
     int(offsetof(BitmapItem, bitmap)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_COLOR, VekConfigText("-foreground"), nullptr, nullptr, VekConfigText("black"),
     int(offsetof(BitmapItem, foreground)), 0, nullptr},
    {VEK_CONFIG_CUSTOM, VekConfigText("-tags"), nullptr, nullptr, nullptr, 0, VEK_CONFIG_NULL_OK,
     &tagsOption},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

BitmapItem *AsBitmapItem(Vek_Item *item)
{
    return reinterpret_cast<BitmapItem *>(item);
}

// The box of the bitmap at its anchor point; a point without a bitmap.
void ComputeBbox(Vek_Canvas canvas, BitmapItem *item)
{
    int width = 0, height = 0;
    if (item->bitmap != None) {
        Vek_SizeOfBitmap(canvas->display, item->bitmap, &width, &height);
    }
    VekCanvasAnchorBox(&item->header, item->x, item->y, width, height, item->anchor,
                       item->bitmap == None);
}

int BitmapItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                        char **argv, int flags)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    VekWindow *window = Vek_CanvasVekwin(canvas);
    if (Vek_ConfigureWidget(interp, window, configSpecs, argc, argv,
                            reinterpret_cast<char *>(item), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    // Without a background the bitmap is its own clip mask: only set bits
    // are painted.
    XGCValues values;
    unsigned long mask = GCForeground;
    values.foreground = item->foreground->pixel;
    if (item->background != nullptr) {
        values.background = item->background->pixel;
        mask |= GCBackground;
    } else {
        values.clip_mask = item->bitmap;
        mask |= GCClipMask;
    }
    GC gc = Vek_GetGC(window, mask, &values);
    if (item->gc != None) {
        Vek_FreeGC(canvas->display, item->gc);
    }
    item->gc = gc;
    ComputeBbox(canvas, item);
    return KEL_OK;
}

void BitmapItemDelete(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    if (display == nullptr) {
        display = canvas->display;
    }
    VekCanvasFreeBitmap(display, &item->bitmap);
    VekCanvasFreeColor(&item->foreground);
    VekCanvasFreeColor(&item->background);
    VekCanvasFreeGC(display, &item->gc);
}

int BitmapItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                     char **argv)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    item->anchor = VEK_ANCHOR_CENTER;
    item->bitmap = None;
    item->foreground = nullptr;
    item->background = nullptr;
    item->gc = None;
    if (VekCanvasCreatePoint(interp, canvas, itemPtr, argc, argv, &item->x, &item->y) != KEL_OK) {
        return KEL_ERROR;
    }
    if (BitmapItemConfigure(interp, canvas, itemPtr, argc - 2, argv + 2, 0) != KEL_OK) {
        BitmapItemDelete(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Reads or sets the anchor point; a failed set keeps the old point.
int BitmapItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                     char **argv)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    int code = VekCanvasPointCoords(interp, canvas, argc, argv, &item->x, &item->y);
    if (code == KEL_OK && argc == 2) {
        ComputeBbox(canvas, item);
    }
    return code;
}

// Copies the part of the bitmap under the redrawn area.  The GC may be
// shared with other users: its clip origin is put back afterwards.
void BitmapItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display, Drawable drawable,
                       int x, int y, int width, int height)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    const Vek_Item &box = item->header;
    if (item->bitmap == None || item->gc == None) {
        return;
    }
    int bx, by, bw, bh;
    if (x > box.x1) {
        bx = x - box.x1;
        bw = box.x2 - x;
    } else {
        bx = 0;
        bw = x + width < box.x2 ? x + width - box.x1 : box.x2 - box.x1;
    }
    if (y > box.y1) {
        by = y - box.y1;
        bh = box.y2 - y;
    } else {
        by = 0;
        bh = y + height < box.y2 ? y + height - box.y1 : box.y2 - box.y1;
    }
    if (bw <= 0 || bh <= 0) {
        return;
    }
    short drawableX, drawableY;
    Vek_CanvasDrawableCoords(canvas, box.x1 + bx, box.y1 + by, &drawableX, &drawableY);
    XSetClipOrigin(display, item->gc, drawableX - bx, drawableY - by);
    XCopyPlane(display, item->bitmap, drawable, item->gc, bx, by, unsigned(bw), unsigned(bh),
               drawableX, drawableY, 1);
    XSetClipOrigin(display, item->gc, 0, 0);
}

// Distance to the box: transparent pixels count as part of the item.
double BitmapItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    return VekCanvasBoxToPoint(itemPtr, pointPtr, 0.0);
}

int BitmapItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    return VekCanvasBoxToArea(itemPtr, rectPtr);
}

// Only the point moves; the bitmap keeps its size.
void BitmapItemScale(Vek_Canvas canvas, Vek_Item *itemPtr, double originX, double originY,
                     double scaleX, double scaleY)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    item->x = originX + scaleX * (item->x - originX);
    item->y = originY + scaleY * (item->y - originY);
    ComputeBbox(canvas, item);
}

void BitmapItemMove(Vek_Canvas canvas, Vek_Item *itemPtr, double dx, double dy)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    item->x += dx;
    item->y += dy;
    ComputeBbox(canvas, item);
}

// The bitmap in PostScript: its background as a filled rectangle, then
// its set bits through imagemask, in pieces of at most 60000 pixels so
// that no string grows past what every interpreter takes.
int BitmapItemToPostscript(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int)
{
    BitmapItem *item = AsBitmapItem(itemPtr);
    if (item->bitmap == None) {
        return KEL_OK;
    }
    int width, height;
    Vek_SizeOfBitmap(canvas->display, item->bitmap, &width, &height);
    const double w = width, h = height;
    double x = item->x, y = Vek_CanvasPsY(canvas, item->y);
    switch (item->anchor) {
    case VEK_ANCHOR_N: x -= w / 2; y -= h; break;
    case VEK_ANCHOR_NE: x -= w; y -= h; break;
    case VEK_ANCHOR_E: x -= w; y -= h / 2; break;
    case VEK_ANCHOR_SE: x -= w; break;
    case VEK_ANCHOR_S: x -= w / 2; break;
    case VEK_ANCHOR_SW: break;
    case VEK_ANCHOR_W: y -= h / 2; break;
    case VEK_ANCHOR_NW: y -= h; break;
    default: x -= w / 2; y -= h / 2; break;
    }
    if (item->background != nullptr) {
        VekCanvasPsAppend(interp, canvas, "%.15g %.15g moveto %d 0 rlineto 0 %d rlineto %d %s\n",
                          x, y, width, height, -width, "0 rlineto closepath");
        if (Vek_CanvasPsColor(interp, canvas, item->background) != KEL_OK) {
            return KEL_ERROR;
        }
        VekCanvasPsText(interp, canvas, "fill\n");
    }
    if (item->foreground != nullptr) {
        if (Vek_CanvasPsColor(interp, canvas, item->foreground) != KEL_OK) {
            return KEL_ERROR;
        }
        if (width > 60000) {
            Kel_ResetResult(interp);
            Kel_AppendResult(interp, "can't generate Postscript",
                             " for bitmaps more than 60000 pixels wide", nullptr);
            return KEL_ERROR;
        }
        int rowsPerPiece = width > 0 ? 60000 / width : 1;
        if (rowsPerPiece < 1) {
            rowsPerPiece = 1;
        }
        VekCanvasPsAppend(interp, canvas, "%.15g %.15g translate\n", x, y + h);
        for (int first = 0; first < height; first += rowsPerPiece) {
            const int rows = height - first < rowsPerPiece ? height - first : rowsPerPiece;
            VekCanvasPsAppend(interp, canvas, "0 -%.15g translate\n%d %d true matrix {\n",
                              double(rows), width, rows);
            if (Vek_CanvasPsBitmap(interp, canvas, item->bitmap, 0, first, width, rows) !=
                KEL_OK) {
                return KEL_ERROR;
            }
            VekCanvasPsText(interp, canvas, "\n} imagemask\n");
        }
    }
    return KEL_OK;
}

}  // namespace

Vek_ItemType vekBitmapType = {
    "bitmap",
    int(sizeof(BitmapItem)),
    BitmapItemCreate,
    configSpecs,
    BitmapItemConfigure,
    BitmapItemCoords,
    BitmapItemDelete,
    BitmapItemDisplay,
    0,
    BitmapItemToPoint,
    BitmapItemToArea,
    BitmapItemToPostscript,
    BitmapItemScale,
    BitmapItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
