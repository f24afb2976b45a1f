// Text marks: gravity on insertion and deletion, the rules of "insert" and
// "current", and the mark subcommand with its results and errors.
#include "vekTextTest.h"

#include <algorithm>
#include <sstream>

using TextMarkTest = TextTest;

namespace {

// Mark names live in a hash table, so their listing order must not matter to a test; sorting makes
// the comparison stable. Splitting is on white space, so this suits only names without spaces,
// such as the ones listed here.
std::vector<std::string> Sorted(const std::string &list)
{
    std::istringstream in(list);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    return words;
}

}  // namespace

TEST_F(TextMarkTest, GravityDecidesWhereInsertedTextGoes)
{
    Insert("1.0", "abcd\n");
    ASSERT_EQ(Mark({"set", "r", "1.2"}), KEL_OK);
    ASSERT_EQ(Mark({"set", "l", "1.2"}), KEL_OK);
    ASSERT_EQ(Mark({"gravity", "l", "left"}), KEL_OK);
    // Segments writes a left-gravity mark as <l< and a right-gravity one as <r>. Left-gravity
    // marks come first at a shared position, which leaves a single place between the two groups
    // for new text.
    EXPECT_EQ(Segments(0), "ab<l<<r>cd\n");
    Insert("1.2", "XY");
    // "XY" goes in between the two marks, so r moves on by two to 1.4 and l stays at 1.2.
    EXPECT_EQ(Resolve("r"), "1.4");
    EXPECT_EQ(Resolve("l"), "1.2");
    EXPECT_EQ(Segments(0), "ab<l<XY<r>cd\n");

    // Deleting a range moves its marks to the range's start, left gravity
    // first.
    ASSERT_EQ(Mark({"set", "l2", "1.5"}), KEL_OK);
    ASSERT_EQ(Mark({"gravity", "l2", "l"}), KEL_OK);
    // The line is "abXYcd" here, and the range takes all but "a". The marks at 1.2, 1.4 and 1.5
    // survive and gather at 1.1.
    Delete("1.1", "1.6");
    EXPECT_EQ(Segments(0), "a<l<<l2<<r>\n");
    EXPECT_EQ(Resolve("r"), "1.1");
}

TEST_F(TextMarkTest, InsertNeverRestsOnTheFinalLine)
{
    Insert("1.0", "abc");
    ASSERT_EQ(Mark({"set", "insert", "end"}), KEL_OK);
    // "end" is 2.0, so insert is put one character back, on the newline at 1.3. The other marks,
    // "current" included, may stay at 2.0.
    EXPECT_EQ(Resolve("insert"), "1.3");
    ASSERT_EQ(Mark({"set", "other", "end"}), KEL_OK);
    EXPECT_EQ(Resolve("other"), "2.0");
    ASSERT_EQ(Mark({"set", "current", "end"}), KEL_OK);
    EXPECT_EQ(Resolve("current"), "2.0");
    // Checks the line recorded in the mark's own segment, not only the position its name resolves
    // to.
    EXPECT_EQ(widget->insertMarkPtr->body.mark.line, VekBTreeFindLine(tree, 0));
}

TEST_F(TextMarkTest, UnsetPassesOverFixedAndMissingMarks)
{
    ASSERT_EQ(Mark({"set", "a", "1.0"}), KEL_OK);
    // "a" comes last to show that the command carries on after the marks it passes over.
    ASSERT_EQ(Mark({"unset", "insert", "current", "nosuch", "a"}), KEL_OK);
    EXPECT_EQ(result, "");
    // The comma operator runs the command first and then hands over the result it left.
    EXPECT_EQ(Sorted((Mark({"names"}), result)), (std::vector<std::string>{"current", "insert"}));
    EXPECT_EQ(Mark({"unset"}), KEL_OK);
    EXPECT_EQ(Segments(0), "<insert><current>\n");
}

