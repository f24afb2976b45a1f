// Random scripts made of the parser's special characters: evaluation and the
// completeness scan must never touch memory they do not own (the address
// sanitizer build checks this) and must keep the nesting level balanced.
#include "testSupport.h"

#include <random>
#include <string>

namespace {

TEST(Robustness, RandomScriptsEvaluateSafely)
{
    const char *const pieces[] = {"set ", "a", "b(", ")", "$", "${", "}", "{", "[", "]", "\"",
                                  "\\", "\\\n", "\n", ";", " ", "#", "x", "\\x4", "proc ",
                                  "upvar ", "uplevel ", "lappend ", "array ", "unset ", "1",
                                  "global ", "append ", "$a(", "#0 ", "args"};
    std::mt19937 random(7676);
    Kel_Interp *interp = Kel_CreateInterp();
    for (int round = 0; round < 100000; round++) {
        std::string script;
        int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; i++) {
            script += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        Kel_CommandComplete(script.c_str());
        KelWordEnd(script.c_str(), static_cast<int>(random() % 2), nullptr);
        Kel_Eval(interp, script.c_str());
        ASSERT_EQ(reinterpret_cast<KelInterp *>(interp)->nestingLevel, 0) << script;
    }
    Kel_DeleteInterp(interp);
}

}  // namespace
