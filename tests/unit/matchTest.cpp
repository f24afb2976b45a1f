// Glob matching checked against a plain recursive reference that tries
// every split at every "*", on random patterns and strings; and patterns
// that would take exponential time that way.
#include "testSupport.h"

#include <chrono>
#include <random>
#include <string>

namespace {

// The element at p (not "*", not the end) against c (not the end):
// the pattern after it, or NULL on a mismatch.
const char *ReferenceElement(const char *p, char c)
{
    if (*p == '?') {
        return p + 1;
    }
    if (*p == '[') {
        auto sc = static_cast<signed char>(c);
        for (p++;; ) {
            if (*p == ']' || *p == '\0') {
                return nullptr;
            }
            auto low = static_cast<signed char>(*p);
            if (low == sc) {
                break;
            }
            if (p[1] == '-') {
                auto high = static_cast<signed char>(p[2]);
                if (high == '\0') {
                    return nullptr;
                }
                if ((low <= sc && sc <= high) || (high <= sc && sc <= low)) {
                    break;
                }
                p += 3;
            } else {
                p++;
            }
        }
        for (; *p != ']'; p++) {
            if (*p == '\0') {
                return nullptr;
            }
        }
        return p + 1;
    }
    if (*p == '\\' && *++p == '\0') {
        return nullptr;
    }
    return *p == c ? p + 1 : nullptr;
}

// Tries every split: a star matches any prefix of the rest of the string.
bool Reference(const char *s, const char *p)
{
    if (*p == '*') {
        for (const char *rest = s;; rest++) {
            if (Reference(rest, p + 1)) {
                return true;
            }
            if (*rest == '\0') {
                return false;
            }
        }
    }
    if (*p == '\0' || *s == '\0') {
        return *p == '\0' && *s == '\0';
    }
    const char *next = ReferenceElement(p, *s);
    return next != nullptr && Reference(s + 1, next);
}

TEST(Match, AgreesWithTheReferenceOnRandomPatterns)
{
    std::mt19937 random(76);
    const std::string patternChars = "ab*?[]-\\c";
    const std::string stringChars = "abc-]\\";
    for (int round = 0; round < 200000; round++) {
        std::string pattern, string;
        for (int n = static_cast<int>(random() % 9); n > 0; n--) {
            pattern += patternChars[random() % patternChars.size()];
        }
        for (int n = static_cast<int>(random() % 9); n > 0; n--) {
            string += stringChars[random() % stringChars.size()];
        }
        ASSERT_EQ(Kel_StringMatch(string.c_str(), pattern.c_str()) != 0,
                  Reference(string.c_str(), pattern.c_str()))
            << "string {" << string << "} pattern {" << pattern << "}";
    }
}

TEST(Match, ManyStarsTakeLittleTime)
{
    const std::string many(5000, 'a');
    const struct {
        std::string pattern;
        int match;
    } cases[] = {
        {std::string(40, '*') + "b", 0},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", 0},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", 1},
        {"*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*[b]", 0},
    };
    auto start = std::chrono::steady_clock::now();
    for (const auto &c : cases) {
        EXPECT_EQ(Kel_StringMatch(many.c_str(), c.pattern.c_str()), c.match) << c.pattern;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
