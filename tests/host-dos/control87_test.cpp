// The floating-point control word.
#include "os2emx.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace {

// Checks the value _control87 returns against the traps that fegetexcept reports as enabled, where
// a set mask bit means no trap. The control word outlives a test, so TearDown masks everything
// again and later arithmetic cannot trap.
class ControlWord : public ::testing::Test {
protected:
    void TearDown() override { _control87(MCW_EM, MCW_EM); }
};

TEST_F(ControlWord, MaskingEveryExceptionGivesSpecialValues)
{
    EXPECT_EQ(_control87(MCW_EM, MCW_EM), unsigned(MCW_EM));
    EXPECT_EQ(fegetexcept(), 0);
    // volatile keeps the compiler from folding the divisions, so they run under the control word
    // just set.
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
}

TEST_F(ControlWord, UnmaskingEnablesTheTrap)
{
    _control87(MCW_EM, MCW_EM);
    unsigned word = _control87(0, EM_ZERODIVIDE | EM_OVERFLOW);
    EXPECT_EQ(word, unsigned(MCW_EM & ~(EM_ZERODIVIDE | EM_OVERFLOW)));
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO | FE_OVERFLOW);
    EXPECT_EQ(_control87(0, 0), word) << "a zero mask only reads";
    // Masking one exception again leaves the other, overflow, trapping.
    EXPECT_EQ(_control87(EM_ZERODIVIDE, EM_ZERODIVIDE), unsigned(MCW_EM & ~EM_OVERFLOW));
    EXPECT_EQ(fegetexcept(), FE_OVERFLOW);
}

TEST_F(ControlWord, DenormalBitIsKeptAndOtherBitsIgnored)
{
    EXPECT_EQ(_control87(0, EM_DENORMAL), unsigned(MCW_EM & ~EM_DENORMAL));
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(_control87(0xFFFF, 0xFFFF), unsigned(MCW_EM));
}

}  // namespace
