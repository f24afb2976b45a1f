// The configuration engine over a test table with a row of every kind that
// needs no resource: parse and print of each kind, switches and their
// abbreviations, synonyms, colour and monochrome rows, needed flags,
// database values and defaults, the descriptions, continuation rows,
// releasing options, and every failure with its message and errorInfo.
#include "optionHome.h"
#include "vekTest.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The widget record the engine fills through the offsets in the table. Most rows have a field of
// their own, but both -background rows share one, and borderWidth and borderText are two views of
// the single option -borderwidth.
struct Record {
    int boolean;
    int integer;
    double real;
    char *string;
    Vek_Uid uid;
    int justify;
    int anchor;
    int cap;
    int join;
    int width;
    double widthMM;
    VekWindow *window;
    int custom;
    char *background;
    int borderWidth;
    char *borderText;
    int user;
    char *noDefault;
};

// A custom kind: the field holds the length of the text; "bad" fails.
int ParseLength(ClientData clientData, Kel_Interp *interp, VekWindow *window, char *value,
                char *widgRec, int offset)
{
    // The failure returns before anything is stored, so the field keeps its old value, which
    // FailedConversionKeepsTheField compares byte for byte.
    if (strcmp(value, "bad") == 0) {
        Kel_SetResult(interp, "bad custom value", KEL_STATIC);
        return KEL_ERROR;
    }
    *reinterpret_cast<int *>(widgRec + offset) = static_cast<int>(strlen(value));
    return KEL_OK;
}

// Counts the calls of PrintLength. It lives as long as the process, so a test that reads it must
// set it to 0 first.
int printedTexts = 0;

// Prints "len=N" in a block the engine must release.
char *PrintLength(ClientData clientData, VekWindow *window, char *widgRec, int offset,
                  Kel_FreeProc **freeProcPtr)
{
    std::string text = "len=" + std::to_string(*reinterpret_cast<int *>(widgRec + offset));
    // The text is a local string that ends with this call, so the caller gets a heap copy, with
    // one byte more for the closing null. Kel_Alloc goes with the KEL_DYNAMIC below, which tells
    // the caller how to release the block.
    auto *copy = static_cast<char *>(Kel_Alloc(text.size() + 1));
    memcpy(copy, text.c_str(), text.size() + 1);
    *freeProcPtr = KEL_DYNAMIC;
    printedTexts++;
    return copy;
}

// Neither function uses its clientData, so the last member is null.
Vek_CustomOption lengthOption = {ParseLength, PrintLength, nullptr};

// The tables' texts are written as literals; the engine only replaces them.
char *Text(const char *text)
{
    return const_cast<char *>(text);
}

// Builds one row whose value lands in the named field of Record. A synonym row stores nothing, yet
// offsetof needs a field, so those rows name boolean as a filler; their db text is what leads to
// the real row. The custom pointer is left null.
#define ROW(type, argv, db, cls, def, field, flags)                                      \
    {type, Text(argv), Text(db), Text(cls), Text(def),                                   \
     static_cast<int>(offsetof(Record, field)), flags, nullptr}

