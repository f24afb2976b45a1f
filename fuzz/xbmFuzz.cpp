// Fuzz target: X bitmap text, read by VekGetBitmapData.  Data that is read
// must hold ((width + 7) / 8) x height bytes of an image within the limit
// (ASan sees every byte of it touched here).  An endless input
// (imageFuzz.h) is read as a file that never ends.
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
    static Kel_Interp *interp = Kel_CreateInterp();
    FuzzSource source = SourceOf(data, size);
    int width, height, hotX, hotY;
    Kel_ResetResult(interp);
    char *bits;
    if (source.endless) {
        EndlessPipe file(source);
        bits = VekGetBitmapData(interp, nullptr, const_cast<char *>(file.name()), &width, &height,
                                &hotX, &hotY);
    } else {
        bits = VekGetBitmapData(interp, source.prefix.data(), nullptr, &width, &height, &hotX,
                                &hotY);
    }
    if (bits == nullptr) {
        if (interp->result[0] == '\0') {
            abort();
        }
        return 0;
    }
    if (width < 1 || height < 1 || !VekImageSizeFits(width, height)) {
        abort();
    }
    static volatile unsigned sum;
    for (size_t i = 0, n = (static_cast<size_t>(width) + 7) / 8 * height; i < n; i++) {
        sum = sum + static_cast<unsigned char>(bits[i]);
    }
    Kel_Free(bits);
    return 0;
}
