// Fuzz target: the scan command.  Fields: the string, the format, then
// variable names; without names, one per "%" of the format (at most 40).
// The scan command's reader must also read the string by the format as
// sscanf does, whenever it reads it itself.
#include "fuzzInput.h"
#include "kelScanReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Whether a run of digits in format reaches limit: the sanitizer's sscanf
// takes a width as the room of a string field.
bool HasNumberFrom(const std::string &format, size_t limit)
{
    size_t value = 0;
    for (char c : format) {
        value = c >= '0' && c <= '9' ? std::min(value * 10 + static_cast<size_t>(c - '0'), limit)
                                     : 0;
        if (value >= limit) {
            return true;
        }
    }
    return false;
}

// Whether format ends inside a conversion or a set, which the sanitizer's
// sscanf does not take (the scan command refuses such formats, or leaves
// out an unassigned conversion that the format ends inside).
bool EndsInsideConversion(const std::string &format)
{
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%') {
            continue;
        }
        i = format.find_first_not_of("*0123456789hlLqjzt", i + 1);
        if (i == std::string::npos) {
            return true;
        }
        if (format[i] == '[') {
            size_t first = format[i + 1] == '^' ? i + 2 : i + 1;
            i = format.find(']', first + 1);
            if (first >= format.size() || i == std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Reads input by format with the scan reader and, unless it declines,
// with sscanf, and stops the run when the counts or the fields differ.
// Each field has room for the widest thing a conversion could write.
void CompareWithLibrary(const std::string &input, const std::string &format)
{
    constexpr int kFields = 20;
    size_t size = ((input.size() + 1) * 4 + 15) & ~static_cast<size_t>(7);
    if (HasNumberFrom(format, size) || EndsInsideConversion(format)) {
        return;
    }
    std::vector<char> ours(kFields * size, '\0');
    std::vector<char> library(kFields * size, '\0');
    void *a[kFields];
    void *b[kFields];
    for (int i = 0; i < kFields; i++) {
        a[i] = ours.data() + i * size;
        b[i] = library.data() + i * size;
    }
    int count = KelScanRead(input.c_str(), format.c_str(), a, kFields);
    if (count == KEL_SCAN_DECLINED) {
        return;
    }
    int expected = sscanf(input.c_str(), format.c_str(), b[0], b[1], b[2], b[3], b[4], b[5], b[6],
                          b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15], b[16],
                          b[17], b[18], b[19]);
    if (count != expected || ours != library) {
        fprintf(stderr, "scan reader: count %d, sscanf %d\n", count, expected);
        abort();
    }
}

}  // namespace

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
    CompareWithLibrary(fields[0], fields[1]);
    return 0;
}
