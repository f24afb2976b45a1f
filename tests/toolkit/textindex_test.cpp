// Text indices: every base form and modifier, their errors, normalisation
// at the edges of the text, saturation of huge numbers, printing, comparing
// and moving by characters.
#include "vekTextTest.h"

#include <string>

using TextIndexTest = TextTest;

namespace {

// Each row pairs an index string with what Resolve must return for it, a printed position or the
// error text, so valid and failing forms go through one string comparison. The tests build a small
// text, run their rows against it and stream the index string into the failure message. Resolving
// a row does not edit the text, so rows can be added in any order.
struct Case {
    const char *index;
    const char *expected; // printed, or "error: " and the message
};

}  // namespace

TEST_F(TextIndexTest, LineCharEndAndModifiers)
{
    Insert("1.0", "abc");
    Case cases[] = {
        {"1.0", "1.0"},
        {"1.end", "1.3"},
        {"1.3", "1.3"},
        {"1.99", "1.3"},
        {"2.0", "2.0"},
        {"end", "2.0"},
        {"e", "2.0"},
        {"en", "2.0"},
        {"3.0", "2.0"},
        {"99.7", "2.0"},
        {"0.0", "1.0"},
        {"-1.5", "1.0"},
        {"1.-4", "1.0"},
        {"0x1.010", "1.3"}, // automatic base: 0x1 is 1, 010 is 8
        {"1. 2", "1.2"},    // the runtime's conversion skips white space
        {"end - 1 chars", "1.3"},
        {"end + 1 chars", "2.0"},
        {"1.0 - 1 chars", "1.0"},
        {"1.1+1c", "1.2"},
        {"1.1 + 1 c", "1.2"},
        {"1.1 +1char", "1.2"},
        {"1.1 + -1 chars", "1.0"},
        {"1.1 - -2 chars", "1.3"},
        {"1.1+1c+1c -1c", "1.2"},
        {"1.2 + 1 lines", "2.0"},
        {"2.0 - 1 l", "1.0"},
        {"1.2 - 5 lines", "1.2"},
        {"1.2 + -5 lines", "1.0"},
        {"1.0lineend", "1.3"},
        {"1.2 linestart", "1.0"},
        {"1.1+1", "error: bad text index \"1.1+1\""},
        {"1.1+1x", "error: bad text index \"1.1+1x\""},
        {"1.1+c", "error: bad text index \"1.1+c\""},
        {"1.1+1 charsx", "error: bad text index \"1.1+1 charsx\""},
        {"1.x", "error: bad text index \"1.x\""},
        {"1", "error: bad text index \"1\""},
        {"-", "error: bad text index \"-\""},
        {"1.0 line", "error: bad text index \"1.0 line\""},
        {"1.0 lines", "1.0"},
        {"1.0 linesx", "error: bad text index \"1.0 linesx\""},
        {"ends", "error: bad text index \"ends\""},
        {"", "error: bad text index \"\""},
        {"@", "error: bad text index \"@\""},
        {"@1", "error: bad text index \"@1\""},
        {"@1,", "error: bad text index \"@1,\""},
        {"@3,4", "1.0"},
        {"@-50,900 lineend", "1.3"},
        {".t.w", "error: bad text index \".t.w\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Resolve(c.index), c.expected) << c.index;
    }
}

TEST_F(TextIndexTest, HugeNumbersSaturate)
{
    // This makes lines "abc", "def" and an empty one, so "end" is 4.0 and every forward overflow
    // must land there.
    Insert("1.0", "abc\ndef\n");
    // The counts sit at the edges of 32-bit and 64-bit integers, where wrapping would show as a
    // wrong position. 4294967297 is 2^32 + 1: cut to 32 bits it would be 1 and give 3.0 instead of
    // 4.0. -9223372036854775808 has no positive 64-bit counterpart, so subtracting it must
    // saturate forward rather than negate.
    Case cases[] = {
        {"99999999999999999999.5", "4.0"},
        {"1.99999999999999999999", "1.3"},
        {"-9223372036854775808.2", "1.0"},
        {"1.0 + 99999999999999999999 chars", "4.0"},
        {"1.0 + 9223372036854775807 chars", "4.0"},
        {"2.1 + 2147483647 chars", "4.0"},
        {"2.1 + 2147483648 chars", "4.0"},
        {"end - 99999999999999999999 chars", "1.0"},
        {"end + -9223372036854775808 chars", "1.0"},
        {"1.0 - -9223372036854775808 chars", "4.0"},
        {"1.2 + 9223372036854775807 lines", "4.0"},
        {"2.2 - 9223372036854775807 lines", "1.2"},
        {"2.2 - -9223372036854775808 lines", "4.0"},
        {"2.2 + -9223372036854775808 lines", "1.0"},
        {"2.2 + 4294967297 lines", "4.0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Resolve(c.index), c.expected) << c.index;
    }
}

// "line.end" is the line's last character however long the line is.
TEST_F(TextIndexTest, LineEndOfAVeryLongLine)
{
    // The inserted text has no newline, so the line's own newline sits at offset 1000005, the
    // position both forms must give.
    Insert("1.0", std::string(1000005, 'x'));
    EXPECT_EQ(Resolve("1.end"), "1.1000005");
    EXPECT_EQ(Resolve("1.0 lineend"), "1.1000005");
}

TEST_F(TextIndexTest, WordModifiers)
{
    Insert("1.0", "foo_bar baz\n  x1\n");
    Case cases[] = {
        {"1.2 wordstart", "1.0"},
        {"1.2 wordend", "1.7"},
        {"1.7 wordend", "1.8"},
        {"1.7 wordstart", "1.7"},
        {"1.9 wordstart", "1.8"},
        {"1.9 wordend", "1.11"},
        {"1.11 wordend", "2.0"}, // from the newline across the line end
        {"1.11 wordstart", "1.11"},
        {"2.3 wordstart", "2.2"},
        {"2.2 wordst", "2.2"},
        {"1.0 wordend", "1.7"},
        {"1.2 words", "1.0"},
        {"1.2 word", "error: bad text index \"1.2 word\""},
        {"1.2 wordx", "error: bad text index \"1.2 wordx\""},
        {"1.2 wordend wordend", "1.8"},
        {"1.2 wordend+1c wordend", "1.11"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Resolve(c.index), c.expected) << c.index;
    }
}

TEST_F(TextIndexTest, MarksAndTagRanges)
{
    // The insert mark starts at 1.0 with right gravity, so this insertion pushes it to 3.0, which
    // the "insert" row relies on.
    Insert("1.0", "hello world\nsecond\n");
    VekTextIndex at = Index("1.6");
    // These names hold a space, a sign or dots, which index syntax also uses. They resolve only
    // when the whole string is the mark's name: "m+1c" finds its mark at 2.2, but "m +1c" is an
    // error.
    VekTextSetMark(widget, "a b", &at);
    at = Index("2.2");
    VekTextSetMark(widget, "m+1c", &at);
    at = Index("1.1");
    VekTextSetMark(widget, ".t.w", &at);
    at = Index("1.4");
    VekTextSetMark(widget, "e", &at);
    // Both tags exist but cover nothing yet, so "sel.first" reports an empty tag, while the
    // unknown "nosuch" is a bad index.
    Tag("sel");
    Tag("a.b+c");
    Case cases[] = {
        {"insert", "3.0"},
        {"insert -1c", "2.6"},
        {"a b", "1.6"},
        {"a b + 1c", "error: bad text index \"a b + 1c\""},
        {"m+1c", "2.2"},
        {"m +1c", "error: bad text index \"m +1c\""},
        {".t.w", "1.1"}, // no embedded window of that name: the mark
        {".t.w+2c", "1.3"},
        {"e", "1.4"},   // a whole mark name wins
        {"e-1c", "3.0"}, // as a base word, "e" is end
        {"sel.first", "error: text doesn't contain any characters tagged with \"sel\""},
        {"sel.last", "error: text doesn't contain any characters tagged with \"sel\""},
        {"nosuch.first", "error: bad text index \"nosuch.first\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Resolve(c.index), c.expected) << c.index;
    }

    // With two ranges, "sel.first" is the start of the earlier one and "sel.last" the position
    // just past the later one, 2.4. A modifier may follow without a space: "sel.lastwordend" goes
    // from 2.4 to the end of "second", 2.6.
    AddTag("sel", "1.0", "1.3");
    AddTag("sel", "2.1", "2.4");
    AddTag("a.b+c", "1.2", "2.0");
    Case tagged[] = {
        {"sel.first", "1.0"},
        {"sel.last", "2.4"},
        {"sel.last - 1 chars", "2.3"},
        {"sel.firstx", "error: bad text index \"sel.firstx\""},
        {"sel.lastwordend", "2.6"},
        {"a.b+c.first", "1.2"},
        {"a.b+c.last", "2.0"},
        {"a.b+c.first +1c", "1.3"},
    };
    for (const Case &c : tagged) {
        EXPECT_EQ(Resolve(c.index), c.expected) << c.index;
    }
    RemoveTag("sel", "1.0", "1.1");
    EXPECT_EQ(Resolve("sel.first"), "1.1");
}

TEST_F(TextIndexTest, SegmentsOffsetsAndComparison)
{
    Insert("1.0", "abcdef\nxyz\n");
    // The tag's toggles split the line into "ab", "cd" and "ef\n", so 1.3 is offset 1 in the "cd"
    // segment, which itself starts at offset 2.
    AddTag("t", "1.2", "1.4");
    VekTextIndex index = Index("1.3");
    int offset = -1;
    VekTextSegment *seg = VekTextIndexToSeg(&index, &offset);
    EXPECT_EQ(seg->type, &vekTextCharType);
    EXPECT_EQ(offset, 1);
    EXPECT_EQ(VekTextSegToOffset(seg, index.line), 2);
    index = Index("1.2"); // the toggle at 1.2 is passed over
    EXPECT_EQ(VekTextIndexToSeg(&index, &offset), seg);
    EXPECT_EQ(offset, 0);

    EXPECT_EQ(VekTextIndexCmp(&index, &index), 0);
    VekTextIndex later = Index("2.0");
    EXPECT_EQ(VekTextIndexCmp(&index, &later), -1);
    EXPECT_EQ(VekTextIndexCmp(&later, &index), 1);
    // By now index holds 1.2, so 1.3 compares as later.
    VekTextIndex same = Index("1.3");
    EXPECT_EQ(VekTextIndexCmp(&same, &index), 1);

    VekTextIndex made;
    EXPECT_EQ(Print(*VekTextMakeIndex(tree, 1, 99, &made)), "2.3");
    EXPECT_EQ(Print(*VekTextMakeIndex(tree, -4, 3, &made)), "1.0");
    EXPECT_EQ(Print(*VekTextMakeIndex(tree, 9, 3, &made)), "4.0");
    EXPECT_EQ(Print(*VekTextMakeIndex(tree, 0, -3, &made)), "1.0");

    VekTextIndex moved;
    // Newlines count as characters: from 1.2, five steps reach 2.0 and three more reach 2.3.
    VekTextIndexForwChars(&index, 8, &moved);
    EXPECT_EQ(Print(moved), "2.3");
    VekTextIndexForwChars(&index, -8, &moved);
    EXPECT_EQ(Print(moved), "1.0");
    VekTextIndexBackChars(&later, 1, &moved);
    EXPECT_EQ(Print(moved), "1.6");
    // A negative count reverses the direction, so this moves forward and stops at the end, 4.0.
    VekTextIndexBackChars(&later, -100, &moved);
    EXPECT_EQ(Print(moved), "4.0");
}
