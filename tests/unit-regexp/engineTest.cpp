/*
 * engineTest.cpp -- the regular-expression compiler and matcher, called
 * directly: program layout, hints, compile errors, match semantics and
 * subjects deep enough to need a lot of backtracking state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "regexpInt.h"

namespace {

/* Owns a compiled pattern. */
struct Compiled {
    // Null when the pattern did not compile; the tests read this to tell a refused pattern from an
    // accepted one.
    KelRegexp *re;
    explicit Compiled(const char *pattern) : re(KelRegComp(pattern)) {}
    ~Compiled() {
        if (re != nullptr) {
            Kel_Free(re);
        }
    }
};

using Group = std::optional<std::string>;

/* The ranges of a match of pattern in subject, nullopt for a group that
 * took no part, with trailing groups that took no part dropped; an empty
 * vector for no match. */
std::vector<Group> matchGroups(const char *pattern, const char *subject) {
    Compiled c(pattern);
    // An expectation rather than an assertion, because a fatal gtest assertion cannot be used in a
    // function that returns a value. A pattern that fails to compile also yields an empty vector,
    // but this has already recorded a failure, so it cannot pass for an expected "no match".
    EXPECT_NE(c.re, nullptr) << pattern << ": " << (KelGetRegError() ? KelGetRegError() : "");
    std::vector<Group> groups;
    if (c.re == nullptr || !KelRegExec(c.re, subject, subject)) {
        return groups;
    }
    for (int i = 0; i < KEL_REGEXP_RANGES; i++) {
        const char *s = c.re->matchStart[i];
        const char *e = c.re->matchEnd[i];
        // Both ends of a range must be set or both null; the code below tests only the start.
        EXPECT_EQ(s == nullptr, e == nullptr) << pattern << " group " << i;
        if (s == nullptr) {
            groups.push_back(std::nullopt);
        } else {
            // The ranges are pointers into the subject, so the length is their difference. A group
            // that matched nothing has s equal to e and gives "", which is distinct from nullopt.
            groups.push_back(std::string(s, size_t(e - s)));
        }
    }
    // Range 0, the whole match, is set after a successful match, and that is what stops this loop
    // before the vector runs empty. With "(a)|(b)" on "a" the null ranges from 2 upward go,
    // leaving {"a", "a"}.
    while (!groups.back().has_value()) {
        groups.pop_back();
    }
    return groups;
}

// An expected value of {} means no match, while {""} means a match of length zero.
struct MatchCase {
    const char *pattern;
    const char *subject;
    std::vector<Group> expected; /* empty: no match */
};

// Needed only for an unset group that stands before a set one, as in "(a)|(b)" on "b"; matchGroups
// drops the trailing ones.
const Group none = std::nullopt;

