// Lists: splitting, quoting, merging, concatenation, glob matching and the
// separating-blank rule.
#include "testSupport.h"

#include <random>
#include <string>
#include <vector>

namespace {

// Checks the list routines by comparing exact text, and then by a round trip of random strings
// through Merge and Split. Split runs in an interpreter of its own and hands back the elements as
// C++ strings, with the completion code and message if the caller wants them; Merge does the
// reverse. Both copy what the library allocated and then free it, so the tests hold no library
// memory. Lower-level scanning, concatenation, pattern matching and the separating blank are
// tested by direct calls.
std::vector<std::string> Split(const char *list, int *code = nullptr, std::string *message = nullptr)
{
    Kel_Interp *interp = Kel_CreateInterp();
    int count;
    char **elements;
    int result = Kel_SplitList(interp, list, &count, &elements);
    if (code != nullptr) {
        *code = result;
    }
    if (message != nullptr) {
        *message = interp->result;
    }
    std::vector<std::string> out;
    if (result == KEL_OK) {
        out.assign(elements, elements + count);
        EXPECT_EQ(elements[count], nullptr);
        // One call frees the pointer array and the strings together, so the elements had to be
        // copied out first.
        Kel_Free(elements);
    }
    Kel_DeleteInterp(interp);
    return out;
}

std::string Merge(const std::vector<std::string> &strings)
{
    // The pointers borrow from strings, which must not change until the merge is done.
    std::vector<const char *> argv;
    for (const std::string &s : strings) {
        argv.push_back(s.c_str());
    }
    char *merged = Kel_Merge(static_cast<int>(argv.size()), argv.data());
    std::string result = merged;
    Kel_Free(merged);
    return result;
}

using Strings = std::vector<std::string>;

TEST(List, Split)
{
    EXPECT_EQ(Split(""), Strings{});
    EXPECT_EQ(Split(" \t\n "), Strings{});
    EXPECT_EQ(Split("{}"), Strings{""});
    EXPECT_EQ(Split("a {b c} \"d e\" f\\ g"), (Strings{"a", "b c", "d e", "f g"}));
    // Braces keep the backslash in the element, while quotes replace \t by a tab.
    EXPECT_EQ(Split("{a\\}b} \"x\\ty\""), (Strings{"a\\}b", "x\ty"}));
    EXPECT_EQ(Split("{a {b} c}"), Strings{"a {b} c"});
    // Backslash, newline and the blanks after it become a single blank inside the element and do
    // not end it.
    EXPECT_EQ(Split("a\\\n   b"), Strings{"a b"});
}

TEST(List, SplitErrors)
{
    struct Case {
        const char *list;
        const char *message;
    } cases[] = {
        {"{a}b", "list element in braces followed by \"b\" instead of space"},
        {"\"a\"bc d", "list element in quotes followed by \"bc\" instead of space"},
        {"{a}123456789012345678901234", "list element in braces followed by \"12345678901234567890\" instead of space"},
        {"{a", "unmatched open brace in list"},
        {"\"a", "unmatched open quote in list"},
    };
    // The text quoted in a message stops at the next blank, so `bc d` gives bc, and after 20
    // characters, so the 24 digits are cut to 20.
    for (const Case &c : cases) {
        int code;
        std::string message;
        Split(c.list, &code, &message);
        EXPECT_EQ(code, KEL_ERROR) << c.list;
        EXPECT_EQ(message, c.message) << c.list;
    }
    char **elements;
    int count;
    // A null interpreter is allowed: the code is still returned, only the message has nowhere to
    // go.
    EXPECT_EQ(Kel_SplitList(nullptr, "{a", &count, &elements), KEL_ERROR);
}

TEST(List, MergeQuotesAwkwardStrings)
{
    EXPECT_EQ(Merge({}), "");
    EXPECT_EQ(Merge({""}), "{}");
    EXPECT_EQ(Merge({"a b"}), "{a b}");
    // Unbalanced braces rule out quoting by braces, so backslashes are used instead.
    EXPECT_EQ(Merge({"{abc"}), "\\{abc");
    EXPECT_EQ(Merge({"a}b"}), "a\\}b");
    EXPECT_EQ(Merge({"a\\"}), "a\\\\");
    EXPECT_EQ(Merge({"a\nb"}), "{a\nb}");
    // The newline alone would be braced, as above; the lone brace forces backslashes, and then the
    // newline has to be written as \n.
    EXPECT_EQ(Merge({"a\n{b"}), "a\\n\\{b");
    EXPECT_EQ(Merge({"\"x"}), "{\"x}");
    EXPECT_EQ(Merge({"$x", "[y]", "a;b"}), "{$x} {[y]} {a;b}");
    EXPECT_EQ(Merge({"{a} b"}), "{{a} b}");
}

TEST(List, ScanBoundAndFlags)
{
    int flags;
    // The bound is twice the length plus two: 2 * 3 + 2 = 8 here, and 2 for a null string, which
    // counts as empty.
    EXPECT_EQ(Kel_ScanElement("abc", &flags), 8);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(Kel_ScanElement(nullptr, &flags), 2);
    EXPECT_EQ(flags, ELEMENT_USE_BRACES);
    // There is one brace of each kind, but the close comes before the open, so the string cannot
    // be wrapped in braces.
    Kel_ScanElement("a}{", &flags);
    EXPECT_EQ(flags, ELEMENT_NO_BRACES | ELEMENT_ESCAPE_BRACES);
    // A final backslash would escape the closing brace, so braces are ruled out although no brace
    // needs escaping.
    Kel_ScanElement("a b\\", &flags);
    EXPECT_EQ(flags, ELEMENT_NO_BRACES);
}

// Splitting the merge of any strings gives the same strings back.
TEST(List, MergeThenSplitRoundTrips)
{
    // Blanks, quoting characters and bytes above 0x7f, which are negative where char is signed.
    // There is no zero byte, since it would end a C string early.
    const char alphabet[] = {'a', ' ', '{', '}', '[', ']', '"', '\\', '$', ';', '\n', '\t',
                             '\r', '\v', '\f', 'x', '#', '\x80', '\xff', '0'};
    // The fixed seed repeats the same strings on every run, so a failure can be reproduced.
    std::mt19937 random(76);
    for (int round = 0; round < 3000; round++) {
        // Zero to four strings of zero to seven characters, so empty lists and empty elements
        // occur as well.
        Strings strings(random() % 5);
        for (std::string &s : strings) {
            size_t length = random() % 8;
            for (size_t i = 0; i < length; i++) {
                s += alphabet[random() % sizeof(alphabet)];
            }
        }
        std::string merged = Merge(strings);
        int code;
        Strings back = Split(merged.c_str(), &code);
        ASSERT_EQ(code, KEL_OK) << merged;
        ASSERT_EQ(back, strings) << merged;
    }
}

TEST(List, Concat)
{
    auto concat = [](Strings strings) {
        std::vector<const char *> argv;
        for (const std::string &s : strings) {
            argv.push_back(s.c_str());
        }
        char *text = Kel_Concat(static_cast<int>(argv.size()), argv.data());
        std::string result = text;
        Kel_Free(text);
        return result;
    };
    EXPECT_EQ(concat({" a ", "b"}), "a b");
    EXPECT_EQ(concat({"", ""}), "");
    // Each argument is trimmed at both ends and a blank one is dropped without leaving an extra
    // separator; the blank inside `y z` stays.
    EXPECT_EQ(concat({" ", "x\t", "\n y z "}), "x y z");
    EXPECT_EQ(concat({}), "");
}

TEST(List, StringMatch)
{
    struct Case {
        const char *string;
        const char *pattern;
        int match;
    } cases[] = {
        {"abc", "a*c", 1},    {"abc", "a?c", 1},    {"abc", "[a-c]bc", 1}, {"abc", "[c-a]bc", 1},
        {"abc", "a\\*", 0},   {"a*", "a\\*", 1},    {"", "", 1},           {"a", "", 0},
        {"", "*", 1},         {"abc", "*", 1},      {"abc", "*b*", 1},     {"abc", "*d*", 0},
        {"b", "[abc", 0},     {"b", "[a-", 0},      {"x", "[abc]", 0},     {"ab", "a\\", 0},
        {"Abc", "abc", 0},    {"a]", "a]", 1},      {"abcabc", "*abc", 1}, {"ab", "a", 0},
    };
    // The table includes a reversed range, which still matches, and patterns that end inside a
    // bracket or after a backslash, which do not.
    for (const Case &c : cases) {
        EXPECT_EQ(Kel_StringMatch(c.string, c.pattern), c.match) << c.string << " ~ " << c.pattern;
    }
}

TEST(List, NeedSpace)
{
    auto need = [](const char *text) { return KelNeedSpace(text, text + strlen(text)); };
    EXPECT_EQ(need(""), 0);
    EXPECT_EQ(need("a "), 0);
    // The last blank is escaped and so belongs to the word; a separator is still needed.
    EXPECT_EQ(need("a\\ "), 1);
    EXPECT_EQ(need("{"), 0);
    // Open braces that follow a blank start a sublist, so nothing has to separate them from its
    // first element. In `a{` the brace is part of a word.
    EXPECT_EQ(need(" {{"), 0);
    EXPECT_EQ(need("a{"), 1);
    EXPECT_EQ(need("a"), 1);
}

TEST(List, FindElementReportsBracesAndNext)
{
    const char *element;
    const char *next;
    int size;
    int brace;
    ASSERT_EQ(KelFindElement(nullptr, "  {a b}  c", &element, &next, &size, &brace), KEL_OK);
    EXPECT_EQ(std::string(element, static_cast<size_t>(size)), "a b");
    EXPECT_EQ(brace, 1);
    // next has already skipped the blanks before the following element.
    EXPECT_STREQ(next, "c");
    ASSERT_EQ(KelFindElement(nullptr, "x\\ y z", &element, &next, &size, &brace), KEL_OK);
    // An element without braces comes back raw, four characters with its backslash;
    // KelCopyAndCollapse then turns it into the three of `x y`.
    EXPECT_EQ(std::string(element, static_cast<size_t>(size)), "x\\ y");
    EXPECT_EQ(brace, 0);
    char collapsed[8];
    KelCopyAndCollapse(size, element, collapsed);
    EXPECT_STREQ(collapsed, "x y");
}

}  // namespace
