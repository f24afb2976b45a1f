// Item records and the display list: every record is allocated with the
// canvas's links in front of it (the item below and a stacking key), so the
// list can be unlinked anywhere and its order compared without a walk.
#include "vekCanvas.h"

#include <algorithm>
#include <cstring>

namespace {

// Distance between the keys of items appended on top, leaving room for
// items restacked between them.
constexpr uint64_t kOrderGap = uint64_t(1) << 20;

// Gives every item a fresh key, kOrderGap apart, lowest first.
void Renumber(VekCanvas *canvas)
{
    uint64_t order = kOrderGap;
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        VekCanvasLinks(item)->order = order;
        order += kOrderGap;
    }
}

}  // namespace

VekItemLinks *VekCanvasLinks(Vek_Item *itemPtr)
{
    return reinterpret_cast<VekItemLinks *>(itemPtr) - 1;
}

// A zeroed record of the type's size (at least the header), its links in
// front; the tag fields point at the inline space.
Vek_Item *VekCanvasAllocItem(Vek_ItemType *typePtr)
{
    size_t size = std::max(sizeof(Vek_Item), size_t(std::max(typePtr->itemSize, 0)));
    auto *block = static_cast<char *>(Kel_Alloc(sizeof(VekItemLinks) + size));
    memset(block, 0, sizeof(VekItemLinks) + size);
    auto *item = reinterpret_cast<Vek_Item *>(block + sizeof(VekItemLinks));
    item->tags = item->staticTagSpace;
    item->tagSpace = 3;
    item->numTags = 0;
    item->itemType = typePtr;
    return item;
}

// Frees a record from VekCanvasAllocItem with its tag array.
void VekCanvasFreeItem(Vek_Item *itemPtr)
{
    if (itemPtr->tags != itemPtr->staticTagSpace) {
        Kel_Free(itemPtr->tags);
    }
    Kel_Free(VekCanvasLinks(itemPtr));
}

// Puts the item on top of the display list.
void VekCanvasAppendItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    VekItemLinks *links = VekCanvasLinks(itemPtr);
    itemPtr->nextItem = nullptr;
    links->prevItem = canvas->lastItem;
    if (canvas->lastItem == nullptr) {
        canvas->firstItem = itemPtr;
        links->order = kOrderGap;
    } else {
        canvas->lastItem->nextItem = itemPtr;
        uint64_t below = VekCanvasLinks(canvas->lastItem)->order;
        if (below > UINT64_MAX - 2 * kOrderGap) {
            canvas->lastItem = itemPtr;
            Renumber(canvas);
            return;
        }
        links->order = below + kOrderGap;
    }
    canvas->lastItem = itemPtr;
}

// Takes the item out of the display list (its record stays).
void VekCanvasUnlinkItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    Vek_Item *prev = VekCanvasLinks(itemPtr)->prevItem;
    Vek_Item *next = itemPtr->nextItem;
    if (prev == nullptr) {
        canvas->firstItem = next;
    } else {
        prev->nextItem = next;
    }
    if (next == nullptr) {
        canvas->lastItem = prev;
    } else {
        VekCanvasLinks(next)->prevItem = prev;
    }
    itemPtr->nextItem = nullptr;
    VekCanvasLinks(itemPtr)->prevItem = nullptr;
}

// Inserts the chain first..last (linked through nextItem, out of the list)
// just above after, or at the bottom when after is NULL; the chain's items
// get keys between their new neighbours.
void VekCanvasInsertChain(VekCanvas *canvas, Vek_Item *after, Vek_Item *first, Vek_Item *last)
{
    Vek_Item *next = after != nullptr ? after->nextItem : canvas->firstItem;
    Vek_Item *prev = after;
    uint64_t count = 0;
    for (Vek_Item *item = first;; item = item->nextItem) {
        VekCanvasLinks(item)->prevItem = prev;
        prev = item;
        count++;
        if (item == last) {
            break;
        }
    }
    last->nextItem = next;
    if (next != nullptr) {
        VekCanvasLinks(next)->prevItem = last;
    } else {
        canvas->lastItem = last;
    }
    if (after != nullptr) {
        after->nextItem = first;
    } else {
        canvas->firstItem = first;
    }

    uint64_t low = after != nullptr ? VekCanvasLinks(after)->order : 0;
    uint64_t high = next != nullptr ? VekCanvasLinks(next)->order : low + (count + 1) * kOrderGap;
    if (high <= low || high - low <= count) {
        Renumber(canvas);
        return;
    }
    uint64_t step = (high - low) / (count + 1);
    uint64_t order = low;
    for (Vek_Item *item = first; item != next; item = item->nextItem) {
        order += step;
        VekCanvasLinks(item)->order = order;
    }
}
