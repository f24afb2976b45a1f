// Fuzz target: the subst command, in a bounded safe interpreter.  The first
// byte chooses the options (-nobackslashes, -nocommands, -novariables); the
// rest is the text.
#include "fuzzInput.h"
#include "fuzzInterp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > kMaxFuzzInput) {
        return -1;
    }
    std::vector<std::string> words = {"subst"};
    const char *const options[] = {"-nobackslashes", "-nocommands", "-novariables"};
    for (int bit = 0; bit < 3; bit++) {
        if (data[0] & (1 << bit)) {
            words.push_back(options[bit]);
        }
    }
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    words.push_back(text.c_str());
    FuzzInterp fuzz;
    Kel_SetVar(fuzz.interp(), "x", "value", 0);
    Kel_SetVar2(fuzz.interp(), "a", "1", "element", 0);
    FuzzCall(fuzz.interp(), words);
    return 0;
}
