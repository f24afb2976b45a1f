// Storage for sequences: blocks of whole 64-byte cache lines, each at a
// line's start, so that a one-pattern sequence (one line) is read in one
// miss.  Blocks are carved from chunks: small ones first, then, once
// sequences fill a large page's worth, chunks of a large page each
// (VekAllocTable), so that many sequences read at random miss the address
// cache less.  A freed block goes on the free list of its size, and the
// next block of that size is the one freed last.  Chunks are never given
// back.  Under AddressSanitizer every block
// is its own allocation, so that a use after free is still caught.
#include "vekBindInt.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define VEK_BLOCKS_OWN_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEK_BLOCKS_OWN_ALLOCATIONS 1
#endif
#endif

namespace {

constexpr size_t kLine = 64;
size_t LinesOf(size_t size)
{
    return (size + kLine - 1) / kLine;
}

void *AlignedOrDie(size_t size)
{
    void *block = aligned_alloc(kLine, size);
    if (block == nullptr) {
        panic("unable to alloc %zu bytes", size);
    }
    return block;
}

}  // namespace

#ifdef VEK_BLOCKS_OWN_ALLOCATIONS

void *VekSequenceBlock(size_t size)
{
    return AlignedOrDie(LinesOf(size) * kLine);
}

void VekFreeSequenceBlock(void *block, size_t)
{
    free(block);
}

#else

namespace {

// The most lines of a sequence: its patterns and a script of four lines.
constexpr size_t kMaxLines =
    (sizeof(VekPatSeq) + (VEK_EVENT_BUFFER_SIZE - 1) * sizeof(VekPattern) + kLine - 1) / kLine + 4;
constexpr size_t kSmallChunk = 64 * 1024;
constexpr size_t kLargeChunk = 2 * 1024 * 1024;

struct FreeBlock {
    FreeBlock *next;
};

FreeBlock *freeLists[kMaxLines + 1];
char *chunkNext = nullptr;
size_t chunkLeft = 0;
void *lastChunk = nullptr;
size_t chunkBytesMade = 0;

}  // namespace

// A block of size bytes or more, in whole lines, at a line's start.
void *VekSequenceBlock(size_t size)
{
    const size_t lines = LinesOf(size);
    if (FreeBlock *block = freeLists[lines]; block != nullptr) {
        freeLists[lines] = block->next;
        return block;
    }
    const size_t bytes = lines * kLine;
    if (bytes > chunkLeft) {
        // The first line of a chunk links it to the one before, so every
        // chunk stays reachable; what is left of the old chunk is lost.
        const size_t chunkSize = chunkBytesMade < kLargeChunk ? kSmallChunk : kLargeChunk;
        auto *chunk = static_cast<char *>(chunkSize == kSmallChunk ? AlignedOrDie(chunkSize)
                                                                    : VekAllocTable(chunkSize));
        chunkBytesMade += chunkSize;
        *reinterpret_cast<void **>(chunk) = lastChunk;
        lastChunk = chunk;
        chunkNext = chunk + kLine;
        chunkLeft = chunkSize - kLine;
    }
    void *block = chunkNext;
    chunkNext += bytes;
    chunkLeft -= bytes;
    return block;
}

// Keeps a block of VekSequenceBlock(size) for the next one of its size.
void VekFreeSequenceBlock(void *block, size_t size)
{
    const size_t lines = LinesOf(size);
    auto *freed = static_cast<FreeBlock *>(block);
    freed->next = freeLists[lines];
    freeLists[lines] = freed;
}

#endif
