// Tag toggles: tagging and untagging ranges, toggles that cancel, the
// gravity of range edges, tag roots and summaries, toggle searches forward
// and backward, and the tags of a character.
#include "vekTextTest.h"

using TextToggleTest = TextTest;

TEST_F(TextToggleTest, OverlappingRangesKeepOnlyTheOuterToggles)
{
    Insert("1.0", "0123456789a\n");
    AddTag("x", "1.0", "1.5");
    AddTag("x", "1.3", "1.8");
    EXPECT_EQ(Segments(0), "[+x]01234567[-x]89a\n");
    EXPECT_EQ(Tag("x")->toggleCount, 2);

    RemoveTag("x", "1.2", "1.4");
    EXPECT_EQ(Segments(0), "[+x]01[-x]23[+x]4567[-x]89a\n");
    EXPECT_EQ(Ranges("x"), "1.0 1.2 1.4 1.8");

    // Tagging what is already tagged or untagging what is not changes nothing.
    AddTag("x", "1.5", "1.7");
    RemoveTag("x", "1.9", "1.10");
    EXPECT_EQ(Ranges("x"), "1.0 1.2 1.4 1.8");
}

TEST_F(TextToggleTest, RangesThatMeetJoin)
{
    Insert("1.0", "abcdefgh\n");
    AddTag("x", "1.4", "1.6");
    AddTag("x", "1.1", "1.4");
    EXPECT_EQ(Segments(0), "a[+x]bcdef[-x]gh\n");
    AddTag("x", "1.7", "1.8");
    EXPECT_EQ(Ranges("x"), "1.1 1.6 1.7 1.8");
    // Deleting the untagged character between brings off and on together.
    Delete("1.6", "1.7");
    EXPECT_EQ(Segments(0), "a[+x]bcdefh[-x]\n");
    EXPECT_EQ(Tag("x")->toggleCount, 2);
    // Deleting every tagged character leaves no toggle.
    Delete("1.1", "1.7");
    EXPECT_EQ(Segments(0), "a\n");
    EXPECT_EQ(Tag("x")->toggleCount, 0);
    EXPECT_EQ(Tag("x")->tagRoot, nullptr);
}

TEST_F(TextToggleTest, InsertionAtRangeEdgesStaysOutside)
{
    Insert("1.0", "abcd\n");
    AddTag("x", "1.1", "1.3");
    Insert("1.1", "<");
    Insert("1.4", ">");
    Insert("1.3", "=");
    EXPECT_EQ(Text(), "a<b=c>d\n\n");
    EXPECT_EQ(Ranges("x"), "1.2 1.5");
    // A range reaching to the end of a line takes a newline inserted inside.
    AddTag("y", "1.0", "end");
    Insert("1.3", "\n");
    EXPECT_EQ(Ranges("y"), "1.0 4.0");
}

TEST_F(TextToggleTest, TagRootsAndSummaries)
{
    std::string lines;
    for (int i = 0; i < 200; i++) {
        lines += "line\n";
    }
    Insert("1.0", lines);
    ASSERT_GE(tree->root->level, 2);
    VekTextTag *x = Tag("x");
    AddTag("x", "5.0", "5.2");
    BTreeNode *node = VekBTreeFindLine(tree, 4)->parent;
    EXPECT_EQ(x->tagRoot, node);
    EXPECT_EQ(node->summaries, nullptr);

    // A second range in the next level-0 node: their parent becomes the
    // root, each node has a summary.
    VekTextLine *other = VekBTreeFindLine(tree, 4);
    while (other->parent == node) {
        other = VekBTreeNextLine(other);
    }
    VekTextIndex at = {tree, other, 1};
    VekTextIndex after = {tree, other, 3};
    VekBTreeTag(&at, &after, x, 1);
    EXPECT_EQ(x->tagRoot, node->parent);
    ASSERT_NE(FindSummary(node, x), nullptr);
    EXPECT_EQ(FindSummary(node, x)->toggleCount, 2);
    EXPECT_EQ(FindSummary(other->parent, x)->toggleCount, 2);

    // Far apart: the root is high; removing one range moves it back down.
    AddTag("x", "190.0", "190.1");
    EXPECT_EQ(x->tagRoot, tree->root);
    RemoveTag("x", "1.0", "end");
    AddTag("x", "190.0", "190.1");
    EXPECT_EQ(x->tagRoot, VekBTreeFindLine(tree, 189)->parent);
    EXPECT_EQ(x->toggleCount, 2);
}

