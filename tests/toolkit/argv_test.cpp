// Command-line argument tables: every row type, abbreviations and their
// ambiguity, leftovers, the help text, and the failures with their
// messages.
#include "optionHome.h"
#include "vekTest.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// The words a parse is given, as a writable NULL-ended vector.
class Words {
public:
    // Works in two passes: the strings are stored first and their addresses taken afterwards,
    // because growing texts_ could move them. A copy of a Words would still point into the strings
    // of its source, so the tests build every one in place, also inside arrays.
    Words(std::initializer_list<const char *> words) : texts_(words.begin(), words.end())
    {
        // The loop needs a reference: data() of a loop copy would dangle after each turn, and the
        // parser needs writable characters that outlive the constructor.
        for (std::string &text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }
    char **argv() { return pointers_.data(); }
    // A parse shifts only pointers_, so this stays the number of words originally given, however
    // many the parse consumed.
    int count() const { return static_cast<int>(texts_.size()); }
    // The first n words of the vector after a parse.
    std::vector<std::string> First(int n) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; i++) {
            out.push_back(pointers_[i]);
        }
        return out;
    }

private:
    std::vector<std::string> texts_;
    std::vector<char *> pointers_;
};

// The targets of the table's rows. The starting values matter: HelpText prints 5 and 1.5 as
// defaults, while a null string or uid gets no default line.
struct Options {
    int constant = 0;
    int number = 5;
    char *string = nullptr;
    Vek_Uid uid = nullptr;
    // Starts at -1, which is no index, so that a stored position shows, even 0.
    int rest = -1;
    double real = 1.5;
    std::string seen;
    // No argument count is negative, so -99 remaining means that DropOne was not called.
    int genCount = -99;
};

Options *current;

// A FUNC row's procedure: records the word, consumes it unless it is "keep".
int TakeWord(char *dst, char *key, char *next)
{
    auto *options = reinterpret_cast<Options *>(dst);
    options->seen += std::string(key) + "=" + (next != nullptr ? next : "(none)") + ";";
    // The result says whether next was used up: after 1 the parse goes on behind it, after 0 it
    // looks at next as a word of its own. The null test comes first because a std::string cannot
    // be made from a null pointer.
    return next != nullptr && std::string(next) != "keep";
}

// A GENFUNC row's procedure: drops the first remaining word; a first word
// "fail" is an error.
int DropOne(char *dst, Kel_Interp *interp, char *key, int argc, char **argv)
{
    auto *options = reinterpret_cast<Options *>(dst);
    options->genCount = argc;
    if (argc > 0 && std::string(argv[0]) == "fail") {
        Kel_SetResult(interp, "genfunc failed", KEL_STATIC);
        return -1;
    }
    // Closes the gap in place: {"dropped", "c"} becomes {"c", "c"} and 1 is returned, so the stale
    // last slot lies beyond the new count.
    for (int i = 1; i < argc; i++) {
        argv[i - 1] = argv[i];
    }
    // The result is the number of words left. With none to drop it must be 0, since argc - 1 would
    // be the -1 that reports an error.
    return argc > 0 ? argc - 1 : 0;
}

