// The cursor cache: cursors by the port's names and their errors, cursors
// from data (which this platform cannot make), sharing, counting, naming
// and the panics of misuse.
#include "vekTest.h"

#include "vekResource.h"

#include <cinttypes>
#include <cstdio>
#include <string>

class CursorCacheTest : public VekTest {
protected:
    Display *D() { return mainWindow->display; }
    Cursor Get(const char *name)
    {
        Kel_ResetResult(interp);
        return Vek_GetCursor(interp, mainWindow, Vek_GetUid(name));
    }
};

TEST_F(CursorCacheTest, NamesAndTheirErrors)
{
    const int live = VekLiveCursors();
    for (const char *name : {"arrow", "xterm", "watch", "fleur", "X_cursor", "hand2", "vek"}) {
        Cursor cursor = Get(name);
        ASSERT_NE(cursor, None) << name << ": " << interp->result;
        EXPECT_EQ(Get(name), cursor) << name;
        EXPECT_EQ(reinterpret_cast<VekCursor *>(cursor)->refCount, 2) << name;
        EXPECT_STREQ(Vek_NameOfCursor(D(), cursor), name);
        EXPECT_EQ(Vek_NameOfCursor(D(), cursor), Vek_GetUid(name));
        EXPECT_EQ(VekLiveCursors(), live + 1);
        Vek_FreeCursor(D(), cursor);
        Vek_FreeCursor(D(), cursor);
        EXPECT_EQ(VekLiveCursors(), live) << name;
    }
    for (const char *name : {"nosuch", "Arrow", "", "arrow ", "@cursor.xbm"}) {
        EXPECT_EQ(Get(name), None) << name;
        EXPECT_EQ(interp->result, "bad cursor spec \"" + std::string(name) + "\"");
        EXPECT_EQ(VekLiveCursors(), live) << "a failed get leaves no entry: " << name;
    }
    // Got again after the last free, a cursor is made afresh.
    Cursor again = Get("arrow");
    ASSERT_NE(again, None);
    EXPECT_STREQ(Vek_NameOfCursor(D(), again), "arrow");
    Vek_FreeCursor(D(), again);
}

// Cursors from data: bad colour names are errors; good ones still give no
// cursor on this platform, without a message.  Nothing is left behind.
TEST_F(CursorCacheTest, CursorsFromData)
{
    static char source[] = {0x0f, 0x0f}, mask[] = {0x0f, 0x0f};
    const int live = VekLiveCursors();
    struct Case {
        const char *fg, *bg;
        const char *error;
    } cases[] = {
        {"nosuch", "white", "invalid color name \"nosuch\""},
        {"black", "#12", "invalid color name \"#12\""},
        {"bad", "worse", "invalid color name \"bad\""},
        {"black", "white", ""},
        {"#000", "#fff", ""},
    };
    for (const Case &c : cases) {
        Kel_ResetResult(interp);
        Cursor cursor = Vek_GetCursorFromData(interp, mainWindow, source, mask, 4, 2, 1, 1,
                                              Vek_GetUid(c.fg), Vek_GetUid(c.bg));
        EXPECT_EQ(cursor, None) << c.fg << " " << c.bg;
        EXPECT_STREQ(interp->result, c.error) << c.fg << " " << c.bg;
        EXPECT_EQ(VekLiveCursors(), live);
    }
}

// Other cursors are named by their whole id.
TEST_F(CursorCacheTest, CursorsNotFromTheCacheAreNamedByTheirId)
{
    auto idName = [](uintptr_t id) {
        char text[48];
        snprintf(text, sizeof(text), "cursor id 0x%" PRIxPTR, id);
        return std::string(text);
    };
    EXPECT_EQ(Vek_NameOfCursor(D(), Cursor(0x1234)), idName(0x1234));
    EXPECT_STREQ(Vek_NameOfCursor(D(), Cursor(0x123456789abcULL)), "cursor id 0x123456789abc");
    Cursor arrow = Get("arrow");
    EXPECT_EQ(Vek_NameOfCursor(nullptr, arrow), idName(arrow)) << "another display's cursor";
    Vek_FreeCursor(D(), arrow);
}

using CursorCacheDeathTest = CursorCacheTest;

// A fresh process for each death, so that "before" means before any get.
TEST_F(CursorCacheDeathTest, MisusePanics)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Vek_FreeCursor(D(), Cursor(0x1234)), "Vek_FreeCursor called before Vek_GetCursor");
    Cursor arrow = Get("arrow");
    EXPECT_DEATH(Vek_FreeCursor(D(), Cursor(0x1234)),
                 "Vek_FreeCursor received unknown cursor argument");
    EXPECT_DEATH(Vek_FreeCursor(nullptr, arrow), "Vek_FreeCursor received unknown cursor argument");
    Vek_FreeCursor(D(), arrow);
    GTEST_FLAG_SET(death_test_style, "fast");
}
