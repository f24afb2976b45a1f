// Fuzz target: the option-file reader.  The text is parsed as an option
// file; every pair it yields must be well formed (a name without newline,
// colon or trailing blanks, a value without newline), and there can be no
// more pairs than lines.  The first pairs are then
// added to the database of an application on the headless desktop, whose
// patterns are looked up from a few windows, and the database is cleared.
#include "fuzzInput.h"
#include "vekHeadless.h"
#include "vekOption.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Option texts are short; values become uids, which live as long as the
// process, so each run adds only a few of them, and with a fixed value.
constexpr size_t kMaxOptionText = 4096;
constexpr size_t kMaxAdded = 16;

Kel_Interp *interp;
VekWindow *mainWindow;
VekWindow *windows[3];

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

void Check(bool condition)
{
    if (!condition) {
        abort();
    }
}

// The application and a small tree of windows with classes, made once.
void MakeApplication()
{
    interp = Kel_CreateInterp();
    mainWindow = VekCreateMainWindow(interp, "PM:0", "fuzz");
    Check(mainWindow != nullptr);
    Vek_SetClass(mainWindow, "Fuzz");
    const char *paths[] = {".a", ".a.b", ".c"};
    const char *classes[] = {"A", "B", "C"};
    for (int i = 0; i < 3; i++) {
        windows[i] = Vek_CreateWindowFromPath(interp, mainWindow, paths[i], nullptr);
        Check(windows[i] != nullptr);
        Vek_SetClass(windows[i], classes[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    VekRequireHeadless(*argv);
    // No user's defaults: the database starts empty.
    setenv("HOME", "/nonexistent/fuzz-home", 1);
    MakeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxOptionText) {
        return -1;
    }
    std::string text = FuzzFields(data, size, 1)[0];
    size_t lines = std::count(text.begin(), text.end(), '\n') + 1;
    std::vector<std::pair<std::string, std::string>> pairs;
    VekOptionParseText(interp, text.data(), [&pairs](char *name, char *value) {
        Check(strchr(name, '\n') == nullptr && strchr(name, ':') == nullptr);
        Check(name[0] == '\0' || !IsBlank(name[strlen(name) - 1]));
        Check(strchr(value, '\n') == nullptr);
        pairs.emplace_back(name, value);
    });
    Kel_ResetResult(interp);
    Check(pairs.size() <= lines);

    std::string value = "v";
    for (size_t i = 0; i < pairs.size() && i < kMaxAdded; i++) {
        Vek_AddOption(mainWindow, pairs[i].first.data(), value.data(), 80 - static_cast<int>(i));
    }
    // Look up the last field of the first pattern, and a fixed name.
    std::string name = pairs.empty() ? "x" : pairs[0].first;
    name = name.substr(name.find_last_of(".*") == std::string::npos ? 0
                                                                       : name.find_last_of(".*") + 1);
    for (VekWindow *window : {windows[1], mainWindow, windows[2], windows[0], windows[1]}) {
        Vek_GetOption(window, name.c_str(), "X");
        Vek_GetOption(window, "x", nullptr);
    }
    VekOptionFreeDatabase(mainWindow->mainInfo);
    VekOptionEmptyCache();
    return 0;
}
