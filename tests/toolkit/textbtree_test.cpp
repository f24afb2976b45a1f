// The text B-tree: lines and segments after insertions and deletions, line
// lookup and numbering across nodes, node splits and merges, and the panics
// of the consistency check, which never return.
#include "vekTextTest.h"

#include <string>
#include <vector>

using TextBTreeTest = TextTest;

namespace {

// The lines "0\n" .. "n-1\n" as one string.
std::string NumberedLines(int n)
{
    std::string text;
    for (int i = 0; i < n; i++) {
        text += std::to_string(i) + "\n";
    }
    return text;
}

int RootLevel(VekBTree *tree)
{
    return tree->root->level;
}

}  // namespace

TEST_F(TextBTreeTest, NewTextHasTwoLines)
{
    EXPECT_EQ(VekBTreeNumLines(tree), 1);
    EXPECT_EQ(tree->root->numLines, 2);
    EXPECT_EQ(tree->root->numChildren, 2);
    EXPECT_EQ(tree->root->level, 0);
    EXPECT_EQ(tree->widget, widget);
    VekTextLine *last = VekBTreeFindLine(tree, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(VekBTreeNextLine(last), nullptr);
    EXPECT_EQ(VekBTreeFindLine(tree, 2), nullptr);
    EXPECT_EQ(VekBTreeFindLine(tree, -1), nullptr);
    EXPECT_EQ(VekBTreePreviousLine(VekBTreeFindLine(tree, 0)), nullptr);
    EXPECT_EQ(Segments(0), "<insert><current>\n");
    EXPECT_EQ(Segments(1), "\n");
    EXPECT_EQ(Text(), "\n");
}

TEST_F(TextBTreeTest, InsertingLinesSplitsTheLine)
{
    Insert("1.0", "a\nb");
    EXPECT_EQ(VekBTreeNumLines(tree), 2);
    EXPECT_EQ(Segments(0), "a\n");
    EXPECT_EQ(Segments(1), "b<insert><current>\n");
    EXPECT_EQ(Segments(2), "\n");

    Insert("2.1", "");
    EXPECT_EQ(Text(), "a\nb\n");
    Insert("1.1", "xy\n\nz");
    EXPECT_EQ(Text(), "axy\n\nz\nb\n");
    EXPECT_EQ(VekBTreeCharsInLine(VekBTreeFindLine(tree, 2)), 2);
    // The index names the first inserted character afterwards.
    VekTextIndex at = Index("4.0");
    VekBTreeInsertChars(&at, "q");
    EXPECT_EQ(Print(at), "4.0");
    EXPECT_EQ(Segments(3), "qb<insert><current>\n");
}

TEST_F(TextBTreeTest, SplitCharactersMergeAgain)
{
    Insert("1.0", "hello\n");
    VekTextIndex at = Index("1.2");
    VekBTreeInsertChars(&at, "");
    VekTextSegment *seg = VekBTreeFindLine(tree, 0)->segments;
    EXPECT_EQ(seg->type, &vekTextCharType);
    EXPECT_EQ(seg->size, 6);
    EXPECT_EQ(seg->next, nullptr);
}

TEST_F(TextBTreeTest, DeletingJoinsLines)
{
    Insert("1.0", "abc\ndef\nghi\n");
    Delete("1.1", "3.1");
    EXPECT_EQ(Text(), "ahi\n\n");
    EXPECT_EQ(VekBTreeNumLines(tree), 2);
    Delete("1.0", "1.3");
    EXPECT_EQ(Text(), "\n\n");
    Delete("1.0", "2.0");
    EXPECT_EQ(Text(), "\n");
    EXPECT_EQ(VekBTreeNumLines(tree), 1);
}

TEST_F(TextBTreeTest, RootSplitsAtThirteenChildren)
{
    Insert("1.0", NumberedLines(10));
    EXPECT_EQ(RootLevel(tree), 0);
    EXPECT_EQ(tree->root->numChildren, 12);
    Insert("1.0", "x\n");
    ASSERT_EQ(RootLevel(tree), 1);
    EXPECT_EQ(tree->root->numChildren, 2);
    EXPECT_EQ(tree->root->children.nodes->numChildren, 6);
    EXPECT_EQ(tree->root->children.nodes->next->numChildren, 7);
    EXPECT_EQ(tree->root->numLines, 13);
}

TEST_F(TextBTreeTest, LinesAreFoundAndNumberedAcrossNodes)
{
    const int n = 2000;
    Insert("1.0", NumberedLines(n));
    ASSERT_GE(RootLevel(tree), 2);
    VekTextLine *line = VekBTreeFindLine(tree, 0);
    for (int i = 0; i < n; i++) {
        ASSERT_EQ(VekBTreeFindLine(tree, i), line) << i;
        ASSERT_EQ(VekBTreeLineIndex(line), i);
        std::string expected = std::to_string(i) + "\n";
        ASSERT_EQ(std::string(VekTextSegChars(line->segments)), expected);
        VekTextLine *next = VekBTreeNextLine(line);
        ASSERT_EQ(VekBTreePreviousLine(next), line);
        line = next;
    }
    // The text's first line went down below the new ones; the final empty
    // line follows it.
    EXPECT_EQ(VekBTreeLineIndex(line), n);
    line = VekBTreeNextLine(line);
    EXPECT_EQ(VekBTreeLineIndex(line), n + 1);
    EXPECT_EQ(VekBTreeNextLine(line), nullptr);
}

TEST_F(TextBTreeTest, DeletingMostLinesMergesNodesAndDropsLevels)
{
    Insert("1.0", NumberedLines(3000));
    int depth = RootLevel(tree);
    ASSERT_GE(depth, 3);
    // Delete from the middle in pieces, so that nodes empty, merge and share.
    while (VekBTreeNumLines(tree) > 40) {
        int lines = VekBTreeNumLines(tree);
        int from = lines / 3;
        Delete(std::to_string(from) + ".0", std::to_string(from + lines / 4 + 1) + ".0");
    }
    EXPECT_LT(RootLevel(tree), depth);
    Delete("1.0", std::to_string(VekBTreeNumLines(tree)) + ".end");
    EXPECT_EQ(Text(), "\n");
    EXPECT_EQ(RootLevel(tree), 0);
}

TEST_F(TextBTreeTest, LinkedSegmentsTakeNoPosition)
{
    Insert("1.0", "abcd\n");
    VekTextIndex at = Index("1.2");
    VekTextSetMark(widget, "m", &at);
    EXPECT_EQ(Segments(0), "ab<m>cd\n");
    EXPECT_EQ(VekBTreeCharsInLine(VekBTreeFindLine(tree, 0)), 5);
    VekTextSegment *mark =
        static_cast<VekTextSegment *>(Kel_GetHashValue(Kel_FindHashEntry(&widget->markTable, "m")));
    VekBTreeUnlinkSegment(tree, mark, mark->body.mark.line);
    EXPECT_EQ(Segments(0), "abcd\n");
    EXPECT_EQ(VekBTreeFindLine(tree, 0)->segments->next, nullptr); // merged again
    VekBTreeLinkSegment(mark, &at);
}

// The sizes of the character segments of line lineIndex, in order.
std::vector<int> CharSegmentSizes(VekBTree *tree, int lineIndex)
{
    std::vector<int> sizes;
    for (VekTextSegment *seg = VekBTreeFindLine(tree, lineIndex)->segments; seg != nullptr;
         seg = seg->next) {
        if (seg->type == &vekTextCharType) {
            sizes.push_back(seg->size);
        }
    }
    return sizes;
}

// A long line is a chain of character segments of at most
// VEK_TEXT_MAX_CHAR_SEG characters: inserted whole, typed a character at a
// time, and edited at every place near the boundaries of its segments
// (where a full segment splits in two and a short one takes in the next),
// it keeps its text, and no two neighbours hold half a segment's worth or
// less together (the consistency check runs after every edit).
TEST_F(TextBTreeTest, LongLinesAreChainsOfBoundedSegments)
{
    const int max = VEK_TEXT_MAX_CHAR_SEG;
    std::string line;
    for (int i = 0; i < 3 * max + 123; i++) {
        line += static_cast<char>('a' + i % 26);
    }
    Insert("1.0", line);
    // The marks at 1.0 went on with the text, before its newline.
    EXPECT_EQ(CharSegmentSizes(tree, 0), (std::vector<int>{max, max, max, 123, 1}));
    std::string model = line + "\n";

    // Typed at "insert": the segment before the mark takes each character.
    Delete("1.0", "1.end");
    VekTextIndex at = Index("1.0");
    VekTextSetMark(widget, "insert", &at);
    for (char c : line) {
        VekTextIndex insert = Index("insert");
        std::string text(1, c);
        VekBTreeInsertChars(&insert, text.c_str());
    }
    ASSERT_EQ(Text(), model);
    for (int size : CharSegmentSizes(tree, 0)) {
        EXPECT_LE(size, max);
    }

    // Near every boundary, and at half of a full segment: insert three
    // characters and delete them again, delete one character and insert it
    // again.
    std::vector<int> places;
    for (int boundary = 0; boundary <= 3 * max; boundary += max / 2) {
        for (int delta = -3; delta <= 3; delta++) {
            if (boundary + delta > 0 && boundary + delta < static_cast<int>(line.size())) {
                places.push_back(boundary + delta);
            }
        }
    }
    for (int place : places) {
        SCOPED_TRACE("at " + std::to_string(place));
        const std::string where = "1." + std::to_string(place);
        const std::string after = "1." + std::to_string(place + 3);
        Insert(where, "XYZ");
        model.insert(static_cast<size_t>(place), "XYZ");
        ASSERT_EQ(Text(), model);
        Delete(where, after);
        model.erase(static_cast<size_t>(place), 3);
        ASSERT_EQ(Text(), model);
        const std::string removed = model.substr(static_cast<size_t>(place), 1);
        Delete(where, "1." + std::to_string(place + 1));
        model.erase(static_cast<size_t>(place), 1);
        ASSERT_EQ(Text(), model);
        Insert(where, removed);
        model.insert(static_cast<size_t>(place), removed);
        ASSERT_EQ(Text(), model);
        for (int size : CharSegmentSizes(tree, 0)) {
            ASSERT_LE(size, max);
        }
    }
    EXPECT_EQ(VekBTreeCharsInLine(VekBTreeFindLine(tree, 0)), static_cast<int>(model.size()));
}

// A text holding tags and marks is freed whole (the sanitizer build reports
// any leak).
TEST_F(TextBTreeTest, DestroyFreesEverySegment)
{
    Insert("1.0", NumberedLines(500));
    AddTag("a", "3.0", "400.1");
    AddTag("b", "1.0", "end");
    VekTextIndex at = Index("250.1");
    VekTextSetMark(widget, "m", &at);
}

// Corruption found by the check is a panic, and the process ends even when
// an installed panic procedure returns.
using TextBTreeDeathTest = TextTest;

namespace {

void ReturningPanic(const char *, ...) {}

}  // namespace

TEST_F(TextBTreeDeathTest, CheckFailuresPanicAndNeverReturn)
{
    Insert("1.0", NumberedLines(30));
    Kel_SetPanicProc(ReturningPanic);
    tree->root->numLines++;
    EXPECT_DEATH(VekBTreeCheck(tree), "");
    tree->root->numLines--;
    Kel_SetPanicProc(nullptr);
    tree->root->children.nodes->numLines++;
    EXPECT_DEATH(VekBTreeCheck(tree), "CheckNodeConsistency: mismatch in numLines");
    tree->root->children.nodes->numLines--;

    VekTextLine *line = VekBTreeFindLine(tree, 4);
    VekTextSegChars(line->segments)[1] = 'x';
    EXPECT_DEATH(VekBTreeCheck(tree), "CharCheckProc: line doesn't end with newline");
    VekTextSegChars(line->segments)[1] = '\n';

    VekTextTag *tag = Tag("t");
    AddTag("t", "2.0", "3.0");
    tag->toggleCount = 4;
    EXPECT_DEATH(VekBTreeCheck(tree), "VekBTreeCheck toggleCount \\(4\\) wrong for \"t\"");
    tag->toggleCount = 2;
    VekBTreeCheck(tree);
}

TEST_F(TextBTreeDeathTest, LookupsPastTheirStructurePanic)
{
    Insert("1.0", "ab\n");
    VekTextIndex beyond = Index("1.0");
    beyond.offset = 3;
    EXPECT_DEATH(SplitSeg(&beyond), "SplitSeg reached end of line!");
    tree->root->numLines = 5;
    EXPECT_DEATH(VekBTreeFindLine(tree, 4), "VekBTreeFindLine ran out of lines");
    tree->root->numLines = 3;
}
