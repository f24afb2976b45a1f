// The "window" item: another toolkit window (the slave) kept over the
// item's box.  A slave that is the canvas's child is moved and mapped
// directly; one that is a child of an ancestor follows the canvas through
// maintained geometry.  The item is the slave's geometry manager "canvas".
#include "vekCanvItemBox.h"

#include <cstddef>

namespace {

struct WindowItem {
    Vek_Item header;
    double x, y;
    VekWindow *window; // the slave, NULL for none
    int width;         // 0 or less: the slave's requested width
    int height;
    int anchor;
    VekCanvas *canvas;
};

char *Text(const char *text)
{
    return const_cast<char *>(text);
}

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_ANCHOR, Text("-anchor"), nullptr, nullptr, Text("center"),
     int(offsetof(WindowItem, anchor)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_PIXELS, Text("-height"), nullptr, nullptr, Text("0"),
     int(offsetof(WindowItem, height)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_CUSTOM, Text("-tags"), nullptr, nullptr, nullptr, 0, VEK_CONFIG_NULL_OK,
     &tagsOption},
    {VEK_CONFIG_PIXELS, Text("-width"), nullptr, nullptr, Text("0"),
     int(offsetof(WindowItem, width)), VEK_CONFIG_DONT_SET_DEFAULT, nullptr},
    {VEK_CONFIG_WINDOW, Text("-window"), nullptr, nullptr, nullptr,
     int(offsetof(WindowItem, window)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void WindowItemRequestProc(ClientData clientData, VekWindow *slave);
void WindowItemLostSlaveProc(ClientData clientData, VekWindow *slave);

Vek_GeometryManager canvasGeomType = {"canvas", WindowItemRequestProc, WindowItemLostSlaveProc};

WindowItem *AsWindowItem(Vek_Item *item)
{
    return reinterpret_cast<WindowItem *>(item);
}

void ComputeBbox(WindowItem *item)
{
    int width = 0, height = 0;
    if (item->window != nullptr) {
        width = item->width > 0 ? item->width : Vek_ReqWidth(item->window);
        height = item->height > 0 ? item->height : Vek_ReqHeight(item->window);
        width = width < 1 ? 1 : width;
        height = height < 1 ? 1 : height;
    }
    VekCanvasAnchorBox(&item->header, item->x, item->y, width, height, item->anchor,
                       item->window == nullptr);
}

// The slave was destroyed: the item keeps its box, without a window.
void WindowItemStructureProc(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type == DestroyNotify) {
        static_cast<WindowItem *>(clientData)->window = nullptr;
    }
}

// Ends the item's hold on its slave: the handler, the maintained link of a
// slave that is not the canvas's child, and the slave's mapping.
void ReleaseSlave(WindowItem *item, VekWindow *slave)
{
    VekWindow *canvasWindow = Vek_CanvasVekwin(item->canvas);
    Vek_DeleteEventHandler(slave, StructureNotifyMask, WindowItemStructureProc, item);
    if (Vek_Parent(slave) != canvasWindow) {
        Vek_UnmaintainGeometry(slave, canvasWindow);
    }
    Vek_UnmapWindow(slave);
}

// Places the slave over the box (in window coordinates) and shows it; the
// drawable and the area are not used.
void WindowItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *, Drawable, int, int, int,
                       int)
{
    WindowItem *item = AsWindowItem(itemPtr);
    VekWindow *slave = item->window;
    if (slave == nullptr) {
        return;
    }
    short x, y;
    Vek_CanvasWindowCoords(canvas, itemPtr->x1, itemPtr->y1, &x, &y);
    int width = itemPtr->x2 - itemPtr->x1, height = itemPtr->y2 - itemPtr->y1;
    VekWindow *canvasWindow = Vek_CanvasVekwin(canvas);
    if (Vek_Parent(slave) == canvasWindow) {
        if (x != Vek_X(slave) || y != Vek_Y(slave) || width != Vek_Width(slave) ||
            height != Vek_Height(slave)) {
            // The move's ConfigureNotify runs bindings that may destroy the
            // slave or the canvas, or delete the item: the slave is mapped
            // only while the item still holds it.
            int id = itemPtr->id;
            Kel_Preserve(canvas);
            Kel_Preserve(slave);
            Vek_MoveResizeWindow(slave, x, y, width, height);
            if (canvas->window != nullptr && VekCanvasItemAlive(canvas, itemPtr, id) &&
                item->window == slave) {
                Vek_MapWindow(slave);
            }
            Kel_Release(slave);
            Kel_Release(canvas);
            return;
        }
        Vek_MapWindow(slave);
    } else {
        Vek_MaintainGeometry(slave, canvasWindow, x, y, width, height);
    }
}

// The slave asked for another size.
void WindowItemRequestProc(ClientData clientData, VekWindow *)
{
    auto *item = static_cast<WindowItem *>(clientData);
    ComputeBbox(item);
    VekCanvasRefileItem(item->canvas, &item->header);
    WindowItemDisplay(item->canvas, &item->header, nullptr, None, 0, 0, 0, 0);
}

// Another geometry manager took the slave.
void WindowItemLostSlaveProc(ClientData clientData, VekWindow *slave)
{
    auto *item = static_cast<WindowItem *>(clientData);
    ReleaseSlave(item, slave);
    item->window = nullptr;
}

int WindowItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                        char **argv, int flags)
{
    WindowItem *item = AsWindowItem(itemPtr);
    VekWindow *canvasWindow = Vek_CanvasVekwin(canvas);
    VekWindow *oldSlave = item->window;
    if (Vek_ConfigureWidget(interp, canvasWindow, configSpecs, argc, argv,
                            reinterpret_cast<char *>(item), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    VekWindow *slave = item->window;
    if (slave != oldSlave) {
        if (oldSlave != nullptr) {
            Vek_ManageGeometry(oldSlave, nullptr, nullptr);
            ReleaseSlave(item, oldSlave);
        }
        if (slave != nullptr) {
            // A window being destroyed (named by a binding of its
            // DestroyNotify) would leave the item holding it once it is gone.
            bool acceptable = !Vek_IsTopLevel(slave) && slave != canvasWindow &&
                              !(slave->flags & VEK_WIN_DEAD);
            for (VekWindow *ancestor = canvasWindow; acceptable && ancestor != Vek_Parent(slave);
                 ancestor = Vek_Parent(ancestor)) {
                if (ancestor == nullptr || Vek_IsTopLevel(ancestor)) {
                    acceptable = false;
                }
            }
            if (!acceptable) {
                KelAppendMessage(interp, "can't use ", Vek_PathName(slave),
                                 " in a window item of this canvas", nullptr);
                item->window = nullptr;
                ComputeBbox(item);
                return KEL_ERROR;
            }
            Vek_CreateEventHandler(slave, StructureNotifyMask, WindowItemStructureProc, item);
            Vek_ManageGeometry(slave, &canvasGeomType, item);
        }
    }
    ComputeBbox(item);
    return KEL_OK;
}

int WindowItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                     char **argv)
{
    WindowItem *item = AsWindowItem(itemPtr);
    item->window = nullptr;
    item->width = item->height = 0;
    item->anchor = VEK_ANCHOR_CENTER;
    item->canvas = canvas;
    if (VekCanvasCreatePoint(interp, canvas, itemPtr, argc, argv, &item->x, &item->y) != KEL_OK) {
        return KEL_ERROR;
    }
    if (WindowItemConfigure(interp, canvas, itemPtr, argc - 2, argv + 2, 0) != KEL_OK) {
        itemPtr->itemType->deleteProc(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

int WindowItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                     char **argv)
{
    WindowItem *item = AsWindowItem(itemPtr);
    int code = VekCanvasPointCoords(interp, canvas, argc, argv, &item->x, &item->y);
    if (code == KEL_OK && argc == 2) {
        ComputeBbox(item);
    }
    return code;
}

void WindowItemDelete(Vek_Canvas, Vek_Item *itemPtr, Display *)
{
    WindowItem *item = AsWindowItem(itemPtr);
    if (item->window != nullptr) {
        VekWindow *slave = item->window;
        Vek_ManageGeometry(slave, nullptr, nullptr);
        ReleaseSlave(item, slave);
        item->window = nullptr;
    }
}

double WindowItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    return VekCanvasBoxToPoint(itemPtr, pointPtr, 1.0);
}

int WindowItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    return VekCanvasBoxToArea(itemPtr, rectPtr);
}

void WindowItemScale(Vek_Canvas, Vek_Item *itemPtr, double originX, double originY,
                     double scaleX, double scaleY)
{
    WindowItem *item = AsWindowItem(itemPtr);
    item->x = originX + scaleX * (item->x - originX);
    item->y = originY + scaleY * (item->y - originY);
    if (item->width > 0) {
        item->width = VekCanvasScaledSize(scaleX * item->width);
    }
    if (item->height > 0) {
        item->height = VekCanvasScaledSize(scaleY * item->height);
    }
    ComputeBbox(item);
}

void WindowItemMove(Vek_Canvas, Vek_Item *itemPtr, double dx, double dy)
{
    WindowItem *item = AsWindowItem(itemPtr);
    item->x += dx;
    item->y += dy;
    ComputeBbox(item);
}

}  // namespace

Vek_ItemType vekWindowType = {
    "window",
    int(sizeof(WindowItem)),
    WindowItemCreate,
    configSpecs,
    WindowItemConfigure,
    WindowItemCoords,
    WindowItemDelete,
    WindowItemDisplay,
    1,
    WindowItemToPoint,
    WindowItemToArea,
    nullptr,
    WindowItemScale,
    WindowItemMove,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
