// The utility parsers: anchors, justifications, cap and join styles,
// screen distances, scrolling arguments and state tables, with their
// messages, and that a failed parse stores nothing.
#include "vekTest.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using ParsersTest = VekTest;

// One text and what a parser makes of it: the value, or the message.
struct ParseCase {
    const char *text;
    int value;  // -1: the parse fails with message
    // Expected error text for a failing row, compared exactly; successful rows leave it null
    // because it is not read for them.
    const char *message;
};

using IntParser = int (*)(Kel_Interp *, const char *, int *);

// Runs each row through one parser and checks both sides of its contract: on success the code and
// the stored value, on failure the code, the exact message and an untouched output. The sign of
// the row's value picks the side, so this helper only suits parsers whose valid results are zero
// or more.
void CheckParser(Kel_Interp *interp, IntParser parse, const std::vector<ParseCase> &cases)
{
    for (const ParseCase &c : cases) {
        // A message left by the previous row would otherwise still be in the result and could
        // satisfy or spoil this row's comparison.
        Kel_ResetResult(interp);
        // A marker that no row expects, so a parser that stores something before failing is
        // caught, as is one that reports success without storing.
        int value = 12345;
        int code = parse(interp, c.text, &value);
        if (c.value >= 0) {
            EXPECT_EQ(code, KEL_OK) << c.text << ": " << interp->result;
            EXPECT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_EQ(code, KEL_ERROR) << c.text;
            EXPECT_STREQ(interp->result, c.message) << c.text;
            EXPECT_EQ(value, 12345) << c.text;
        }
    }
}

}  // namespace

// Compass points must be spelled exactly, as "nn" shows, while "center" may be shortened down to
// "c". Matching is case-sensitive, and the empty string is refused although it is a prefix of
// every name.
TEST_F(ParsersTest, Anchors)
{
    const char *bad = "\": must be n, ne, e, se, s, sw, w, nw, or center";
    auto message = [&](const char *text) {
        // The rows hold bare char pointers, so the strings behind them must outlive this lambda's
        // call. When the vector grows it moves its strings, and these messages are long enough to
        // live in heap buffers, which a move hands over without changing their address.
        static std::vector<std::string> kept;
        kept.push_back(std::string("bad anchor position \"") + text + bad);
        return kept.back().c_str();
    };
    CheckParser(interp, Vek_GetAnchor,
                {{"n", VEK_ANCHOR_N, nullptr},      {"ne", VEK_ANCHOR_NE, nullptr},
                 {"e", VEK_ANCHOR_E, nullptr},      {"se", VEK_ANCHOR_SE, nullptr},
                 {"s", VEK_ANCHOR_S, nullptr},      {"sw", VEK_ANCHOR_SW, nullptr},
                 {"w", VEK_ANCHOR_W, nullptr},      {"nw", VEK_ANCHOR_NW, nullptr},
                 {"c", VEK_ANCHOR_CENTER, nullptr}, {"cen", VEK_ANCHOR_CENTER, nullptr},
                 {"center", VEK_ANCHOR_CENTER, nullptr},
                 {"north", -1, message("north")},   {"nn", -1, message("nn")},
                 {"NE", -1, message("NE")},         {"centre", -1, message("centre")},
                 {"", -1, message("")}});
    // The index is the anchor's code, so the names must stand in the order of the VEK_ANCHOR_
    // values, with center last.
    const char *names[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "center"};
    for (int anchor = 0; anchor <= VEK_ANCHOR_CENTER; anchor++) {
        EXPECT_STREQ(Vek_NameOfAnchor(anchor), names[anchor]);
    }
    // Nine names take codes 0 to 8, so 9 and -1 are the nearest codes outside on either side.
    EXPECT_STREQ(Vek_NameOfAnchor(9), "unknown anchor position");
    EXPECT_STREQ(Vek_NameOfAnchor(-1), "unknown anchor position");
}

