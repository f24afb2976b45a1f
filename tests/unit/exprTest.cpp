// The public expression calls and math functions registered by programs.
#include "testSupport.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

class ExprTest : public InterpTest {};

TEST_F(ExprTest, ExprLongTruncatesAndWrapsDoubles)
{
    struct Case {
        const char *text;
        long value;
    } cases[] = {
        {"3.9", 3},
        {"-3.9", -3},
        {"7", 7},
        {"4294967297.0", 1},           // 2^32 + 1
        {"-2147483649.0", 2147483647}, // one below the range wraps to the top
        {"2147483648.0", -2147483648L},
        {"1e20", 1661992960},          // 1e20 modulo 2^32
        {"-1e20", -1661992960},
    };
    // Fractions are dropped toward zero, and what does not fit is reduced modulo 2^32 into the
    // signed range. For -2147483649 that is -2147483649 + 4294967296 = 2147483647.
    for (const Case &c : cases) {
        // The preset differs from the expected values, so a call that stores nothing is noticed;
        // the failing case below relies on the same number staying in place.
        long value = 12345;
        EXPECT_EQ(Kel_ExprLong(interp, c.text, &value), KEL_OK) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    long value = 12345;
    EXPECT_EQ(Kel_ExprLong(interp, "{abc}", &value), KEL_ERROR);
    EXPECT_EQ(Result(), "expression didn't have numeric value");
    EXPECT_EQ(value, 12345);
}

TEST_F(ExprTest, ExprDoubleAndBoolean)
{
    double d = 0;
    // The sum is the integer 3, which the call converts to 3.0 for the caller.
    EXPECT_EQ(Kel_ExprDouble(interp, "1 + 2", &d), KEL_OK);
    EXPECT_EQ(d, 3.0);
    EXPECT_EQ(Kel_ExprDouble(interp, "\"x\"", &d), KEL_ERROR);
    EXPECT_EQ(Result(), "expression didn't have numeric value");

    struct Case {
        const char *text;
        int value;
    } cases[] = {{"2.5", 1}, {"0.0", 0}, {"-1", 1}, {"0", 0}, {"\"no\"", 0}, {"{On}", 1}};
    // A number is true unless it is zero, and words such as "no" and "On" are taken as boolean
    // names, the latter in mixed case.
    for (const Case &c : cases) {
        int b = -1;
        EXPECT_EQ(Kel_ExprBoolean(interp, c.text, &b), KEL_OK) << c.text;
        EXPECT_EQ(b, c.value) << c.text;
    }
    int b;
    EXPECT_EQ(Kel_ExprBoolean(interp, "{maybe}", &b), KEL_ERROR);
    EXPECT_EQ(Result(), "expected boolean value but got \"maybe\"");
}

// A long string is left in the result as dynamic memory, marked by KEL_DYNAMIC in freeProc, while
// a short one goes into the buffer inside the interpreter.
TEST_F(ExprTest, ExprStringHandsOverLongStrings)
{
    std::string longText(300, 'q');
    Kel_SetVar(interp, "s", longText.c_str(), 0);
    ASSERT_EQ(Kel_ExprString(interp, "$s"), KEL_OK);
    EXPECT_EQ(Result(), longText);
    EXPECT_EQ(interp->freeProc, KEL_DYNAMIC);

    ASSERT_EQ(Kel_ExprString(interp, "{short}"), KEL_OK);
    EXPECT_EQ(Result(), "short");
    // This compares pointers, not text: the result has to be the inline buffer itself.
    EXPECT_EQ(interp->result, Int()->inlineResult);
}

TEST_F(ExprTest, ExprLeavesEmptyResultAfterOperands)
{
    Kel_SetVar(interp, "x", "4", 0);
    long value;
    // Running "[set x]" puts "4" in the interpreter's result along the way; it must be gone at the
    // end, because the answer is returned through the pointer.
    ASSERT_EQ(Kel_ExprLong(interp, "$x + [set x]", &value), KEL_OK);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(Result(), "");
}

// A math function that records what it was given.
struct Seen {
    int calls = 0;
    // Five slots match the largest number of arguments a math function can take, as
    // ArgumentCountIsCutToFive shows.
    KelMathArg args[5];
};

int RecordArgs(ClientData clientData, Kel_Interp *, KelMathArg *args, KelMathArg *resultPtr)
{
    auto *seen = static_cast<Seen *>(clientData);
    seen->calls++;
    // This copies five slots whatever number of arguments was given, so the array passed in must
    // hold at least five.
    memcpy(seen->args, args, sizeof(seen->args));
    resultPtr->type = KEL_MATH_INT;
    resultPtr->intValue = 42;
    return KEL_OK;
}

TEST_F(ExprTest, MathFunctionArgumentTypes)
{
    Seen seen;
    // The declared types decide the conversion: -2.7 becomes the integer -2, 3 becomes the double
    // 3.0, and the two KEL_MATH_EITHER arguments keep the type they were written with.
    const int types[] = {KEL_MATH_INT, KEL_MATH_DOUBLE, KEL_MATH_EITHER, KEL_MATH_EITHER};
    Kel_CreateMathFunc(interp, "rec", 4, types, RecordArgs, &seen);
    ASSERT_EQ(Eval("expr {rec(-2.7, 3, 4, 5.5) + 1}"), KEL_OK) << Result();
    // The function returns 42 and the expression adds 1, so its result is used as an ordinary
    // integer operand.
    EXPECT_EQ(Result(), "43");
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.args[0].type, KEL_MATH_INT);
    EXPECT_EQ(seen.args[0].intValue, -2);
    EXPECT_EQ(seen.args[1].type, KEL_MATH_DOUBLE);
    EXPECT_EQ(seen.args[1].doubleValue, 3.0);
    EXPECT_EQ(seen.args[2].type, KEL_MATH_INT);
    EXPECT_EQ(seen.args[2].intValue, 4);
    EXPECT_EQ(seen.args[3].type, KEL_MATH_DOUBLE);
    EXPECT_EQ(seen.args[3].doubleValue, 5.5);
}

