/*
 * dateLexer.cpp -- splits free-form date text into the tokens of the date
 * grammar.
 *
 * Numbers are digit runs, signed when a '+' or '-' is directly in front;
 * a sign not followed by a digit is skipped like white space. Words are
 * letters and periods, looked up by KelDateLookupWord. Parenthesised
 * comments (nested) are skipped. Any other character is a token of its
 * own. Only ASCII letters, digits and spaces count, whatever the locale.
 */
#include "dateInt.h"
#include "dateParse.h"

#include <stddef.h>

namespace {

/* Longest part of a word that is looked up. */
constexpr size_t kMaxWord = 19;

/* Largest magnitude of a number; longer digit runs end the parse. */
constexpr int64_t kMaxNumber = INT32_MAX;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

extern "C" int KelDatelex(KelDateValue *value, KelDateState *state)
{
    const char *p = state->input;
    for (;;) {
        while (isSpace(*p)) {
            p++;
        }
        char c = *p;
        if (isDigit(c) || c == '+' || c == '-') {
            int sign = 0;
            if (!isDigit(c)) {
                p++;
                if (!isDigit(*p)) {
                    continue;
                }
                sign = (c == '-') ? -1 : 1;
            }
            int64_t number = 0;
            for (; isDigit(*p); p++) {
                if (number <= kMaxNumber) {
                    number = number * 10 + (*p - '0');
                }
            }
            state->input = p;
            if (number > kMaxNumber) {
                *value = 0;
                return OTHER_WORD;
            }
            *value = sign < 0 ? -number : number;
            return sign != 0 ? SIGNED_NUM : UNSIGNED_NUM;
        }
        if (isLetter(c)) {
            char word[kMaxWord + 1];
            size_t length = 0;
            for (; isLetter(*p) || *p == '.'; p++) {
                if (length < kMaxWord) {
                    word[length++] = *p;
                }
            }
            word[length] = '\0';
            state->input = p;
            return KelDateLookupWord(word, value);
        }
        if (c == '(') {
            int depth = 0;
            do {
                c = *p;
                if (c == '\0') {
                    state->input = p;
                    return 0;
                }
                p++;
                if (c == '(') {
                    depth++;
                } else if (c == ')') {
                    depth--;
                }
            } while (depth > 0);
            continue;
        }
        if (c == '\0') {
            state->input = p;
            return 0;
        }
        state->input = p + 1;
        *value = 0;
        return static_cast<unsigned char>(c);
    }
}
