// The largest length of a string at the C interface, with the bound lowered
// by the test-only KelSetMaxLength: calls that can report an error do so,
// calls that cannot panic as when memory runs out, and none wraps.
#include "testSupport.h"

#include <string>

namespace {

constexpr size_t kBound = 1000;

class LengthTest : public InterpTest {
protected:
    void SetUp() override
    {
        InterpTest::SetUp();
        KelSetMaxLength(kBound);
    }
    void TearDown() override
    {
        KelSetMaxLength(0);
        InterpTest::TearDown();
    }
};

using LengthDeathTest = LengthTest;

TEST_F(LengthTest, SetVarRefusesAValuePastTheBoundAndKeepsTheOld)
{
    std::string fits(kBound, 'a');
    std::string past(kBound + 1, 'b');
    ASSERT_NE(Kel_SetVar(interp, "v", fits.c_str(), KEL_LEAVE_ERR_MSG), nullptr);
    EXPECT_EQ(Kel_SetVar(interp, "v", past.c_str(), KEL_LEAVE_ERR_MSG), nullptr);
    EXPECT_EQ(Result(), "can't set \"v\": string too long");
    EXPECT_EQ(Global("v"), fits);
    EXPECT_EQ(Kel_SetVar(interp, "v", "x", KEL_APPEND_VALUE), nullptr);
    EXPECT_EQ(Global("v"), fits);
}

TEST_F(LengthTest, ListsPastTheBoundAreRefused)
{
    std::string past(kBound + 1, 'x');
    int argc;
    char **argv;
    EXPECT_EQ(Kel_SplitList(interp, past.c_str(), &argc, &argv), KEL_ERROR);
    EXPECT_EQ(Result(), "string too long");
    const char *words[] = {past.c_str()};
    EXPECT_EQ(KelMerge(interp, 1, words), nullptr);
    std::string half(kBound / 2, 'y');
    const char *pair[] = {half.c_str(), half.c_str()};
    EXPECT_EQ(KelConcat(interp, 2, pair), nullptr);  // the blank makes it one too many
    EXPECT_EQ(Result(), "string too long");
}

TEST_F(LengthTest, ResultRoomCountsTheResultAsItIs)
{
    std::string half(kBound / 2, 'r');
    Kel_AppendResult(interp, half.c_str(), nullptr);
    EXPECT_EQ(KelResultRoom(interp, kBound / 2), KEL_OK);
    EXPECT_EQ(Result(), half);
    EXPECT_EQ(KelResultRoom(interp, kBound / 2 + 1), KEL_ERROR);
    EXPECT_EQ(Result(), "string too long");
    Kel_SetResult(interp, half.c_str(), KEL_VOLATILE);  // not in the append buffer
    EXPECT_EQ(KelResultRoom(interp, kBound / 2 + 1), KEL_ERROR);
}

TEST_F(LengthDeathTest, CallsThatCannotReportAnErrorPanic)
{
    std::string past(kBound + 1, 'z');
    const char *words[] = {past.c_str()};
    EXPECT_DEATH(
        {
            Kel_DString ds;
            Kel_DStringInit(&ds);
            Kel_DStringAppend(&ds, past.c_str(), -1);
        },
        "unable to alloc 1002 bytes");
    EXPECT_DEATH(Kel_AppendResult(interp, past.c_str(), nullptr), "unable to alloc");
    EXPECT_DEATH(Kel_AppendElement(interp, past.c_str()), "unable to alloc");
    EXPECT_DEATH(Kel_Free(Kel_Merge(1, words)), "unable to alloc");
    EXPECT_DEATH(Kel_Free(Kel_Concat(1, words)), "unable to alloc");
}

}  // namespace