// All three parsers take any non-empty prefix, such as "l", "mi" or "proj". Text longer than the
// name ("lefty", "butts"), another case ("Left") and the empty string fail, and each message names
// its own kind of value.
TEST_F(ParsersTest, JustifyJoinAndCapStyles)
{
    CheckParser(interp, Vek_GetJustify,
                {{"l", VEK_JUSTIFY_LEFT, nullptr},
                 {"left", VEK_JUSTIFY_LEFT, nullptr},
                 {"r", VEK_JUSTIFY_RIGHT, nullptr},
                 {"cent", VEK_JUSTIFY_CENTER, nullptr},
                 {"lefty", -1, "bad justification \"lefty\": must be left, right, or center"},
                 {"Left", -1, "bad justification \"Left\": must be left, right, or center"},
                 {"", -1, "bad justification \"\": must be left, right, or center"}});
    CheckParser(interp, Vek_GetJoinStyle,
                {{"b", JoinBevel, nullptr},
                 {"mi", JoinMiter, nullptr},
                 {"r", JoinRound, nullptr},
                 {"round", JoinRound, nullptr},
                 {"x", -1, "bad join style \"x\": must be bevel, miter, or round"},
                 {"", -1, "bad join style \"\": must be bevel, miter, or round"}});
    CheckParser(interp, Vek_GetCapStyle,
                {{"b", CapButt, nullptr},
                 {"proj", CapProjecting, nullptr},
                 {"r", CapRound, nullptr},
                 {"butts", -1, "bad cap style \"butts\": must be butt, projecting, or round"},
                 {"", -1, "bad cap style \"\": must be butt, projecting, or round"}});

    // The way back from code to name gives the full word whatever abbreviation was parsed, and a
    // fixed text instead of null for a code without a name.
    EXPECT_STREQ(Vek_NameOfJustify(VEK_JUSTIFY_LEFT), "left");
    EXPECT_STREQ(Vek_NameOfJustify(VEK_JUSTIFY_RIGHT), "right");
    EXPECT_STREQ(Vek_NameOfJustify(VEK_JUSTIFY_CENTER), "center");
    EXPECT_STREQ(Vek_NameOfJustify(3), "unknown justification style");
    EXPECT_STREQ(Vek_NameOfJoinStyle(JoinMiter), "miter");
    EXPECT_STREQ(Vek_NameOfJoinStyle(JoinRound), "round");
    EXPECT_STREQ(Vek_NameOfJoinStyle(JoinBevel), "bevel");
    EXPECT_STREQ(Vek_NameOfJoinStyle(7), "unknown join style");
    EXPECT_STREQ(Vek_NameOfCapStyle(CapButt), "butt");
    EXPECT_STREQ(Vek_NameOfCapStyle(CapRound), "round");
    EXPECT_STREQ(Vek_NameOfCapStyle(CapProjecting), "projecting");
    // Zero is a miss here because it is none of the three cap style codes.
    EXPECT_STREQ(Vek_NameOfCapStyle(0), "unknown cap style");
}

