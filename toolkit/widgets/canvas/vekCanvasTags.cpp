// Tags and tag searches: how a tagOrId word names items (an id, "all" or
// a tag), in display-list order, safely for callers that delete or move
// the item last returned; and adding and removing tags.
//
// A search for a tag that few items carry goes through the index's items
// for it, sorted by their stacking keys; any other walks the list.  Both
// yield the same items in the same order.
#include "vekCanvas.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// A tag carried by at most one item in this many goes through the index.
constexpr size_t kRareTagRatio = 8;

// Walks the list from candidate (whose predecessor is prev) to the first
// item carrying the search's tag.
Vek_Item *WalkToTag(VekTagSearch *search, Vek_Item *prev, Vek_Item *candidate)
{
    for (; candidate != nullptr; prev = candidate, candidate = candidate->nextItem) {
        if (VekCanvasHasTag(candidate, search->tag)) {
            search->prevItem = prev;
            search->currentItem = candidate;
            return candidate;
        }
    }
    search->prevItem = search->canvas->lastItem;
    search->searchOver = 1;
    return nullptr;
}

// The next listed item that is still alive and still carries the tag.
Vek_Item *NextListed(VekTagSearch *search)
{
    while (search->nextMatch < search->matches.size()) {
        size_t i = search->nextMatch++;
        Vek_Item *item = search->matches[i];
        if (VekCanvasItemAlive(search->canvas, item, search->matchIds[i]) &&
            VekCanvasHasTag(item, search->tag)) {
            search->currentItem = item;
            search->prevItem = VekCanvasLinks(item)->prevItem;
            return item;
        }
    }
    search->searchOver = 1;
    return nullptr;
}

}  // namespace

// True when the word is an item id: it starts with a decimal digit and is
// wholly an unsigned number (decimal, 0x hexadecimal or 0 octal).  Ids
// beyond the int range name no item (-1).
bool VekCanvasParseId(const char *word, int *idPtr)
{
    if (!isdigit(static_cast<unsigned char>(word[0]))) {
        return false;
    }
    char *end;
    errno = 0;
    unsigned long long value = strtoull(word, &end, 0);
    if (*end != '\0') {
        return false;
    }
    *idPtr = (errno == ERANGE || value > INT_MAX) ? -1 : int(value);
    return true;
}

// True when the item carries the tag.
bool VekCanvasHasTag(const Vek_Item *itemPtr, Vek_Uid tag)
{
    for (int i = 0; i < itemPtr->numTags; i++) {
        if (itemPtr->tags[i] == tag) {
            return true;
        }
    }
    return false;
}

// Starts a search for the items the word names; returns the first or NULL.
Vek_Item *VekCanvasStartTagSearch(VekCanvas *canvas, const char *word, VekTagSearch *search)
{
    search->canvas = canvas;
    search->searchOver = 0;
    search->listed = 0;
    search->matches.clear();
    search->matchIds.clear();
    search->nextMatch = 0;

    int id;
    if (VekCanvasParseId(word, &id)) {
        Vek_Item *item = VekCanvasFindId(canvas, id);
        search->searchOver = 1;
        search->tag = nullptr;
        search->currentItem = item;
        search->prevItem = item != nullptr ? VekCanvasLinks(item)->prevItem : canvas->lastItem;
        canvas->hotItem = item;
        canvas->hotPrevItem = item != nullptr ? search->prevItem : nullptr;
        return item;
    }

    Vek_Uid uid = Vek_GetUid(word);
    if (uid == vekCanvasAllUid) {
        search->tag = nullptr;
        search->prevItem = nullptr;
        search->currentItem = canvas->firstItem;
        return canvas->firstItem;
    }
    search->tag = uid;
    size_t count = VekCanvasTaggedCount(canvas, uid);
    if (count == 0) {
        search->prevItem = canvas->lastItem;
        search->currentItem = nullptr;
        search->searchOver = 1;
        return nullptr;
    }
    if (count * kRareTagRatio <= size_t(VekCanvasNumItems(canvas))) {
        search->listed = 1;
        VekCanvasTaggedItems(canvas, uid, &search->matches);
        std::sort(search->matches.begin(), search->matches.end(), [](Vek_Item *a, Vek_Item *b) {
            return VekCanvasLinks(a)->order < VekCanvasLinks(b)->order;
        });
        for (Vek_Item *item : search->matches) {
            search->matchIds.push_back(item->id);
        }
        return NextListed(search);
    }
    return WalkToTag(search, nullptr, canvas->firstItem);
}

