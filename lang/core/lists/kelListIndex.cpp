// Indexes of list texts (see kelListIndex.h): made by one walk of the
// list, kept with a held value's text.
#include "kelCompiled.h"
#include "kelListIndex.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Bytes held by the indexes of every interpreter, for KelListIndexBytes.
std::atomic<size_t> liveBytes{0};

// The bytes of an index of count elements (one element at least).
size_t IndexBytes(size_t count)
{
    return offsetof(KelListIndex, elements) +
           sizeof(KelListIndex::Element) * (count == 0 ? 1 : count);
}

// Walks the whole list once and records where its elements are.
KelListIndex *MakeIndex(const char *text)
{
    std::vector<KelListIndex::Element> elements;
    KelListWalker walker(text);
    size_t badAt = SIZE_MAX;
    for (;;) {
        const char *at = walker.Rest();
        KelListElement element;
        int found = walker.Next(nullptr, &element);
        if (found == 0) {
            break;
        }
        if (found < 0) {
            badAt = static_cast<size_t>(at - text);
            break;
        }
        uint32_t size = static_cast<uint32_t>(element.size);
        if (element.literal) {
            size |= 0x80000000u;
        }
        elements.push_back({static_cast<uint32_t>(element.body - text), size});
    }
    size_t bytes = IndexBytes(elements.size());
    auto *list = static_cast<KelListIndex *>(Kel_Alloc(bytes));
    liveBytes.fetch_add(bytes, std::memory_order_relaxed);
    list->count = elements.size();
    list->badAt = badAt;
    std::copy(elements.begin(), elements.end(), list->elements);
    return list;
}

}  // namespace

extern "C" void KelFreeListIndex(KelListIndex *list)
{
    if (list != nullptr) {
        liveBytes.fetch_sub(IndexBytes(list->count), std::memory_order_relaxed);
        Kel_Free(list);
    }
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
    KelListIndex **slot = KelHeldListSlot(*held);
    if (*slot == nullptr) {
        // Offsets are 32-bit (lengths stay below 2^31).
        if (strlen(held->text) > INT32_MAX) {
            return nullptr;
        }
        *slot = MakeIndex(held->text);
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
