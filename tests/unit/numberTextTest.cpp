// Numbers as text: KelFormatInt against "%d", KelStrtoul's decimal path
// against the C library's conversion, KelFormatDouble against "%.Ng" and
// KelStrtod against strtod, on edge values and random text.
#include "testSupport.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference text for one int. The longest is "-2147483648", 11 characters and a NUL, so 16
// bytes hold every value.
std::string Printf(int32_t value)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    return text;
}

TEST(NumberText, FormatIntWritesWhatPrintfWrites)
{
    std::mt19937 random(7);
    std::vector<int32_t> values = {0, 1, -1, 9, 10, -10, 99999, INT_MAX, INT_MIN, INT_MIN + 1};
    for (int i = 0; i < 100000; i++) {
        // Shifting right by 0 to 31 bits spreads the values over short and long numbers alike;
        // unshifted, nearly all would have nine or ten digits. A shift by 31 leaves 0 or -1.
        values.push_back(static_cast<int32_t>(random()) >> (random() % 32));
    }
    for (int32_t value : values) {
        char text[KEL_INT_SPACE];
        int length = KelFormatInt(value, text);
        ASSERT_EQ(text, Printf(value));
        // The returned length leaves out the terminating NUL.
        ASSERT_EQ(length, static_cast<int>(Printf(value).size()));
    }
}

// What KelStrtoul promises: white space and one sign skipped, the C
// library's conversion, 32-bit overflow as ERANGE with 4294967295, and a
// "-" negating modulo 2^32.
struct Read {
    unsigned long value;
    // Counted from the start of the text, so skipped white space and the sign are included; 0 when
    // no digit follows them.
    long consumed;
    bool range;
};

// Takes white space, sign and range into its own hands and leaves the digits to strtoull, whose 64
// bits make a 32-bit overflow visible.
Read Reference(const std::string &text, int base)
{
    const char *p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        p++;
    }
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        p++;
    }
    // strtoull would itself skip more blanks and accept a second sign, so a text such as "+-5" has
    // to be turned away here, with nothing consumed.
    if (!(*p >= '0' && *p <= '9')) {
        return {0, 0, false};
    }
    errno = 0;
    char *end;
    unsigned long long value = strtoull(p, &end, base);
    // 4294967296 fits in 64 bits and is caught by the comparison; twenty-six nines do not fit and
    // set ERANGE. The sign makes no difference in this case, and end still lies past the last
    // digit.
    if (value > UINT32_MAX || errno == ERANGE) {
        return {UINT32_MAX, end - text.c_str(), true};
    }
    auto word = static_cast<uint32_t>(value);
    // The negation wraps within 32 bits: "-5" gives 4294967291 and "-4294967295" gives 1.
    return {negative ? static_cast<uint32_t>(0u - word) : word, end - text.c_str(), false};
}

TEST(NumberText, StrtoulAgreesWithTheCLibrary)
{
    std::mt19937 random(76);
    std::vector<std::string> texts = {"0",           "7",          "4294967295", "4294967296",
                                      "99999999999999999999999999", "12abc", "-5", " +7",
                                      "0x1F",        "017",        "08",         "-4294967295",
                                      "1e5",         "2147483648", "00012"};
    const std::string digits = "0123456789";
    for (int i = 0; i < 100000; i++) {
        std::string text;
        if (random() % 4 == 0) {
            text += "-+ "[random() % 3];
        }
        // One to 24 digits, enough to pass the range of 32 and of 64 bits.
        for (int n = 1 + static_cast<int>(random() % 24); n > 0; n--) {
            text += digits[random() % 10];
        }
        // A quarter of the texts get a tail: a character at which the conversion must stop, or one
        // more digit.
        if (random() % 4 == 0) {
            text += "x. 9"[random() % 4];
        }
        texts.push_back(text);
    }
    for (const std::string &text : texts) {
        // Base 0 takes the base from the prefix: "017" is 15 there but 17 in base 10, and "08"
        // ends after its "0" because 8 is no octal digit.
        for (int base : {0, 10}) {
            Read expected = Reference(text, base);
            errno = 0;
            char *end;
            unsigned long value = KelStrtoul(text.c_str(), &end, base);
            ASSERT_EQ(value, expected.value) << text << " base " << base;
            ASSERT_EQ(end - text.c_str(), expected.consumed) << text << " base " << base;
            ASSERT_EQ(errno == ERANGE, expected.range) << text << " base " << base;
        }
    }
}

