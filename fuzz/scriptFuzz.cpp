// Fuzz target: arbitrary scripts, evaluated in a bounded safe interpreter.
// Also asks whether the text is a complete command, as a shell does.
//
// After a NUL byte the input may give a first operand and, after another,
// a piece of an expression (operators and an operand): the script then
// finds in the global variable "flat" that operand followed by the piece
// repeated to kFlatBytes, a long flat expression ("1+1+...") of a length no
// script could build within the interpreter's step limit by appending.
#include "fuzzInput.h"
#include "fuzzInterp.h"

namespace {

constexpr size_t kFlatBytes = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 3);
    const std::string &script = fields[0];
    Kel_CommandComplete(script.c_str());
    FuzzInterp fuzz;
    if (!fields[2].empty()) {
        std::string flat = fields[1];
        while (flat.size() < kFlatBytes) {
            flat += fields[2];
        }
        Kel_SetVar(fuzz.interp(), "flat", flat.c_str(), KEL_GLOBAL_ONLY);
    }
    Kel_Eval(fuzz.interp(), script.c_str());
    return 0;
}