// GoogleTest makes a new fixture for each test, so every test starts from the default Options.
// Several parses within one test share them, and later expectations may see what earlier parses
// stored.
class ArgvTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        current = &options;
        // The third and fourth fields change meaning with the type: a constant's value is cast
        // into the pointer itself, the two procedure rows hold the function and the argument
        // passed to it, and the option rows name a database entry instead of a variable. HelpText
        // expects the rows in this order, and the END row closes the table.
        table = {
            {"-const", VEK_ARGV_CONSTANT, reinterpret_cast<char *>(42),
             reinterpret_cast<char *>(&options.constant), "Set a constant"},
            {"-number", VEK_ARGV_INT, nullptr, reinterpret_cast<char *>(&options.number),
             "A number"},
            {"-name", VEK_ARGV_STRING, nullptr, reinterpret_cast<char *>(&options.string),
             "A name"},
            {"-uid", VEK_ARGV_UID, nullptr, reinterpret_cast<char *>(&options.uid), "A uid"},
            {"-real", VEK_ARGV_FLOAT, nullptr, reinterpret_cast<char *>(&options.real), "A real"},
            {"-func", VEK_ARGV_FUNC, reinterpret_cast<char *>(TakeWord),
             reinterpret_cast<char *>(&options), "Calls a function"},
            {"-gen", VEK_ARGV_GENFUNC, reinterpret_cast<char *>(DropOne),
             reinterpret_cast<char *>(&options), "Calls a general function"},
            {nullptr, VEK_ARGV_HELP, nullptr, nullptr, "A line of help"},
            {"-bg", VEK_ARGV_CONST_OPTION, const_cast<char *>("blue"),
             const_cast<char *>("*background"), "Blue background"},
            {"-fg", VEK_ARGV_OPTION_VALUE, nullptr, const_cast<char *>("*foreground"),
             "Foreground"},
            {"-xrm", VEK_ARGV_OPTION_NAME_VALUE, nullptr, nullptr, "Any option"},
            {"--", VEK_ARGV_REST, nullptr, reinterpret_cast<char *>(&options.rest),
             "The rest"},
            {nullptr, VEK_ARGV_END, nullptr, nullptr, nullptr},
        };
    }

    // Parses words; the remaining words, or the error message.
    int Parse(Words &words, int flags, VekWindow *window, int *count)
    {
        *count = words.count();
        // Clears the message of an earlier parse, so that a test reads only what this one left.
        Kel_ResetResult(interp);
        return Vek_ParseArgv(interp, window, count, words.argv(), table.data(), flags);
    }

    TestHome home;
    Options options;
    std::vector<Vek_ArgvInfo> table;
};

using Strings = std::vector<std::string>;

}  // namespace

// One pass over the whole vector. "keep" is left over because TakeWord refuses it, and -gen sees
// the two words behind it, drops "dropped" and leaves "c" to be parsed.
TEST_F(ArgvTest, EveryTypeActsAndLeftoversKeepTheirOrder)
{
    Words words = {"prog", "a", "-const", "-number", "0x10", "b", "-name", "N", "-uid", "U",
                   "-real", "2.5", "-func", "F", "-func", "keep", "-gen", "dropped", "c"};
    int count;
    ASSERT_EQ(Parse(words, 0, mainWindow, &count), KEL_OK) << interp->result;
    EXPECT_EQ(words.First(count), (Strings{"prog", "a", "b", "keep", "c"}));
    // The shortened vector must be NULL-ended at its new count, not only at its old end.
    EXPECT_EQ(words.argv()[count], nullptr);
    EXPECT_EQ(options.constant, 42);
    EXPECT_EQ(options.number, 16);
    EXPECT_STREQ(options.string, "N");
    // Compares pointers, not text: the row must store the same Uid that Vek_GetUid gives for "U".
    EXPECT_EQ(options.uid, Vek_GetUid("U"));
    EXPECT_EQ(options.real, 2.5);
    EXPECT_EQ(options.seen, "-func=F;-func=keep;");
    EXPECT_EQ(options.genCount, 2);
}

TEST_F(ArgvTest, RestLeavesEverythingAfterIt)
{
    Words words = {"-number", "3", "x", "--", "-number", "4", "y"};
    int count;
    ASSERT_EQ(Parse(words, VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count), KEL_OK);
    EXPECT_EQ(words.First(count), (Strings{"x", "-number", "4", "y"}));
    // The position is counted in the remaining words: "x" is 0 and "--" itself is removed, so the
    // rest begins at 1. The second -number is not acted on, and number stays 3.
    EXPECT_EQ(options.rest, 1);
    EXPECT_EQ(options.number, 3);
}