// Screen distances on a screen made 1024 pixels and 280 mm wide for the
// test.
TEST_F(ParsersTest, ScreenDistances)
{
    // The expected figures depend on the ratio of width to millimetres, so both are pinned: 1024 /
    // 280 is about 3.657 pixels per millimetre. Thus "2c" is 20 mm, or 73.14 pixels, giving 73,
    // and "10m" is 36.57, giving 37.
    Screen *screen = Vek_Screen(mainWindow);
    int savedWidth = screen->width;
    int savedMM = screen->mwidth;
    screen->width = 1024;
    screen->mwidth = 280;
    struct Case {
        const char *text;
        // Rounded to nearest with halves going away from zero, so 0.5 gives 1 and -0.5 gives -1.
        // Distances too large for an int are clamped to INT_MAX or INT_MIN, while the millimetre
        // value keeps its full size and its fraction.
        int pixels;
        double mm;
    } cases[] = {
        {"2c", 73, 20},
        {"-0.5", -1, -0.5 / 1024 * 280},
        {"0.5", 1, 0.5 / 1024 * 280},
        {"1 i ", 93, 25.4},
        {"10m", 37, 10},
        {"72p", 93, 72 * 0.35277777777777775},
        {"  3", 3, 3.0 / 1024 * 280},
        {"1e300", INT_MAX, 1e300 / 1024 * 280},
        {"-1e300c", INT_MIN, -1e301},
    };
    // Every row expects non-zero results, so the zero starting values reveal a call that succeeds
    // without storing.
    for (const Case &c : cases) {
        int pixels = 0;
        double mm = 0;
        EXPECT_EQ(Vek_GetPixels(interp, mainWindow, c.text, &pixels), KEL_OK) << c.text;
        EXPECT_EQ(pixels, c.pixels) << c.text;
        EXPECT_EQ(Vek_GetScreenMM(interp, mainWindow, c.text, &mm), KEL_OK) << c.text;
        EXPECT_DOUBLE_EQ(mm, c.mm) << c.text;
    }
    // Bad units, missing numbers and trailing text fail, and so do values that are not finite:
    // "1e999" overflows a double and is refused, whereas "1e300" above is finite and merely
    // clamped.
    for (const char *text : {"1x", "", "c", "1 c x", "1cc", "nan", "inf", "1e999", "0x"}) {
        int pixels = 7;
        double mm = 7;
        Kel_ResetResult(interp);
        EXPECT_EQ(Vek_GetPixels(interp, mainWindow, text, &pixels), KEL_ERROR) << text;
        EXPECT_EQ(std::string(interp->result), std::string("bad screen distance \"") + text + "\"");
        EXPECT_EQ(pixels, 7);
        // Both calls give the same message, so without this reset the second check could pass on
        // the text left by the first.
        Kel_ResetResult(interp);
        EXPECT_EQ(Vek_GetScreenMM(interp, mainWindow, text, &mm), KEL_ERROR) << text;
        EXPECT_EQ(std::string(interp->result), std::string("bad screen distance \"") + text + "\"");
        EXPECT_EQ(mm, 7);
    }
    // The checks above are all EXPECT_, which carry on after a failure, so this restore is
    // reached. An ASSERT_ would return early and leave the changed size in the screen record.
    screen->width = savedWidth;
    screen->mwidth = savedMM;
}

// The subcommand and the units word may be abbreviated, as "mo", "s" and "u" show. The usage
// messages repeat the caller's own first two words, so rows use both yview and xview.
TEST_F(ParsersTest, ScrollArguments)
{
    struct Case {
        std::vector<const char *> words;
        int result;
        double fraction;
        int count;
        const char *message;
    } cases[] = {
        {{".l", "yview", "moveto", "0.5"}, VEK_SCROLL_MOVETO, 0.5, 0, ""},
        {{".l", "yview", "mo", "0.25"}, VEK_SCROLL_MOVETO, 0.25, 0, ""},
        {{".l", "yview", "scroll", "1", "u"}, VEK_SCROLL_UNITS, 0, 1, ""},
        {{".l", "yview", "s", "-3", "pages"}, VEK_SCROLL_PAGES, 0, -3, ""},
        {{".l", "yview", "moveto"}, VEK_SCROLL_ERROR, 0, 0,
         "wrong # args: should be \".l yview moveto fraction\""},
        {{".l", "yview", "moveto", "1", "2"}, VEK_SCROLL_ERROR, 0, 0,
         "wrong # args: should be \".l yview moveto fraction\""},
        {{".l", "yview", "moveto", "x"}, VEK_SCROLL_ERROR, 0, 0,
         "expected floating-point number but got \"x\""},
        {{".l", "xview", "scroll", "1"}, VEK_SCROLL_ERROR, 0, 0,
         "wrong # args: should be \".l xview scroll number units|pages\""},
        {{".l", "xview", "scroll", "1.5", "units"}, VEK_SCROLL_ERROR, 0, 0,
         "expected integer but got \"1.5\""},
        {{".l", "xview", "scroll", "1", "x"}, VEK_SCROLL_ERROR, 0, 0,
         "bad argument \"x\": must be units or pages"},
        {{".l", "xview", "scroll", "1", ""}, VEK_SCROLL_ERROR, 0, 0,
         "bad argument \"\": must be units or pages"},
        {{".l", "xview", "jump", "1"}, VEK_SCROLL_ERROR, 0, 0,
         "unknown option \"jump\": must be moveto or scroll"},
        {{".l", "xview", ""}, VEK_SCROLL_ERROR, 0, 0,
         "unknown option \"\": must be moveto or scroll"},
        {{".l", "xview"}, VEK_SCROLL_ERROR, 0, 0, "unknown option \"\": must be moveto or scroll"},
    };
    for (Case &c : cases) {
        Kel_ResetResult(interp);
        // Rows expect zero for whatever their form does not deliver: a moveto leaves the count
        // alone, a scroll leaves the fraction alone, and an error leaves both.
        double fraction = 0;
        int count = 0;
        std::vector<char *> argv;
        for (const char *word : c.words) {
            argv.push_back(const_cast<char *>(word));
        }
        // The closing null is not included in the count passed below. In the two-word row it sits
        // where the option would be, and the expected message shows an empty option name.
        argv.push_back(nullptr);
        int result = Vek_GetScrollInfo(interp, static_cast<int>(c.words.size()), argv.data(),
                                       &fraction, &count);
        // The two-word row has no third word to label its failures with.
        std::string where = c.words.size() > 2 ? c.words[2] : "(none)";
        EXPECT_EQ(result, c.result) << where;
        EXPECT_EQ(fraction, c.fraction) << where;
        EXPECT_EQ(count, c.count) << where;
        EXPECT_STREQ(interp->result, c.message) << where;
    }
}

