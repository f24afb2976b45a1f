// Fuzz target: GIF files, read by the GIF photo format into a photo.
#include "imageFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    VekRequireHeadless(*argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    FuzzReadFormat(&vekImgFmtGIF, data, size);
    return 0;
}