TEST(RegexpEngine, MatchSemantics) {
    // Order decides, not length: in "(a|ab)(c|bcd)(d*)" on "abcd" the first group takes "a", "c"
    // fails against "b", "bcd" then succeeds and "(d*)" is left with "". In "((a)|(b))*c" on
    // "abac" the iterations take a, b, a, so group 3 still holds the "b" of the second one. A "]"
    // placed first in brackets is a member, so "[]-a]" is the range from "]" to "a". The subject
    // with \xc3\xa9 is split into two literals because the hex escape would otherwise swallow the
    // "b".
    const MatchCase cases[] = {
        /* literals, runs split before an operator */
        {"ab*", "a", {"a"}},
        {"ab*", "ab", {"ab"}},
        {"ab*", "xabbbc", {"abbb"}},
        {"abc*", "ab", {"ab"}},
        {"abc+", "abab", {}},
        {"abc?d", "abd", {"abd"}},
        {"a+b", "xaaby", {"aab"}},
        {"", "abc", {""}},
        {"a\\.b", "axb a.b", {"a.b"}},
        {"\\(\\*", "x(*", {"(*"}},
        /* alternatives are tried in order */
        {"a|b|c", "a", {"a"}},
        {"a|b|c", "b", {"b"}},
        {"a|b|c", "c", {"c"}},
        {"a|b|c", "d", {}},
        {"ab|a", "ab", {"ab"}},
        {"a|ab", "ab", {"a"}},
        {"(a|ab)(c|bcd)(d*)", "abcd", {"abcd", "a", "bcd", ""}},
        /* anchors */
        {"^b", "ab", {}},
        {"^a", "ab", {"a"}},
        {"a$", "aa", {"a"}},
        {"a$b", "a$b", {}},
        {"^$", "", {""}},
        {"$", "abc", {""}},
        {"(^a|b)+", "abab", {"ab", "b"}},
        {"x(^a)", "xa", {}},
        /* bracket expressions */
        {"[]a]", "]", {"]"}},
        {"[]a]+", "x]a]", {"]a]"}},
        {"[a-]", "-", {"-"}},
        {"[-a]", "-", {"-"}},
        {"[^]a]+", "]]xy]", {"xy"}},
        {"[^abc]+", "abxyzc", {"xyz"}},
        {"[a-cx-z]+", "dabzyxw", {"abzyx"}},
        {"[a-a]", "a", {"a"}},
        {"[]-a]+", "x^_`a", {"^_`a"}},
        {"[\x80-\xff]+", "a\xc3\xa9" "b", {"\xc3\xa9"}},
        {"[.*]+", "a*.b", {"*."}},
        /* repetition backtracks from the longest run */
        {"a*ab", "aaab", {"aaab"}},
        {".*b", "abcbd", {"abcb"}},
        {".*", "", {""}},
        {"x*", "ab", {""}},
        {"a+", "baaa", {"aaa"}},
        {"[ab]*c", "abxabc", {"abc"}},
        {"(ab)*c", "c", {"c"}},
        {"(ab)*c", "ababc", {"ababc", "ab"}},
        {"(ab)+c", "c", {}},
        {"(a|b)*", "abba", {"abba", "a"}},
        {"(a+)+b", "aaab", {"aaab", "aaa"}},
        {"(a?)b", "b", {"b", ""}},
        {"(a|b)?c", "c", {"c"}},
        {"x(a*)y", "xy", {"xy", ""}},
        /* a group keeps the range of the last iteration that set it */
        {"((a)|b)+", "ab", {"ab", "b", "a"}},
        {"((a)|(b))*c", "abac", {"abac", "a", "a", "b"}},
        {"(a)|(b)", "b", {"b", none, "b"}},
        {"(a)|(b)", "a", {"a", "a"}},
        {"((a)b)?c", "c", {"c"}},
        /* nested groups number by their opening parenthesis */
        {"((a)(b(c)))", "abc", {"abc", "abc", "a", "bc", "c"}},
    };
    for (const MatchCase &c : cases) {
        EXPECT_EQ(matchGroups(c.pattern, c.subject), c.expected) << c.pattern << " on " << c.subject;
    }
}

TEST(RegexpEngine, CompileErrors) {
    std::string tooMany, nineteen;
    // Nineteen groups plus the whole match use up the ranges a pattern can have; one more group
    // must be refused.
    for (int i = 0; i < 19; i++) {
        nineteen += "(a)";
    }
    tooMany = nineteen + "(a)";
    const std::string tooBig(40000, 'a');
    // The "*+ operand could be empty" rows include anchors, since "^" and "$" match without
    // consuming anything and a loop over them would make no progress.
    const struct {
        const char *pattern;
        const char *message;
    } cases[] = {
        {"a**", "nested *?+"},
        {"a+?", "nested *?+"},
        {"(a)?*", "nested *?+"},
        {"*a", "?+* follows nothing"},
        {"a|+", "?+* follows nothing"},
        {"(?)", "?+* follows nothing"},
        {"(", "unmatched ()"},
        {"(a", "unmatched ()"},
        {"a)", "unmatched ()"},
        {"(a))", "unmatched ()"},
        {"[b-a]", "invalid [] range"},
        {"[a-c-b]", "invalid [] range"},
        {"[a", "unmatched []"},
        {"[]", "unmatched []"},
        {"[^", "unmatched []"},
        {"a\\", "trailing \\"},
        {"(a*)*", "*+ operand could be empty"},
        {"(a|)+", "*+ operand could be empty"},
        {"^*", "*+ operand could be empty"},
        {"($)+", "*+ operand could be empty"},
        {tooMany.c_str(), "too many ()"},
        {tooBig.c_str(), "regexp too big"},
        {nullptr, "NULL argument"},
    };
    for (const auto &c : cases) {
        // Clears the message left by the previous row, so the one checked below must come from
        // this pattern.
        KelRegError(nullptr);
        Compiled compiled(c.pattern);
        EXPECT_EQ(compiled.re, nullptr) << (c.pattern ? c.pattern : "NULL");
        ASSERT_NE(KelGetRegError(), nullptr) << (c.pattern ? c.pattern : "NULL");
        EXPECT_STREQ(KelGetRegError(), c.message) << (c.pattern ? c.pattern : "NULL");
    }
    /* The limits themselves are fine. */
    Compiled most(nineteen.c_str());
    ASSERT_NE(most.re, nullptr);
    std::string subject(19, 'a');
    ASSERT_TRUE(KelRegExec(most.re, subject.c_str(), subject.c_str()));
    // Group 19 is the nineteenth "(a)", which matches the character at offset 18.
    EXPECT_EQ(most.re->matchStart[19], subject.c_str() + 18);
    // By the layout checked in ProgramLayout, a literal of n characters takes n + 11 bytes: 1 for
    // the magic byte, 3 each for the branch, the literal's header and the end node, and 1 for the
    // terminator. This pattern therefore needs 32766 bytes and fits, while one character more
    // needs 32767 and is refused.
    Compiled big(std::string(0x7fff - 12, 'a').c_str());
    EXPECT_NE(big.re, nullptr);
    Compiled bigger(std::string(0x7fff - 11, 'a').c_str());
    EXPECT_EQ(bigger.re, nullptr);
}

