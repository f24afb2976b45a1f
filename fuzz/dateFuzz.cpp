// Fuzz target: the free-form date parser, and clock format's format text.
// Fields: the text, then optionally six bytes of the base time (four) and
// the zone (two).
#include "dateInt.h"
#include "fuzzInput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 2);
    const std::string &text = fields[0];
    uint32_t base = 820000000; // a day of 1995
    int zone = -50000;         // GMT without daylight saving
    const std::string &extra = fields[1];
    if (extra.size() >= 4) {
        memcpy(&base, extra.data(), 4);
    }
    if (extra.size() >= 6) {
        int16_t minutes;
        memcpy(&minutes, extra.data() + 4, 2);
        zone = minutes % 1500;
    }
    uint32_t result;
    KelGetDate(text.c_str(), base, zone, &result);

    Kel_Interp *interp = Kel_CreateInterp();
    FuzzCall(interp, {"clock", "format", std::to_string(base), "-format", text, "-gmt", "1"});
    Kel_DeleteInterp(interp);
    return 0;
}
