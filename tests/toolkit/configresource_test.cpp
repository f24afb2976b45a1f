// The configuration engine's kinds that hold resources of the caches:
// colours, fonts, bitmaps, 3-D borders and cursors, and reliefs.  Each parses and
// prints, an empty value in a row that allows it releases the resource,
// a failed get leaves the field and its resource alone, and releasing the
// options gives every reference back to the caches.
#include "vekTest.h"  // first: GoogleTest must come before the Xlib-style header

#include "optionHome.h"
#include "vekResource.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Target of the configuration engine, which knows the fields only by the byte offsets in the
// table. Each field's type must fit the kind of its row, because the engine writes through a plain
// char pointer.
struct Widget {
    XColor *color;
    XFontStruct *font;
    Pixmap bitmap;
    Vek_3DBorder border;
    int relief;
    XColor *nullColor;
    Cursor cursor;
    Cursor activeCursor;
};

// Drops const so that literals fit the table's char pointers. The text is still a literal, so
// writing through the result is undefined.
char *Text(const char *text)
{
    return const_cast<char *>(text);
}

// Builds one row. The database name is the option without its dash, since argv + 1 skips one
// character: "-color" gives "color". The class stays null and is printed as {} in the option's
// information.
#define ROW(type, argv, def, field, flags)                                                   \
    {type, Text(argv), Text(argv + 1), nullptr, Text(def),                                   \
     static_cast<int>(offsetof(Widget, field)), flags, nullptr}

std::vector<Vek_ConfigSpec> MakeTable()
{
    // The order of the rows is the order in which Vek_ConfigureInfo lists them. No row count is
    // passed to the engine, so the VEK_CONFIG_END row must stay last.
    return {
        ROW(VEK_CONFIG_COLOR, "-color", "red", color, 0),
        ROW(VEK_CONFIG_FONT, "-font", "10.Helv", font, 0),
        ROW(VEK_CONFIG_BITMAP, "-bitmap", "questhead", bitmap, VEK_CONFIG_NULL_OK),
        ROW(VEK_CONFIG_BORDER, "-border", "#d9d9d9", border, 0),
        ROW(VEK_CONFIG_RELIEF, "-relief", "raised", relief, 0),
        ROW(VEK_CONFIG_COLOR, "-nullcolor", "", nullColor, VEK_CONFIG_NULL_OK),
        ROW(VEK_CONFIG_CURSOR, "-cursor", "arrow", cursor, VEK_CONFIG_NULL_OK),
        ROW(VEK_CONFIG_ACTIVE_CURSOR, "-activecursor", "watch", activeCursor, VEK_CONFIG_NULL_OK),
        {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
    };
}

// The live records of every cache, to compare before and after.
struct Live {
    // The initializers run at construction, so each new Live is a snapshot of that moment. That is
    // why Live() == before compares the present counts with the earlier ones.
    int colors = VekLiveColors();
    int borders = VekLiveBorders();
    int fonts = VekLiveFonts();
    int bitmaps = VekLiveBitmaps();
    int cursors = VekLiveCursors();
    bool operator==(const Live &) const = default;
};

class ConfigResourceTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        table = MakeTable();
    }

    // Runs the engine on option and value words. With flags 0 the options not named take their
    // table defaults; VEK_CONFIG_ARGV_ONLY limits the call to the named ones. The old result is
    // cleared first, so a message read afterwards comes from this call.
    int Configure(std::vector<const char *> words, int flags = 0)
    {
        Kel_ResetResult(interp);
        std::vector<char *> argv;
        for (const char *word : words) {
            argv.push_back(const_cast<char *>(word));
        }
        // Ends the vector in the style of argv; the count passed on is words.size(), which leaves
        // this null out.
        argv.push_back(nullptr);
        return Vek_ConfigureWidget(interp, mainWindow, table.data(), static_cast<int>(words.size()),
                                   argv.data(), reinterpret_cast<char *>(&widget), flags);
    }
    std::string Value(const char *argvName)
    {
        int code = Vek_ConfigureValue(interp, mainWindow, table.data(),
                                      reinterpret_cast<char *>(&widget), Text(argvName), 0);
        // The parentheses matter: + binds tighter than ?:, so without them a successful call would
        // return an empty string. The prefix keeps a failure from passing for a value.
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }
    void FreeAll()
    {
        Vek_FreeOptions(table.data(), reinterpret_cast<char *>(&widget), mainWindow->display, 0);
    }

    TestHome home;
    std::vector<Vek_ConfigSpec> table;
    // Zeroed so that the first configuration finds no old resource to release; garbage here would
    // be taken for one.
    Widget widget = {};
};

}  // namespace

