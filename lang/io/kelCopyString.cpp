// KelCopyString: a Kel_Alloc copy of a NUL-terminated text.
#include "kelInt.h"

#include <cstring>

// The copy, which the caller frees with Kel_Free.
extern "C" char *KelCopyString(const char *text)
{
    size_t size = strlen(text) + 1;
    auto *copy = static_cast<char *>(Kel_Alloc(size));
    memcpy(copy, text, size);
    return copy;
}
