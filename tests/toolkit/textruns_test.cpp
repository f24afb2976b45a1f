// Runs of zero-size segments at one position: many tags over one range,
// many marks at one index, and the edits that move, cancel or keep them.
// The order of the toggles and marks in a run is what dump shows, so each
// test pins it.
#include "vekTextTest.h"

namespace {

// The names prefix0 .. prefix(count - 1).
std::vector<std::string> Names(const std::string &prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

// What Segments shows for each of names with before and after around it,
// in order or reversed.
std::string Each(const std::vector<std::string> &names, const std::string &before,
                 const std::string &after, bool reversed = false)
{
    std::string text;
    for (size_t i = 0; i < names.size(); i++) {
        text += before + names[reversed ? names.size() - 1 - i : i] + after;
    }
    return text;
}

// The pieces one after the other.
std::string Join(std::initializer_list<std::string> pieces)
{
    std::string text;
    for (const std::string &piece : pieces) {
        text += piece;
    }
    return text;
}

// Every other name, from the first (or the second).
std::vector<std::string> EveryOther(const std::vector<std::string> &names, size_t first = 0)
{
    std::vector<std::string> picked;
    for (size_t i = first; i < names.size(); i += 2) {
        picked.push_back(names[i]);
    }
    return picked;
}

}  // namespace

class TextRunsTest : public TextTest {
protected:
    // "abcdef" with the tags added in turn over bcd.
    void TagAll()
    {
        Insert("1.0", "abcdef\n");
        for (const std::string &name : tags) {
            AddTag(name, "1.1", "1.4");
        }
    }
    // The segments of TagAll.
    std::string Nested()
    {
        return Join({"a", Each(tags, "[+", "]", true), "bcd", Each(tags, "[-", "]"), "ef\n"});
    }
    // The number of tags on the character at index.
    int TagCount(const std::string &index)
    {
        VekTextIndex at = Index(index);
        int count = 0;
        Kel_Free(VekBTreeGetTags(&at, &count));
        return count;
    }
    std::vector<std::string> tags = Names("t", 40);
};

// A new tag's toggle-on goes before the others at the range's start (right
// gravity), its toggle-off after the others at its end (left gravity).
TEST_F(TextRunsTest, ManyTagsOnOneRangeNestTheirToggles)
{
    TagAll();
    EXPECT_EQ(Segments(0), Nested());
    for (const std::string &name : tags) {
        EXPECT_EQ(Tag(name)->toggleCount, 2) << name;
    }
    EXPECT_EQ(TagCount("1.0"), 0);
    EXPECT_EQ(TagCount("1.1"), 40);
    EXPECT_EQ(TagCount("1.4"), 0);
}

// Untagging the middle of the range puts new toggles in runs of their own;
// tagging it again cancels each with its partner in a long run, leaving the
// text as it was.
TEST_F(TextRunsTest, TogglesCancelInLongRuns)
{
    TagAll();
    std::vector<std::string> evens = EveryOther(tags);
    for (const std::string &name : evens) {
        RemoveTag(name, "1.2", "1.3");
    }
    EXPECT_EQ(Segments(0),
              Join({"a", Each(tags, "[+", "]", true), "b", Each(evens, "[-", "]"), "c",
                    Each(evens, "[+", "]", true), "d", Each(tags, "[-", "]"), "ef\n"}));
    EXPECT_EQ(TagCount("1.2"), 20);
    for (const std::string &name : evens) {
        AddTag(name, "1.2", "1.3");
    }
    EXPECT_EQ(Segments(0), Nested());
    EXPECT_EQ(TagCount("1.2"), 40);
}

// Deleting the characters between many toggle-ons and their toggle-offs
// brings every pair together, and all cancel; deleting only up to the
// toggle-offs keeps them, in order.
TEST_F(TextRunsTest, DeletingARangeOfManyToggles)
{
    TagAll();
    Delete("1.2", "1.4");
    EXPECT_EQ(Segments(0),
              Join({"a", Each(tags, "[+", "]", true), "b", Each(tags, "[-", "]"), "ef\n"}));
    Delete("1.1", "1.2");
    EXPECT_EQ(Segments(0), "aef\n");
    for (const std::string &name : tags) {
        EXPECT_EQ(Tag(name)->toggleCount, 0) << name;
        EXPECT_EQ(Tag(name)->tagRoot, nullptr) << name;
    }
}

// Removing the tags one by one, from the inside out and then the rest,
// takes out exactly their toggles.
TEST_F(TextRunsTest, RemovingManyTags)
{
    TagAll();
    std::vector<std::string> evens = EveryOther(tags);
    std::vector<std::string> odds = EveryOther(tags, 1);
    for (const std::string &name : evens) {
        RemoveTag(name, "1.0", "end");
    }
    EXPECT_EQ(Segments(0),
              Join({"a", Each(odds, "[+", "]", true), "bcd", Each(odds, "[-", "]"), "ef\n"}));
    for (auto name = odds.rbegin(); name != odds.rend(); ++name) {
        RemoveTag(*name, "1.1", "1.4");
    }
    EXPECT_EQ(Segments(0), "abcdef\n");
}

// Text inserted where many toggles meet goes after the toggle-offs and
// before the toggle-ons: outside every range.
TEST_F(TextRunsTest, InsertingAtManyToggles)
{
    Insert("1.0", "abcdef\n");
    std::vector<std::string> before = Names("p", 10);
    std::vector<std::string> after = Names("q", 10);
    for (size_t i = 0; i < before.size(); i++) {
        AddTag(before[i], "1.1", "1.3");
        AddTag(after[i], "1.3", "1.5");
    }
    Insert("1.3", "XY");
    EXPECT_EQ(Segments(0),
              Join({"a", Each(before, "[+", "]", true), "bc", Each(before, "[-", "]"), "XY",
                    Each(after, "[+", "]", true), "de", Each(after, "[-", "]"), "f\n"}));
    EXPECT_EQ(TagCount("1.3"), 0);
}

// Marks set at one index stand in the order of their gravity: left-gravity
// marks first, in the order they came, then the right-gravity ones, the
// newest first.
TEST_F(TextRunsTest, ManyMarksAtOneIndex)
{
    Insert("1.0", "abcdef\n");
    std::vector<std::string> marks = Names("m", 30);
    for (const std::string &name : marks) {
        ASSERT_EQ(Mark({"set", name, "1.3"}), KEL_OK);
    }
    EXPECT_EQ(Segments(0), Join({"abc", Each(marks, "<", ">", true), "def\n"}));
    std::vector<std::string> evens = EveryOther(marks);
    std::vector<std::string> odds = EveryOther(marks, 1);
    for (const std::string &name : evens) {
        ASSERT_EQ(Mark({"gravity", name, "left"}), KEL_OK);
    }
    EXPECT_EQ(Segments(0),
              Join({"abc", Each(evens, "<", "<"), Each(odds, "<", ">", true), "def\n"}));
    ASSERT_EQ(Mark({"next", "1.3"}), KEL_OK);
    EXPECT_EQ(result, "m0");
    ASSERT_EQ(Mark({"next", "m28"}), KEL_OK);
    EXPECT_EQ(result, "m29");
    ASSERT_EQ(Mark({"previous", "m29"}), KEL_OK);
    EXPECT_EQ(result, "m28");
    ASSERT_EQ(Mark({"previous", "1.4"}), KEL_OK);
    EXPECT_EQ(result, "m1");

    Insert("1.3", "XY");
    EXPECT_EQ(Segments(0),
              Join({"abc", Each(evens, "<", "<"), "XY", Each(odds, "<", ">", true), "def\n"}));
}

// Moving marks away one by one from the middle of a run, then unsetting
// them, leaves the others in their order; when the last mark between two
// pieces of characters goes, the pieces join again (the tree's check, run
// after every edit, would fail otherwise).
TEST_F(TextRunsTest, MovingAndUnsettingManyMarks)
{
    Insert("1.0", "abcdef\n");
    std::vector<std::string> marks = Names("m", 30);
    for (const std::string &name : marks) {
        ASSERT_EQ(Mark({"set", name, "1.3"}), KEL_OK);
    }
    std::vector<std::string> evens = EveryOther(marks);
    std::vector<std::string> odds = EveryOther(marks, 1);
    for (const std::string &name : evens) {
        ASSERT_EQ(Mark({"set", name, "1.5"}), KEL_OK);
    }
    EXPECT_EQ(Segments(0),
              Join({"abc", Each(odds, "<", ">", true), "de", Each(evens, "<", ">", true), "f\n"}));
    for (const std::string &name : odds) {
        ASSERT_EQ(Mark({"unset", name}), KEL_OK);
    }
    EXPECT_EQ(Segments(0), Join({"abcde", Each(evens, "<", ">", true), "f\n"}));
    for (const std::string &name : evens) {
        ASSERT_EQ(Mark({"unset", name}), KEL_OK);
    }
    EXPECT_EQ(Segments(0), "abcdef\n");
    EXPECT_EQ(Text(), "abcdef\n\n");
}