// The table; rebuilt for every test, since the engine writes into it.
std::vector<Vek_ConfigSpec> MakeTable()
{
    // The order matters. Tests reach rows by index (1 is -int, 3 -string, 5 -justify, 12 -custom),
    // defaults are applied and descriptions listed from top to bottom, and the row without a name
    // must stay right after -borderwidth, whose value it takes as text.
    std::vector<Vek_ConfigSpec> table = {
        ROW(VEK_CONFIG_BOOLEAN, "-bool", "bool", "Bool", "yes", boolean, 0),
        ROW(VEK_CONFIG_INT, "-int", "int", "Int", "7", integer, 0),
        ROW(VEK_CONFIG_DOUBLE, "-double", "double", "Double", "2.5", real, 0),
        ROW(VEK_CONFIG_STRING, "-string", "string", "String", "hello", string,
            VEK_CONFIG_NULL_OK),
        ROW(VEK_CONFIG_UID, "-uid", "uid", "Uid", "u1", uid, VEK_CONFIG_NULL_OK),
        ROW(VEK_CONFIG_JUSTIFY, "-justify", "justify", "Justify", "left", justify, 0),
        ROW(VEK_CONFIG_ANCHOR, "-anchor", "anchor", "Anchor", "center", anchor, 0),
        ROW(VEK_CONFIG_CAP_STYLE, "-capstyle", "capStyle", "CapStyle", "butt", cap, 0),
        ROW(VEK_CONFIG_JOIN_STYLE, "-joinstyle", "joinStyle", "JoinStyle", "miter", join, 0),
        ROW(VEK_CONFIG_PIXELS, "-width", "width", "Width", "10", width, 0),
        ROW(VEK_CONFIG_MM, "-widthmm", "widthMM", "WidthMM", "2.5m", widthMM, 0),
        ROW(VEK_CONFIG_WINDOW, "-window", "window", "Window", nullptr, window,
            VEK_CONFIG_NULL_OK),
        ROW(VEK_CONFIG_CUSTOM, "-custom", "custom", "Custom", "abc", custom, 0),
        ROW(VEK_CONFIG_STRING, "-background", "background", "Background", "white", background,
            VEK_CONFIG_COLOR_ONLY),
        ROW(VEK_CONFIG_STRING, "-background", "background", "Background", "black", background,
            VEK_CONFIG_MONO_ONLY),
        ROW(VEK_CONFIG_SYNONYM, "-bg", "background", nullptr, nullptr, boolean, 0),
        ROW(VEK_CONFIG_SYNONYM, "-bd", "borderWidth", nullptr, nullptr, boolean, 0),
        ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth,
            0),
        ROW(VEK_CONFIG_STRING, nullptr, nullptr, nullptr, nullptr, borderText, 0),
        ROW(VEK_CONFIG_INT, "-user", "user", "User", "1", user, VEK_CONFIG_USER_BIT),
        ROW(VEK_CONFIG_STRING, "-nodefault", "noDefault", "NoDefault", "def", noDefault,
            VEK_CONFIG_DONT_SET_DEFAULT),
        {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
    };
    // ROW leaves customPtr null, so the -custom row gets its functions here. The index has to move
    // along if a row is added above it.
    table[12].customPtr = &lengthOption;
    return table;
}

// Holds one table and one record for each test: Configure writes the record, Value and Info read
// it back. All three pass the same table, so the flags and interned names that one call leaves in
// the rows are there for the next.
class ConfigTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        table = MakeTable();
        // The zeroes are relied on: a null string field has nothing to release, and several tests
        // take a field that is still 0 or null as proof that its row was not applied.
        memset(&record, 0, sizeof record);
    }
    void TearDown() override
    {
        // Releases the strings through whichever table the test left in place, before the base
        // class takes down its own state. No row holds anything that belongs to a display, so null
        // is enough there.
        Vek_FreeOptions(table.data(), Rec(), nullptr, 0);
        VekTest::TearDown();
    }

    char *Rec() { return reinterpret_cast<char *>(&record); }

    // Vek_ConfigureWidget on the window with the words.
    int Configure(std::vector<const char *> words, int flags = 0, VekWindow *window = nullptr)
    {
        // Result and errorInfo are emptied first, so that text left by an earlier failure can't
        // satisfy a check on this call.
        Kel_ResetResult(interp);
        Kel_SetVar(interp, "errorInfo", "", KEL_GLOBAL_ONLY);
        std::vector<char *> argv;
        for (const char *word : words) {
            argv.push_back(const_cast<char *>(word));
        }
        // The closing null is not part of the count passed below, which comes from words.
        argv.push_back(nullptr);
        return Vek_ConfigureWidget(interp, window != nullptr ? window : mainWindow, table.data(),
                                   static_cast<int>(words.size()), argv.data(), Rec(), flags);
    }

    // The result of Vek_ConfigureValue, or "error: message".
    std::string Value(const char *argvName, int flags = 0)
    {
        int code = Vek_ConfigureValue(interp, mainWindow, table.data(), Rec(),
                                      const_cast<char *>(argvName), flags);
        // One string carries both the outcome and the text, so a case table can list a value or a
        // failure in the same column.
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // The result of Vek_ConfigureInfo, or "error: message".
    std::string Info(const char *argvName, int flags = 0, VekWindow *window = nullptr)
    {
        int code = Vek_ConfigureInfo(interp, window != nullptr ? window : mainWindow,
                                     table.data(), Rec(), const_cast<char *>(argvName), flags);
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // To be read after Configure, which has set the variable by then.
    std::string ErrorInfo() { return Kel_GetVar(interp, "errorInfo", KEL_GLOBAL_ONLY); }

    TestHome home;
    std::vector<Vek_ConfigSpec> table;
    Record record;
};

}  // namespace

