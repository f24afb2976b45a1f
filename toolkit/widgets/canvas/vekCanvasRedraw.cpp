// Redraw at idle time: changes only add an area to the pending redraw box;
// one idle callback repicks the current item if needed, draws the items
// that meet the visible part of the box into an off-screen pixmap, copies
// it into the window, draws the border and focus highlight, and tells the
// scrollbars.
#include "vekCanvas.h"
#include "vekWidgetUtil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Canvases with more items than this find what to draw through the index.
constexpr int kFewItems = 32;

// Whether the item is drawn in a redraw of the visible area x1..x2, y1..y2
// of the pending box: its box meets the area, or, for types that always
// redraw, the pending box itself.
bool DrawnIn(const VekCanvas *canvas, const Vek_Item *item, int x1, int y1, int x2, int y2)
{
    if (item->x1 < x2 && item->y1 < y2 && item->x2 >= x1 && item->y2 >= y1) {
        return true;
    }
    return item->itemType->alwaysRedraw && item->x1 < canvas->redrawX2 &&
           item->y1 < canvas->redrawY2 && item->x2 >= canvas->redrawX1 &&
           item->y2 >= canvas->redrawY1;
}

// Draws one item; returns the item to go on with along the display list
// (the next one, also when scripts the drawing ran deleted this one and
// not its successor), NULL at the end.
Vek_Item *DrawItem(VekCanvas *canvas, Vek_Item *item, Pixmap pixmap, int x1, int y1, int x2,
                   int y2)
{
    Vek_Item *next = item->nextItem;
    int id = item->id;
    int nextId = next != nullptr ? next->id : 0;
    item->itemType->displayProc(canvas, item, canvas->display, pixmap, x1, y1, x2 - x1, y2 - y1);
    if (VekCanvasItemAlive(canvas, item, id)) {
        return item->nextItem;
    }
    if (next != nullptr && VekCanvasItemAlive(canvas, next, nextId)) {
        return next;
    }
    return nullptr;
}

// Draws the items from item on along the display list.
void DrawFrom(VekCanvas *canvas, Vek_Item *item, Pixmap pixmap, int x1, int y1, int x2, int y2)
{
    while (item != nullptr && canvas->window != nullptr) {
        if (DrawnIn(canvas, item, x1, y1, x2, y2)) {
            item = DrawItem(canvas, item, pixmap, x1, y1, x2, y2);
        } else {
            item = item->nextItem;
        }
    }
}

// The items that may be drawn, lowest first, from the index: those near
// the area and those of types that always redraw; false when walking the
// list is cheaper.
bool ListDrawn(VekCanvas *canvas, int x1, int y1, int x2, int y2, std::vector<Vek_Item *> *items)
{
    const int count = VekCanvasNumItems(canvas);
    if (count <= kFewItems) {
        return false;
    }
    VekCanvasItemsNear(canvas, x1, y1, x2, y2, items);
    VekCanvasAlwaysRedrawItems(canvas, items);
    if (items->size() > size_t(count) / 4) {
        return false;
    }
    VekCanvasSortByOrder(items);
    items->erase(std::unique(items->begin(), items->end()), items->end());
    return true;
}