// The next item of the search, or NULL.  The item last returned may have
// been deleted or moved since.
Vek_Item *VekCanvasNextItem(VekTagSearch *search)
{
    if (search->searchOver) {
        return nullptr;
    }
    if (search->listed) {
        return NextListed(search);
    }
    VekCanvas *canvas = search->canvas;
    Vek_Item *prev = search->prevItem;
    Vek_Item *candidate = prev != nullptr ? prev->nextItem : canvas->firstItem;
    if (candidate == nullptr) {
        search->searchOver = 1;
        return nullptr;
    }
    if (candidate == search->currentItem) {
        prev = candidate;
        candidate = candidate->nextItem;
    }
    if (search->tag == nullptr) {
        search->prevItem = prev;
        search->currentItem = candidate;
        return candidate;
    }
    return WalkToTag(search, prev, candidate);
}

// The tags' list is measured exactly only when quoting every tag could
// pass the bound.
bool VekCanvasTagsFit(int count, const char *const *tags, const char *extra)
{
    size_t most = extra != nullptr ? 2 * strlen(extra) + 3 : 0;
    for (int i = 0; i < count; i++) {
        most += 2 * strlen(tags[i]) + 3;
    }
    if (KelLengthFits(most)) {
        return true;
    }
    int flags;
    size_t exact = extra != nullptr ? KelElementSpace(extra, kelMaxLength, &flags) : 0;
    for (int i = 0; i < count; i++) {
        exact += KelElementSpace(tags[i], kelMaxLength, &flags);
    }
    return KelLengthFits(exact - 1);
}

int VekCanvasAddTagOrId(Kel_Interp *interp, VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag)
{
    if (tag == nullptr) {
        char id[16];
        snprintf(id, sizeof id, "%d", itemPtr->id);
        return KelAppendElement(interp, id);
    }
    if (VekCanvasHasTag(itemPtr, tag)) {
        return KEL_OK;
    }
    if (!VekCanvasTagsFit(itemPtr->numTags, itemPtr->tags, tag)) {
        return interp != nullptr ? KelLengthError(interp) : KEL_ERROR;
    }
    if (itemPtr->numTags == itemPtr->tagSpace) {
        int space = itemPtr->tagSpace + 5;
        auto *tags = static_cast<Vek_Uid *>(Kel_Alloc(sizeof(Vek_Uid) * size_t(space)));
        std::copy(itemPtr->tags, itemPtr->tags + itemPtr->numTags, tags);
        if (itemPtr->tags != itemPtr->staticTagSpace) {
            Kel_Free(itemPtr->tags);
        }
        itemPtr->tags = tags;
        itemPtr->tagSpace = space;
    }
    itemPtr->tags[itemPtr->numTags++] = tag;
    VekCanvasIndexTag(canvas, itemPtr, tag);
    return KEL_OK;
}

// Removes the tag from the item, scanning from its last tag: every
// occurrence, or the first found; each removed slot takes the last tag.
void VekCanvasRemoveTag(VekCanvas *canvas, Vek_Item *itemPtr, Vek_Uid tag, bool firstOnly)
{
    for (int i = itemPtr->numTags - 1; i >= 0; i--) {
        if (itemPtr->tags[i] == tag) {
            itemPtr->tags[i] = itemPtr->tags[itemPtr->numTags - 1];
            itemPtr->numTags--;
            if (firstOnly) {
                break;
            }
        }
    }
    if (!VekCanvasHasTag(itemPtr, tag)) {
        VekCanvasUnindexTag(canvas, itemPtr, tag);
    }
}
