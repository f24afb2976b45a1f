// The program's own name, as the host program gave it (`info
// nameofexecutable` reads it), with slashes for separators.
#include "kelInt.h"

#include <cstring>

extern "C" {

char *kelExecutableName = nullptr;

// Records a copy of the name; nothing is searched or made absolute.
void Kel_FindExecutable(const char *argv0)
{
    Kel_Free(kelExecutableName);
    kelExecutableName = nullptr;
    if (argv0 == nullptr) {
        return;
    }
    size_t length = strlen(argv0);
    kelExecutableName = static_cast<char *>(Kel_Alloc(length + 1));
    for (size_t i = 0; i <= length; i++) {
        kelExecutableName[i] = argv0[i] == '\\' ? '/' : argv0[i];
    }
}

}  // extern "C"
