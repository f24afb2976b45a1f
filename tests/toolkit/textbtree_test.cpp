// The text B-tree: lines and segments after insertions and deletions, line
// lookup and numbering across nodes, node splits and merges, and the panics
// of the consistency check, which never return.
#include "vekTextTest.h"

#include <string>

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