TEST(RegexpEngine, ProgramLayout) {
    Compiled c("ab*");
    ASSERT_NE(c.re, nullptr);
    // Each node is an opcode followed by a two-byte distance, high byte first, counted from the
    // node's own start; zero means no next node. The "b" is split from "a" because the star
    // applies to it alone.
    const uint8_t expected[] = {
        0x9C,
        REG_BRANCH, 0, 16,       /* at 1, next: end at 17 */
        REG_EXACTLY, 0, 5, 'a', 0, /* at 4, next: star at 9 */
        REG_STAR, 0, 8,          /* at 9, next: end at 17 */
        REG_EXACTLY, 0, 0, 'b', 0, /* at 12: the star's operand */
        REG_END, 0, 0,           /* at 17 */
    };
    EXPECT_EQ(std::vector<uint8_t>(c.re->program, c.re->program + sizeof expected),
              std::vector<uint8_t>(expected, expected + sizeof expected));

    /* A loop over a group: branch(open, ..., close, back) | branch(nothing). */
    Compiled loop("(a)*");
    ASSERT_NE(loop.re, nullptr);
    const uint8_t *first = loop.re->program + 1;
    // Skips the three-byte header of the outer branch to reach its operand, which is the first
    // branch of the loop.
    const uint8_t *body = KelRegNodeNext(first) == nullptr ? nullptr : first + 3;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(KelRegNodeOp(body), REG_BRANCH);
    EXPECT_EQ(KelRegNodeOp(body + 3), REG_OPEN + 1);
    const uint8_t *scan = body + 3;
    // Follows the next links through the group until the node that closes the loop; that node's
    // own link leads backward to the loop's first branch.
    while (KelRegNodeOp(scan) != REG_BACK) {
        scan = KelRegNodeNext(scan);
    }
    EXPECT_EQ(KelRegNodeNext(scan), body);
    EXPECT_EQ(KelRegNodeOp(KelRegNodeNext(body)), REG_BRANCH);
}

