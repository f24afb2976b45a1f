// format writes integers and doubles itself: its output must equal the C
// library's printf for every combination of flags, width and precision.
#include "testSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares the interpreter's format command with the C library's snprintf over a grid of
// conversion specifications. Specs builds the grid as strings; each test passes the same string to
// snprintf and, through Format, to a script, and the two texts must be equal. A mismatch ends the
// test at once and prints the specification and value.
class FormatMatchesPrintf : public InterpTest {
protected:
    // Runs "format spec text" and returns its result.
    std::string Format(const std::string &spec, const std::string &text)
    {
        // Braces keep each argument one word, since a specification may hold a space flag.
        std::string script = "format {" + spec + "} {" + text + "}";
        EXPECT_EQ(Eval(script), KEL_OK) << script << ": " << Result();
        return Result();
    }

    // Every flag set (each flag at most once), a few widths and precisions.
    static std::vector<std::string> Specs(const char *conversions, const char *allowedFlags)
    {
        std::vector<std::string> specs;
        size_t flagCount = strlen(allowedFlags);
        // Each bit of mask stands for one flag: with "-+ 0#", mask 5 has bits 0 and 2 set and
        // gives "- ". Five flags make 32 sets, so each conversion gets 32 * 4 * 7 = 896
        // specifications.
        for (unsigned mask = 0; mask < (1u << flagCount); mask++) {
            std::string flags;
            for (size_t i = 0; i < flagCount; i++) {
                if (mask & (1u << i)) {
                    flags += allowedFlags[i];
                }
            }
            for (const char *width : {"", "1", "7", "25"}) {
                for (const char *precision : {"", ".", ".0", ".1", ".3", ".17", ".40"}) {
                    for (const char *c = conversions; *c != '\0'; c++) {
                        specs.push_back("%" + flags + width + precision + *c);
                    }
                }
            }
        }
        return specs;
    }
};

TEST_F(FormatMatchesPrintf, Integers)
{
    // 65537 and -65537 do not fit in 16 bits, so the h forms must cut them down: "%hd" gives 1 and
    // -1.
    const int values[] = {0, 1, -1, 7, -42, 255, 65537, -65537, 123456789,
                          std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (const std::string &base : Specs("diouxX", "-+ 0#")) {
        for (bool isShort : {false, true}) {
            char conversion = base.back();
            // The h goes just before the conversion letter: "%7d" becomes "%7hd".
            std::string spec = isShort ? base.substr(0, base.size() - 1) + 'h' + conversion : base;
            bool isSigned = conversion == 'd' || conversion == 'i';
            if (spec.find('#') != std::string::npos && (isSigned || conversion == 'u')) {
                continue; // '#' is undefined for these conversions
            }
            for (int value : values) {
                char expected[256];
                if (isSigned) {
                    snprintf(expected, sizeof(expected), spec.c_str(), value);
                } else {
                    snprintf(expected, sizeof(expected), spec.c_str(), static_cast<unsigned>(value));
                }
                ASSERT_EQ(Format(spec, std::to_string(value)), expected) << spec << " " << value;
            }
        }
    }
}

TEST_F(FormatMatchesPrintf, Doubles)
{
    std::vector<double> values = {0.0, -0.0, 1.0, -1.5, 0.5, 2.5, 3.14159, 1e-5, 123456.789,
                                  1e21, -9.999999e-300, 2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed yields the same bit patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 6; i++) {
        uint64_t bits = random();
        double value;
        memcpy(&value, &bits, sizeof(value));
        // Random bits may form an infinity or a NaN; those are already in the list.
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (const std::string &spec : Specs("eEfgG", "-+ 0#")) {
        for (double value : values) {
            char text[64];
            // Seventeen significant digits are enough to read back the same double, so both sides
            // format the same value.
            snprintf(text, sizeof(text), "%.17g", value);
            // The longest text is the largest double with "%.40f": 309 digits, a point, 40
            // decimals and perhaps a sign, 351 characters in all.
            char expected[512];
            snprintf(expected, sizeof(expected), spec.c_str(), value);
            ASSERT_EQ(Format(spec, text), expected) << spec << " " << text;
        }
    }
}

}  // namespace
