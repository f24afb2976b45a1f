// kelArena.h -- a bump allocator whose blocks are all freed at once.
//
// The records of one compiled script live in one arena: they are made
// together, never freed one by one, and go when the script goes.
#ifndef KEL_ARENA_H
#define KEL_ARENA_H

#include "kelInt.h"

#include <cstddef>
#include <cstring>

class KelArena {
public:
    KelArena() = default;
    ~KelArena()
    {
        while (chunks_ != nullptr) {
            Chunk *next = chunks_->next;
            Kel_Free(chunks_);
            chunks_ = next;
        }
    }
    KelArena(const KelArena &) = delete;
    KelArena &operator=(const KelArena &) = delete;

    // size bytes aligned for any record; never NULL.
    void *Allocate(size_t size)
    {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (size > static_cast<size_t>(limit_ - next_)) {
            Grow(size);
        }
        void *block = next_;
        next_ += size;
        return block;
    }

    // An array of count records of type T, zeroed.
    template <typename T>
    T *Array(size_t count)
    {
        if (count == 0) {
            return nullptr;
        }
        void *block = Allocate(sizeof(T) * count);
        memset(block, 0, sizeof(T) * count);
        return static_cast<T *>(block);
    }

    // A NUL-terminated copy of length bytes of text.
    char *Copy(const char *text, size_t length)
    {
        char *copy = static_cast<char *>(Allocate(length + 1));
        memcpy(copy, text, length);
        copy[length] = '\0';
        return copy;
    }

    // Bytes taken from the allocator, for cache accounting.
    size_t bytes() const { return bytes_; }

private:
    struct Chunk {
        Chunk *next;
    };
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kChunk = 4096;
    static constexpr size_t kHeader = (sizeof(Chunk) + kAlign - 1) & ~(kAlign - 1);

    void Grow(size_t size)
    {
        size_t want = size + kHeader > kChunk ? size + kHeader : kChunk;
        auto *chunk = static_cast<Chunk *>(Kel_Alloc(want));
        chunk->next = chunks_;
        chunks_ = chunk;
        next_ = reinterpret_cast<char *>(chunk) + kHeader;
        limit_ = reinterpret_cast<char *>(chunk) + want;
        bytes_ += want;
    }

    Chunk *chunks_ = nullptr;
    char *next_ = nullptr;
    char *limit_ = nullptr;
    size_t bytes_ = 0;
};

#endif /* KEL_ARENA_H */