TEST_F(ArgvTest, FirstWordIsSkippedUnlessAsked)
{
    // The first word is spelled like a switch to show that it is passed over by position, as a
    // program name is; the second one takes the 8.
    Words skipped = {"-number", "-number", "8"};
    int count;
    ASSERT_EQ(Parse(skipped, 0, mainWindow, &count), KEL_OK);
    EXPECT_EQ(skipped.First(count), (Strings{"-number"}));
    EXPECT_EQ(options.number, 8);

    // With no words there is no first one to skip, and the parse must not step past the NULL.
    Words none = {};
    ASSERT_EQ(Parse(none, 0, mainWindow, &count), KEL_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(none.argv()[0], nullptr);
}

TEST_F(ArgvTest, Abbreviations)
{
    // "-d" stands last on purpose: the two longer keys that it abbreviates are met first, and the
    // exact key must still win.
    table = {{"-display", VEK_ARGV_STRING, nullptr, reinterpret_cast<char *>(&options.string),
              "Display"},
             {"-debug", VEK_ARGV_CONSTANT, reinterpret_cast<char *>(1),
              reinterpret_cast<char *>(&options.constant), "Debug"},
             {"-d", VEK_ARGV_INT, nullptr, reinterpret_cast<char *>(&options.number), "D"},
             {nullptr, VEK_ARGV_END, nullptr, nullptr, nullptr}};
    int count;
    Words di = {"-di", "X"};
    ASSERT_EQ(Parse(di, VEK_ARGV_DONT_SKIP_FIRST_ARG, nullptr, &count), KEL_OK);
    EXPECT_STREQ(options.string, "X");
    // An exact key wins over the keys it abbreviates, also with
    // abbreviations off.
    Words d = {"-d", "7", "-display", "Y"};
    ASSERT_EQ(Parse(d, VEK_ARGV_DONT_SKIP_FIRST_ARG | VEK_ARGV_NO_ABBREV, nullptr, &count),
              KEL_OK);
    EXPECT_EQ(options.number, 7);
    EXPECT_STREQ(options.string, "Y");
    // Without abbreviations -de is nobody's, with them it is -debug's.
    Words de = {"-de"};
    ASSERT_EQ(Parse(de, VEK_ARGV_DONT_SKIP_FIRST_ARG | VEK_ARGV_NO_ABBREV, nullptr, &count),
              KEL_OK);
    EXPECT_EQ(de.First(count), (Strings{"-de"}));
    // The same Words can be parsed again because the first parse left "-de" in place and Parse
    // sets the count anew.
    ASSERT_EQ(Parse(de, VEK_ARGV_DONT_SKIP_FIRST_ARG, nullptr, &count), KEL_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(options.constant, 1);
    // -h abbreviates the generic -help.
    Words h = {"-h"};
    EXPECT_EQ(Parse(h, VEK_ARGV_DONT_SKIP_FIRST_ARG, nullptr, &count), KEL_ERROR);
    EXPECT_EQ(std::string(interp->result).substr(0, 25), "Command-specific options:");
    // The empty word and a lone "-" match nothing.
    Words empty = {"", "-"};
    ASSERT_EQ(Parse(empty, VEK_ARGV_DONT_SKIP_FIRST_ARG, nullptr, &count), KEL_OK);
    EXPECT_EQ(empty.First(count), (Strings{"", "-"}));
}

TEST_F(ArgvTest, Failures)
{
    // "-n" fits both -number and -name. A missing argument is reported with the word as typed
    // ("-na"), a bad value with the full key ("-num" gives "-number").
    struct Case {
        Words words;
        int flags;
        const char *message;
    } cases[] = {
        {{"-n"}, 0, "ambiguous option \"-n\""},
        {{"-number"}, 0, "\"-number\" option requires an additional argument"},
        {{"-na"}, 0, "\"-na\" option requires an additional argument"},
        {{"-uid"}, 0, "\"-uid\" option requires an additional argument"},
        {{"-real"}, 0, "\"-real\" option requires an additional argument"},
        {{"-fg"}, 0, "\"-fg\" option requires an additional argument"},
        {{"-xrm", "a"}, 0, "\"-xrm\" option requires two following arguments"},
        {{"-num", "12x"}, 0, "expected integer argument for \"-number\" but got \"12x\""},
        {{"-number", ""}, 0, "expected integer argument for \"-number\" but got \"\""},
        {{"-real", "1.5.2"}, 0, "expected floating-point argument for \"-real\" but got \"1.5.2\""},
        {{"stray"}, VEK_ARGV_NO_LEFTOVERS, "unrecognized argument \"stray\""},
        {{"-gen", "fail"}, 0, "genfunc failed"},
    };
    for (Case &c : cases) {
        int count;
        EXPECT_EQ(Parse(c.words, c.flags | VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count),
                  KEL_ERROR)
            << c.message;
        EXPECT_STREQ(interp->result, c.message);
        // After a failure the caller's count must still be the one passed in, even if words before
        // the failure were consumed.
        EXPECT_EQ(count, c.words.count()) << c.message;
    }
    // What was stored before the failure stays.
    Words partly = {"-number", "9", "-real", "x"};
    int count;
    EXPECT_EQ(Parse(partly, VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count), KEL_ERROR);
    EXPECT_EQ(options.number, 9);
    // "x" holds no number at all, so the unchanged 1.5 shows that a failed conversion does not
    // touch its target.
    EXPECT_EQ(options.real, 1.5);

    table = {{"-odd", 99, nullptr, nullptr, "Odd"}, {nullptr, VEK_ARGV_END, nullptr, nullptr, nullptr}};
    Words odd = {"-odd"};
    EXPECT_EQ(Parse(odd, VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count), KEL_ERROR);
    EXPECT_STREQ(interp->result, "bad argument type 99 in Vek_ArgvInfo");
}

TEST_F(ArgvTest, IntegersAreHeldWithinRange)
{
    int count;
    // Out-of-range integers are clamped and still succeed. This one exceeds int but fits in 64
    // bits; the negative one below fits in neither, so both kinds of overflow are covered.
    Words big = {"-number", "99999999999", "-const"};
    ASSERT_EQ(Parse(big, VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count), KEL_OK);
    EXPECT_EQ(options.number, INT_MAX);
    // A value may begin with "-" without being taken for a switch, and its leading 0 makes it
    // octal: -010 is -8.
    Words octal = {"-number", "-010"};
    ASSERT_EQ(Parse(octal, VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count), KEL_OK);
    EXPECT_EQ(options.number, -8);
    Words small = {"-number", "-99999999999999999999999"};
    ASSERT_EQ(Parse(small, VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count), KEL_OK);
    EXPECT_EQ(options.number, INT_MIN);
}

TEST_F(ArgvTest, HelpText)
{
    // Default lines show the targets' values at the time of the call, so setting the string makes
    // one appear for -name.
    options.string = const_cast<char *>("now");
    int count;
    Words help = {"prog", "-help"};
    EXPECT_EQ(Parse(help, 0, mainWindow, &count), KEL_ERROR);
    // The help arrives as an error result. The texts line up behind the longest key, -number, and
    // its colon.
    EXPECT_STREQ(interp->result,
                 "Command-specific options:\n"
                 " -const:  Set a constant\n"
                 " -number: A number\n"
                 "\t\tDefault value: 5\n"
                 " -name:   A name\n"
                 "\t\tDefault value: \"now\"\n"
                 " -uid:    A uid\n"
                 " -real:   A real\n"
                 "\t\tDefault value: 1.5\n"
                 " -func:   Calls a function\n"
                 " -gen:    Calls a general function\n"
                 "A line of help\n"
                 " -bg:     Blue background\n"
                 " -fg:     Foreground\n"
                 " -xrm:    Any option\n"
                 " --:      The rest\n"
                 "Generic options for all commands:\n"
                 " -help:   Print summary of command-line options and abort");
    // This flag removes the generic section, not the "Default value" lines; -help still ends the
    // parse with KEL_ERROR.
    EXPECT_EQ(Parse(help, VEK_ARGV_NO_DEFAULTS, mainWindow, &count), KEL_ERROR);
    EXPECT_EQ(std::string(interp->result).find("Generic"), std::string::npos);
}

// The option rows add to the database of the window's application; without
// a window they are not switches at all.
TEST_F(ArgvTest, OptionDatabaseRows)
{
    int count;
    // The three rows take none, one and two following words: -bg has its value in the table, -fg
    // reads it, and -xrm reads a pattern and a value.
    Words words = {"-bg", "-fg", "red", "-xrm", "*Button.relief", "sunken"};
    ASSERT_EQ(Parse(words, VEK_ARGV_DONT_SKIP_FIRST_ARG, mainWindow, &count), KEL_OK)
        << interp->result;
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(Vek_GetOption(mainWindow, "background", nullptr), "blue");
    EXPECT_STREQ(Vek_GetOption(mainWindow, "foreground", nullptr), "red");
    // The pattern is confined to Button, so the main window must not pick up its relief.
    EXPECT_EQ(Vek_GetOption(mainWindow, "relief", nullptr), nullptr);

    // The final -xrm lacks its two arguments, yet this is no error: without a window the word is
    // just a leftover like the others.
    Words noWindow = {"-bg", "-fg", "x", "-xrm"};
    ASSERT_EQ(Parse(noWindow, VEK_ARGV_DONT_SKIP_FIRST_ARG, nullptr, &count), KEL_OK);
    EXPECT_EQ(noWindow.First(count), (Strings{"-bg", "-fg", "x", "-xrm"}));
}
