// KelFormatFixed against the C library's "%.Nf": the same text for edge
// values, exact ties, the limits where it declines, and random doubles.
#include "testSupport.h"

#include "kelFormatFixed.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Printf(double value, int precision)
{
    char text[400];
    snprintf(text, sizeof(text), "%.*f", precision, value);
    return text;
}

// The text KelFormatFixed writes, or "" when it declines.
std::string Fixed(double value, int precision)
{
    char text[64];
    size_t length = KelFormatFixed(value, precision, text, sizeof(text));
    return std::string(text, length);
}

TEST(FormatFixed, SameAsPrintfOnEdgeValues)
{
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 0.05,
                                  0.15, 0.25, 1e-5, -1e-5, 0.0004, 0.0005, 0.0006, 9.9995,
                                  99.5, 714.2857142857143, 1.0 / 3, 2.0 / 3, 123456789.125,
                                  4503599627370495.5, 9007199254740993.0, 1e17, 1.8e19,
                                  DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 1e-300};
    int checked = 0;
    for (double value : values) {
        for (int precision = 0; precision <= 17; precision++) {
            std::string ours = Fixed(value, precision);
            if (!ours.empty()) {
                EXPECT_EQ(ours, Printf(value, precision)) << value << " at " << precision;
                checked++;
            }
        }
    }
    EXPECT_GT(checked, static_cast<int>(values.size()) * 15);
}

TEST(FormatFixed, DeclinesWhatItCannotWriteExactly)
{
    EXPECT_EQ(Fixed(INFINITY, 3), "");
    EXPECT_EQ(Fixed(-INFINITY, 3), "");
    EXPECT_EQ(Fixed(NAN, 3), "");
    EXPECT_EQ(Fixed(1.0, 18), "");
    EXPECT_EQ(Fixed(1e19, 0), "1" + std::string(19, '0'));
    EXPECT_EQ(Fixed(2e19, 0), "");       // 2^64 or more
    EXPECT_EQ(Fixed(1e3, 17), "");       // 10^20 units
    EXPECT_EQ(Fixed(DBL_MAX, 0), "");
    char small[4];
    EXPECT_EQ(KelFormatFixed(12.5, 2, small, sizeof(small)), 0u); // "12.50" needs 5
    EXPECT_EQ(KelFormatFixed(1.5, 2, small, sizeof(small)), 4u);
    EXPECT_EQ(std::string(small, 4), "1.50");
}

// Random doubles of every size the writer takes, and exact ties of each
// precision (odd multiples of half a unit that a double holds exactly).
TEST(FormatFixed, SameAsPrintfOnRandomValues)
{
    std::mt19937_64 random(11);
    int checked = 0;
    for (int round = 0; round < 200000; round++) {
        double value;
        int precision = static_cast<int>(random() % 18);
        if (round % 4 == 0) {
            // (2j + 1) / 2^(precision + 1) times 10^precision is j' + 1/2.
            precision %= 8;
            value = static_cast<double>(2 * (random() % 1000000) + 1) /
                    std::ldexp(1.0, precision + 1);
        } else {
            uint64_t bits = random();
            bits = (bits & ~(UINT64_C(0x7ff) << 52)) |
                   (static_cast<uint64_t>(1023 - 80 + random() % 140) << 52);
            memcpy(&value, &bits, sizeof(value));
        }
        std::string ours = Fixed(value, precision);
        if (!ours.empty()) {
            ASSERT_EQ(ours, Printf(value, precision)) << value << " at " << precision;
            checked++;
        }
    }
    EXPECT_GT(checked, 100000);
}

}  // namespace
