/*
 * dateWordsTest.cpp -- the words and tokens of free-form date text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dateInt.h"
#include "dateParse.h"

namespace {

TEST(DateWords, LooksUpNamesAbbreviationsZonesAndUnits)
{
    // Zone values are minutes west of GMT, so eastern zones are negative. A daylight zone carries
    // its standard offset, and the token alone tells of the extra hour: edt is 300 like est. Units
    // are counted in minutes, seconds or months, so a fortnight is 14 * 1440 = 20160. Only listed
    // abbreviations match: "wednes" is known, "wedn" is not.
    struct Case {
        const char *word;
        int token;
        int64_t value;
    } cases[] = {
        {"AM", AMPM, KEL_DATE_AM},
        {"p.m.", AMPM, KEL_DATE_PM},
        {"January", MONTH_NAME, 1},
        {"jan", MONTH_NAME, 1},
        {"Jan.", MONTH_NAME, 1},
        {"sep", MONTH_NAME, 9},
        {"sept", MONTH_NAME, 9},
        {"may", MONTH_NAME, 5},
        {"sun", DAY_NAME, 0},
        {"tues", DAY_NAME, 2},
        {"wed.", DAY_NAME, 3},
        {"wednes", DAY_NAME, 3},
        {"thurs", DAY_NAME, 4},
        {"gmt", STD_ZONE, 0},
        {"EST", STD_ZONE, 300},
        {"est.", STD_ZONE, 300},
        {"e.s.t.", STD_ZONE, 300},
        {"ist", STD_ZONE, -330},
        {"zp4", STD_ZONE, -240},
        {"edt", DST_ZONE, 300},
        {"nzdt", DST_ZONE, -720},
        {"dst", DST_WORD, 0},
        {"fortnight", MINUTES_UNIT, 20160},
        {"hours", MINUTES_UNIT, 60},
        {"mins", MINUTES_UNIT, 1},
        {"min.", MINUTES_UNIT, 1},
        {"secs", SECONDS_UNIT, 1},
        {"years", MONTHS_UNIT, 12},
        {"yesterday", MINUTES_UNIT, -1440},
        {"last", UNSIGNED_NUM, -1},
        {"next", UNSIGNED_NUM, 2},
        {"ago", AGO_WORD, 1},
        {"epoch", EPOCH_WORD, 0},
        {"a", STD_ZONE, 60},
        {"i", STD_ZONE, 540},
        {"k", STD_ZONE, 600},
        {"M", STD_ZONE, 720},
        {"n", STD_ZONE, -60},
        {"y", STD_ZONE, -720},
        {"z", STD_ZONE, 0},
        {"j", OTHER_WORD, 0},
        {"s.", OTHER_WORD, 0},
        {"wedn", OTHER_WORD, 0},
        {"janu", OTHER_WORD, 0},
        {"foo", OTHER_WORD, 0},
    };
    for (const Case &c : cases) {
        // The lookup takes a writable buffer, so each literal is copied first.
        std::string word = c.word;
        // Unknown words must set the value to 0; the preset 12345 would show a lookup that left it
        // alone.
        KelDateValue value = 12345;
        EXPECT_EQ(KelDateLookupWord(word.data(), &value), c.token) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }
}

/* The tokens of text, as pairs of token and value, up to the end. */
std::vector<std::pair<int, int64_t>> tokens(const char *text)
{
    KelDateState state{};
    state.input = text;
    std::vector<std::pair<int, int64_t>> out;
    for (;;) {
        // Reset for each token, so one that stores no value, such as ':', is recorded as 0.
        KelDateValue value = 0;
        int token = KelDatelex(&value, &state);
        if (token == 0) {
            return out;
        }
        out.emplace_back(token, value);
    }
}

using Tokens = std::vector<std::pair<int, int64_t>>;

TEST(DateLexer, SplitsNumbersSignsWordsAndComments)
{
    // A sign belongs to a number only when a digit follows it directly; in "+ 5 - x" both signs
    // are dropped. -0500 is read in decimal as -500, and splitting it into hours and minutes is
    // left to later steps. "zp4" is a zone for KelDateLookupWord, but the lexer ends a word at a
    // digit and so never passes it on whole.
    EXPECT_EQ(tokens(" 10:30 -0500 "),
              (Tokens{{UNSIGNED_NUM, 10}, {':', 0}, {UNSIGNED_NUM, 30}, {SIGNED_NUM, -500}}));
    EXPECT_EQ(tokens("+ 5 - x +7"), (Tokens{{UNSIGNED_NUM, 5}, {STD_ZONE, -660}, {SIGNED_NUM, 7}}));
    EXPECT_EQ(tokens("1/2/1970 (a (nested) comment) est"), (Tokens{{UNSIGNED_NUM, 1},
                                                                   {'/', 0},
                                                                   {UNSIGNED_NUM, 2},
                                                                   {'/', 0},
                                                                   {UNSIGNED_NUM, 1970},
                                                                   {STD_ZONE, 300}}));
    EXPECT_EQ(tokens("5 (never closed 6"), (Tokens{{UNSIGNED_NUM, 5}}));
    EXPECT_EQ(tokens("zp4"), (Tokens{{OTHER_WORD, 0}, {UNSIGNED_NUM, 4}}));
    EXPECT_EQ(tokens("Jan,!"), (Tokens{{MONTH_NAME, 1}, {',', 0}, {'!', 0}}));
}

TEST(DateLexer, LongWordsAreCutAndReadToTheirEnd)
{
    // The dot and the x still belong to the long word. Were reading to stop at the cut, the
    // leftover letters would appear as further tokens before the 3.
    std::string text = std::string(300, 'w') + ".x 3";
    EXPECT_EQ(tokens(text.c_str()), (Tokens{{OTHER_WORD, 0}, {UNSIGNED_NUM, 3}}));
}

TEST(DateLexer, NumbersBeyondThirtyTwoBitsAreRejected)
{
    // A number past 2147483647 becomes a single OTHER_WORD, which makes KelGetDate fail instead of
    // working with a wrapped value. All its digits are consumed, so the next token is the separate
    // 1.
    EXPECT_EQ(tokens("2147483647"), (Tokens{{UNSIGNED_NUM, 2147483647}}));
    EXPECT_EQ(tokens("-2147483647"), (Tokens{{SIGNED_NUM, -2147483647}}));
    EXPECT_EQ(tokens("2147483648 1"), (Tokens{{OTHER_WORD, 0}, {UNSIGNED_NUM, 1}}));
    EXPECT_EQ(tokens("99999999999999999999999999"), (Tokens{{OTHER_WORD, 0}}));
}

}  // namespace