TEST_F(ConfigResourceTest, DefaultsParseAndPrint)
{
    // Taken before anything is configured, so records already held elsewhere cancel out in the
    // final comparison.
    Live before;
    ASSERT_EQ(Configure({}), KEL_OK) << interp->result;
    ASSERT_NE(widget.color, nullptr);
    ASSERT_NE(widget.font, nullptr);
    ASSERT_NE(widget.bitmap, None);
    ASSERT_NE(widget.border, nullptr);
    EXPECT_EQ(widget.relief, VEK_RELIEF_RAISED);
    // An empty default in a row with VEK_CONFIG_NULL_OK gives a null field instead of a failed
    // colour lookup.
    EXPECT_EQ(widget.nullColor, nullptr);
    ASSERT_NE(widget.cursor, None);
    ASSERT_NE(widget.activeCursor, None);
    // The active cursor is the window's own; the other is only kept.
    EXPECT_EQ(mainWindow->attributes.cursor, widget.activeCursor);
    EXPECT_EQ(Value("-color"), "red");
    EXPECT_EQ(Value("-font"), "10.Helv");
    EXPECT_EQ(Value("-bitmap"), "questhead");
    EXPECT_EQ(Value("-border"), "#d9d9d9");
    EXPECT_EQ(Value("-relief"), "raised");
    EXPECT_EQ(Value("-nullcolor"), "");
    EXPECT_EQ(Value("-cursor"), "arrow");
    EXPECT_EQ(Value("-activecursor"), "watch");
    Kel_ResetResult(interp);
    // A null option name asks for all rows. Each element holds option, database name, class,
    // default and current value, so -nullcolor ends in three empty ones.
    ASSERT_EQ(Vek_ConfigureInfo(interp, mainWindow, table.data(),
                                reinterpret_cast<char *>(&widget), nullptr, 0),
              KEL_OK);
    EXPECT_STREQ(interp->result,
                 "{-color color {} red red} {-font font {} 10.Helv 10.Helv} "
                 "{-bitmap bitmap {} questhead questhead} {-border border {} #d9d9d9 #d9d9d9} "
                 "{-relief relief {} raised raised} {-nullcolor nullcolor {} {} {}} "
                 "{-cursor cursor {} arrow arrow} {-activecursor activecursor {} watch watch}");

    ASSERT_EQ(Configure({"-color", "#102030", "-font", "12.System Monospaced", "-bitmap",
                         "gray50", "-border", "navy", "-relief", "s", "-nullcolor", "blue",
                         "-cursor", "xterm", "-activecursor", "fleur"},
                        VEK_CONFIG_ARGV_ONLY),
              KEL_OK)
        << interp->result;
    EXPECT_EQ(Value("-color"), "#102030");
    EXPECT_EQ(Value("-font"), "12.System Monospaced");
    EXPECT_EQ(Value("-bitmap"), "gray50");
    EXPECT_EQ(Value("-border"), "navy");
    // The relief is kept as a number, so the abbreviation "s" comes back as the full name.
    EXPECT_EQ(Value("-relief"), "sunken");
    EXPECT_EQ(Value("-nullcolor"), "blue");
    EXPECT_EQ(Value("-cursor"), "xterm");
    EXPECT_EQ(Value("-activecursor"), "fleur");
    EXPECT_EQ(mainWindow->attributes.cursor, widget.activeCursor);
    FreeAll();
    EXPECT_EQ(widget.color, nullptr);
    EXPECT_EQ(widget.font, nullptr);
    EXPECT_EQ(widget.bitmap, None);
    EXPECT_EQ(widget.border, nullptr);
    EXPECT_EQ(widget.nullColor, nullptr);
    EXPECT_EQ(widget.cursor, None);
    EXPECT_EQ(widget.activeCursor, None);
    EXPECT_TRUE(Live() == before);
}

