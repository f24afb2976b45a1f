// The PM switch of the language library and the library's own module.
#include "testSupport.h"

#include <string>

#include "os2dos.h"

namespace {

// Restores the switch a test changes.
class PmSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { saved = KelOS2GetUsePm(); }
    void TearDown() override { KelOS2SetUsePm(saved); }
    int saved = 1;
};

TEST_F(PmSwitchTest, ConsoleModeMakesNothing)
{
    EXPECT_EQ(KelOS2SetUsePm(0), 0);
    EXPECT_EQ(usePm, 0);
    EXPECT_EQ(KelOS2PMInitialize(), 1);
    EXPECT_EQ(KelOS2GetHAB(), 0u);
    EXPECT_EQ(KelOS2PMShutdown(), 0);
}

TEST_F(PmSwitchTest, PmModeMakesAndReleasesAnchorAndQueue)
{
    EXPECT_EQ(KelOS2SetUsePm(1), 1);
    ASSERT_EQ(KelOS2PMInitialize(), 1);
    EXPECT_NE(KelOS2GetHAB(), 0u);
    EXPECT_EQ(KelOS2PMShutdown(), 1);
    EXPECT_EQ(KelOS2GetHAB(), 0u);
    // Without an anchor of its own the shut-down releases nothing.
    EXPECT_EQ(KelOS2PMShutdown(), 0);
}

TEST(KelModule, TheLibraryKnowsItsOwnModule)
{
    HMODULE module = KelOS2GetKelInstance();
    ASSERT_NE(module, 0u);
    char file[CCHMAXPATH];
    ASSERT_EQ(DosQueryModuleName(module, sizeof(file), file), NO_ERROR);
    std::string name(file);
    EXPECT_EQ(name.substr(name.size() - std::string("/lib/libkel76.so").size()), "/lib/libkel76.so");
}

}  // namespace