TEST_F(ExprTest, MathFunctionNotCalledInSkippedOperand)
{
    Seen seen;
    Kel_CreateMathFunc(interp, "rec", 0, nullptr, RecordArgs, &seen);
    // Each rec() stands in an operand that is parsed but not evaluated: 0 && gives 0, 1 || gives 1
    // and the choice takes its 0, so the sum is 1 and the count stays 0.
    ASSERT_EQ(Eval("expr {(0 && rec()) + (1 || rec()) + (1 ? 0 : rec())}"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "1");
    EXPECT_EQ(seen.calls, 0);
    ASSERT_EQ(Eval("expr {rec()}"), KEL_OK);
    EXPECT_EQ(Result(), "42");
    EXPECT_EQ(seen.calls, 1);
    // A function registered with no arguments accepts just empty parentheses; an argument between
    // them is a syntax error.
    EXPECT_EQ(Eval("expr {rec(1)}"), KEL_ERROR);
    EXPECT_EQ(Result(), "syntax error in expression \"rec(1)\"");
}

TEST_F(ExprTest, ArgumentCountIsCutToFive)
{
    Seen seen;
    const int types[] = {0, 0, 0, 0, 0, 0, 0};
    // Seven arguments are declared but five are kept, so a call with five matches and a sixth is
    // reported as too many.
    Kel_CreateMathFunc(interp, "rec", 7, types, RecordArgs, &seen);
    EXPECT_EQ(Eval("expr {rec(1,2,3,4,5)}"), KEL_OK) << Result();
    EXPECT_EQ(seen.args[4].intValue, 5);
    EXPECT_EQ(Eval("expr {rec(1,2,3,4,5,6)}"), KEL_ERROR);
    EXPECT_EQ(Result(), "too many arguments for math function");
}

int Fails(ClientData, Kel_Interp *interp, KelMathArg *, KelMathArg *)
{
    Kel_SetResult(interp, "custom failure", KEL_STATIC);
    return KEL_ERROR;
}

// The built-in functions are put in place by the first expression. A "sin" registered before that
// is replaced and gives 0.0; one registered afterwards stays and returns its own error.
TEST_F(ExprTest, BuiltinsReplaceEarlierDefinitionsOnlyAtFirstExpression)
{
    const int types[] = {KEL_MATH_DOUBLE};
    Kel_CreateMathFunc(interp, "sin", 1, types, Fails, nullptr);
    ASSERT_EQ(Eval("expr {sin(0)}"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "0.0");
    Kel_CreateMathFunc(interp, "sin", 1, types, Fails, nullptr);
    EXPECT_EQ(Eval("expr {sin(0)}"), KEL_ERROR);
    EXPECT_EQ(Result(), "custom failure");
}

// Reports what the runtime's math-error hook does while a function runs.
int CallsHook(ClientData clientData, Kel_Interp *, KelMathArg *, KelMathArg *resultPtr)
{
    // Clearing errno first makes sure that the value passed back was set by the hook; the hook's
    // return value becomes the value of the expression.
    errno = 0;
    int handled = _matherr(nullptr);
    *static_cast<int *>(clientData) = errno;
    resultPtr->type = KEL_MATH_INT;
    resultPtr->intValue = handled;
    return KEL_OK;
}

TEST_F(ExprTest, MathErrorHookOnlyActsInsideMathFunctions)
{
    int seenErrno = 0;
    Kel_CreateMathFunc(interp, "hook", 0, nullptr, CallsHook, &seenErrno);
    ASSERT_EQ(Eval("expr {hook()}"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "1");
    EXPECT_EQ(seenErrno, ERANGE);
    // Outside a math function the hook must return 0 and leave errno alone, so it does not disturb
    // math errors raised elsewhere in the program.
    errno = 0;
    EXPECT_EQ(_matherr(nullptr), 0);
    EXPECT_EQ(errno, 0);
}

}  // namespace
