// Turning the fuzzer's bytes into the texts a target needs.
//
// Texts of the language never hold a NUL, so a NUL separates the fields of
// an input: "pattern\0subject" is two fields.  Missing fields are empty.
#ifndef KEL_FUZZ_INPUT_H
#define KEL_FUZZ_INPUT_H

#include "kel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Inputs longer than this are skipped: longer texts find nothing new and
// make every run slow.
constexpr size_t kMaxFuzzInput = 64 * 1024;

// The input split at each NUL into at least count fields.
inline std::vector<std::string> FuzzFields(const uint8_t *data, size_t size, size_t count)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\0') {
            fields.emplace_back();
        } else {
            fields.back() += static_cast<char>(data[i]);
        }
    }
    if (fields.size() < count) {
        fields.resize(count);
    }
    return fields;
}

// Writable copies of words, as a command procedure receives them (argv[argc]
// is NULL).
class FuzzArgv {
public:
    explicit FuzzArgv(std::vector<std::string> words) : words_(std::move(words))
    {
        for (std::string &word : words_) {
            pointers_.push_back(word.data());
        }
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char **argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char *> pointers_;
};

// Calls the command named words[0] of interp directly, as the evaluator
// would after substitution: with writable words and an empty result.
// Returns its code, or -1 when there is no such command.
inline int FuzzCall(Kel_Interp *interp, std::vector<std::string> words)
{
    Kel_CommandInfo info;
    if (words.empty() || !Kel_GetCommandInfo(interp, words[0].c_str(), &info)) {
        return -1;
    }
    FuzzArgv args(std::move(words));
    Kel_ResetResult(interp);
    return (*info.proc)(info.clientData, interp, args.argc(), args.argv());
}

#endif  // KEL_FUZZ_INPUT_H
