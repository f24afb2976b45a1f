// Fuzz target: file-name glob patterns, run by the glob command over a small
// directory tree of its own.
//
// Each input byte picks one token of the pattern language (letters of the
// tree's names, wildcards, sets, braces, separators, backslash, a dot name),
// so that every pattern stays inside the tree: patterns start at the tree,
// and no element can be "." or ".." (a dot only comes as ".h").  Brace lists
// multiply the names a pattern stands for, so inputs with more than a few
// are skipped.
#include "fuzzInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const char *const kTokens[] = {"a", "b",  "D", "A", "*", "?", "[", "]",
                               "-", "{",  "}", ",", "/", "\\", ".h", "c"};
constexpr size_t kMaxTokens = 200;
constexpr long kMaxBraces = 4;
constexpr long kMaxCommas = 12;

std::string treeRoot;

// Removes the tree at exit.
void RemoveTree()
{
    std::error_code ignored;
    std::filesystem::remove_all(treeRoot, ignored);
}

// Makes the tree once: a few files, a hidden file and directory, and
// directories two levels deep.
void MakeTree()
{
    char name[] = "/tmp/kelFuzzGlob.XXXXXX";
    if (mkdtemp(name) == nullptr) {
        abort();
    }
    treeRoot = name;
    for (const char *dir : {"D", "D/D", ".hD"}) {
        std::filesystem::create_directory(treeRoot + "/" + dir);
    }
    for (const char *file : {"a", "b", "ab", ".h", "D/a", "D/ab", "D/D/b", ".hD/a"}) {
        std::ofstream(treeRoot + "/" + file) << "x";
    }
    atexit(RemoveTree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxTokens) {
        return -1;
    }
    if (treeRoot.empty()) {
        MakeTree();
    }
    std::string pattern;
    for (size_t i = 0; i < size; i++) {
        pattern += kTokens[data[i] % std::size(kTokens)];
    }
    if (std::count(pattern.begin(), pattern.end(), '{') > kMaxBraces ||
        std::count(pattern.begin(), pattern.end(), ',') > kMaxCommas) {
        return -1;
    }
    Kel_Interp *interp = Kel_CreateInterp();
    const std::string inTree = treeRoot + "/" + pattern;
    FuzzCall(interp, {"glob", inTree});
    FuzzCall(interp, {"glob", "-nocomplain", "--", inTree, treeRoot + "/{a,D}/" + pattern});
    Kel_DeleteInterp(interp);
    return 0;
}
