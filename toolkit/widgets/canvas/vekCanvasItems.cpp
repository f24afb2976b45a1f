// Item records and the display list: every record is allocated with the
// canvas's links in front of it (the item below and a stacking key), so the
// list can be unlinked anywhere and its order compared without a walk.
//
// Stacking keys rise strictly from the lowest item to the topmost.  Items
// put on top or at the bottom take a key a fixed gap beyond their
// neighbour's.  Items put between two take keys near the lower neighbour's
// when lowered (the next item lowered below the same item comes above
// them) and near the higher one's when raised, so a run of restacks to one
// place uses up the room between two keys slowly.  When two neighbours
// leave no room, the keys around them are spread again over the smallest
// aligned range of keys, growing by doubling, that holds its items sparsely
// enough, half of it left as one gap where the restack happened; so a
// restack renumbers few items, O(log n) on average.
#include "vekCanvasIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Distance between the keys of items put on top or at the bottom.
constexpr uint64_t kOrderGap = uint64_t(1) << 20;
// The key of a canvas's first item: room below for a million items lowered
// one at a time before any renumbering.
constexpr uint64_t kFirstOrder = uint64_t(1) << 40;
// Items restacked between two take keys within the first (lowered) or last
// (raised) 1/kLean of the room, leaving the rest for the next ones put in
// the same place.
constexpr uint64_t kLean = 64;
// An aligned range of 2^bits keys is spread when it holds at most
// kDensity^bits items (kDensity < 2, so larger ranges are kept sparser).
constexpr double kDensity = 1.4;
// ... and spread at least 2^kSpread keys apart.
constexpr int kSpread = 12;

uint64_t &Order(Vek_Item *item)
{
    return VekCanvasLinks(item)->order;
}

// Spreads keys over the count items of the list from first to last (the
// items between, linked, whose keys are to be set), renumbering as few
// items around them as the density bounds allow.  low is the key of the
// item below first (0 at the bottom).  Half the range goes to one gap
// where the next items restacked to the same place will come: above the
// chain when it was lowered, below it when raised; the items on either
// side of that gap are spread evenly over the other half.
void Respread(Vek_Item *first, Vek_Item *last, uint64_t count, uint64_t low, bool lowered)
{
    Vek_Item *left = VekCanvasLinks(first)->prevItem;
    Vek_Item *right = last->nextItem;
    Vek_Item *lo = first, *hi = last;
    uint64_t below = lowered ? count : 0; // items before the gap
    uint64_t held = count;
    for (int bits = 1; bits <= 64; bits++) {
        const uint64_t span = bits == 64 ? 0 : uint64_t(1) << bits; // 0: all keys
        const uint64_t base = bits == 64 ? 0 : low & ~(span - 1);
        const uint64_t top = bits == 64 ? UINT64_MAX : base + (span - 1);
        while (left != nullptr && Order(left) >= base) {
            lo = left;
            held++;
            below++;
            left = VekCanvasLinks(left)->prevItem;
        }
        while (right != nullptr && Order(right) <= top) {
            hi = right;
            held++;
            right = right->nextItem;
        }
        if (bits < 64 && (double(held) > std::pow(kDensity, bits) || held >= (span >> kSpread))) {
            continue;
        }
        const uint64_t step = (top - base) / (2 * (held + 1));
        uint64_t placed = 0;
        for (Vek_Item *item = lo;; item = item->nextItem) {
            Order(item) = placed < below ? base + step * (placed + 1)
                                         : top - step * (held - placed);
            placed++;
            if (item == hi) {
                break;
            }
        }
        return;
    }
}

// Gives keys to the count items first..last, just linked into the list
// between two items whose keys they must fall between; lowered items lean
// to the lower key, raised ones to the higher.
void AssignOrders(Vek_Item *first, Vek_Item *last, uint64_t count, bool lowered)
{
    Vek_Item *below = VekCanvasLinks(first)->prevItem;
    Vek_Item *above = last->nextItem;
    const uint64_t room = (count + 1) * kOrderGap;
    uint64_t order;
    uint64_t step = kOrderGap;
    if (below == nullptr && above == nullptr) {
        order = kFirstOrder - kOrderGap;
    } else if (above == nullptr && Order(below) <= UINT64_MAX - room) {
        order = Order(below);
    } else if (below == nullptr && Order(above) > room) {
        order = Order(above) - room;
    } else {
        const uint64_t low = below != nullptr ? Order(below) : 0;
        const uint64_t high = above != nullptr ? Order(above) : UINT64_MAX;
        if (high - low <= count) {
            Respread(first, last, count, low, lowered);
            return;
        }
        step = (high - low) / (count + 1);
        order = low;
        if (step >= kLean) {
            step /= kLean;
            if (!lowered) {
                order = high - step * (count + 1);
            }
        }
    }
    for (Vek_Item *item = first;; item = item->nextItem) {
        order += step;
        Order(item) = order;
        if (item == last) {
            break;
        }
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
    VekCanvasLinks(item)->level = -1; // not in the index yet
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
    } else {
        canvas->lastItem->nextItem = itemPtr;
    }
    canvas->lastItem = itemPtr;
    AssignOrders(itemPtr, itemPtr, 1, false);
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
// get keys between their new neighbours, leaning to the lower one when they
// were lowered (the next items lowered to the same place come above them)
// and to the higher when raised.
void VekCanvasInsertChain(VekCanvas *canvas, Vek_Item *after, Vek_Item *first, Vek_Item *last,
                          bool lowered)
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

    AssignOrders(first, last, count, lowered);
    canvas->index->generation++;
}
