/*
 * sharedmem.cpp -- DosAllocSharedMem and DosFreeMem.
 *
 * Only one process uses this memory, so an anonymous shared mapping serves;
 * the table keeps each block's length for the unmapping.
 */
#include "dos/error.h"

#include <cerrno>
#include <map>
#include <sys/mman.h>

namespace {

/* Mapped blocks and their lengths. */
std::map<void *, size_t> &blocks()
{
    static std::map<void *, size_t> table;
    return table;
}

}  // namespace

extern "C" APIRET DosAllocSharedMem(PVOID *ppb, PCSZ pszName, ULONG cb, ULONG flag)
{
    const ULONG access = PAG_READ | PAG_WRITE | PAG_EXECUTE;
    if (!ppb || pszName || cb == 0 || !(flag & access))
        return ERROR_INVALID_PARAMETER;
    int prot = ((flag & PAG_READ) ? PROT_READ : 0) | ((flag & PAG_WRITE) ? PROT_WRITE : 0) |
               ((flag & PAG_EXECUTE) ? PROT_EXEC : 0);
    void *p = mmap(nullptr, cb, prot, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return ERROR_NOT_ENOUGH_MEMORY;
    blocks()[p] = cb;
    *ppb = p;
    return NO_ERROR;
}

extern "C" APIRET DosFreeMem(PVOID pb)
{
    auto it = blocks().find(pb);
    if (it == blocks().end())
        return ERROR_INVALID_ADDRESS;
    munmap(it->first, it->second);
    blocks().erase(it);
    return NO_ERROR;
}
