// scan: a variable that cannot be set ends the command, and the variables
// set before it keep their new values.
#include "testSupport.h"

namespace {

class ScanTest : public InterpTest {};

TEST_F(ScanTest, EarlierVariablesKeepValues)
{
    ASSERT_EQ(Eval("set b(x) 1; set c old"), KEL_OK);
    EXPECT_EQ(Eval("scan {5 6 7} {%d %d %d} a b c"), KEL_ERROR);
    EXPECT_EQ(Result(), "couldn't set variable \"b\"");
    EXPECT_EQ(Global("a"), "5");
    EXPECT_EQ(Global("c"), "old");
}

}  // namespace