TEST_F(ParsersTest, StateTables)
{
    // Code 2 appears twice to show that number to name takes the first match, "active", while
    // either name leads back to 2. The entry with the null name ends the table, and its number,
    // -7, is what a failed name lookup returns.
    static const VekStateTable table[] = {
        {1, "normal"}, {2, "active"}, {3, "disabled"}, {2, "again"}, {-7, nullptr}};
    EXPECT_STREQ(VekFindStateString(table, 1), "normal");
    EXPECT_STREQ(VekFindStateString(table, 2), "active");
    // Searching for the terminator's own number finds no name, just like a number that is absent.
    EXPECT_EQ(VekFindStateString(table, -7), nullptr);
    EXPECT_EQ(VekFindStateString(table, 9), nullptr);

    EXPECT_EQ(VekFindStateNum(interp, "state", table, "disabled"), 3);
    EXPECT_EQ(VekFindStateNum(interp, "state", table, "again"), 2);
    EXPECT_STREQ(interp->result, "");
    // With a null interpreter a miss still returns the terminator's number and just leaves no
    // message. The text "dis" also shows that state names, unlike the styles above, cannot be
    // abbreviated.
    EXPECT_EQ(VekFindStateNum(nullptr, "state", table, "dis"), -7);
    EXPECT_EQ(VekFindStateNum(interp, "state", table, "Normal"), -7);
    EXPECT_STREQ(interp->result,
                 "bad state value \"Normal\": must be normal, active, disabled, again");

    // With one choice the message has no comma list, and the failure value is 0 because this
    // table's terminator says so.
    static const VekStateTable single[] = {{5, "only"}, {0, nullptr}};
    Kel_ResetResult(interp);
    EXPECT_EQ(VekFindStateNum(interp, "mode", single, ""), 0);
    EXPECT_STREQ(interp->result, "bad mode value \"\": must be only");
}

// A table holding only its terminator has no choices to offer, so the lookup panics instead of
// returning a number, even without an interpreter. EXPECT_DEATH runs the call in a child process
// and matches the text against its error output, so the test program itself survives.
TEST(StateTablesDeathTest, EmptyTablePanics)
{
    static const VekStateTable empty[] = {{0, nullptr}};
    EXPECT_DEATH(VekFindStateNum(nullptr, "x", empty, "y"),
                 "VekFindStateNum: no choices in lookup table");
}
