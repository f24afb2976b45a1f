// The scan command's own reader against the C library's sscanf: the same
// count and the same bytes in every field, for formats as the scan command
// translates them, on edge inputs and on random ones.
#include "testSupport.h"

#include "kelScanReader.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs KelScanRead and sscanf over the same input and format, and compares the returned counts and
// the whole field storage. SameAsLibrary gives the two readers separate Fields with the same
// starting bytes, so a missing or stray write within them shows up as a difference. A declined
// reading passes but is tallied, and both tests bound the tally so that a reader declining
// everything would fail. One test crosses two fixed lists; the other builds its cases from a
// seeded generator.
constexpr int kFields = 20;

// Storage for kFields fields, each with room for the whole input.
struct Fields {
    // Adding 8 and rounding down to a multiple of 8 leaves room for the text and its terminator,
    // and for an eight-byte number even on empty input: lengths 0 and 7 give 8, length 8 gives 16.
    // The fill byte makes untouched storage compare equal.
    explicit Fields(size_t inputLength)
        : size((inputLength + 8) & ~static_cast<size_t>(7)), bytes(kFields * size, '\x55')
    {
        for (int i = 0; i < kFields; i++) {
            addresses[i] = bytes.data() + i * size;
        }
    }
    // This must stay declared before bytes, since members are initialized in declaration order and
    // the length of bytes is computed from size.
    size_t size;
    std::vector<char> bytes;
    void *addresses[kFields];
};

// Reads input by format both ways; false (with a message) when they differ.
// declined counts the readings the reader left to sscanf.
::testing::AssertionResult SameAsLibrary(const std::string &input, const std::string &format,
                                         int *declined)
{
    Fields ours(input.size());
    int count = KelScanRead(input.c_str(), format.c_str(), ours.addresses, kFields);
    // This return comes before the library call, so sscanf is run only with formats that the
    // reader accepted.
    if (count == KEL_SCAN_DECLINED) {
        ++*declined;
        return ::testing::AssertionSuccess();
    }
    Fields library(input.size());
    void **a = library.addresses;
    // All kFields addresses are passed whatever the format needs, since sscanf ignores surplus
    // arguments; a change of kFields must be matched here.
    int expected = sscanf(input.c_str(), format.c_str(), a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                          a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16],
                          a[17], a[18], a[19]);
    if (count != expected) {
        return ::testing::AssertionFailure() << "scan of \"" << input << "\" by \"" << format
                                             << "\": count " << count << ", sscanf " << expected;
    }
    // This covers fields that were not assigned and the bytes after a terminator too, so writing
    // more than sscanf does counts as a difference.
    if (ours.bytes != library.bytes) {
        return ::testing::AssertionFailure() << "scan of \"" << input << "\" by \"" << format
                                             << "\": fields differ from sscanf's";
    }
    return ::testing::AssertionSuccess();
}

const std::vector<std::string> kInputs = {
    "", " ", "\t\n\v\f\r", "-", "+", "--1", "+-1", "0", "-0", "+0", "00", "007", "0x", "0X",
    "-0x", "0x1f", "0XFF", "0x0x5", "0xg", "08", "0o7", "12abc", "  42 43", "-42", "+42",
    "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
    "-4294967296", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
    "-9223372036854775809", "18446744073709551615", "18446744073709551616",
    "99999999999999999999999", "-99999999999999999999999", "ffffffff", "FFFFFFFFFFFFFFFFFF",
    "777777777777777777777777", "1.5", "-1.5", "+.5", ".5", ".", "-.", ".e5", "1.", "1e",
    "1e+", "1e-", "1E5", "1e5x", "1.5e3.2", "1e5.3", "1e5e3", "1..5", "0.1e-2", "00.5", "1e400",
    "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308", "123456789012345678901234567890",
    "0.30000000000000004", "714.286", "1.5,2", "abc", "a b", "ab,cd", "]]x", "-a-z", "%", " %",
    "%5", "x=7", "x = 7", "5%", "\xe9t\xe9", "1\xe9", "12 0x1A 1.25 name12", "a\tb\nc",
};

const std::vector<std::string> kFormats = {
    "%d", "%u", "%o", "%x", "%X", "%c", "%s", "%lf", "%le", "%lg", " %c", "%d%%", "%%%d",
    "%1d", "%2d", "%3d", "%1x", "%2x", "%3x", "%4x", "%2o", "%3s", "%0d", "%0s", "%[a-z]",
    "%[^,]", "%[^,],%s", "%[]]", "%[]a-]", "%[^]]", "%[-a]", "%[a-]", "%[z-a]", "%[--a]",
    "%[a-c-e]", "%2[a-z]", " %[a-z]", "%*d %d", "%*x%x", "%*s %s", "%*c%c", "%*3c%c",
    "%*[^,],%s", "%*lf %lf", "%*f %lf", "%*5%", "x=%d", "x = %d", "%d %x %lf %s",
    "%d%d%d", "%c%c%c", "%s%c", "%lf%s", "%d %*d %d", "a%d", " %d ", "%d x", "%x %o %u",
    "%*2s%s", "%5s%5s", "%lf,%lf", "%ld", "%i", "%lle", "%5lf", "%lc", "%ls", "%l[a]",
    "%*lld", "%*'d", "%1234567890d", "%99999999999s", "%1$d", "%*i", "%n", "%*n", "%*", "%l",
    "%[ab", "\xe9%d", "%*q",
};

TEST(ScanReader, SameAsLibraryOnEdgeInputs)
{
    int declined = 0;
    for (const std::string &format : kFormats) {
        for (const std::string &input : kInputs) {
            ASSERT_TRUE(SameAsLibrary(input, format, &declined));
        }
    }
    // The formats the scan command writes for its plain conversions are read here.
    int read = static_cast<int>(kFormats.size() * kInputs.size()) - declined;
    // Without this floor of two thirds, a reader that declined nearly everything would still pass
    // the loop above.
    EXPECT_GT(read, static_cast<int>(kFormats.size() * kInputs.size() * 2 / 3));
}

// Formats and inputs of random pieces that meet the rules' corners.
TEST(ScanReader, SameAsLibraryOnRandomText)
{
    const std::vector<std::string> pieces = {
        "%d", "%u", "%o", "%x", "%c", "%s", "%lf", "%le", "%[a-f]", "%[^ ]", "%*d", "%*s",
        "%*c", "%2d", "%3x", "%1s", "%4[0-9]", "%%", " ", "\t", ",", "x", "e", "-", ".", "0"};
    const std::string alphabet = "0123456789abcdefxXeE+-.,% \t\n";
    // The fixed seed, with the remainder operator instead of a library distribution, gives the
    // same sequence of cases on every run.
    std::mt19937 random(42);
    int declined = 0;
    for (int round = 0; round < 40000; round++) {
        std::string format;
        // The count includes zero, so a format has one to six pieces and is never empty, whereas
        // the input below has 0 to 15 characters and may be.
        for (int i = static_cast<int>(random() % 6); i >= 0; i--) {
            format += pieces[random() % pieces.size()];
        }
        std::string input;
        for (int i = static_cast<int>(random() % 16); i > 0; i--) {
            input += alphabet[random() % alphabet.size()];
        }
        ASSERT_TRUE(SameAsLibrary(input, format, &declined));
    }
    EXPECT_LT(declined, 4000);
}

}  // namespace
