// Glob-style matching: "*", "?", "[...]" sets with ranges, and backslash.
#include "kelInt.h"

extern "C" {

// 1 when string matches pattern exactly, else 0.  Characters compare as
// signed chars, case-sensitively.
int Kel_StringMatch(const char *string, const char *pattern)
{
    for (;;) {
        if (*pattern == '\0') {
            return *string == '\0';
        }
        // Once string is used up only a "*" can still match, so the set, "?" and literal cases
        // below never see its terminator, and string++ cannot step past it.
        if (*string == '\0' && *pattern != '*') {
            return 0;
        }
        if (*pattern == '*') {
            pattern++;
            if (*pattern == '\0') {
                return 1;
            }
            // Tries the rest of the pattern at each remaining position, the empty tail included;
            // each call must match through to the end, so its 1 is final. For "*b" on "ab", "b"
            // fails at "ab" and matches at "b".
            for (;;) {
                if (Kel_StringMatch(string, pattern)) {
                    return 1;
                }
                if (*string == '\0') {
                    return 0;
                }
                string++;
            }
        }
        if (*pattern == '[') {
            auto c = static_cast<signed char>(*string);
            pattern++;
            for (;;) {
                if (*pattern == ']' || *pattern == '\0') {
                    return 0;
                }
                auto low = static_cast<signed char>(*pattern);
                if (low == c) {
                    break;
                }
                if (pattern[1] == '-') {
                    auto high = static_cast<signed char>(pattern[2]);
                    if (high == '\0') {
                        return 0;
                    }
                    // Range ends may come in either order: "[z-a]" accepts the same characters as
                    // "[a-z]".
                    if ((low <= c && c <= high) || (high <= c && c <= low)) {
                        break;
                    }
                    pattern += 3;
                } else {
                    pattern++;
                }
            }
            // pattern still points at the element that matched. Skipping on to "]" also rejects an
            // unclosed set, so "[ab" fails on "a".
            while (*pattern != ']') {
                if (*pattern == '\0') {
                    return 0;
                }
                pattern++;
            }
        } else if (*pattern != '?') {
            // A backslash makes the next character literal, so "\*" matches only "*"; a trailing
            // one matches nothing.
            if (*pattern == '\\') {
                pattern++;
                if (*pattern == '\0') {
                    return 0;
                }
            }
            if (*pattern != *string) {
                return 0;
            }
        }
        pattern++;
        string++;
    }
}

}  // extern "C"
