// The parser's C-level pieces: backslash sequences, script completeness,
// word ends, variable references and the no-evaluation counter.
#include "testSupport.h"

#include <string>

namespace {

// The count is the length of the whole sequence, backslash included. Hex takes every digit that
// follows and keeps the low 8 bits, so \x4142 is 0x42, 'B'. Octal stops after three digits: \1234
// is 0123, 'S', with the 4 left over. A backslash-newline swallows the blanks and tabs after it
// and gives one space.
TEST(Parse, Backslash)
{
    struct Case {
        const char *text;
        char value;
        int count;
    } cases[] = {
        {"\\", '\\', 1},      {"\\n", '\n', 2},      {"\\a", 7, 2},        {"\\x41", 'A', 4},
        {"\\x4142", 'B', 6},  {"\\xg", 'x', 2},      {"\\101", 'A', 4},    {"\\9", 9, 2},
        {"\\8", 8, 2},        {"\\1234", 'S', 4},    {"\\q", 'q', 2},      {"\\\n  \tx", ' ', 5},
        {"\\777", static_cast<char>(0xff), 4},
    };
    for (const Case &c : cases) {
        // Starts at a value no case expects, so a count left unset shows.
        int count = -1;
        EXPECT_EQ(Kel_Backslash(c.text, &count), c.value) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    // The count may be left out by passing NULL.
    EXPECT_EQ(Kel_Backslash("\\t", nullptr), '\t');
}

// A script is incomplete while a brace, quote, bracket or variable reference is open, or when it
// ends in a backslash-newline, even in a comment. A "#" starts a comment only where a command
// could start, so the brace in "set a # {" counts and the one in "set a; # {" does not.
TEST(Parse, CommandComplete)
{
    struct Case {
        const char *script;
        int complete;
    } cases[] = {
        {"", 1},
        {"set a {b}", 1},
        {"set a {b", 0},
        {"set a \"b", 0},
        {"set a [b", 0},
        {"set a b\\\n", 0},
        {"# comment\\\n", 0},
        {"# comment", 1},
        {"set a [b]\nset c {d\n}", 1},
        {"set a ${b", 0},
        {"set a $b(c", 0},
        {"set a \"[b\"", 0},
        {"set a \\{", 1},
        {"set a {\\}}", 1},
        {"   ", 1},
        {"set a; # {", 1},
        {"set a # {", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Kel_CommandComplete(c.script), c.complete) << c.script;
    }
}

TEST(Parse, WordEnd)
{
    // Gives the index of the character KelWordEnd points to, which is the last one of the word and
    // not the one after it: 2 for "abc def".
    auto end = [](const char *text, int nested, int *semicolon = nullptr) {
        return static_cast<int>(KelWordEnd(text, nested, semicolon) - text);
    };
    EXPECT_EQ(end("abc def", 0), 2);
    EXPECT_EQ(end("  {a b} c", 0), 6);
    // Text directly after the closing quote still belongs to the word, so it ends at the x.
    EXPECT_EQ(end("\"a b\"x y", 0), 5);
    EXPECT_EQ(end("a[b c]d e", 0), 6);
    EXPECT_EQ(end("$a(b c) d", 0), 6);
    int semicolon = 0;
    // A semicolon that ends the command is itself the end reported, and the flag tells it from an
    // ordinary character.
    EXPECT_EQ(end("ab; c", 0, &semicolon), 2);
    EXPECT_EQ(semicolon, 1);
    EXPECT_EQ(end("ab]c", 1), 1);
    EXPECT_EQ(end("ab", 0), 1);
    // In a nested script the closing bracket is still missing, so the end is the NUL, as it is for
    // the open brace below.
    EXPECT_EQ(end("ab", 1), 2);
    EXPECT_EQ(end("{ab", 0), 3);
}

class ParseVarTest : public InterpTest {};

TEST_F(ParseVarTest, ReferencesAndTerminators)
{
    Kel_SetVar(interp, "a", "A", 0);
    Kel_SetVar(interp, "arr(k1)", "K", 0);
    const char *term;
    EXPECT_STREQ(Kel_ParseVar(interp, "$a.x", &term), "A");
    EXPECT_STREQ(term, ".x");
    // The index is substituted first: k, the value A of a, and 1 make kA1, while only k1 was set.
    EXPECT_EQ(Kel_ParseVar(interp, "$arr(k[set a]1)z", &term), nullptr);  // no element kA1
    EXPECT_EQ(Result(), "can't read \"arr(kA1)\": no such element in array");
    EXPECT_STREQ(Kel_ParseVar(interp, "$ x", &term), "$");
    EXPECT_STREQ(term, " x");
    EXPECT_STREQ(Kel_ParseVar(interp, "${a}b", &term), "A");
    EXPECT_STREQ(term, "b");
}

TEST_F(ParseVarTest, NoEvaluationCounterReadsNothing)
{
    // While the counter is above zero, references give an empty string and commands are parsed but
    // not run, so neither the undefined variable nor the unknown command is an error.
    Int()->noEvalDepth++;
    EXPECT_STREQ(Kel_ParseVar(interp, "$undefined", nullptr), "");
    EXPECT_EQ(Eval("set x [set y 1]; nosuchcommand"), KEL_OK);
    Int()->noEvalDepth--;
    // Still unset, so the bracketed command did not run either.
    EXPECT_EQ(Kel_GetVar(interp, "y", 0), nullptr);
}

TEST_F(ParseVarTest, LongWordsGrowTheBuffer)
{
    std::string big(5000, 'w');
    Kel_SetVar(interp, "big", big.c_str(), 0);
    EXPECT_EQ(Eval("set r \"$big-$big\""), KEL_OK);
    EXPECT_EQ(Result(), big + "-" + big);
    EXPECT_EQ(Eval("set r {" + big + "}"), KEL_OK);
    EXPECT_EQ(Result(), big);
    EXPECT_EQ(Eval("set r [set big][set big]x"), KEL_OK);
    EXPECT_EQ(Result(), big + big + "x");
    // Three hundred numbers and the long word go to one command; args returns them as a list,
    // joined by single blanks because no element needs quoting.
    std::string many = "proc p args {set args}; p";
    std::string expected;
    for (int i = 0; i < 300; i++) {
        std::string number = std::to_string(i);
        many += " " + number;
        if (i > 0) {
            expected += " ";
        }
        expected += number;
    }
    EXPECT_EQ(Eval(many + " $big"), KEL_OK);
    EXPECT_EQ(Result(), expected + " " + big);
}

}  // namespace