TEST_F(ConfigTest, CreationTakesDefaultsAndInternsNames)
{
    ASSERT_EQ(Configure({}), KEL_OK) << interp->result;
    EXPECT_EQ(record.boolean, 1);
    EXPECT_EQ(record.integer, 7);
    EXPECT_EQ(record.real, 2.5);
    EXPECT_STREQ(record.string, "hello");
    // A uid is compared by address: Vek_GetUid gives the same pointer for the same text.
    EXPECT_EQ(record.uid, Vek_GetUid("u1"));
    EXPECT_EQ(record.justify, VEK_JUSTIFY_LEFT);
    EXPECT_EQ(record.anchor, VEK_ANCHOR_CENTER);
    EXPECT_EQ(record.cap, CapButt);
    EXPECT_EQ(record.join, JoinMiter);
    EXPECT_EQ(record.width, 10);
    EXPECT_EQ(record.widthMM, 2.5);
    EXPECT_EQ(record.window, nullptr);
    // The default "abc" went through ParseLength, which stored its length, 3.
    EXPECT_EQ(record.custom, 3);
    EXPECT_STREQ(record.background, "white");
    EXPECT_EQ(record.borderWidth, 2);
    // The continuation row has no default of its own; it takes the "2" of the -borderwidth row
    // above it, unconverted.
    EXPECT_STREQ(record.borderText, "2");
    EXPECT_EQ(record.user, 1);
    // VEK_CONFIG_DONT_SET_DEFAULT keeps "def" out of the record, so the null from SetUp is still
    // there.
    EXPECT_EQ(record.noDefault, nullptr);

    // The first use of a table replaces its names and defaults by uids and marks each row as done.
    // The end row is only a stop mark, so the loop leaves before checking it.
    for (const Vek_ConfigSpec &spec : table) {
        if (spec.type == VEK_CONFIG_END) {
            break;
        }
        EXPECT_TRUE(spec.specFlags & VEK_CONFIG_NAMES_INTERNED);
        EXPECT_FALSE(spec.specFlags & VEK_CONFIG_OPTION_SPECIFIED);
        if (spec.argvName != nullptr && spec.dbName != nullptr) {
            // This compares pointers, not text: it holds only if the literal was really replaced
            // by its uid.
            EXPECT_EQ(spec.dbName, Vek_GetUid(spec.dbName)) << spec.argvName;
        }
        if (spec.argvName != nullptr && spec.defValue != nullptr) {
            EXPECT_EQ(spec.defValue, Vek_GetUid(spec.defValue)) << spec.argvName;
        }
    }
}