TEST(NumberText, FormatDoubleWritesWhatPrintfWrites)
{
    std::mt19937_64 random(17);
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 2.5, 1e20, 1e21, 1e-5, 1e-4,
                                  123456789.0, 1.0 / 3.0, DBL_MAX, -DBL_MAX, DBL_MIN,
                                  DBL_TRUE_MIN, 5e-324, 9.999995, 0.000099999995, 1e16, 1e17,
                                  HUGE_VAL, -HUGE_VAL, NAN, -NAN};
    for (int i = 0; i < 20000; i++) {
        // Random bits taken as a double reach any exponent, and so subnormals, infinities and NaNs
        // as well.
        uint64_t bits = random();
        double value;
        memcpy(&value, &bits, sizeof(value));
        values.push_back(value);
        // The remainder becomes signed before the subtraction, which would otherwise wrap in 64
        // unsigned bits.
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000000) - 1000000) /
                         static_cast<double>(1 + random() % 1000));
        // Moderate magnitudes, written by integer arithmetic: any value
        // from 1e-6 to 1e18, quotients, and halves, quarters and eighths
        // of large integers (ties at the last digit).
        values.push_back(std::pow(10.0, -6.0 + 24.0 * static_cast<double>(random() % 1000000) / 1e6));
        values.push_back(static_cast<double>(random() % 100000) / 7.0);
        // The shift leaves 53 bits, which a double holds exactly, and dividing by 1, 2, 4 or 8 is
        // exact too, so the ties are real ones.
        values.push_back(static_cast<double>(random() >> 11) / static_cast<double>(1 << (random() % 4)));
    }
    for (int k = -6; k <= 18; k++) {
        double power = std::pow(10.0, k);
        // Next to a power of ten, rounding can carry into a new leading digit: 9.99999995 at
        // precision 6 becomes "10".
        for (double near : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300),
                            power * 0.999999995, power * 9.9999999999999995}) {
            values.push_back(near);
            values.push_back(-near);
        }
    }
    for (double value : values) {
        for (int precision = 1; precision <= 17; precision++) {
            // The longest text has a sign, 17 digits, a point and an exponent such as "e-308": 24
            // characters.
            char expected[64];
            snprintf(expected, sizeof(expected), "%.*g", precision, value);
            char text[KEL_DOUBLE_SPACE];
            int length = KelFormatDouble(value, precision, text);
            ASSERT_STREQ(text, expected) << "precision " << precision;
            ASSERT_EQ(length, static_cast<int>(strlen(expected)));
        }
    }
}

TEST(NumberText, StrtodReadsWhatTheLibraryReads)
{
    std::mt19937_64 random(71);
    std::vector<std::string> texts = {"", " ", "1", "-1", "+1", "+-1", "-+1", " \t1.5 ", ".5", "5.",
                                      ".", "-.", "1e5", "1e", "1e+", "1e-5x", "1E308", "1e309",
                                      "-1e309", "1e-307", "1e-310", "1e-400", "0", "-0", "0.0",
                                      "0e99", "0x1p3", "0X1.8P1", "inf", "-infinity", "nan",
                                      "NaN(12)", "00.25", "1.7976931348623157e308",
                                      "2.2250738585072014e-308", "4.9e-324", "123456789012345678901234",
                                      "0.000000000000000000000000000001", "1..2", "1e5.5", "- 1"};
    const char pieces[] = "0123456789.e-+ x";
    for (int i = 0; i < 200000; i++) {
        std::string text;
        int count = 1 + static_cast<int>(random() % 24);
        for (int n = 0; n < count; n++) {
            // Mostly digits, so that most texts are numbers.
            text += random() % 3 != 0 ? pieces[random() % 10] : pieces[random() % 16];
        }
        texts.push_back(text);
    }
    for (const std::string &text : texts) {
        // A successful strtod leaves errno alone, so an old ERANGE would look like its own.
        errno = 0;
        char *expectedEnd;
        double expected = strtod(text.c_str(), &expectedEnd);
        int expectedErrno = errno;
        errno = 0;
        char *end;
        double value = KelStrtod(text.c_str(), &end);
        ASSERT_EQ(end, expectedEnd) << text;
        ASSERT_EQ(errno, expectedErrno) << text;
        // A NaN is unequal even to itself, so only its kind is checked, not its bits.
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(value)) << text;
        } else {
            // Comparing the bytes tells -0.0 from 0.0, which == would not.
            ASSERT_EQ(memcmp(&value, &expected, sizeof(value)), 0) << text;
        }
    }
}

}  // namespace
