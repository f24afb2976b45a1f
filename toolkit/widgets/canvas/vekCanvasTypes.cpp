// The process-wide registry of canvas item types: a list through nextType,
// built on first use with the built-in types, to which extensions add their
// own with Vek_CreateItemType.  The Uids "all" and "current" are made with
// it.
#include "vekCanvas.h"

#include <cstring>

Vek_Uid vekCanvasAllUid = nullptr;
Vek_Uid vekCanvasCurrentUid = nullptr;

namespace {

Vek_ItemType *typeList = nullptr;

// The built-in types, in the order the list keeps them (the order in which
// they are documented: rectangle, text, line, polygon, image, oval, bitmap,
// arc, window).
Vek_ItemType *const builtinTypes[] = {
    &vekRectangleType,
    &vekTextType,
    &vekLineType,
    &vekPolygonType,
    &vekImageType,
    &vekOvalType,
    &vekBitmapType,
    &vekArcType,
    &vekWindowType,
};

}  // namespace

// Builds the list of built-in types and the Uids, once per process.
void VekCanvasInitTypes(void)
{
    if (vekCanvasAllUid != nullptr) {
        return;
    }
    Vek_ItemType **tail = &typeList;
    for (Vek_ItemType *type : builtinTypes) {
        *tail = type;
        tail = &type->nextType;
    }
    *tail = nullptr;
    vekCanvasAllUid = Vek_GetUid("all");
    vekCanvasCurrentUid = Vek_GetUid("current");
}

extern "C" {

// Registers a type at the head of the list, in place of a type of the same
// name (compared exactly); canvases that exist use it from now on, while
// their items keep the record they were made with.
void Vek_CreateItemType(Vek_ItemType *typePtr)
{
    VekCanvasInitTypes();
    for (Vek_ItemType **link = &typeList; *link != nullptr; link = &(*link)->nextType) {
        if (strcmp((*link)->name, typePtr->name) == 0) {
            *link = (*link)->nextType;
            break;
        }
    }
    typePtr->nextType = typeList;
    typeList = typePtr;
}

// The head of the list of types.
Vek_ItemType *Vek_GetItemTypes(void)
{
    VekCanvasInitTypes();
    return typeList;
}

}  // extern "C"