// Draws the items that meet the visible part of the pending box (x1, y1 to
// x2, y2) through a pixmap into the window.  Items of types that always
// redraw are also called when only the pending box meets them.  Scripts
// may run meanwhile (a window item maps its slave, an image runs scripts
// while it draws); an item deleted by one is never touched again, and once
// the items changed the drawing goes on along the display list as it now
// stands.  An area too large for a pixmap is drawn in two halves, the upper
// first, each through a pixmap of its own; a single row that cannot have
// one is left as it is.
void DrawArea(VekCanvas *canvas, int x1, int y1, int x2, int y2)
{
    VekWindow *window = canvas->window;
    const int margin = VEK_CANVAS_PIXMAP_MARGIN;
    Pixmap pixmap = Vek_GetPixmap(canvas->display, Vek_WindowId(window), x2 - x1 + 2 * margin,
                                  y2 - y1 + 2 * margin, Vek_Depth(window));
    if (pixmap == None) {
        if (y2 - y1 > 1) {
            const int middle = y1 + (y2 - y1) / 2;
            DrawArea(canvas, x1, y1, x2, middle);
            if (canvas->window != nullptr) {
                DrawArea(canvas, x1, middle, x2, y2);
            }
        }
        return;
    }
    canvas->drawableXOrigin = x1 - margin;
    canvas->drawableYOrigin = y1 - margin;
    XFillRectangle(canvas->display, pixmap, canvas->pixmapGC, margin, margin,
                   unsigned(x2 - x1), unsigned(y2 - y1));
    std::vector<Vek_Item *> items;
    if (!ListDrawn(canvas, x1, y1, x2, y2, &items)) {
        DrawFrom(canvas, canvas->firstItem, pixmap, x1, y1, x2, y2);
    } else {
        const uint64_t generation = VekCanvasGeneration(canvas);
        for (Vek_Item *item : items) {
            if (canvas->window == nullptr) {
                break;
            }
            if (!DrawnIn(canvas, item, x1, y1, x2, y2)) {
                continue;
            }
            Vek_Item *next = DrawItem(canvas, item, pixmap, x1, y1, x2, y2);
            if (VekCanvasGeneration(canvas) != generation) {
                DrawFrom(canvas, next, pixmap, x1, y1, x2, y2);
                break;
            }
        }
    }
    if (canvas->window != nullptr) {
        XCopyArea(canvas->display, pixmap, Vek_WindowId(window), canvas->pixmapGC, margin,
                  margin, unsigned(x2 - x1), unsigned(y2 - y1), x1 - canvas->xOrigin,
                  y1 - canvas->yOrigin);
    }
    Vek_FreePixmap(canvas->display, pixmap);
}

// The relief border and the focus highlight ring.
void DrawBorders(VekCanvas *canvas)
{
    VekWindow *window = canvas->window;
    int h = canvas->highlightWidth;
    if (canvas->borderWidth > 0) {
        Vek_Draw3DRectangle(window, Vek_WindowId(window), canvas->bgBorder, h, h,
                            Vek_Width(window) - 2 * h, Vek_Height(window) - 2 * h,
                            canvas->borderWidth, canvas->relief);
    }
    if (h != 0) {
        XColor *color = canvas->textInfo.gotFocus ? canvas->highlightColor
                                                  : canvas->highlightBgColor;
        Vek_DrawFocusHighlight(window, Vek_GCForColor(color, Vek_WindowId(window)), h,
                               Vek_WindowId(window));
    }
}

// Runs one scroll command with the fractions appended; an error becomes a
// background error.
void RunScrollCommand(Kel_Interp *interp, const std::string &command, int screen1, int screen2,
                      int object1, int object2)
{
    char fractions[200];
    VekCanvasPrintScrollFractions(screen1, screen2, object1, object2, fractions);
    if (Kel_VarEval(interp, command.c_str(), " ", fractions, nullptr) != KEL_OK) {
        Kel_BackgroundError(interp);
    }
    Kel_ResetResult(interp);
}

}  // namespace

extern "C" {

// Asks for the area to be redrawn at idle time; an empty box is ignored.
void Vek_CanvasEventuallyRedraw(Vek_Canvas canvas, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2) {
        return;
    }
    if (!(canvas->flags & VEK_CANVAS_REDRAW_PENDING)) {
        canvas->redrawX1 = x1;
        canvas->redrawY1 = y1;
        canvas->redrawX2 = x2;
        canvas->redrawY2 = y2;
        Kel_DoWhenIdle(VekCanvasDisplay, canvas);
        canvas->flags |= VEK_CANVAS_REDRAW_PENDING;
        return;
    }
    canvas->redrawX1 = std::min(canvas->redrawX1, x1);
    canvas->redrawY1 = std::min(canvas->redrawY1, y1);
    canvas->redrawX2 = std::max(canvas->redrawX2, x2);
    canvas->redrawY2 = std::max(canvas->redrawY2, y2);
}

}  // extern "C"

// Asks for an item's box to be redrawn.
void VekCanvasRedrawItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    Vek_CanvasEventuallyRedraw(canvas, itemPtr->x1, itemPtr->y1, itemPtr->x2, itemPtr->y2);
}