TEST(RegexpEngine, Hints) {
    // Here firstChar is set only if the pattern must start with one known character, and "^a|b" is
    // not anchored because its second alternative can match anywhere. Among literal runs the
    // longest becomes mustHave, and of equals the last: "x*abc(de)fg" gives "abc", but
    // "x*ab(de)fg" gives "fg".
    const struct {
        const char *pattern;
        char firstChar;
        bool anchored;
        const char *mustHave;
    } cases[] = {
        {"abc", 'a', false, nullptr},
        {"^abc", 0, true, nullptr},
        {"a|b", 0, false, nullptr},
        {"^a|b", 0, false, nullptr},
        {"x*abc(de)fg", 0, false, "abc"},
        {"x*ab(de)fg", 0, false, "fg"},
        {"a?bc", 0, false, "bc"},
        {"[ab]+cd", 0, false, "cd"},
        {"(a|b)*c", 0, false, "c"},
        {".b", 0, false, nullptr},
    };
    for (const auto &c : cases) {
        Compiled compiled(c.pattern);
        ASSERT_NE(compiled.re, nullptr) << c.pattern;
        EXPECT_EQ(compiled.re->firstChar, c.firstChar) << c.pattern;
        EXPECT_EQ(bool(compiled.re->anchored), c.anchored) << c.pattern;
        if (c.mustHave == nullptr) {
            EXPECT_EQ(compiled.re->mustHave, nullptr) << c.pattern;
        } else {
            ASSERT_NE(compiled.re->mustHave, nullptr) << c.pattern;
            EXPECT_STREQ(compiled.re->mustHave, c.mustHave) << c.pattern;
            EXPECT_EQ(compiled.re->mustLength, int(strlen(c.mustHave))) << c.pattern;
        }
    }
}

/* The set of characters a match can begin with: exact where the first
 * consuming nodes are simple, absent where a match can be empty. */
TEST(RegexpEngine, FirstCharacterSet) {
    // Pieces that can be empty let the next one contribute, so "a?b*c" starts with a, b or c.
    // Anchors are looked past, which is why "$b" adds "b" to the set.
    const struct {
        const char *pattern;
        const char *members; /* NULL: no set */
    } cases[] = {
        {"[0-9]+", "0123456789"},
        {"(qu|la)x", "lq"},
        {"a?b*c", "abc"},
        {"(a|b)+c", "ab"},
        {"((^a)|$b)", "ab"},
        {"x*", nullptr},
        {"a|", nullptr},
        {"$", nullptr},
        {"(a?)", nullptr},
    };
    for (const auto &c : cases) {
        Compiled compiled(c.pattern);
        ASSERT_NE(compiled.re, nullptr) << c.pattern;
        if (c.members == nullptr) {
            EXPECT_FALSE(compiled.re->hasFirstSet) << c.pattern;
            continue;
        }
        ASSERT_TRUE(compiled.re->hasFirstSet) << c.pattern;
        for (unsigned ch = 0; ch < 256; ch++) {
            // strchr also finds the terminating NUL, so zero has to be excluded by hand.
            bool expected = ch != 0 && std::strchr(c.members, int(ch)) != nullptr;
            EXPECT_EQ(KelRegInSet(compiled.re->firstSet, uint8_t(ch)), expected) << c.pattern << " " << ch;
        }
    }
    // A negated set takes in high bytes such as 0xff but leaves out zero, the subject's
    // terminator.
    Compiled but("[^a-y]");
    ASSERT_TRUE(but.re->hasFirstSet);
    EXPECT_FALSE(KelRegInSet(but.re->firstSet, 'a'));
    EXPECT_FALSE(KelRegInSet(but.re->firstSet, 0));
    EXPECT_TRUE(KelRegInSet(but.re->firstSet, 'z'));
    EXPECT_TRUE(KelRegInSet(but.re->firstSet, 0xff));
}

TEST(RegexpEngine, StartOfTextIsSeparateFromMatchStart) {
    const char *text = "aab";
    Compiled anchored("^a");
    ASSERT_NE(anchored.re, nullptr);
    EXPECT_TRUE(KelRegExec(anchored.re, text, text));
    // There is an "a" at text + 1, but "^" is tested against the third argument, which is still
    // text.
    EXPECT_FALSE(KelRegExec(anchored.re, text + 1, text));
    EXPECT_TRUE(KelRegExec(anchored.re, text + 1, text + 1));

    Compiled inner("b|^a");
    ASSERT_NE(inner.re, nullptr);
    ASSERT_TRUE(KelRegExec(inner.re, text + 1, text));
    // At offset 1 "b" does not match and "^a" is not at the start of the text, so the match moves
    // on to the "b" at offset 2.
    EXPECT_EQ(inner.re->matchStart[0], text + 2);
}

