// The bitmap cache: the built-in bitmaps, "@file" names (with "~"), names
// defined by callers and made up for data, their errors, sharing and
// counting, and the panics of misuse.
#include "drawTest.h"

#include "optionHome.h"
#include "vekResource.h"

#include <string>

namespace {

void WriteFile(const std::string &path, const char *text)
{
    // A failed ASSERT_NE returns from this helper alone, which is why it is void; the calling test
    // is marked failed but still runs on.
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    fputs(text, file);
    fclose(file);
}

// A bitmap 3 x 2: rows "#.#" and ".#.".
const char kSmallXbm[] = "#define small_width 3\n"
                         "#define small_height 2\n"
                         "static char small_bits[] = {\n"
                         "   0x05, 0x02};\n";

}  // namespace

class BitmapCacheTest : public DrawTest {
protected:
    // Each successful get takes one use of the bitmap, which the test gives back with
    // Vek_FreeBitmap. The result is cleared even when no interpreter is passed, so a caller can
    // check afterwards that it is still empty.
    Pixmap Get(const char *name, bool withInterp = true)
    {
        Kel_ResetResult(interp);
        return Vek_GetBitmap(withInterp ? interp : nullptr, top, Vek_GetUid(name));
    }

    // The rows of a depth-1 pixmap as '#' and '.'.
    std::vector<std::string> Rows(Pixmap bitmap)
    {
        int width, height;
        // The size comes from the cache, so only bitmaps got from it can be read here; a foreign
        // pixmap panics. The lowest bit of a byte is the leftmost pel: 0x05 reads as "#.#", 0x02
        // as ".#.".
        Vek_SizeOfBitmap(D(), bitmap, &width, &height);
        std::vector<std::string> rows;
        for (int y = 0; y < height; y++) {
            std::string row;
            for (int x = 0; x < width; x++) {
                row += PixmapPel(bitmap, x, y) ? '#' : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(BitmapCacheTest, BuiltInBitmaps)
{
    // Counts are checked against this starting value, so bitmaps already held elsewhere do not
    // matter.
    const int live = VekLiveBitmaps();
    struct Case {
        const char *name;
        int width, height;
    } cases[] = {
        {"error", 17, 17},    {"gray50", 16, 16},    {"gray25", 16, 16},
        {"gray12", 16, 16},   {"hourglass", 19, 21}, {"info", 8, 21},
        {"questhead", 20, 22}, {"question", 17, 27}, {"warning", 6, 19},
    };
    for (const Case &c : cases) {
        Pixmap bitmap = Get(c.name);
        ASSERT_NE(bitmap, None) << c.name << ": " << interp->result;
        // This get takes a second use of the same pixmap, hence the two frees at the end of the
        // loop.
        EXPECT_EQ(Get(c.name), bitmap) << c.name;
        EXPECT_STREQ(Vek_NameOfBitmap(D(), bitmap), c.name);
        // Unlike the text comparison above, this compares pointers: the name handed back must be
        // the uid itself.
        EXPECT_EQ(Vek_NameOfBitmap(D(), bitmap), Vek_GetUid(c.name));
        int width = 0, height = 0;
        Vek_SizeOfBitmap(D(), bitmap, &width, &height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        std::string all;
        for (const std::string &row : Rows(bitmap)) {
            all += row;
        }
        EXPECT_NE(all.find('#'), std::string::npos) << c.name << " has a picture";
        EXPECT_NE(all.find('.'), std::string::npos) << c.name << " has a picture";
        // Two uses count as one live bitmap, and only the second free brings the count back.
        EXPECT_EQ(VekLiveBitmaps(), live + 1);
        Vek_FreeBitmap(D(), bitmap);
        Vek_FreeBitmap(D(), bitmap);
        EXPECT_EQ(VekLiveBitmaps(), live);
    }
    // The loop has already freed this name's last use, so the bitmap is made anew here.
    Pixmap gray = Get("gray50");
    std::vector<std::string> rows = Rows(gray);
    EXPECT_EQ(rows[0], "#.#.#.#.#.#.#.#.");
    EXPECT_EQ(rows[1], ".#.#.#.#.#.#.#.#");
    EXPECT_EQ(rows[15], ".#.#.#.#.#.#.#.#");
    Vek_FreeBitmap(D(), gray);
    // Both names are expected to show the same picture, a band of four rows repeated at y = 0, 4,
    // 8 and 12. Pels are set at columns 1, 5, 9, 13 of its second row and 3, 7, 11, 15 of its
    // fourth, one pel in eight.
    for (const char *name : {"gray25", "gray12"}) {
        gray = Get(name);
        rows = Rows(gray);
        for (int y = 0; y < 16; y += 4) {
            EXPECT_EQ(rows[size_t(y)], "................") << name;
            EXPECT_EQ(rows[size_t(y) + 1], ".#...#...#...#..") << name;
            EXPECT_EQ(rows[size_t(y) + 2], "................") << name;
            EXPECT_EQ(rows[size_t(y) + 3], "...#...#...#...#") << name;
        }
        Vek_FreeBitmap(D(), gray);
    }
}

TEST_F(BitmapCacheTest, FileNamesAndTheirErrors)
{
    TestHome home;
    WriteFile(home.Dir() + "/small.xbm", kSmallXbm);
    // This file exists but gives no height or bits, so it reaches the parser and must fail with
    // the same message as a missing file.
    WriteFile(home.Dir() + "/bad.xbm", "#define bad_width 3\nnot a bitmap\n");
    Kel_DString buffer;
    // Messages quote the translated path, not the "~" form. The path is copied into a string
    // before the buffer is freed, as the returned pointer may lie in it.
    const std::string missing = Kel_TranslateFileName(nullptr, "~/missing.xbm", &buffer);
    Kel_DStringFree(&buffer);
    const std::string bad = Kel_TranslateFileName(nullptr, "~/bad.xbm", &buffer);
    Kel_DStringFree(&buffer);
    const std::string direct = "@" + home.Dir() + "/small.xbm";
    const int live = VekLiveBitmaps();
    // Without the leading "@" a name is looked up among the defined ones, so "small.xbm" fails as
    // undefined, not as an unreadable file.
    struct Case {
        std::string name;
        std::string error; // empty: the small bitmap
    } cases[] = {
        {"@~/small.xbm", ""},
        {direct, ""},
        {"@~/missing.xbm", "error reading bitmap file \"" + missing + "\""},
        {"@~/bad.xbm", "error reading bitmap file \"" + bad + "\""},
        {"@", "error reading bitmap file \"\""},
        {"@~nobody/small.xbm", "user \"nobody\" doesn't exist"},
        {"nosuch", "bitmap \"nosuch\" not defined"},
        {"small.xbm", "bitmap \"small.xbm\" not defined"},
    };
    for (const Case &c : cases) {
        Pixmap bitmap = Get(c.name.c_str());
        if (!c.error.empty()) {
            EXPECT_EQ(bitmap, None) << c.name;
            EXPECT_EQ(interp->result, c.error) << c.name;
            EXPECT_EQ(Get(c.name.c_str(), false), None) << c.name;
            EXPECT_STREQ(interp->result, "") << "no interpreter, no message: " << c.name;
            // A failed get, with or without an interpreter, must leave no entry behind.
            EXPECT_EQ(VekLiveBitmaps(), live) << c.name;
            continue;
        }
        ASSERT_NE(bitmap, None) << c.name << ": " << interp->result;
        // The bitmap is known by the name as asked for, "@" and "~" included, not by the
        // translated path.
        EXPECT_EQ(Vek_NameOfBitmap(D(), bitmap), Vek_GetUid(c.name.c_str()));
        EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{"#.#", ".#."})) << c.name;
        Vek_FreeBitmap(D(), bitmap);
        EXPECT_EQ(VekLiveBitmaps(), live);
    }
    unlink((home.Dir() + "/small.xbm").c_str());
    unlink((home.Dir() + "/bad.xbm").c_str());
}

TEST_F(BitmapCacheTest, DefinedNamesAndNamesMadeUpForData)
{
    // Names made up for data depend on its address, so the arrays are static: no other data can
    // take over the address later in the process.
    static char bits[] = {0x05, 0x02};
    static char others[] = {0x01};
    EXPECT_EQ(Vek_DefineBitmap(interp, Vek_GetUid("mine"), bits, 3, 2), KEL_OK);
    Kel_ResetResult(interp);
    // Other bits and another size do not replace a definition; the rows read from "mine" below are
    // still those of the first.
    EXPECT_EQ(Vek_DefineBitmap(interp, Vek_GetUid("mine"), others, 1, 1), KEL_ERROR);
    EXPECT_STREQ(interp->result, "bitmap \"mine\" is already defined");
    Kel_ResetResult(interp);
    // Built-in names count as defined too.
    EXPECT_EQ(Vek_DefineBitmap(interp, Vek_GetUid("gray50"), others, 1, 1), KEL_ERROR);
    EXPECT_STREQ(interp->result, "bitmap \"gray50\" is already defined");
    Pixmap mine = Get("mine");
    ASSERT_NE(mine, None);
    EXPECT_EQ(Rows(mine), (std::vector<std::string>{"#.#", ".#."}));

    // The same data (address and size) is always the same name: the first
    // data ever is "_vek1".
    Pixmap fromData = Vek_GetBitmapFromData(interp, top, bits, 3, 2);
    ASSERT_NE(fromData, None);
    EXPECT_NE(fromData, mine) << "another name is another bitmap";
    // The numbers run through the whole process, so an earlier Vek_GetBitmapFromData in the same
    // run would shift both names expected here.
    EXPECT_STREQ(Vek_NameOfBitmap(D(), fromData), "_vek1");
    EXPECT_EQ(Vek_GetBitmapFromData(interp, top, bits, 3, 2), fromData);
    // Same address, other width, so a new name. A row still takes one byte, of which the two
    // lowest bits are used: 0x05 gives "#.", 0x02 gives ".#".
    Pixmap narrower = Vek_GetBitmapFromData(interp, top, bits, 2, 2);
    EXPECT_STREQ(Vek_NameOfBitmap(D(), narrower), "_vek2");
    EXPECT_EQ(Rows(narrower), (std::vector<std::string>{"#.", ".#"}));
    Vek_FreeBitmap(D(), narrower);
    Vek_FreeBitmap(D(), fromData);
    Vek_FreeBitmap(D(), fromData);
    Vek_FreeBitmap(D(), mine);
    // Freed, the same data keeps its name.
    fromData = Vek_GetBitmapFromData(interp, top, bits, 3, 2);
    EXPECT_STREQ(Vek_NameOfBitmap(D(), fromData), "_vek1");
    Vek_FreeBitmap(D(), fromData);
}

using BitmapCacheDeathTest = BitmapCacheTest;

// A fresh process for each death, so that "before" means before any get.
TEST_F(BitmapCacheDeathTest, MisusePanics)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A real depth-1 pixmap that never went through the bitmap cache.
    Pixmap stranger = Vek_GetPixmap(D(), W(), 4, 4, 1);
    // The child process runs this test from its start up to the death, so this check must stay
    // above the get of "gray50"; after a get the message is the other one, as checked below.
    EXPECT_DEATH(Vek_FreeBitmap(D(), stranger), "Vek_FreeBitmap called before Vek_GetBitmap");
    EXPECT_DEATH(Vek_NameOfBitmap(D(), stranger),
                 "Vek_NameOfBitmap received unknown bitmap argument");
    Pixmap gray = Get("gray50");
    int width, height;
    EXPECT_DEATH(Vek_FreeBitmap(D(), stranger), "Vek_FreeBitmap received unknown bitmap argument");
    EXPECT_DEATH(Vek_NameOfBitmap(D(), stranger),
                 "Vek_NameOfBitmap received unknown bitmap argument");
    EXPECT_DEATH(Vek_SizeOfBitmap(D(), stranger, &width, &height),
                 "Vek_SizeOfBitmap received unknown bitmap argument");
    // The bitmap is known but the display is not: both together make the key.
    EXPECT_DEATH(Vek_FreeBitmap(nullptr, gray), "Vek_FreeBitmap received unknown bitmap argument");
    // The deaths happened in child processes, so this process still holds its use of the bitmap
    // and must free it.
    Vek_FreeBitmap(D(), gray);
    Vek_FreePixmap(D(), stranger);
    // The flag is shared by the whole process, so it is set back for the tests that follow.
    GTEST_FLAG_SET(death_test_style, "fast");
}
