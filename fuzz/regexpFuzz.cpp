// Fuzz target: regular expressions.  The first byte chooses options; the
// rest holds the fields pattern, subject, substitution.  The pattern is
// compiled and matched through the C calls (every matched range must lie in
// the subject), then used by the regexp and regsub commands.
#include "fuzzInput.h"

#include <cstdlib>

namespace {

constexpr int kRanges = 20; // ranges a compiled expression reports

// Matches through the C calls and checks the ranges.
void MatchDirectly(Kel_Interp *interp, const std::string &pattern, const std::string &subject)
{
    Kel_RegExp regexp = Kel_RegExpCompile(interp, pattern.c_str());
    if (regexp == nullptr) {
        return;
    }
    const char *string = subject.c_str();
    const char *end = string + subject.size();
    if (Kel_RegExpExec(interp, regexp, string, string) != 1) {
        return;
    }
    for (int i = 0; i < kRanges; i++) {
        const char *first;
        const char *last;
        Kel_RegExpRange(regexp, i, &first, &last);
        if ((first == nullptr) != (last == nullptr)) {
            abort();
        }
        if (first != nullptr && (first < string || last < first || last > end)) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > kMaxFuzzInput) {
        return -1;
    }
    const uint8_t options = data[0];
    std::vector<std::string> fields = FuzzFields(data + 1, size - 1, 3);
    const std::string &pattern = fields[0];
    const std::string &subject = fields[1];
    Kel_Interp *interp = Kel_CreateInterp();
    MatchDirectly(interp, pattern, subject);

    std::vector<std::string> regexp = {"regexp"};
    if (options & 1) {
        regexp.push_back("-nocase");
    }
    if (options & 2) {
        regexp.push_back("-indices");
    }
    regexp.insert(regexp.end(), {"--", pattern, subject, "all", "m1", "m2", "m3"});
    FuzzCall(interp, regexp);

    std::vector<std::string> regsub = {"regsub"};
    if (options & 1) {
        regsub.push_back("-nocase");
    }
    if (options & 4) {
        regsub.push_back("-all");
    }
    regsub.insert(regsub.end(), {"--", pattern, subject, fields[2], "out"});
    FuzzCall(interp, regsub);
    Kel_DeleteInterp(interp);
    return 0;
}
