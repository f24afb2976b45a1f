// Fuzz target: the scan command.  Fields: the string, the format, then
// variable names; without names, one per "%" of the format (at most 40).
#include "fuzzInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 2);
    std::vector<std::string> words = {"scan"};
    words.insert(words.end(), fields.begin(), fields.end());
    if (fields.size() == 2) {
        long percents = std::count(fields[1].begin(), fields[1].end(), '%');
        for (long i = 0; i < std::min(percents, 40L); i++) {
            words.push_back("v" + std::to_string(i));
        }
    }
    Kel_Interp *interp = Kel_CreateInterp();
    FuzzCall(interp, words);
    Kel_DeleteInterp(interp);
    return 0;
}
