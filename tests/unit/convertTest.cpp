// Conversions from text, error and signal names, double formatting and the
// precision variable.
#include "testSupport.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>

namespace {

// Each test feeds one conversion or formatting routine a set of inputs and checks the return code,
// the stored value and the text left in the interpreter. Failing conversions are judged by their
// message, and the range errors by the errorCode variable too. The interpreter keeps state between
// calls, so loops reset its result before each case, and a precision set by a script affects later
// formatting. Errno and signal lookups need no interpreter and run without the fixture.
class ConvertTest : public InterpTest {};

TEST_F(ConvertTest, GetInt)
{
    // Prefixes choose the base: "0x1F" is 31 and "017" is octal 15, so "08" fails because 8 is no
    // octal digit. Magnitudes up to 4294967295 are accepted and wrap into 32 bits: 4294967295
    // becomes -1, and its negation becomes 1.
    struct Case {
        const char *text;
        int code;
        int value;
    } cases[] = {
        {" 0x1F ", KEL_OK, 31},        {"017", KEL_OK, 15},         {"-12", KEL_OK, -12},
        {"+7", KEL_OK, 7},             {"4294967295", KEL_OK, -1},  {"0xffffffff", KEL_OK, -1},
        {"2147483648", KEL_OK, INT_MIN}, {"-4294967295", KEL_OK, 1}, {"\t42\n", KEL_OK, 42},
        {"", KEL_ERROR, 0},            {"12abc", KEL_ERROR, 0},     {"1 2", KEL_ERROR, 0},
        {"-", KEL_ERROR, 0},           {"abc", KEL_ERROR, 0},       {"08", KEL_ERROR, 0},
        // The edges of the direct reading of short decimals.
        {"999999999", KEL_OK, 999999999}, {"-999999999", KEL_OK, -999999999},
        {"1234567890", KEL_OK, 1234567890}, {"-2147483648", KEL_OK, INT_MIN},
        {"-0", KEL_OK, 0},             {"7 ", KEL_OK, 7},
        {"123456789x", KEL_ERROR, 0},  {"12.0", KEL_ERROR, 0},      {"-1e3", KEL_ERROR, 0},
    };
    for (const Case &c : cases) {
        // No case expects -99, so a conversion that reports success without storing anything is
        // caught.
        int value = -99;
        Kel_ResetResult(interp);
        EXPECT_EQ(Kel_GetInt(interp, c.text, &value), c.code) << c.text;
        if (c.code == KEL_OK) {
            EXPECT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_EQ(Result(), std::string("expected integer but got \"") + c.text + "\"");
        }
    }
}

TEST_F(ConvertTest, GetIntOverflowSetsErrorCode)
{
    int value;
    // 4294967296 is 2 to the 32nd, the same number as 0x100000000 and the first magnitude that no
    // longer fits 32 bits. A minus sign doesn't help.
    for (const char *text : {"99999999999", "4294967296", "-4294967296", "0x100000000"}) {
        Kel_ResetResult(interp);
        EXPECT_EQ(Kel_GetInt(interp, text, &value), KEL_ERROR) << text;
        EXPECT_EQ(Result(), "integer value too large to represent");
        // errorCode is a three-element list; the braces keep the message together as its last
        // element.
        EXPECT_EQ(Global("errorCode"), "ARITH IOVERFLOW {integer value too large to represent}");
    }
    // Without an interpreter there is nowhere to put a message, but the return code must still
    // report the overflow.
    EXPECT_EQ(Kel_GetInt(nullptr, "99999999999", &value), KEL_ERROR);
}

TEST_F(ConvertTest, GetDouble)
{
    double value;
    EXPECT_EQ(Kel_GetDouble(interp, " 1e3 ", &value), KEL_OK);
    // Exact comparison works here because 1000 and 0.5 have exact binary forms.
    EXPECT_EQ(value, 1000.0);
    EXPECT_EQ(Kel_GetDouble(interp, " .5", &value), KEL_OK);
    EXPECT_EQ(value, 0.5);
    for (const char *bad : {"abc", "1.5x", ""}) {
        Kel_ResetResult(interp);
        EXPECT_EQ(Kel_GetDouble(interp, bad, &value), KEL_ERROR);
        EXPECT_EQ(Result(), std::string("expected floating-point number but got \"") + bad + "\"");
    }
    Kel_ResetResult(interp);
    // The largest double is about 1.8e308, so this is a range error with its own message, not a
    // syntax error.
    EXPECT_EQ(Kel_GetDouble(interp, "1e999", &value), KEL_ERROR);
    EXPECT_EQ(Result(), "floating-point value too large to represent");
    EXPECT_EQ(Global("errorCode"), "ARITH OVERFLOW {floating-point value too large to represent}");
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_GetDouble(interp, "1e-999", &value), KEL_ERROR);
    EXPECT_EQ(Result(), "floating-point value too small to represent");
    Kel_ResetResult(interp);
    // The smallest normal double is about 2.2e-308. 1e-310 could still be stored with reduced
    // precision, yet it counts as underflow just like 1e-999.
    EXPECT_EQ(Kel_GetDouble(interp, "1e-310", &value), KEL_ERROR);  // a denormal
    EXPECT_EQ(Global("errorCode"), "ARITH UNDERFLOW {floating-point value too small to represent}");
}

