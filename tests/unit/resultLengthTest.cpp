// Results that only pass the largest length of a string with more
// processes, packages or text than a script test can make: the bound is
// lowered for the call that builds the result (KelSetMaxLength), which
// then fails with "string too long" instead of ending the process.
#include "testSupport.h"

#include <string>

namespace {

class ResultLengthTest : public InterpTest {
protected:
    void TearDown() override
    {
        KelSetMaxLength(0);
        InterpTest::TearDown();
    }
    // The result of script evaluated with the bound lowered to bound, and
    // its completion code.
    int EvalWithin(size_t bound, const std::string &script)
    {
        KelSetMaxLength(bound);
        int code = Eval(script);
        KelSetMaxLength(0);
        return code;
    }
};

int InitNothing(Kel_Interp *)
{
    return KEL_OK;
}

TEST_F(ResultLengthTest, PidOfAPipelineFailsPastTheBound)
{
    ASSERT_EQ(Eval("set f [open {|cat | cat | cat | cat | cat} r+]"), KEL_OK) << Result();
    ASSERT_EQ(Eval("pid $f"), KEL_OK) << Result();
    size_t length = Result().size();
    EXPECT_EQ(EvalWithin(length - 1, "pid $f"), KEL_ERROR);
    EXPECT_EQ(Result(), "string too long");
    EXPECT_EQ(EvalWithin(length, "llength [pid $f]"), KEL_OK);
    EXPECT_EQ(Result(), "5");
    EXPECT_EQ(Eval("close $f"), KEL_OK) << Result();
}

TEST_F(ResultLengthTest, BackgroundExecFailsPastTheBound)
{
    // Twelve ids of at least three digits each, with eleven blanks.
    EXPECT_EQ(EvalWithin(40, "exec true | true | true | true | true | true | true | true | true | "
                             "true | true | true &"),
              KEL_ERROR);
    EXPECT_EQ(Result(), "string too long");
    EXPECT_EQ(Eval("llength [exec true | true &]"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "2");
}

TEST_F(ResultLengthTest, LoadedPackagesFailPastTheBound)
{
    std::string first(40, 'a'), second(40, 'b');
    Kel_StaticPackage(interp, first.c_str(), InitNothing, nullptr);
    Kel_StaticPackage(interp, second.c_str(), InitNothing, nullptr);
    EXPECT_EQ(EvalWithin(80, "info loaded"), KEL_ERROR);
    EXPECT_EQ(Result(), "string too long");
    EXPECT_EQ(EvalWithin(80, "info loaded {}"), KEL_ERROR);
    EXPECT_EQ(Result(), "string too long");
    EXPECT_EQ(EvalWithin(100, "llength [info loaded {}]"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "2");
}

TEST_F(ResultLengthTest, VarEvalFailsWhenTheScriptWouldPassTheBound)
{
    std::string command = "set v " + std::string(500, 'x');
    KelSetMaxLength(1000);
    EXPECT_EQ(Kel_VarEval(interp, command.c_str(), command.c_str() + 5, nullptr), KEL_ERROR);
    EXPECT_EQ(Result(), "string too long");
    EXPECT_EQ(Global("v"), "<unset>");
    EXPECT_EQ(Kel_VarEval(interp, command.c_str(), "y", nullptr), KEL_OK) << Result();
    EXPECT_EQ(Global("v"), std::string(500, 'x') + "y");
}

}  // namespace
