// Fuzz target: expressions, through each of the expression calls, in a
// bounded safe interpreter (commands inside brackets run there too).
#include "fuzzInput.h"
#include "fuzzInterp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::string text(reinterpret_cast<const char *>(data), size);
    FuzzInterp fuzz;
    Kel_Interp *interp = fuzz.interp();
    Kel_SetVar(interp, "x", "12", 0);
    Kel_SetVar(interp, "y", "-3.5e2", 0);
    Kel_SetVar(interp, "s", "abc", 0);
    Kel_ExprString(interp, text.c_str());
    long longValue;
    Kel_ExprLong(interp, text.c_str(), &longValue);
    double doubleValue;
    Kel_ExprDouble(interp, text.c_str(), &doubleValue);
    int boolValue;
    Kel_ExprBoolean(interp, text.c_str(), &boolValue);
    return 0;
}