TEST(RegexpEngine, RangesBelongToTheLastMatch) {
    Compiled c("(a)|(b)");
    ASSERT_NE(c.re, nullptr);
    ASSERT_TRUE(KelRegExec(c.re, "a", "a"));
    EXPECT_NE(c.re->matchStart[1], nullptr);
    // Kept in a variable because the expectations compare addresses, and two equal literals need
    // not share one.
    const char *b = "b";
    ASSERT_TRUE(KelRegExec(c.re, b, b));
    // Group 1 was set by the previous match and must not keep its old range.
    EXPECT_EQ(c.re->matchStart[1], nullptr);
    EXPECT_EQ(c.re->matchEnd[1], nullptr);
    EXPECT_EQ(c.re->matchStart[2], b);
    EXPECT_EQ(c.re->matchEnd[2], b + 1);
}

TEST(RegexpEngine, BadArgumentsAndDamagedPrograms) {
    Compiled c("a(b)c");
    ASSERT_NE(c.re, nullptr);
    KelRegError(nullptr);
    EXPECT_EQ(KelRegExec(nullptr, "abc", "abc"), 0);
    EXPECT_STREQ(KelGetRegError(), "NULL parameter");
    KelRegError(nullptr);
    EXPECT_EQ(KelRegExec(c.re, nullptr, nullptr), 0);
    EXPECT_STREQ(KelGetRegError(), "NULL parameter");

    c.re->program[0] = 0;
    KelRegError(nullptr);
    EXPECT_EQ(KelRegExec(c.re, "abc", "abc"), 0);
    EXPECT_STREQ(KelGetRegError(), "corrupted program");
    // Restores the magic byte, otherwise the next check would stop at "corrupted program" before
    // reaching the damaged node.
    c.re->program[0] = KEL_REGEXP_MAGIC;

    /* The first branch's alternative: exactly "a" at 4, open at 9. */
    ASSERT_EQ(c.re->program[9], REG_OPEN + 1);
    // An opcode the matcher does not know. It is met only after the "a" before it has matched, so
    // the subject has to begin with "a".
    c.re->program[9] = 99;
    KelRegError(nullptr);
    EXPECT_EQ(KelRegExec(c.re, "abc", "abc"), 0);
    EXPECT_STREQ(KelGetRegError(), "memory corruption");
}

/* Deep subjects: the matcher keeps its backtracking state off the C stack,
 * so long runs of a parenthesised repetition match, and a match needing
 * more state than the limit fails with an error instead of crashing. */
TEST(RegexpEngine, DeepSubjects) {
    std::string pairs;
    for (int i = 0; i < 1500000; i++) {
        pairs += "ab";
    }
    Compiled loop("(ab)*$");
    ASSERT_NE(loop.re, nullptr);
    KelRegError(nullptr);
    ASSERT_TRUE(KelRegExec(loop.re, pairs.c_str(), pairs.c_str()));
    EXPECT_EQ(loop.re->matchEnd[0], pairs.c_str() + pairs.size());
    // The group holds the last of the 1500000 iterations, the final two characters.
    EXPECT_EQ(loop.re->matchStart[1], pairs.c_str() + pairs.size() - 2);

    Compiled alternatives("^(a|b)+c");
    ASSERT_NE(alternatives.re, nullptr);
    // An even length, so the text ends in "b" before the "c" is added; the last iteration's group
    // is that "b", two characters from the end.
    pairs.resize(1 << 20);
    pairs += "c";
    ASSERT_TRUE(KelRegExec(alternatives.re, pairs.c_str(), pairs.c_str()));
    EXPECT_EQ(alternatives.re->matchStart[1], pairs.c_str() + pairs.size() - 2);

    // 16777216 characters. The plain ".*" below gets through them, while "(.)*" on the same
    // subject loops over a group, with a choice to remember at each iteration, and runs into the
    // limit.
    const std::string huge(16 << 20, 'x');
    Compiled star(".*$");
    ASSERT_NE(star.re, nullptr);
    ASSERT_TRUE(KelRegExec(star.re, huge.c_str(), huge.c_str()));
    EXPECT_EQ(star.re->matchEnd[0], huge.c_str() + huge.size());

    Compiled deep("(.)*$");
    ASSERT_NE(deep.re, nullptr);
    // Clears the slot so that the message checked below can only come from this match.
    KelRegError(nullptr);
    EXPECT_EQ(KelRegExec(deep.re, huge.c_str(), huge.c_str()), 0);
    EXPECT_STREQ(KelGetRegError(), "backtracking limit exceeded");
}

} // namespace
