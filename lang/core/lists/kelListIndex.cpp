// Indexes of list texts (see kelListIndex.h): made by one walk of the
// list, kept with a held value's text, and extended when the text grows.
#include "kelCompiled.h"
#include "kelListIndex.h"

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// Bytes held by the indexes of every interpreter, for KelListIndexBytes.
std::atomic<size_t> liveBytes{0};

// The bytes of an index with room for capacity elements (one at least).
size_t IndexBytes(size_t capacity)
{
    return offsetof(KelListIndex, elements) +
           sizeof(KelListIndex::Element) * (capacity == 0 ? 1 : capacity);
}

// list (or a new, empty index when NULL) with room for capacity elements
// exactly, its bytes counted in liveBytes.
KelListIndex *Resize(KelListIndex *list, size_t capacity)
{
    if (list != nullptr) {
        liveBytes.fetch_sub(IndexBytes(list->capacity), std::memory_order_relaxed);
    }
    auto *resized = static_cast<KelListIndex *>(Kel_Realloc(list, IndexBytes(capacity)));
    if (list == nullptr) {
        resized->count = 0;
        resized->badAt = SIZE_MAX;
        resized->covered = 0;
    }
    resized->capacity = capacity;
    liveBytes.fetch_add(IndexBytes(capacity), std::memory_order_relaxed);
    return resized;
}

// list (or a new index when NULL) with room for needed elements: grown by
// a 64th more than needed, so that adding elements one at a time copies
// each a bounded number of times while the room left over stays small.
KelListIndex *Reserve(KelListIndex *list, size_t needed)
{
    if (list != nullptr && needed <= list->capacity) {
        return list;
    }
    return Resize(list, needed + needed / 64 + 4);
}

// Walks the list text from offset from (where an element starts, or white
// space before the end) to its end, length characters in all, adding the
// elements found to list; records where a bad element stops the walk.
KelListIndex *WalkFrom(KelListIndex *list, const char *text, size_t from, size_t length)
{
    KelListWalker walker(text + from);
    for (;;) {
        const char *at = walker.Rest();
        KelListElement element;
        int found = walker.Next(nullptr, &element);
        if (found == 0) {
            break;
        }
        if (found < 0) {
            list->badAt = static_cast<size_t>(at - text);
            break;
        }
        uint32_t size = static_cast<uint32_t>(element.size);
        if (element.literal) {
            size |= 0x80000000u;
        }
        if (list->count == list->capacity) {
            list = Reserve(list, list->count + 1);
        }
        list->elements[list->count++] = {static_cast<uint32_t>(element.body - text), size};
    }
    list->covered = length;
    return list;
}

// An index of the list text of length characters, made at the size its
// white space allows (every element but the last ends at white space) and
// then cut to the elements found.
KelListIndex *MakeIndex(const char *text, size_t length)
{
    size_t bound = 1;
    for (size_t i = 0; i < length; i++) {
        auto c = static_cast<unsigned char>(text[i]);
        bound += static_cast<size_t>((c == ' ') | (static_cast<unsigned char>(c - '\t') < 5));
    }
    KelListIndex *list = WalkFrom(Reserve(nullptr, bound), text, 0, length);
    if (list->capacity > list->count + list->count / 64 + 4) {
        list = Resize(list, list->count);
    }
    return list;
}

// Brings the index of a text that was added to since the walk (its first
// covered characters unchanged) up to its length: the last element found
// may have been lengthened, so the walk starts again where it starts.  An
// index that met a bad element is made anew.
KelListIndex *Extend(KelListIndex *list, const char *text, size_t length)
{
    if (list->badAt != SIZE_MAX) {
        KelFreeListIndex(list);
        return MakeIndex(text, length);
    }
    size_t from = list->covered;
    if (list->count > 0) {
        // An element's own text starts after its opening brace or quote.
        size_t body = list->elements[--list->count].body;
        from = body > 0 && (text[body - 1] == '{' || text[body - 1] == '"') ? body - 1 : body;
    }
    return WalkFrom(list, text, from, length);
}

}  // namespace

extern "C" void KelFreeListIndex(KelListIndex *list)
{
    if (list != nullptr) {
        liveBytes.fetch_sub(IndexBytes(list->capacity), std::memory_order_relaxed);
        Kel_Free(list);
    }
}

KelListIndex *KelKeepListIndex(KelListIndex *list, size_t keptLength)
{
    if (list != nullptr && list->covered > keptLength) {
        KelFreeListIndex(list);
        return nullptr;
    }
    return list;
}

size_t KelListIndexBytes()
{
    return liveBytes.load(std::memory_order_relaxed);
}

KelListIndex *KelArgListIndex(Kel_Interp *interp, char **argv, int index)
{
    const KelHeldText *held = KelHeldWord(interp, argv, index);
    if (held == nullptr) {
        return nullptr;
    }
    // Offsets are 32-bit (lengths stay below 2^31).
    auto length = static_cast<size_t>(held->length);
    KelListIndex **slot = KelHeldListSlot(*held);
    if (*slot == nullptr) {
        *slot = MakeIndex(held->text, length);
    } else if ((*slot)->covered != length) {
        *slot = Extend(*slot, held->text, length);
    }
    return *slot;
}

int KelIndexedListError(Kel_Interp *interp, const KelListIndex *list, const char *text)
{
    KelListWalker walker(text + list->badAt);
    KelListElement element;
    walker.Next(interp, &element);
    return KEL_ERROR;
}
