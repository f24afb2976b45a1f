// The canvas's index: every item by its id, by its place and in the union
// of boxes, and for every tag the items that carry it, so that a lookup by
// id, by a tag few items carry, or by an area never walks the whole
// display list.
#include "vekCanvasIndex.h"

#include <algorithm>

void VekCanvasNewIndex(VekCanvas *canvas)
{
    canvas->index = new VekCanvasIndex;
}

void VekCanvasFreeIndex(VekCanvas *canvas)
{
    delete canvas->index;
    canvas->index = nullptr;
}

// Enters a new item (not yet in the index) by its id, its box and its tags.
void VekCanvasIndexItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    VekCanvasIndex *index = canvas->index;
    index->byId.Add(itemPtr->id) = {itemPtr->id, itemPtr};
    VekItemLinks *links = VekCanvasLinks(itemPtr);
    links->boxX1 = itemPtr->x1;
    links->boxY1 = itemPtr->y1;
    links->boxX2 = itemPtr->x2;
    links->boxY2 = itemPtr->y2;
    index->grid.Insert(itemPtr);
    index->boxes.Insert(itemPtr);
    if (itemPtr->itemType->alwaysRedraw) {
        index->alwaysRedraw.insert(itemPtr);
    }
    index->generation++;
    VekCanvasIndexTags(canvas, itemPtr);
}

// Takes an item out of the index altogether.
void VekCanvasUnindexItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    VekCanvasIndex *index = canvas->index;
    VekCanvasUnindexTags(canvas, itemPtr);
    index->byId.Erase(itemPtr->id);
    index->grid.Remove(itemPtr);
    index->boxes.Remove(itemPtr);
    index->alwaysRedraw.erase(itemPtr);
    index->generation++;
}

// Files the item under its box again when the box changed since it was
// last filed.
void VekCanvasRefileItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    VekItemLinks *links = VekCanvasLinks(itemPtr);
    if (links->level < 0) {
        return; // still being made: filed when it joins the list
    }
    if (links->boxX1 == itemPtr->x1 && links->boxY1 == itemPtr->y1 &&
        links->boxX2 == itemPtr->x2 && links->boxY2 == itemPtr->y2) {
        return;
    }
    links->boxX1 = itemPtr->x1;
    links->boxY1 = itemPtr->y1;
    links->boxX2 = itemPtr->x2;
    links->boxY2 = itemPtr->y2;
    VekCanvasIndex *index = canvas->index;
    index->grid.Move(itemPtr);
    index->boxes.Changed(itemPtr);
    index->generation++;
}

// Appends, in no particular order, every item whose box meets the closed
// rectangle x1..x2 by y1..y2, and maybe some near it: callers test each.
void VekCanvasItemsNear(VekCanvas *canvas, int x1, int y1, int x2, int y2,
                        std::vector<Vek_Item *> *items)
{
    canvas->index->grid.Near(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                             std::max(y1, y2), items);
}

// The same, each item with a box that holds its box.
void VekCanvasBoxesNear(VekCanvas *canvas, int x1, int y1, int x2, int y2,
                        std::vector<VekNearItem> *items)
{
    canvas->index->grid.Near(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                             std::max(y1, y2), items);
}

// Appends, in no particular order, the items whose types always redraw.
void VekCanvasAlwaysRedrawItems(VekCanvas *canvas, std::vector<Vek_Item *> *items)
{
    items->insert(items->end(), canvas->index->alwaysRedraw.begin(),
                  canvas->index->alwaysRedraw.end());
}

// Sorts items from the lowest to the topmost.
void VekCanvasSortByOrder(std::vector<Vek_Item *> *items)
{
    // The stacking keys (and the headers and boxes the callers read next)
    // are asked for all at once, so that the misses on items far apart in
    // memory overlap instead of coming one at a time in the sort's
    // comparisons and the callers' tests.
    for (Vek_Item *item : *items) {
        __builtin_prefetch(&VekCanvasLinks(item)->order);
        VekCanvasPrefetchItem(item);
    }
    std::sort(items->begin(), items->end(), [](Vek_Item *a, Vek_Item *b) {
        return VekCanvasLinks(a)->order < VekCanvasLinks(b)->order;
    });
}

// Changes whenever an item is made, deleted, restacked or moved.
uint64_t VekCanvasGeneration(VekCanvas *canvas)
{
    return canvas->index->generation;
}

// The union of every box that is not empty; false when there is none.
bool VekCanvasBoxOfAll(VekCanvas *canvas, int box[4])
{
    return canvas->index->boxes.Get(box);
}

// Enters the item under each of its tags.
void VekCanvasIndexTags(VekCanvas *canvas, Vek_Item *itemPtr)
{
    for (int i = 0; i < itemPtr->numTags; i++) {
        VekCanvasIndexTag(canvas, itemPtr, itemPtr->tags[i]);
    }
}

// Takes the item out from under each of its tags; a tag no item carries
// any more leaves the index.
void VekCanvasUnindexTags(VekCanvas *canvas, Vek_Item *itemPtr)
{
    for (int i = 0; i < itemPtr->numTags; i++) {
        VekCanvasUnindexTag(canvas, itemPtr, itemPtr->tags[i]);
    }
}

// The item with the id, or NULL.
Vek_Item *VekCanvasFindId(VekCanvas *canvas, int id)
{
    const VekCanvasIdSlot *slot = canvas->index->byId.Find(id);
    return slot != nullptr ? slot->item : nullptr;
}

// True while the item with that id is the record at itemPtr (it was not
// deleted meanwhile).
bool VekCanvasItemAlive(VekCanvas *canvas, Vek_Item *itemPtr, int id)
{
    return VekCanvasFindId(canvas, id) == itemPtr;
}

int VekCanvasNumItems(VekCanvas *canvas)
{
    return int(canvas->index->byId.Size());
}

// How many items carry the tag.
size_t VekCanvasTaggedCount(VekCanvas *canvas, Vek_Uid tag)
{
    auto entry = canvas->index->byTag.find(tag);
    return entry != canvas->index->byTag.end() ? entry->second.size() : 0;
}

// Appends the items that carry the tag, in no particular order.
void VekCanvasTaggedItems(VekCanvas *canvas, Vek_Uid tag, std::vector<Vek_Item *> *items)
{
    auto entry = canvas->index->byTag.find(tag);
    if (entry != canvas->index->byTag.end()) {
        items->insert(items->end(), entry->second.begin(), entry->second.end());
    }
}

// Enters the item under one tag.
void VekCanvasIndexTag(VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag)
{
    canvas->index->byTag[tag].insert(itemPtr);
}

// Takes the item out from under one tag (call when it carries it no more).
void VekCanvasUnindexTag(VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag)
{
    auto entry = canvas->index->byTag.find(tag);
    if (entry != canvas->index->byTag.end()) {
        entry->second.erase(itemPtr);
        if (entry->second.empty()) {
            canvas->index->byTag.erase(entry);
        }
    }
}