TEST_F(TextMarkTest, NextAndPrevious)
{
    // The insertion at 1.0 pushes insert and current to 3.0, which is why they are the last marks
    // in the rows below.
    Insert("1.0", "abcdef\nghij\n");
    ASSERT_EQ(Mark({"set", "x", "1.2"}), KEL_OK);
    ASSERT_EQ(Mark({"set", "y", "1.2"}), KEL_OK);
    ASSERT_EQ(Mark({"set", "z", "2.1"}), KEL_OK);
    // A right-gravity mark set where another already stands is linked ahead of it, so y precedes x
    // though it was set later. The search follows this order.
    EXPECT_EQ(Segments(0), "ab<y><x>cdef\n");
    struct Case {
        const char *option, *from, *expected;
    } cases[] = {
        {"next", "1.2", "y"},     // the first mark at the position
        {"next", "y", "x"},       // after the named mark
        {"next", "x", "z"},       // on into the next line
        {"next", "1.1", "y"},
        {"next", "2.2", "insert"},
        {"next", "current", ""},  // nothing after the last
        {"previous", "1.2", ""},  // marks at the position do not count
        {"previous", "1.3", "x"},
        {"previous", "x", "y"},
        {"previous", "2.0", "x"},
        {"previous", "z", "x"},
        {"previous", "end", "current"},
        {"ne", "1.0", "y"},
        {"p", "2.4", "z"},
    };
    for (const auto &c : cases) {
        // Finding no mark is a success with an empty result, not an error. The "ne" row is as
        // short as next can be, since "n" means names.
        EXPECT_EQ(Mark({c.option, c.from}), KEL_OK) << c.option << " " << c.from;
        EXPECT_EQ(result, c.expected) << c.option << " " << c.from;
    }
    EXPECT_EQ(Mark({"next", "bad"}), KEL_ERROR);
    EXPECT_EQ(result, "bad text index \"bad\"");
}

TEST_F(TextMarkTest, GravityQueriesAndChanges)
{
    ASSERT_EQ(Mark({"set", "m", "1.0"}), KEL_OK);
    // A new mark has right gravity until told otherwise, and the query form changes nothing.
    EXPECT_EQ(Mark({"gravity", "m"}), KEL_OK);
    EXPECT_EQ(result, "right");
    EXPECT_EQ(Mark({"gravity", "m", "left"}), KEL_OK);
    EXPECT_EQ(result, "");
    EXPECT_EQ(Mark({"gravity", "m"}), KEL_OK);
    EXPECT_EQ(result, "left");
    // Linked again among the zero-size segments as its gravity wants.
    EXPECT_EQ(Segments(0), "<m<<insert><current>\n");
    // Turning back to right gravity links m again at the front of the right-gravity marks, before
    // insert.
    EXPECT_EQ(Mark({"gravity", "m", "r"}), KEL_OK);
    EXPECT_EQ(Segments(0), "<m><insert><current>\n");
}

TEST_F(TextMarkTest, SubcommandErrors)
{
    // The words are those after "mark". An empty option or gravity must be refused, although an
    // empty string is a prefix of every keyword.
    struct Case {
        std::vector<std::string> words;
        const char *message;
    } cases[] = {
        {{}, "wrong # args: should be \".t mark option ?arg arg ...?\""},
        {{"gravity"}, "wrong # args: should be \".t mark gravity markName ?gravity?"},
        {{"gravity", "a", "b", "c"}, "wrong # args: should be \".t mark gravity markName ?gravity?"},
        {{"gravity", "nosuch"}, "there is no mark named \"nosuch\""},
        {{"gravity", "insert", "up"}, "bad mark gravity \"up\": must be left or right"},
        {{"gravity", "insert", ""}, "bad mark gravity \"\": must be left or right"},
        {{"names", "x"}, "wrong # args: should be \".t mark names\""},
        {{"next"}, "wrong # args: should be \".t mark next index\""},
        {{"previous", "a", "b"}, "wrong # args: should be \".t mark previous index\""},
        {{"set", "a"}, "wrong # args: should be \".t mark set markName index\""},
        {{"set", "a", "1.x"}, "bad text index \"1.x\""},
        {{"bogus"}, "bad mark option \"bogus\": must be gravity, names, next, previous, set, or unset"},
        {{""}, "bad mark option \"\": must be gravity, names, next, previous, set, or unset"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Mark(c.words), KEL_ERROR) << c.message;
        EXPECT_EQ(result, c.message);
    }
    // A failed set makes no mark.
    EXPECT_EQ(Kel_FindHashEntry(&widget->markTable, "a"), nullptr);
    // "n" alone is "names".
    EXPECT_EQ(Mark({"n"}), KEL_OK);
    // Just the two built-in marks remain, so none of the failed commands above created one.
    EXPECT_EQ(Sorted(result), (std::vector<std::string>{"current", "insert"}));
}
