// Fuzz target: list splitting and merging.  Whatever splits must merge back
// into a list that splits into the same elements, and each element quoted
// alone (as Kel_ScanElement decides, or forced into the backslash form) must
// come back as itself.
#include "fuzzInput.h"
#include "kel.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

Kel_Interp *Interp()
{
    static Kel_Interp *interp = Kel_CreateInterp();
    return interp;
}

// The elements of list, or false when it does not split.
bool Split(const char *list, std::vector<std::string> *out)
{
    int count;
    char **elements;
    int code = Kel_SplitList(Interp(), list, &count, &elements);
    Kel_ResetResult(Interp());
    if (code != KEL_OK) {
        return false;
    }
    out->assign(elements, elements + count);
    Kel_Free(elements);
    return true;
}

// Quotes element with flags and checks that it splits back into itself.
void CheckQuoted(const std::string &element, int flags)
{
    std::vector<char> quoted(2 * element.size() + 3);
    Kel_ConvertElement(element.c_str(), quoted.data(), flags);
    std::vector<std::string> back;
    if (!Split(quoted.data(), &back) || back.size() != 1 || back[0] != element) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::string list(reinterpret_cast<const char *>(data), size);
    list.resize(strlen(list.c_str()));
    std::vector<std::string> elements;
    if (!Split(list.c_str(), &elements)) {
        return 0;
    }
    std::vector<const char *> words;
    for (const std::string &element : elements) {
        words.push_back(element.c_str());
        int flags;
        Kel_ScanElement(element.c_str(), &flags);
        CheckQuoted(element, flags);
        CheckQuoted(element, flags | ELEMENT_NO_BRACES);
    }
    char *merged = Kel_Merge(static_cast<int>(words.size()), words.data());
    std::vector<std::string> again;
    if (!Split(merged, &again) || again != elements) {
        abort();
    }
    Kel_Free(merged);
    char *joined = Kel_Concat(static_cast<int>(words.size()), words.data());
    Kel_Free(joined);
    return 0;
}
