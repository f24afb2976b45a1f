// The interpreter result: inline space, append buffer, aliasing, errorInfo
// and errorCode construction, list indexes.
#include "testSupport.h"

#include <climits>
#include <string>

namespace {

// Sets, appends to and resets the interpreter's result, then checks the text together with the
// fields that tell where it is stored. The tests make the public calls through interp and read the
// internal fields of the same interpreter through Int(). Storage depends on earlier calls, so the
// order of calls within a test matters. The error tests read global variables instead.
class ResultTest : public InterpTest {};

TEST_F(ResultTest, VolatileTextUpTo200CharactersStaysInline)
{
    std::string text(200, 'v');
    Kel_SetResult(interp, text.c_str(), KEL_VOLATILE);
    EXPECT_EQ(interp->result, Int()->inlineResult);
    EXPECT_EQ(interp->freeProc, nullptr);
    text += "w";
    Kel_SetResult(interp, text.c_str(), KEL_VOLATILE);
    EXPECT_NE(interp->result, Int()->inlineResult);
    EXPECT_EQ(interp->freeProc, KEL_DYNAMIC);
    EXPECT_EQ(Result(), text);
}

TEST_F(ResultTest, SetResultFromInsideTheInlineSpace)
{
    Kel_SetResult(interp, "hello world", KEL_VOLATILE);
    // The new text lies inside the inline space, six characters in, so it must be read before that
    // space is cleared or overwritten.
    Kel_SetResult(interp, interp->result + 6, KEL_VOLATILE);
    EXPECT_EQ(Result(), "world");
    // Null text gives an empty result, and freeProc stays null although KEL_DYNAMIC was passed, so
    // no block is left to free.
    Kel_SetResult(interp, nullptr, KEL_DYNAMIC);
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(interp->freeProc, nullptr);
}

int freedCount = 0;
void CountingFree(char *block)
{
    freedCount++;
    delete[] block;
}

TEST_F(ResultTest, FreeProcedureRunsWhenTheResultIsReplaced)
{
    freedCount = 0;
    char *text = new char[4]{'a', 'b', 'c', '\0'};
    Kel_SetResult(interp, text, CountingFree);
    EXPECT_EQ(freedCount, 0);
    Kel_ResetResult(interp);
    EXPECT_EQ(freedCount, 1);
}

TEST_F(ResultTest, AppendBufferSizes)
{
    Kel_AppendResult(interp, std::string(150, 'a').c_str(), nullptr);
    EXPECT_EQ(Int()->appendSize, 300);
    Kel_ResetResult(interp);
    char *buffer = Int()->appendBuffer;
    Kel_AppendResult(interp, "x", nullptr);
    EXPECT_EQ(Int()->appendBuffer, buffer);  // kept and reused

    // A fresh interpreter is needed because the kept buffer of 300 would hide the minimum: 40
    // characters doubled are only 80, yet the size is 200.
    InterpTest::TearDown();
    InterpTest::SetUp();
    Kel_AppendResult(interp, std::string(40, 'b').c_str(), nullptr);
    EXPECT_EQ(Int()->appendSize, 200);
}

TEST_F(ResultTest, LargeAppendBufferIsReplacedWhenUnused)
{
    Kel_AppendResult(interp, std::string(400, 'a').c_str(), nullptr);
    EXPECT_EQ(Int()->appendSize, 800);
    Kel_ResetResult(interp);
    // Unlike the buffer of 300 in the test above, one of 800 is not kept for five characters after
    // a reset.
    Kel_AppendResult(interp, "small", nullptr);
    EXPECT_EQ(Int()->appendSize, 200);
    EXPECT_EQ(Result(), "small");
}

TEST_F(ResultTest, AppendAfterStaticResultKeepsIt)
{
    Kel_SetResult(interp, "first", KEL_STATIC);
    Kel_AppendResult(interp, " second", nullptr);
    EXPECT_EQ(Result(), "first second");
}

TEST_F(ResultTest, AppendingTheResultToItself)
{
    Kel_SetResult(interp, std::string(300, 'd').c_str(), KEL_VOLATILE);  // dynamic block
    // Both arguments point into the block that the append replaces, so it must outlive their
    // copying; the outcome has 300 + 300 + 1 + 300 characters.
    Kel_AppendResult(interp, interp->result, "-", interp->result, nullptr);
    std::string expected = std::string(600, 'd') + "-" + std::string(300, 'd');
    EXPECT_EQ(Result(), expected);
    Kel_AppendResult(interp, interp->result, nullptr);  // from inside the append buffer, grows
    EXPECT_EQ(Result(), expected + expected);
}

TEST_F(ResultTest, AppendElementQuotesAndSeparates)
{
    Kel_AppendElement(interp, "a");
    Kel_AppendElement(interp, "b c");
    Kel_AppendElement(interp, "");
    EXPECT_EQ(Result(), "a {b c} {}");
}

TEST_F(ResultTest, AddErrorInfoStartsFromTheResultThenAppends)
{
    Kel_SetResult(interp, "boom", KEL_STATIC);
    Kel_AddErrorInfo(interp, "\nfirst");
    EXPECT_EQ(Global("errorInfo"), "boom\nfirst");
    EXPECT_EQ(Global("errorCode"), "NONE");
    Kel_AddErrorInfo(interp, "\nsecond");
    EXPECT_EQ(Global("errorInfo"), "boom\nfirst\nsecond");
}

TEST_F(ResultTest, SetErrorCodeBuildsAListAndIsKeptByAddErrorInfo)
{
    Kel_SetErrorCode(interp, "POSIX", "ENOENT", "no such file or directory", nullptr);
    EXPECT_EQ(Global("errorCode"), "POSIX ENOENT {no such file or directory}");
    // The code set above must survive this call, which stores NONE when no code was set, as the
    // previous test shows.
    Kel_AddErrorInfo(interp, "x");
    EXPECT_EQ(Global("errorCode"), "POSIX ENOENT {no such file or directory}");
}

TEST_F(ResultTest, ListIndexes)
{
    // INT_MAX stands for the end of the list: the empty string and the prefixes of "end" give it,
    // while -3 is raised to 0.
    struct Case {
        const char *text;
        int code;
        int index;
    } cases[] = {
        {"", KEL_OK, INT_MAX},  {"e", KEL_OK, INT_MAX}, {"en", KEL_OK, INT_MAX},
        {"end", KEL_OK, INT_MAX}, {"-3", KEL_OK, 0},     {"12", KEL_OK, 12},
        {"0x10", KEL_OK, 16},   {"x", KEL_ERROR, 0},    {"endx", KEL_ERROR, 0},
    };
    for (const Case &c : cases) {
        // No case expects -99, so a success that stores no index fails the check.
        int index = -99;
        Kel_ResetResult(interp);
        EXPECT_EQ(KelGetListIndex(interp, c.text, &index), c.code) << c.text;
        if (c.code == KEL_OK) {
            EXPECT_EQ(index, c.index) << c.text;
        } else {
            EXPECT_EQ(Result(), std::string("bad index \"") + c.text + "\": must be integer or \"end\"");
        }
    }
}

}  // namespace
