/*
 * The panic procedure: the whole message, however long, in a box titled
 * "Fatal Error in Kelsh" (written out by the host when nobody can answer
 * it), then status 1; before PM is up the message goes to standard error.
 */
#include "termtest.h"

#include <gmock/gmock.h>

namespace {

class PanicTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PanicTest, ALongMessageIsShownWholeAndTheProcessEndsWithStatus1)
{
    EXPECT_EXIT(
        {
            KelOS2SetUsePm(1);
            KelOS2PMInitialize();
            std::string middle(5000, 'x');
            KelshPMPanic("begin %s %d end", middle.c_str(), 42);
        },
        ::testing::ExitedWithCode(1),
        ::testing::HasSubstr("Fatal Error in Kelsh: begin " + std::string(5000, 'x') + " 42 end\n"));
}

TEST_F(PanicTest, TheLibrarysPanicReachesTheShellsProcedure)
{
    EXPECT_EXIT(
        {
            KelOS2SetUsePm(1);
            KelOS2PMInitialize();
            Kel_SetPanicProc(KelshPMPanic);
            panic("broken %s", "invariant");
        },
        ::testing::ExitedWithCode(1), "Fatal Error in Kelsh: broken invariant\n");
}

TEST_F(PanicTest, BeforePmIsUpTheMessageGoesToStandardError)
{
    EXPECT_EXIT(KelshPMPanic("unable to alloc %d bytes", 12), ::testing::ExitedWithCode(1),
                "^FATAL: unable to alloc 12 bytes\n$");
}

}  // namespace
