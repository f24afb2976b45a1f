// The canvas's index: every item by its id, and for every tag the items
// that carry it, so that a lookup by id, or by a tag few items carry, never
// walks the whole display list.
#include "vekCanvas.h"

#include <unordered_map>
#include <unordered_set>

struct VekCanvasIndex {
    std::unordered_map<int, Vek_Item *> byId;
    std::unordered_map<Vek_Uid, std::unordered_set<Vek_Item *>> byTag;
};

void VekCanvasNewIndex(VekCanvas *canvas)
{
    canvas->index = new VekCanvasIndex;
}

void VekCanvasFreeIndex(VekCanvas *canvas)
{
    delete canvas->index;
    canvas->index = nullptr;
}

// Enters a new item (not yet in the index) by its id and its tags.
void VekCanvasIndexItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    canvas->index->byId[itemPtr->id] = itemPtr;
    VekCanvasIndexTags(canvas, itemPtr);
}

// Takes an item out of the index altogether.
void VekCanvasUnindexItem(VekCanvas *canvas, Vek_Item *itemPtr)
{
    VekCanvasUnindexTags(canvas, itemPtr);
    canvas->index->byId.erase(itemPtr->id);
}

// Enters the item under each of its tags.
void VekCanvasIndexTags(VekCanvas *canvas, Vek_Item *itemPtr)
{
    for (int i = 0; i < itemPtr->numTags; i++) {
        canvas->index->byTag[itemPtr->tags[i]].insert(itemPtr);
    }
}

// Takes the item out from under each of its tags; a tag no item carries
// any more leaves the index.
void VekCanvasUnindexTags(VekCanvas *canvas, Vek_Item *itemPtr)
{
    auto &byTag = canvas->index->byTag;
    for (int i = 0; i < itemPtr->numTags; i++) {
        auto entry = byTag.find(itemPtr->tags[i]);
        if (entry != byTag.end()) {
            entry->second.erase(itemPtr);
            if (entry->second.empty()) {
                byTag.erase(entry);
            }
        }
    }
}

// The item with the id, or NULL.
Vek_Item *VekCanvasFindId(VekCanvas *canvas, int id)
{
    auto entry = canvas->index->byId.find(id);
    return entry != canvas->index->byId.end() ? entry->second : nullptr;
}

// True while the item with that id is the record at itemPtr (it was not
// deleted meanwhile).
bool VekCanvasItemAlive(VekCanvas *canvas, Vek_Item *itemPtr, int id)
{
    return VekCanvasFindId(canvas, id) == itemPtr;
}

int VekCanvasNumItems(VekCanvas *canvas)
{
    return int(canvas->index->byId.size());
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