TEST_F(ConfigTest, EveryKindParsesAndPrints)
{
    ASSERT_EQ(Configure({}), KEL_OK);
    // What is printed is made from the stored value, not from the words given: "0x10" is stored as
    // 16, "r" comes back as "right", and one centimetre as 10.0 millimetres.
    struct Case {
        const char *option;
        const char *value;
        const char *printed;
    } cases[] = {
        {"-bool", "off", "0"},       {"-bool", "TRUE", "1"},
        {"-int", "0x10", "16"},      {"-int", "-3", "-3"},
        {"-double", "1e2", "100.0"}, {"-double", "0.125", "0.125"},
        {"-string", "two words", "two words"},
        {"-uid", "some uid", "some uid"},
        {"-justify", "r", "right"},  {"-anchor", "nw", "nw"},
        {"-capstyle", "proj", "projecting"},
        {"-joinstyle", "be", "bevel"},
        {"-width", "-4", "-4"},      {"-widthmm", "1c", "10.0"},
        {"-window", ".", "."},       {"-custom", "abcdef", "len=6"},
        {"-background", "red", "red"},
        {"-borderwidth", "5", "5"},  {"-user", "12", "12"},
        {"-nodefault", "set", "set"},
    };
    for (const Case &c : cases) {
        // With VEK_CONFIG_ARGV_ONLY the rows set by earlier cases are not put back to their
        // defaults, which the checks after the loop depend on.
        ASSERT_EQ(Configure({c.option, c.value}, VEK_CONFIG_ARGV_ONLY), KEL_OK)
            << c.option << " " << c.value << ": " << interp->result;
        EXPECT_EQ(Value(c.option), c.printed) << c.option << " " << c.value;
    }
    EXPECT_EQ(record.window, mainWindow);
    EXPECT_EQ(record.uid, Vek_GetUid("some uid"));
    EXPECT_STREQ(record.borderText, "5");
}

TEST_F(ConfigTest, NullValuesAndEmptyText)
{
    // The window is set first, so that the null found below comes from the empty text and not from
    // SetUp.
    ASSERT_EQ(Configure({"-window", "."}), KEL_OK);
    ASSERT_EQ(Configure({"-string", "", "-uid", "", "-window", "", "-background", ""},
                        VEK_CONFIG_ARGV_ONLY),
              KEL_OK);
    // These three rows have VEK_CONFIG_NULL_OK, which turns an empty text into a null field;
    // printing a null field gives an empty text again.
    EXPECT_EQ(record.string, nullptr);
    EXPECT_EQ(record.uid, nullptr);
    EXPECT_EQ(record.window, nullptr);
    EXPECT_EQ(Value("-string"), "");
    EXPECT_EQ(Value("-uid"), "");
    EXPECT_EQ(Value("-window"), "");
    // Without VEK_CONFIG_NULL_OK the empty text is a value like any other.
    ASSERT_NE(record.background, nullptr);
    EXPECT_STREQ(record.background, "");
    EXPECT_EQ(Configure({"-int", ""}, VEK_CONFIG_ARGV_ONLY), KEL_ERROR);
    EXPECT_STREQ(interp->result, "expected integer but got \"\"");
}

TEST_F(ConfigTest, SwitchesAbbreviationsAndSynonyms)
{
    ASSERT_EQ(Configure({}), KEL_OK);
    // An exact match wins over a longer switch, so "-width" is taken although "-widthmm" begins
    // with it, while "-w" fits three switches and is ambiguous. "-bo" fits -bool and -borderwidth,
    // "-bor" only the second. "-ba" fits two rows, but only the colour one counts on this window.
    // A lone "-" begins every switch and is still unknown, not ambiguous.
    struct Case {
        const char *option;
        const char *value;
        const char *expected;  // the value of the row set, or the error
        const char *readBack;  // switch to read it back
    } cases[] = {
        {"-b", "x", "error: ambiguous option \"-b\"", nullptr},
        {"-ba", "blue", "blue", "-background"},
        {"-bg", "green", "green", "-background"},
        {"-bd", "3", "3", "-borderwidth"},
        {"-bo", "4", "error: ambiguous option \"-bo\"", nullptr},
        {"-bor", "4", "4", "-borderwidth"},
        {"-width", "6", "6", "-width"},
        {"-widthm", "3m", "3.0", "-widthmm"},
        {"-w", "1", "error: ambiguous option \"-w\"", nullptr},
        {"-nosuch", "1", "error: unknown option \"-nosuch\"", nullptr},
        {"", "1", "error: unknown option \"\"", nullptr},
        {"-", "1", "error: unknown option \"-\"", nullptr},
        {"bool", "1", "error: unknown option \"bool\"", nullptr},
    };
    for (const Case &c : cases) {
        int code = Configure({c.option, c.value}, VEK_CONFIG_ARGV_ONLY);
        // A failing case has no readBack, so Value is called only after success; otherwise the
        // message itself is compared.
        std::string got = code == KEL_OK ? Value(c.readBack) : "error: " + std::string(interp->result);
        EXPECT_EQ(got, c.expected) << c.option;
    }
    // The lookups of configure and cget share the rules.
    EXPECT_EQ(Value("-bg"), "green");
    EXPECT_EQ(Value("-b"), "error: ambiguous option \"-b\"");
    EXPECT_EQ(Info("-x"), "error: unknown option \"-x\"");
    // The synonym is followed to its row, which shows its default 2 and the 4 set by the "-bor"
    // case.
    EXPECT_EQ(Info("-bd"), "-borderwidth borderWidth BorderWidth 2 4");
}

