// Storage for the large hash tables of uids, bindings, sequences and the
// canvas index.  A table read at random touches a new page on almost every
// read once it is tens of megabytes; in large pages (2 MB) the address
// cache covers it with hundreds of entries where small pages need
// thousands.  Storage of 2 MB or more is therefore mapped by itself,
// aligned to whole large pages, with advice that it be backed by them (the
// system may refuse, and the advice is left out where the system has
// none).  Smaller storage comes from the heap.  Either way it is zeroed.
#include "vekInt.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kLine = 64;

bool IsLarge(size_t size)
{
    return size >= kLargePage;
}

// The size rounded up to whole large pages.
size_t LargeBytes(size_t size)
{
    return (size + kLargePage - 1) & ~(kLargePage - 1);
}

}  // namespace

extern "C" {

void *VekAllocTable(size_t size)
{
    if (size > SIZE_MAX - 2 * kLargePage) {
        panic("unable to alloc %zu bytes", size);
    }
    if (!IsLarge(size)) {
        const size_t bytes = size < kLine ? kLine : (size + kLine - 1) & ~(kLine - 1);
        void *table = aligned_alloc(kLine, bytes);
        if (table == nullptr) {
            panic("unable to alloc %zu bytes", size);
        }
        memset(table, 0, bytes);
        return table;
    }
    // One large page more than needed, so that whole pages fit at a large
    // page's boundary; the parts before and after them are given back.
    const size_t bytes = LargeBytes(size);
    const size_t mapBytes = bytes + kLargePage;
    void *map = mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        panic("unable to alloc %zu bytes", size);
    }
    const uintptr_t first = reinterpret_cast<uintptr_t>(map);
    const uintptr_t start = (first + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (start > first) {
        munmap(map, start - first);
    }
    if (start + bytes < first + mapBytes) {
        munmap(reinterpret_cast<void *>(start + bytes), first + mapBytes - (start + bytes));
    }
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void *>(start), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void *>(start);
}

void VekFreeTable(void *table, size_t size)
{
    if (table == nullptr) {
        return;
    }
    if (!IsLarge(size)) {
        free(table);
        return;
    }
    munmap(table, LargeBytes(size));
}

}  // extern "C"
