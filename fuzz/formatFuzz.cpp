// Fuzz target: the format command.  Fields: the format string, then the
// values (at most 32).
#include "fuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 1);
    if (fields.size() > 33) {
        fields.resize(33);
    }
    fields.insert(fields.begin(), "format");
    Kel_Interp *interp = Kel_CreateInterp();
    FuzzCall(interp, fields);
    Kel_DeleteInterp(interp);
    return 0;
}
