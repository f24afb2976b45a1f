// Memory allocation that never reports failure: running out of memory is
// fatal and goes through panic, so callers never test for NULL.
#include "kelInt.h"

#include <cstdio>
#include <cstdlib>

extern "C" {

char *kelMemDumpFileName = nullptr;

// Allocates size bytes (at least one, so a zero size still gives a block).
void *Kel_Alloc(size_t size)
{
    void *block = malloc(size ? size : 1);
    if (block == nullptr) {
        panic("unable to alloc %zu bytes", size);
    }
    return block;
}

// Resizes a block from Kel_Alloc; a NULL block allocates.
void *Kel_Realloc(void *block, size_t size)
{
    void *result = realloc(block, size ? size : 1);
    if (result == nullptr) {
        panic("unable to realloc %zu bytes", size);
    }
    return result;
}

// Frees a block from Kel_Alloc or Kel_Realloc; NULL is ignored.
void Kel_Free(void *block)
{
    free(block);
}

// Allocation with the caller's file and line in the failure message.
void *Kel_DbCkalloc(size_t size, const char *file, int line)
{
    void *block = malloc(size ? size : 1);
    if (block == nullptr) {
        fflush(stdout);
        panic("unable to alloc %zu bytes, %s line %d", size, file, line);
    }
    return block;
}

// Reallocation with the caller's file and line in the failure message.
void *Kel_DbCkrealloc(void *block, size_t size, const char *file, int line)
{
    void *result = realloc(block, size ? size : 1);
    if (result == nullptr) {
        fflush(stdout);
        panic("unable to realloc %zu bytes, %s line %d", size, file, line);
    }
    return result;
}

// Frees a block; the file and line are not used.  Always returns 0.
int Kel_DbCkfree(void *block, const char *file, int line)
{
    free(block);
    return 0;
}

// There is no debugging allocator: these do nothing.
void Kel_InitMemory(Kel_Interp *interp) {}
void Kel_ValidateAllMemory(const char *file, int line) {}
int Kel_DumpActiveMemory(const char *fileName)
{
    return 0;
}

}  // extern "C"