TEST_F(TextToggleTest, SearchesFindTogglesBetweenTheirIndices)
{
    Insert("1.0", "abcdefgh\nijkl\n");
    VekTextTag *x = Tag("x");
    AddTag("x", "1.2", "1.4");
    AddTag("x", "2.1", "2.3");
    struct Case {
        const char *from, *to;
        bool back;
        const char *found;
    } cases[] = {
        {"1.0", "end", false, "1.2 1.4 2.1 2.3"}, // from before the first toggle
        {"1.2", "end", false, "1.4 2.1 2.3"},     // not the toggle at index1
        {"1.3", "2.1", false, "1.4 2.1"},         // the toggle at index2
        {"1.2", "1.2", false, ""},
        {"end", "1.0", true, "2.3 2.1 1.4 1.2"},
        {"2.1", "1.4", true, "1.4"}, // not at index1, at index2
        {"2.3", "2.3", true, ""},
        {"1.4", "1.0", true, "1.2"},
        // From the start of a line back into the line before: a toggle
        // before index2 in that line is not found.
        {"2.0", "1.5", true, ""},
        {"2.0", "1.4", true, "1.4"},
    };
    for (const Case &c : cases) {
        VekTextIndex from = Index(c.from);
        VekTextIndex to = Index(c.to);
        VekTextSearch search;
        std::string found;
        if (c.back) {
            VekBTreeStartSearchBack(&from, &to, x, &search);
        } else {
            VekBTreeStartSearch(&from, &to, x, &search);
        }
        while (c.back ? VekBTreePrevTag(&search) : VekBTreeNextTag(&search)) {
            EXPECT_EQ(search.tag, x);
            EXPECT_TRUE(IsToggle(search.toggle));
            if (!found.empty()) {
                found += ' ';
            }
            found += Print(search.current);
        }
        EXPECT_EQ(found, c.found) << c.from << (c.back ? " back to " : " to ") << c.to;
        EXPECT_EQ(search.toggle, nullptr);
    }

    // A tag without toggles ends every search at once.
    VekTextIndex start = Index("1.0"), end = Index("end");
    VekTextSearch search;
    VekBTreeStartSearch(&start, &end, Tag("none"), &search);
    EXPECT_EQ(VekBTreeNextTag(&search), 0);
    VekBTreeStartSearchBack(&end, &start, Tag("none"), &search);
    EXPECT_EQ(VekBTreePrevTag(&search), 0);
}

TEST_F(TextToggleTest, TagsOfACharacter)
{
    Insert("1.0", "abcdefgh\n");
    AddTag("a", "1.0", "1.6");
    AddTag("b", "1.2", "end");
    AddTag("c", "1.3", "1.4");
    VekTextIndex at = Index("1.3");
    int count = -1;
    VekTextTag **tags = VekBTreeGetTags(&at, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(tags[0], Tag("a"));
    EXPECT_EQ(tags[1], Tag("b"));
    EXPECT_EQ(tags[2], Tag("c"));
    Kel_Free(tags);
    EXPECT_EQ(VekBTreeCharTagged(&at, Tag("c")), 1);

    at = Index("1.7");
    tags = VekBTreeGetTags(&at, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(tags[0], Tag("b"));
    Kel_Free(tags);

    RemoveTag("b", "1.0", "end");
    at = Index("1.7");
    count = -1;
    EXPECT_EQ(VekBTreeGetTags(&at, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VekBTreeCharTagged(&at, Tag("a")), 0);
}
