// Integers as text: KelFormatInt against "%d", and KelStrtoul's decimal
// path against the C library's conversion, on edge values and random text.
#include "testSupport.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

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
        values.push_back(static_cast<int32_t>(random()) >> (random() % 32));
    }
    for (int32_t value : values) {
        char text[KEL_INT_SPACE];
        int length = KelFormatInt(value, text);
        ASSERT_EQ(text, Printf(value));
        ASSERT_EQ(length, static_cast<int>(Printf(value).size()));
    }
}

// What KelStrtoul promises: white space and one sign skipped, the C
// library's conversion, 32-bit overflow as ERANGE with 4294967295, and a
// "-" negating modulo 2^32.
struct Read {
    unsigned long value;
    long consumed;
    bool range;
};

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
    if (!(*p >= '0' && *p <= '9')) {
        return {0, 0, false};
    }
    errno = 0;
    char *end;
    unsigned long long value = strtoull(p, &end, base);
    if (value > UINT32_MAX || errno == ERANGE) {
        return {UINT32_MAX, end - text.c_str(), true};
    }
    auto word = static_cast<uint32_t>(value);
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
        for (int n = 1 + static_cast<int>(random() % 24); n > 0; n--) {
            text += digits[random() % 10];
        }
        if (random() % 4 == 0) {
            text += "x. 9"[random() % 4];
        }
        texts.push_back(text);
    }
    for (const std::string &text : texts) {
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

}  // namespace
