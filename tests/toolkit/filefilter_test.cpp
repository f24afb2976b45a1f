// File-type filters: entries merged by type name, extensions made into
// patterns in both styles, Macintosh types, the messages of bad entries,
// and a second parse into the same set.
#include <gtest/gtest.h>

#include "vekInt.h"

#include <string>

namespace {

class FileFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        interp = Kel_CreateInterp();
        // The set has no initializer of its own, so this must run before any parse and before the
        // free in TearDown.
        VekInitFileFilters(&set);
    }
    void TearDown() override
    {
        VekFreeFileFilters(&set);
        Kel_DeleteInterp(interp);
    }
    // Parses a private writable copy, because the parser takes a non-const char pointer. The copy
    // is gone on return, so the set must not keep pointers into it. The result is reset so that a
    // message checked later comes from this parse.
    int Parse(const std::string &text, int isWindows = 1)
    {
        Kel_ResetResult(interp);
        std::string copy = text;
        return VekGetFileFilters(interp, &set, copy.data(), isWindows);
    }
    // The set as "name: {patterns}{patterns}[MACT] | name: ...", one {} per clause.
    std::string Describe() const
    {
        std::string out;
        int count = 0;
        for (FileFilter *filter = set.filters; filter != nullptr; filter = filter->next) {
            count++;
            out += (out.empty() ? "" : " | ") + std::string(filter->name) + ":";
            for (FileFilterClause *clause = filter->clauses; clause != nullptr;
                 clause = clause->next) {
                out += " {";
                for (FileFilterPattern *p = clause->patterns; p != nullptr; p = p->next) {
                    // An empty pattern prints as nothing but still gets its separator, so "*",
                    // "*.a" and "" come out as "{* *.a }".
                    out += std::string(p->pattern) + (p->next != nullptr ? " " : "");
                }
                out += "}";
                for (FileFilterMacType *t = clause->macTypes; t != nullptr; t = t->next) {
                    // A Macintosh type packs four characters into one integer, the first in the
                    // highest byte, so 0x54455854 prints as TEXT.
                    char four[5] = {char(t->type >> 24), char(t->type >> 16), char(t->type >> 8),
                                    char(t->type), 0};
                    out += std::string("[") + four + "]";
                }
            }
        }
        // Every description also checks the stored count against the list as walked.
        EXPECT_EQ(count, set.numFilters);
        return out;
    }

    Kel_Interp *interp = nullptr;
    FileFilterSet set;
};

TEST_F(FileFilterTest, EntriesOfOneTypeNameShareAFilter)
{
    // The second Text entry adds a clause to the first filter, which keeps its place ahead of Any.
    // The Macintosh types belong to that clause alone.
    ASSERT_EQ(Parse("{Text {.txt .doc}} {Any *} {Text .asc {TEXT ttro}} {{C files} {.c .h}}"),
                    KEL_OK)
        << interp->result;
    EXPECT_EQ(Describe(),
              "Text: {*.txt *.doc} {*.asc}[TEXT][ttro] | Any: {*.*} | C files: {*.c *.h}");
}

TEST_F(FileFilterTest, PatternsInEachStyle)
{
    // A missing leading "*" is added, but never a dot, so "txt" becomes "*txt". Only the Windows
    // style turns "*" into "*.*" and "" into "*.". In the plain column "{}" stands for two things:
    // one empty pattern for "{{}}" and no pattern at all for "{}".
    struct {
        const char *extensions;
        const char *windows;
        const char *plain;
    } cases[] = {
        {"*", "{*.*}", "{*}"},
        {"{{}}", "{*.}", "{}"},
        {".txt", "{*.txt}", "{*.txt}"},
        {"txt", "{*txt}", "{*txt}"},
        {"*.c", "{*.c}", "{*.c}"},
        {"{* .a {}}", "{*.* *.a *.}", "{* *.a }"},
        {"{}", "{}", "{}"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(Parse(std::string("{T ") + c.extensions + "}", 1), KEL_OK) << interp->result;
        EXPECT_EQ(Describe(), std::string("T: ") + c.windows) << c.extensions;
        ASSERT_EQ(Parse(std::string("{T ") + c.extensions + "}", 0), KEL_OK) << interp->result;
        EXPECT_EQ(Describe(), std::string("T: ") + c.plain) << c.extensions;
    }
}

TEST_F(FileFilterTest, BadEntriesSayWhyAndKeepTheEntriesBefore)
{
    const std::string usage = "should be \"typeName {extension ?extensions ...?} "
                              "?{macType ?macTypes ...?}?\"";
    // The left column shows how far an entry got. A badly shaped entry adds nothing, whereas a bad
    // type or extension list is found after the filter was made, leaving "B:" without a clause. If
    // the name was already there, as with the second A, nothing new shows.
    struct {
        const char *list;
        const char *message;
        const char *left;
    } cases[] = {
        {"{A .a} Lonely", "bad file type \"Lonely\", ", "A: {*.a}"},
        {"{A .a} {B .b TEXT extra}", "bad file type \"B .b TEXT extra\", ", "A: {*.a}"},
        {"{A .a} {B .b TXT}", "bad Macintosh file type \"TXT\"", "A: {*.a} | B:"},
        {"{A .a} {A .b {TEXT TOOLONG}}", "bad Macintosh file type \"TOOLONG\"", "A: {*.a}"},
        {"{A .a} {B {{.b}x}}", "list element in braces followed by \"x\" instead of space",
         "A: {*.a} | B:"},
        {"{A .a} {\"B}", "unmatched open quote in list", "A: {*.a}"},
        // A list that does not split leaves the set as the case before left it.
        {"{A .a", "unmatched open brace in list", "A: {*.a}"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Parse(c.list), KEL_ERROR) << c.list;
        std::string message = c.message;
        // Only messages that begin this way end in the usage text; "bad Macintosh file type" does
        // not match at position 0.
        if (message.find("bad file type") == 0) {
            message += usage;
        }
        EXPECT_EQ(std::string(interp->result), message) << c.list;
        EXPECT_EQ(Describe(), c.left) << c.list;
    }
}

TEST_F(FileFilterTest, ASecondParseReplacesTheFirstButAnEmptyListChangesNothing)
{
    ASSERT_EQ(Parse("{A .a} {B .b} {C .c}"), KEL_OK);
    ASSERT_EQ(Parse("{D .d}"), KEL_OK);
    EXPECT_EQ(Describe(), "D: {*.d}");
    EXPECT_EQ(set.numFilters, 1);
    // An empty list succeeds without clearing the set, so D survives. Only an explicit free
    // empties it.
    ASSERT_EQ(Parse(""), KEL_OK);
    EXPECT_EQ(Describe(), "D: {*.d}");
    // TearDown frees the set once more, so freeing must leave it empty and fit to be freed again.
    VekFreeFileFilters(&set);
    EXPECT_EQ(set.filters, nullptr);
    EXPECT_EQ(set.filtersTail, nullptr);
    EXPECT_EQ(set.numFilters, 0);
}

}  // namespace