TEST_F(ConvertTest, GetBoolean)
{
    // Case is ignored and words may be shortened while they stay unambiguous: "of" can only be
    // off, but "o" could be on or off and is rejected. Unlike the numeric conversions, leading
    // blanks are not skipped, and "00" is not taken as 0.
    struct Case {
        const char *text;
        int value;  // -1: rejected
    } cases[] = {
        {"Yes", 1}, {"y", 1}, {"TRUE", 1}, {"t", 1},  {"F", 0},     {"NO", 0},      {"on", 1},
        {"of", 0},  {"off", 0}, {"0", 1 - 1}, {"1", 1}, {"o", -1},  {"2", -1},      {"ye s", -1},
        {" true", -1}, {"yesx", -1}, {"", -1}, {"00", -1}, {"falsey", -1}, {"n", 0},
    };
    for (const Case &c : cases) {
        int value = -5;
        Kel_ResetResult(interp);
        int code = Kel_GetBoolean(interp, c.text, &value);
        if (c.value < 0) {
            EXPECT_EQ(code, KEL_ERROR) << c.text;
            EXPECT_EQ(Result(), std::string("expected boolean value but got \"") + c.text + "\"");
        } else {
            EXPECT_EQ(code, KEL_OK) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ErrnoNames, ByConstant)
{
    // Kel_ErrnoId takes no argument and reads the global errno, so the assignment must come
    // directly before the call.
    errno = EPIPE;
    EXPECT_STREQ(Kel_ErrnoId(), "EPIPE");
    errno = ENOENT;
    EXPECT_STREQ(Kel_ErrnoId(), "ENOENT");
    errno = 100000;
    EXPECT_STREQ(Kel_ErrnoId(), "unknown error");
    // The message lookup gets its code as an argument, so the errno of 100000 left above doesn't
    // matter.
    EXPECT_STREQ(Kel_ErrnoMsg(ENOENT), "no such file or directory");
    EXPECT_STREQ(Kel_ErrnoMsg(ENOPROTOOPT), "bad proocol option");
    EXPECT_STREQ(Kel_ErrnoMsg(ESHUTDOWN), "can't send afer socket shutdown");
    EXPECT_STREQ(Kel_SignalMsg(SIGABRT), "SIGABRT");
    EXPECT_STREQ(Kel_SignalId(SIGKILL), "SIGKILL");
    EXPECT_STREQ(Kel_SignalMsg(SIGPIPE), "write on pipe with no readers");
    EXPECT_STREQ(Kel_SignalId(0), "unknown signal");
    EXPECT_STREQ(Kel_SignalMsg(0), "unknown signal");
}

TEST_F(ConvertTest, PrintDouble)
{
    char buffer[KEL_DOUBLE_SPACE];
    // A whole number gets ".0" so that its text still reads as floating-point. 1e+20 below has an
    // exponent and gets no such suffix.
    Kel_PrintDouble(interp, 2.0, buffer);
    EXPECT_STREQ(buffer, "2.0");
    Kel_PrintDouble(interp, 0.5, buffer);
    EXPECT_STREQ(buffer, "0.5");
    Kel_PrintDouble(interp, 1e20, buffer);
    EXPECT_STREQ(buffer, "1e+20");
    Kel_PrintDouble(interp, -1.0 / 0.0, buffer);
    EXPECT_STREQ(buffer, "-inf");
    // Writing the variable rebuilds the interpreter's format string at once. With 17 significant
    // digits the nearest double to 0.1 shows its tail.
    EXPECT_EQ(Eval("set kel_precision 17"), KEL_OK);
    EXPECT_STREQ(Int()->doubleFormat, "%.17g");
    Kel_PrintDouble(interp, 0.1, buffer);
    EXPECT_STREQ(buffer, "0.10000000000000001");
    // This output takes 24 characters plus the terminating NUL: sign, 17 digits, point and a
    // five-character exponent. The buffer must hold all 25.
    Kel_PrintDouble(interp, -1.2345678901234567e-300, buffer);
    EXPECT_STREQ(buffer, "-1.2345678901234568e-300");
}

TEST_F(ConvertTest, PrecisionVariable)
{
    EXPECT_EQ(Eval("set kel_precision 12"), KEL_OK);
    EXPECT_EQ(Int()->doublePrecision, 12);
    // 0 and 18 lie just outside the accepted range of 1 to 17; the others are not integers, "{}"
    // being the script's empty string.
    for (const char *bad : {"0", "18", "1.5", "{}", "x"}) {
        EXPECT_EQ(Eval(std::string("set kel_precision ") + bad), KEL_ERROR) << bad;
        EXPECT_EQ(Result(), "can't set \"kel_precision\": improper value for precision");
        // A refused write must also put the old value back, or the variable would disagree with
        // the precision in use.
        EXPECT_EQ(Global("kel_precision"), "12");
    }
    // Unsetting returns to the default of 6 digits, which is what a plain "%g" prints.
    EXPECT_EQ(Eval("unset kel_precision"), KEL_OK);
    EXPECT_EQ(Int()->doublePrecision, 6);
    EXPECT_STREQ(Int()->doubleFormat, "%g");
    EXPECT_EQ(Eval("set kel_precision 3"), KEL_OK);  // the trace is back in place
    EXPECT_EQ(Int()->doublePrecision, 3);
    EXPECT_EQ(Eval("set kel_precision 99"), KEL_ERROR);
}

TEST_F(ConvertTest, VersionVariables)
{
    // Both strings are literals, so a change of version has to be made here as well.
    EXPECT_EQ(Global("kel_version"), "7.6");
    EXPECT_EQ(Global("kel_patchLevel"), "7.6p2");
}

}  // namespace
