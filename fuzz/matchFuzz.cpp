// Fuzz target: glob patterns.  Fields: the pattern, the string.  Any string
// matches "*" and itself with every character escaped.
#include "fuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 2);
    const std::string &pattern = fields[0];
    const std::string &string = fields[1];
    Kel_StringMatch(string.c_str(), pattern.c_str());
    Kel_StringMatch(pattern.c_str(), string.c_str());
    std::string escaped;
    for (char c : string) {
        escaped += '\\';
        escaped += c;
    }
    if (!Kel_StringMatch(string.c_str(), "*") || !Kel_StringMatch(string.c_str(), escaped.c_str())) {
        abort();
    }
    return 0;
}