// After a type procedure that may have changed the item's box: the item is
// filed under its box again and the box is redrawn.
void VekCanvasItemChanged(VekCanvas *canvas, Vek_Item *itemPtr)
{
    VekCanvasRefileItem(canvas, itemPtr);
    VekCanvasRedrawItem(canvas, itemPtr);
}

// Asks for the whole window's area to be redrawn.
void VekCanvasRedrawView(VekCanvas *canvas)
{
    if (canvas->window == nullptr) {
        return;
    }
    Vek_CanvasEventuallyRedraw(canvas, canvas->xOrigin, canvas->yOrigin,
                               canvas->xOrigin + Vek_Width(canvas->window),
                               canvas->yOrigin + Vek_Height(canvas->window));
}

// The idle redraw.  The record is held throughout, since pick bindings,
// window items and scroll commands run scripts that may destroy it.
void VekCanvasDisplay(ClientData clientData)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    if (canvas->window == nullptr) {
        return;
    }
    Kel_Preserve(canvas);
    if (Vek_IsMapped(canvas->window)) {
        while (canvas->flags & VEK_CANVAS_REPICK_NEEDED) {
            canvas->flags &= ~VEK_CANVAS_REPICK_NEEDED;
            VekCanvasPickCurrentItem(canvas, &canvas->pickEvent);
            if (canvas->window == nullptr) {
                Kel_Release(canvas);
                return;
            }
        }
        VekWindow *window = canvas->window;
        if (canvas->redrawX2 > canvas->redrawX1 && canvas->redrawY2 > canvas->redrawY1) {
            int x1 = std::max(canvas->redrawX1, canvas->xOrigin + canvas->inset);
            int y1 = std::max(canvas->redrawY1, canvas->yOrigin + canvas->inset);
            int x2 = std::min(canvas->redrawX2,
                              canvas->xOrigin + Vek_Width(window) - canvas->inset);
            int y2 = std::min(canvas->redrawY2,
                              canvas->yOrigin + Vek_Height(window) - canvas->inset);
            if (x1 < x2 && y1 < y2) {
                DrawArea(canvas, x1, y1, x2, y2);
            }
        }
        if (canvas->window != nullptr && (canvas->flags & VEK_CANVAS_REDRAW_BORDERS)) {
            canvas->flags &= ~VEK_CANVAS_REDRAW_BORDERS;
            DrawBorders(canvas);
        }
    }
    canvas->flags &= ~VEK_CANVAS_REDRAW_PENDING;
    canvas->redrawX1 = canvas->redrawY1 = canvas->redrawX2 = canvas->redrawY2 = 0;
    if (canvas->window != nullptr && (canvas->flags & VEK_CANVAS_UPDATE_SCROLLBARS)) {
        VekCanvasUpdateScrollbars(canvas);
    }
    Kel_Release(canvas);
}

// Runs the scroll commands with the view's fractions.  Everything they need
// is copied first, so scripts that change or destroy the canvas cannot
// disturb the run.
void VekCanvasUpdateScrollbars(VekCanvas *canvas)
{
    Kel_Interp *interp = canvas->interp;
    Kel_Preserve(interp);
    Kel_Preserve(canvas);
    std::string xCommand = canvas->xScrollCmd != nullptr ? canvas->xScrollCmd : "";
    std::string yCommand = canvas->yScrollCmd != nullptr ? canvas->yScrollCmd : "";
    bool haveX = canvas->xScrollCmd != nullptr, haveY = canvas->yScrollCmd != nullptr;
    int xOrigin = canvas->xOrigin, yOrigin = canvas->yOrigin, inset = canvas->inset;
    int width = Vek_Width(canvas->window), height = Vek_Height(canvas->window);
    int scrollX1 = canvas->scrollX1, scrollY1 = canvas->scrollY1;
    int scrollX2 = canvas->scrollX2, scrollY2 = canvas->scrollY2;
    canvas->flags &= ~VEK_CANVAS_UPDATE_SCROLLBARS;
    if (haveX) {
        RunScrollCommand(interp, xCommand, xOrigin + inset, xOrigin + width - inset, scrollX1,
                         scrollX2);
    }
    if (haveY) {
        RunScrollCommand(interp, yCommand, yOrigin + inset, yOrigin + height - inset, scrollY1,
                         scrollY2);
    }
    Kel_Release(canvas);
    Kel_Release(interp);
}
