// Helpers shared by the C-level tests: an interpreter owned by the test.
#ifndef KEL_TEST_SUPPORT_H
#define KEL_TEST_SUPPORT_H

#include "kelInt.h"

#include <gtest/gtest.h>

#include <string>

// A fixture holding a fresh interpreter.
class InterpTest : public ::testing::Test {
protected:
    void SetUp() override { interp = Kel_CreateInterp(); }
    void TearDown() override { Kel_DeleteInterp(interp); }

    KelInterp *Int() { return reinterpret_cast<KelInterp *>(interp); }
    int Eval(const std::string &script) { return Kel_Eval(interp, script.c_str()); }
    std::string Result() { return interp->result; }
    std::string Global(const char *name)
    {
        const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
        return value != nullptr ? value : "<unset>";
    }

    Kel_Interp *interp = nullptr;
};

#endif