TEST_F(ConfigTest, SynonymWithoutItsRow)
{
    // The only row that "foreground" could lead to is for monochrome windows, so on the colour
    // main window the synonym has no target.
    std::vector<Vek_ConfigSpec> lonely = {
        ROW(VEK_CONFIG_SYNONYM, "-fg", "foreground", nullptr, nullptr, boolean, 0),
        ROW(VEK_CONFIG_STRING, "-foreground", "foreground", "Foreground", "black", string,
            VEK_CONFIG_MONO_ONLY),
        {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
    };
    table = lonely;
    EXPECT_EQ(Configure({"-fg", "red"}), KEL_ERROR);
    EXPECT_STREQ(interp->result, "couldn't find synonym for option \"-fg\"");
    // A synonym is listed as its switch and database name alone; the monochrome row is left out.
    EXPECT_EQ(Info(nullptr), "{-fg foreground}");
}

// On a monochrome window only the monochrome row of -background is found,
// filled and listed.
TEST_F(ConfigTest, ColourAndMonochromeRows)
{
    VekWindow *mono = Create(".mono");
    ASSERT_NE(mono, nullptr);
    // The engine chooses between colour and monochrome rows by the window's depth, so writing 1
    // here is enough to get the second kind.
    mono->depth = 1;
    ASSERT_EQ(Configure({}, 0, mono), KEL_OK) << interp->result;
    EXPECT_STREQ(record.background, "black");
    EXPECT_EQ(Info("-bg", 0, mono), "-background background Background black black");
    // Only the default depends on the window asked about. The current value is still the "black"
    // stored for the monochrome one, since both calls read the same record.
    EXPECT_EQ(Info("-bg", 0, mainWindow), "-background background Background white black");
    std::string all = Info(nullptr, 0, mono);
    EXPECT_NE(all.find("{-background background Background black black}"), std::string::npos);
    EXPECT_EQ(all.find("white"), std::string::npos);
}

TEST_F(ConfigTest, Descriptions)
{
    ASSERT_EQ(Configure({"-string", "two words"}), KEL_OK);
    // Each full entry is switch, database name, class, default and current value. The default is
    // shown as written and the current value as printed, hence 2.5m beside 2.5 and abc beside
    // len=3. The continuation row and the monochrome -background are missing, and values that are
    // empty or contain a blank are braced.
    EXPECT_EQ(Info(nullptr),
              "{-bool bool Bool yes 1} {-int int Int 7 7} {-double double Double 2.5 2.5} "
              "{-string string String hello {two words}} {-uid uid Uid u1 u1} "
              "{-justify justify Justify left left} {-anchor anchor Anchor center center} "
              "{-capstyle capStyle CapStyle butt butt} {-joinstyle joinStyle JoinStyle miter "
              "miter} {-width width Width 10 10} {-widthmm widthMM WidthMM 2.5m 2.5} "
              "{-window window Window {} {}} {-custom custom Custom abc len=3} "
              "{-background background Background white white} {-bg background} "
              "{-bd borderWidth} {-borderwidth borderWidth BorderWidth 2 2} "
              "{-user user User 1 1} {-nodefault noDefault NoDefault def {}}");
    EXPECT_EQ(Info("-string"), "-string string String hello {two words}");
    EXPECT_EQ(Info("-cu"), "-custom custom Custom abc len=3");
    // Rows that lack a needed flag are neither listed nor found.
    EXPECT_EQ(Info(nullptr, VEK_CONFIG_USER_BIT), "{-user user User 1 1}");
    EXPECT_EQ(Info("-int", VEK_CONFIG_USER_BIT), "error: unknown option \"-int\"");
    EXPECT_EQ(Value("-user", VEK_CONFIG_USER_BIT), "1");
}

// Every printed custom text is released once the engine has used it.
TEST_F(ConfigTest, PrintedTextsAreReleased)
{
    ASSERT_EQ(Configure({}), KEL_OK);
    // Reset after Configure, so that just the three reads below count: one by Value, one by the
    // single description and one by the full list, each printing -custom once.
    printedTexts = 0;
    EXPECT_EQ(Value("-custom"), "len=3");
    EXPECT_EQ(Info("-custom"), "-custom custom Custom abc len=3");
    Info(nullptr);
    EXPECT_EQ(printedTexts, 3);
}

TEST_F(ConfigTest, NeededFlagsSelectRows)
{
    ASSERT_EQ(Configure({"-user", "5"}, VEK_CONFIG_USER_BIT), KEL_OK);
    EXPECT_EQ(record.user, 5);
    // A row without the needed flag doesn't even get its default: the field is the 0 from SetUp,
    // not 7.
    EXPECT_EQ(record.integer, 0);
    EXPECT_EQ(Configure({"-int", "5"}, VEK_CONFIG_USER_BIT), KEL_ERROR);
    EXPECT_STREQ(interp->result, "unknown option \"-int\"");
}

TEST_F(ConfigTest, ArgvOnlyLeavesTheOthers)
{
    ASSERT_EQ(Configure({"-int", "3", "-string", "s"}), KEL_OK);
    ASSERT_EQ(Configure({"-int", "4"}, VEK_CONFIG_ARGV_ONLY), KEL_OK);
    EXPECT_EQ(record.integer, 4);
    EXPECT_STREQ(record.string, "s");
    // The mark tells which options the latest call named. Row 3, -string, was named in the first
    // call only, so its mark is gone again although its value stays.
    EXPECT_TRUE(table[1].specFlags & VEK_CONFIG_OPTION_SPECIFIED);
    EXPECT_FALSE(table[3].specFlags & VEK_CONFIG_OPTION_SPECIFIED);
    // Without the flag every option not named goes back to its default.
    ASSERT_EQ(Configure({"-int", "5"}), KEL_OK);
    EXPECT_STREQ(record.string, "hello");
}

TEST_F(ConfigTest, DatabaseValuesComeBeforeDefaults)
{
    // A pattern may use the option's database name, as "*int" does, or its class, as "*Justify"
    // does.
    Vek_AddOption(mainWindow, const_cast<char *>("*int"), const_cast<char *>("9"), 20);
    Vek_AddOption(mainWindow, const_cast<char *>("*Justify"), const_cast<char *>("center"), 20);
    Vek_AddOption(mainWindow, const_cast<char *>("*noDefault"), const_cast<char *>("db"), 20);
    Vek_AddOption(mainWindow, const_cast<char *>("*BorderWidth"), const_cast<char *>("7"), 20);
    ASSERT_EQ(Configure({"-bd", "1"}), KEL_OK) << interp->result;
    EXPECT_EQ(record.integer, 9);
    EXPECT_EQ(record.justify, VEK_JUSTIFY_CENTER);
    // VEK_CONFIG_DONT_SET_DEFAULT holds back the table's default only; a database value is still
    // stored.
    EXPECT_STREQ(record.noDefault, "db");
    // The command line comes before the database, so the 1 given through -bd beats the 7, in the
    // continuation row as well.
    EXPECT_EQ(record.borderWidth, 1);
    EXPECT_STREQ(record.borderText, "1");
}

TEST_F(ConfigTest, FailedConversionKeepsTheField)
{
    ASSERT_EQ(Configure({}), KEL_OK);
    char *string = record.string;
    // The info text names the row that was found, not the word typed: "-bd" is reported as
    // "-borderwidth".
    struct Case {
        std::vector<const char *> words;
        const char *message;
        const char *info;
    } cases[] = {
        {{"-int", "x"}, "expected integer but got \"x\"", "\n    (processing \"-int\" option)"},
        {{"-bool", "maybe"}, "expected boolean value but got \"maybe\"",
         "\n    (processing \"-bool\" option)"},
        {{"-double", "1.5.5"}, "expected floating-point number but got \"1.5.5\"",
         "\n    (processing \"-double\" option)"},
        {{"-justify", "up"}, "bad justification \"up\": must be left, right, or center",
         "\n    (processing \"-justify\" option)"},
        {{"-anchor", "x"}, "bad anchor position \"x\": must be n, ne, e, se, s, sw, w, nw, or center",
         "\n    (processing \"-anchor\" option)"},
        {{"-capstyle", "x"}, "bad cap style \"x\": must be butt, projecting, or round",
         "\n    (processing \"-capstyle\" option)"},
        {{"-joinstyle", "x"}, "bad join style \"x\": must be bevel, miter, or round",
         "\n    (processing \"-joinstyle\" option)"},
        {{"-width", "3x"}, "bad screen distance \"3x\"", "\n    (processing \"-width\" option)"},
        {{"-widthmm", "3x"}, "bad screen distance \"3x\"",
         "\n    (processing \"-widthmm\" option)"},
        {{"-window", ".nowhere"}, "bad window path name \".nowhere\"",
         "\n    (processing \"-window\" option)"},
        {{"-custom", "bad"}, "bad custom value", "\n    (processing \"-custom\" option)"},
        {{"-bd", "z"}, "bad screen distance \"z\"", "\n    (processing \"-borderwidth\" option)"},
    };
    Record before;
    // A copy of the bytes, padding included, so that memcmp can compare whole records. The
    // pointers in it are borrowed; the strings still belong to record.
    memcpy(&before, &record, sizeof record);
    for (const Case &c : cases) {
        EXPECT_EQ(Configure(c.words, VEK_CONFIG_ARGV_ONLY), KEL_ERROR) << c.message;
        EXPECT_STREQ(interp->result, c.message);
        EXPECT_EQ(ErrorInfo(), std::string(c.message) + c.info);
    }
    EXPECT_EQ(memcmp(&before, &record, sizeof record), 0);
    EXPECT_EQ(record.string, string);

    // Pairs before the failing one stay set, the rest keep their values.
    EXPECT_EQ(Configure({"-int", "1", "-string", "new", "-bool", "x", "-double", "9"}), KEL_ERROR);
    EXPECT_EQ(record.integer, 1);
    EXPECT_STREQ(record.string, "new");
    EXPECT_EQ(record.boolean, 1);
    // The "9" comes after the failing -bool and is never reached, so the default 2.5 remains.
    EXPECT_EQ(record.real, 2.5);
}

TEST_F(ConfigTest, OddArgumentsApplyTheCompletePairs)
{
    EXPECT_EQ(Configure({"-int", "2", "-double"}), KEL_ERROR);
    EXPECT_STREQ(interp->result, "value for \"-double\" missing");
    // Pairs are applied as they are read, so the 2 is stored before the missing value is noticed.
    EXPECT_EQ(record.integer, 2);
    EXPECT_EQ(Configure({"-int", "3", "-dou"}), KEL_ERROR);
    // Here the message quotes the word as typed; the abbreviation is not completed.
    EXPECT_STREQ(interp->result, "value for \"-dou\" missing");
}

TEST_F(ConfigTest, BadDefaultStopsCreation)
{
    // Row 5 is -justify. The default is changed before the first Configure, because that call
    // interns the table's texts.
    table[5].defValue = const_cast<char *>("sideways");
    EXPECT_EQ(Configure({}), KEL_ERROR);
    EXPECT_STREQ(interp->result,
                 "bad justification \"sideways\": must be left, right, or center");
    EXPECT_EQ(ErrorInfo(), std::string(interp->result) +
                               "\n    (default value for \"justify\" in widget \".\")");
    // Defaults are applied in table order: -int comes before -justify and has its 7, while -anchor
    // and -custom come after it and keep the zeroes from SetUp.
    EXPECT_EQ(record.integer, 7);
    EXPECT_EQ(record.anchor, 0);
    EXPECT_EQ(record.custom, 0);
}

TEST_F(ConfigTest, BadDatabaseEntryStopsCreation)
{
    Vek_AddOption(mainWindow, const_cast<char *>("vektest.anchor"), const_cast<char *>("up"), 80);
    EXPECT_EQ(Configure({}), KEL_ERROR);
    // A failure outside the command line names the database name and the widget's path instead of
    // a switch, and says whether the value came from the database or the table.
    EXPECT_EQ(ErrorInfo(),
              "bad anchor position \"up\": must be n, ne, e, se, s, sw, w, nw, or center"
              "\n    (database entry for \"anchor\" in widget \".\")");
    EXPECT_EQ(record.justify, VEK_JUSTIFY_LEFT);
    // CapButt is not 0, so the zero shows that the row after -anchor was not reached.
    EXPECT_EQ(record.cap, 0);
}

TEST_F(ConfigTest, UnknownKind)
{
    // No kind has the number 99. Setting such a row is an error, but printing it is not: Value and
    // Info succeed and give a fixed text in place of the value.
    std::vector<Vek_ConfigSpec> odd = {
        {99, const_cast<char *>("-odd"), nullptr, nullptr, nullptr, 0, 0, nullptr},
        {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
    };
    table = odd;
    EXPECT_EQ(Configure({"-odd", "1"}), KEL_ERROR);
    EXPECT_STREQ(interp->result, "bad config table: unknown type 99");
    EXPECT_EQ(Value("-odd"), "?? unknown type ??");
    // The null database name, class and default appear as empty elements, so the entry still has
    // five.
    EXPECT_EQ(Info(nullptr), "{-odd {} {} {} {?? unknown type ??}}");
}

TEST_F(ConfigTest, FreeOptionsReleasesStrings)
{
    ASSERT_EQ(Configure({"-window", ".", "-nodefault", "x"}), KEL_OK);
    // The flags choose rows as they do in Configure: only -nodefault has this one, so -string is
    // untouched until the call with 0, which takes in all rows.
    Vek_FreeOptions(table.data(), Rec(), mainWindow->display, VEK_CONFIG_DONT_SET_DEFAULT);
    EXPECT_EQ(record.noDefault, nullptr);
    EXPECT_NE(record.string, nullptr);
    Vek_FreeOptions(table.data(), Rec(), mainWindow->display, 0);
    EXPECT_EQ(record.string, nullptr);
    // Released fields must become null: the two -background rows share this field and TearDown
    // releases everything once more, so a pointer left here would be freed twice.
    EXPECT_EQ(record.background, nullptr);
    EXPECT_EQ(record.borderText, nullptr);
    // Uids, windows and numbers are not owned by the record, so releasing the options leaves them
    // as they were.
    EXPECT_EQ(record.uid, Vek_GetUid("u1"));
    EXPECT_EQ(record.window, mainWindow);
    EXPECT_EQ(record.integer, 7);
    // Released options can be set again.
    ASSERT_EQ(Configure({"-string", "again"}, VEK_CONFIG_ARGV_ONLY), KEL_OK);
    EXPECT_STREQ(record.string, "again");
}