// An empty value where allowed releases the old resource and stores NULL.
TEST_F(ConfigResourceTest, EmptyValueReleasesTheResource)
{
    Live before;
    // Only -nullcolor is named, but with flags 0 the bitmap and both cursors get their defaults,
    // which gives the next call something to release.
    ASSERT_EQ(Configure({"-nullcolor", "green"}), KEL_OK);
    ASSERT_NE(widget.nullColor, nullptr);
    ASSERT_NE(mainWindow->attributes.cursor, None);
    // These four are the rows with VEK_CONFIG_NULL_OK.
    ASSERT_EQ(Configure({"-nullcolor", "", "-bitmap", "", "-cursor", "", "-activecursor", ""},
                        VEK_CONFIG_ARGV_ONLY),
              KEL_OK);
    EXPECT_EQ(widget.nullColor, nullptr);
    EXPECT_EQ(widget.bitmap, None);
    EXPECT_EQ(widget.cursor, None);
    EXPECT_EQ(widget.activeCursor, None);
    // The window must drop the cursor along with the field, or it would go on using a released
    // one.
    EXPECT_EQ(mainWindow->attributes.cursor, None);
    EXPECT_EQ(Value("-activecursor"), "");
    EXPECT_EQ(Value("-nullcolor"), "");
    EXPECT_EQ(Value("-bitmap"), "");
    // Four fields are already empty here, so the release must skip them and give back just the
    // colour, font and border.
    FreeAll();
    EXPECT_TRUE(Live() == before);
}

// A value the cache refuses leaves the field and its resource as they
// were; the widget can be configured and released again.
TEST_F(ConfigResourceTest, FailedGetLeavesTheField)
{
    Live before;
    ASSERT_EQ(Configure({}), KEL_OK);
    // Copies pointers and ids without taking references, so it serves for comparison and must not
    // be freed.
    Widget kept = widget;
    Live configured;
    // The empty -color fails because its row lacks VEK_CONFIG_NULL_OK, so the empty text is looked
    // up as a name. A lone "g" is refused as a relief, though "s" is accepted.
    struct Case {
        const char *option;
        const char *value;
        const char *message;
    } cases[] = {
        {"-color", "nosuchcolor", "unknown color name \"nosuchcolor\""},
        {"-color", "", "unknown color name \"\""},
        {"-bitmap", "nosuch", "bitmap \"nosuch\" not defined"},
        {"-border", "no such colour", "unknown color name \"no such colour\""},
        {"-relief", "g", "bad relief type \"g\": must be flat, groove, raised, ridge, or sunken"},
        {"-cursor", "nosuch", "bad cursor spec \"nosuch\""},
        {"-activecursor", "nosuch", "bad cursor spec \"nosuch\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Configure({c.option, c.value}, VEK_CONFIG_ARGV_ONLY), KEL_ERROR) << c.option;
        EXPECT_STREQ(interp->result, c.message);
    }
    EXPECT_EQ(widget.color, kept.color);
    EXPECT_EQ(widget.bitmap, kept.bitmap);
    EXPECT_EQ(widget.border, kept.border);
    EXPECT_EQ(widget.relief, kept.relief);
    EXPECT_EQ(widget.cursor, kept.cursor);
    EXPECT_EQ(widget.activeCursor, kept.activeCursor);
    EXPECT_EQ(mainWindow->attributes.cursor, kept.activeCursor);
    // Equal counts show that a refused value neither dropped the old record nor left a new one
    // behind.
    EXPECT_TRUE(Live() == configured);
    EXPECT_EQ(Value("-color"), "red");
    // A later pair that fails keeps the new values of the earlier ones.
    EXPECT_EQ(Configure({"-color", "blue", "-border", "nosuchcolor"}, VEK_CONFIG_ARGV_ONLY),
              KEL_ERROR);
    // Pairs are applied from left to right without rollback: blue has replaced red by the time
    // -border fails.
    EXPECT_EQ(Value("-color"), "blue");
    EXPECT_EQ(Value("-border"), "#d9d9d9");
    FreeAll();
    EXPECT_TRUE(Live() == before);
}

// Reconfiguring with the same names takes and gives back one reference
// each time, so counts neither grow nor fall.
TEST_F(ConfigResourceTest, ReconfiguringKeepsCountsSteady)
{
    Live before;
    ASSERT_EQ(Configure({}), KEL_OK);
    Live once;
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(Configure({"-color", "red"}), KEL_OK);
    }
    EXPECT_TRUE(Live() == once);
    // Live counts records, not references, so a border leaked once per pass would still be one
    // record there; its refCount would show 4.
    EXPECT_EQ(widget.border->refCount, 1);
    FreeAll();
    EXPECT_TRUE(Live() == before);
}
