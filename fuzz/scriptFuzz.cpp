// Fuzz target: arbitrary scripts, evaluated in a bounded safe interpreter.
// Also asks whether the text is a complete command, as a shell does.
#include "fuzzInput.h"
#include "fuzzInterp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::string script(reinterpret_cast<const char *>(data), size);
    Kel_CommandComplete(script.c_str());
    FuzzInterp fuzz;
    Kel_Eval(fuzz.interp(), script.c_str());
    return 0;
}
