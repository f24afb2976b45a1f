/*
 * kelNewPanics.h -- C++ allocation in a library of this project: a failed
 * operator new panics with "unable to alloc N bytes", as Kel_Alloc does,
 * instead of throwing std::bad_alloc.  Nothing of the library catches that
 * exception and its callers are C, so it would end the process through
 * std::terminate (an abort) however large the script or file that asked for
 * the memory; with this, every std container, string and new expression of
 * the library fails as the library's own allocations do.
 *
 * The definitions replace the C++ runtime's operator new (plain and
 * aligned; the array and nothrow forms call these) within one library only:
 * each library includes this header in exactly one source file
 * (kelNewPanics.cpp for kel76, vekNewPanics.cpp for vek42), and the symbols
 * are hidden, so programs and other libraries keep their own.  Memory they
 * return is freed by the runtime's operator delete, which calls free.
 *
 * Builds with AddressSanitizer keep the sanitizer's allocator, which
 * reports a failed allocation itself.
 */
#ifndef KEL_NEW_PANICS_H
#define KEL_NEW_PANICS_H

#include "kel.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_NEW_KEEPS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KEL_NEW_KEEPS_SANITIZER 1
#endif

#ifndef KEL_NEW_KEEPS_SANITIZER

// size bytes (at least one), or a panic.
void *operator new(std::size_t size)
{
    void *block = malloc(size > 0 ? size : 1);
    if (block == nullptr) {
        panic("unable to alloc %zu bytes", size);
    }
    return block;
}

// size bytes aligned to alignment (a power of two), or a panic.
void *operator new(std::size_t size, std::align_val_t alignment)
{
    size_t align = static_cast<size_t>(alignment);
    size_t rounded = size > 0 && size <= SIZE_MAX - align ? (size + align - 1) & ~(align - 1)
                                                          : align;
    void *block = size <= SIZE_MAX - align ? aligned_alloc(align, rounded) : nullptr;
    if (block == nullptr) {
        panic("unable to alloc %zu bytes", size);
    }
    return block;
}

// Seen by no other library or program.
asm(".hidden _Znwm");
asm(".hidden _ZnwmSt11align_val_t");

#endif /* KEL_NEW_KEEPS_SANITIZER */

#endif /* KEL_NEW_PANICS_H */
