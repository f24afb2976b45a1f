// Glob-style matching: "*", "?", "[...]" sets with ranges, and backslash.
//
// Every element other than "*" matches exactly one character, so when an
// attempt fails only the most recent "*" needs to take one more character:
// moving an earlier star on can only lead to a position the latest star
// already reaches.  The match therefore takes time proportional to the
// product of the two lengths, whatever the pattern (trying every split at
// every star would take exponential time on patterns like "*a*a*a*b").
#include "kelInt.h"

namespace {

// Whether the element at pattern (not "*", not the end) matches c (not the
// end of the string); returns the pattern after the element, or NULL.
const char *MatchElement(const char *pattern, char c)
{
    if (*pattern == '?') {
        return pattern + 1;
    }
    if (*pattern == '[') {
        auto sc = static_cast<signed char>(c);
        pattern++;
        for (;;) {
            if (*pattern == ']' || *pattern == '\0') {
                return nullptr;
            }
            auto low = static_cast<signed char>(*pattern);
            if (low == sc) {
                break;
            }
            if (pattern[1] == '-') {
                auto high = static_cast<signed char>(pattern[2]);
                if (high == '\0') {
                    return nullptr;
                }
                if ((low <= sc && sc <= high) || (high <= sc && sc <= low)) {
                    break;
                }
                pattern += 3;
            } else {
                pattern++;
            }
        }
        while (*pattern != ']') {
            if (*pattern == '\0') {
                return nullptr;
            }
            pattern++;
        }
        return pattern + 1;
    }
    if (*pattern == '\\') {
        pattern++;
        if (*pattern == '\0') {
            return nullptr;
        }
    }
    return *pattern == c ? pattern + 1 : nullptr;
}

}  // namespace

extern "C" {

// 1 when string matches pattern exactly, else 0.  Characters compare as
// signed chars, case-sensitively.
int Kel_StringMatch(const char *string, const char *pattern)
{
    const char *starPattern = nullptr; // the pattern after the latest "*"
    const char *starString = nullptr;  // where the text that star matches ends
    for (;;) {
        if (*pattern == '*') {
            while (*pattern == '*') {
                pattern++;
            }
            if (*pattern == '\0') {
                return 1;
            }
            starPattern = pattern;
            starString = string;
            continue;
        }
        if (*pattern == '\0' && *string == '\0') {
            return 1;
        }
        if (*pattern != '\0' && *string != '\0') {
            const char *next = MatchElement(pattern, *string);
            if (next != nullptr) {
                pattern = next;
                string++;
                continue;
            }
        }
        // This attempt failed: the latest star takes one more character.
        if (starPattern == nullptr || *starString == '\0') {
            return 0;
        }
        starString++;
        string = starString;
        pattern = starPattern;
    }
}

}  // extern "C"
