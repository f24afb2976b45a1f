// The font cache and text layout: sharing and naming fonts, their
// character classes and widths, measuring with every flag, the size of
// multi-line and wrapped text, and drawing it (backslash forms, tabs,
// justification, underlining) as the desktop snapshot shows it.
#include "drawTest.h"

#include "vekResource.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A font with every character as wide as "M".
const char kFixed[] = "12.System Monospaced";
const char kProportional[] = "10.Helv";

}  // namespace

class FontCacheTest : public VekTest {
protected:
    XFontStruct *Get(const char *name)
    {
        Kel_ResetResult(interp);
        return Vek_GetFontStruct(interp, mainWindow, Vek_GetUid(name));
    }
};

TEST_F(FontCacheTest, SharedPerNameCountedAndNamed)
{
    const int live = VekLiveFonts();
    XFontStruct *font = Get(kProportional);
    ASSERT_NE(font, nullptr) << interp->result;
    EXPECT_EQ(Get(kProportional), font);
    EXPECT_STREQ(Vek_NameOfFontStruct(font), kProportional);
    XFontStruct *fixed = Get(kFixed);
    EXPECT_NE(fixed, font);
    EXPECT_EQ(VekLiveFonts(), live + 2);

    // A font not got through the cache is named by its id.
    XFontStruct *stranger = XLoadQueryFont(mainWindow->display, kFixed);
    ASSERT_NE(stranger, nullptr);
    char expected[48];
    snprintf(expected, sizeof(expected), "font id 0x%" PRIxPTR, uintptr_t(stranger->fid));
    EXPECT_STREQ(Vek_NameOfFontStruct(stranger), expected);
    XFreeFont(mainWindow->display, stranger);

    Vek_FreeFontStruct(font);
    EXPECT_EQ(VekLiveFonts(), live + 2);
    Vek_FreeFontStruct(font);
    Vek_FreeFontStruct(fixed);
    EXPECT_EQ(VekLiveFonts(), live);
    // Got again after the last free, it is loaded afresh.
    font = Get(kProportional);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(Vek_NameOfFontStruct(font), kProportional);
    Vek_FreeFontStruct(font);
}

// Every code has a class and a width: the font's characters (1 to 255 on
// this port) as themselves but DEL, newline and tab as such, the rest (DEL
// and NUL) as backslash forms.
TEST_F(FontCacheTest, CharacterClassesAndWidths)
{
    XFontStruct *font = Get(kProportional);
    ASSERT_NE(font, nullptr);
    VekFontInfo *info = VekFontInfoOf(font, "unknown");
    ASSERT_NE(info->types, nullptr);
    auto width = [font](const char *text) { return XTextWidth(font, text, int(strlen(text))); };
    struct Case {
        int code;
        int type;
        const char *shownAs; // for its width
    } cases[] = {
        {'a', VEK_CHAR_NORMAL, "a"},       {'M', VEK_CHAR_NORMAL, "M"},
        {'\\', VEK_CHAR_NORMAL, "\\"},     {0xe9, VEK_CHAR_NORMAL, "\xe9"},
        {0xff, VEK_CHAR_NORMAL, "\xff"},    {1, VEK_CHAR_NORMAL, "\x01"},
        {'\a', VEK_CHAR_NORMAL, "\a"},     {0x7f, VEK_CHAR_REPLACE, "\\x7f"},
        {0, VEK_CHAR_REPLACE, "\\x00"},    {'\t', VEK_CHAR_TAB, ""},
        {'\n', VEK_CHAR_NEWLINE, "\\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(info->types[c.code], c.type) << c.code;
        EXPECT_EQ(info->widths[c.code], width(c.shownAs)) << c.code;
    }
    EXPECT_EQ(info->tabWidth, 8 * width("0"));
    Vek_FreeFontStruct(font);
}

// A character wider than 255 pels keeps its whole width.
TEST_F(FontCacheTest, WideCharactersKeepTheirWidth)
{
    XFontStruct *font = Get("Helvetica 300 {}");
    ASSERT_NE(font, nullptr);
    const int w = XTextWidth(font, "W", 1);
    ASSERT_GT(w, 255);
    int x = -1;
    EXPECT_EQ(VekMeasureChars(font, "WW", 2, 0, 100000, 0, 0, &x), 2);
    EXPECT_EQ(x, 2 * w);
    EXPECT_EQ(VekFontInfoOf(font, "unknown")->widths['W'], w);
    Vek_FreeFontStruct(font);
}

TEST_F(FontCacheTest, MeasuringWithEveryFlag)
{
    XFontStruct *font = Get(kFixed);
    ASSERT_NE(font, nullptr);
    const int w = XTextWidth(font, "M", 1);
    const int tab = 8 * w;
    ASSERT_GT(w, 1);
    constexpr int all = -1;
    struct Case {
        const char *text;
        int maxChars; // all: the whole text
        int startX, maxX, tabOrigin, flags;
        int count, nextX;
    } cases[] = {
        {"hello world", all, 0, 100 * w, 0, 0, 11, 11 * w},
        {"hello world", 4, 0, 100 * w, 0, 0, 4, 4 * w},
        {"hello world", all, 0, 7 * w, 0, 0, 7, 7 * w},
        {"hello world", all, 0, 7 * w, 0, VEK_MEASURE_WHOLE_WORDS, 5, 5 * w},
        {"hello world", all, 3, 7 * w + 3, 0, VEK_MEASURE_WHOLE_WORDS, 5, 5 * w + 3},
        {"hello world", all, 0, 3 * w, 0, VEK_MEASURE_WHOLE_WORDS, 0, 0},
        {"hello world", all, 0, 3 * w, 0, VEK_MEASURE_WHOLE_WORDS | VEK_MEASURE_AT_LEAST_ONE, 3,
         3 * w},
        {"hello world", all, 0, 0, 0, VEK_MEASURE_AT_LEAST_ONE, 1, w},
        {" hello", all, 0, 0, 0, VEK_MEASURE_WHOLE_WORDS | VEK_MEASURE_AT_LEAST_ONE, 0, 0},
        {"hello world", all, 0, 7 * w - 1, 0, VEK_MEASURE_PARTIAL_OK, 7, 7 * w},
        {"hello world", all, 0, 7 * w, 0, VEK_MEASURE_PARTIAL_OK, 7, 7 * w},
        {"abc", all, 0, 100 * w, 0, VEK_MEASURE_PARTIAL_OK, 3, 3 * w},
        {"abc", 2, 0, 100 * w, 0, VEK_MEASURE_PARTIAL_OK, 2, 2 * w},
        {"ab\ncd", all, 0, 100 * w, 0, 0, 2, 2 * w},
        {"ab\ncd", all, 0, 100 * w, 0, VEK_MEASURE_NEWLINES_PLAIN, 5, 6 * w},
        {"ab\ncd", all, 0, 100 * w, 0, VEK_MEASURE_PARTIAL_OK, 3, 2 * w},
        {"\t", all, 10, 100 * w, 0, 0, 1, tab},
        {"\t", all, tab, 100 * w, 0, 0, 1, 2 * tab},
        {"\t", all, 10, 100 * w, 5, 0, 1, tab + 5},
        {"\t", all, 10, 100 * w, tab + 3, 0, 1, tab + 3},
        {"\t", all, -5, 100 * w, 0, 0, 1, 0},
        {"a\tb", all, 0, 100 * w, 0, VEK_MEASURE_IGNORE_TABS, 3, 2 * w},
        {"\x7f", all, 0, 100 * w, 0, 0, 1, 4 * w},
        {"a\0b", 3, 0, 100 * w, 0, 0, 3, 6 * w},
        {"a\0b", 3, 0, 100 * w, 0, VEK_MEASURE_WHOLE_WORDS, 3, 6 * w},
        {"a\x01", all, 0, 100 * w, 0, 0, 2, 2 * w},
        {"", all, 0, 100 * w, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        int count = c.maxChars == all ? int(strlen(c.text)) : c.maxChars;
        int x = -12345;
        int n = VekMeasureChars(font, c.text, count, c.startX, c.maxX, c.tabOrigin, c.flags, &x);
        std::string label = std::string(c.text) + " flags " + std::to_string(c.flags) +
                            " maxX " + std::to_string(c.maxX);
        EXPECT_EQ(n, c.count) << label;
        EXPECT_EQ(x, c.nextX) << label;
    }
    Vek_FreeFontStruct(font);
}

TEST_F(FontCacheTest, GeometryOfMultiLineAndWrappedText)
{
    XFontStruct *font = Get(kFixed);
    ASSERT_NE(font, nullptr);
    const int w = XTextWidth(font, "M", 1);
    const int line = font->ascent + font->descent;
    struct Case {
        const char *text;
        int wrap;
        int width, lines;
    } cases[] = {
        {"", 0, 0, 1},
        {"hello", 0, 5 * w, 1},
        {"two words", 0, 9 * w, 1},
        {"two\nwords", 0, 5 * w, 2},
        {"hello\n", 0, 5 * w, 2},
        {"a\n\nbc", 0, 2 * w, 3},
        {"hello world", 7 * w, 5 * w, 2},
        {"hello world", 11 * w, 11 * w, 1},
        {"abcdefghij", 4 * w, 4 * w, 3},
        {"ab cdef ghi\nj", 8 * w, 7 * w, 3},
        {"a\tb", 0, 8 * w + w, 1},
    };
    for (const Case &c : cases) {
        int width = -1, height = -1;
        VekComputeTextGeometry(font, c.text, int(strlen(c.text)), c.wrap, &width, &height);
        EXPECT_EQ(width, c.width) << c.text << " wrapped at " << c.wrap;
        EXPECT_EQ(height, c.lines * line) << c.text << " wrapped at " << c.wrap;
    }
    Vek_FreeFontStruct(font);
}

using FontCacheDeathTest = FontCacheTest;

// A fresh process for each death, so that "before" means before any get.
TEST_F(FontCacheDeathTest, MisusePanics)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    XFontStruct *stranger = XLoadQueryFont(mainWindow->display, kFixed);
    ASSERT_NE(stranger, nullptr);
    EXPECT_DEATH(Vek_FreeFontStruct(stranger), "Vek_FreeFontStruct called before Vek_GetFontStruct");
    XFontStruct *font = Get(kFixed);
    int x;
    EXPECT_DEATH(Vek_FreeFontStruct(stranger), "Vek_FreeFontStruct received unknown font argument");
    EXPECT_DEATH(VekMeasureChars(stranger, "a", 1, 0, 10, 0, 0, &x),
                 "VekMeasureChars received unknown font argument");
    EXPECT_DEATH(VekDisplayChars(mainWindow->display, None, nullptr, stranger, "a", 1, 0, 0, 0, 0),
                 "VekDisplayChars received unknown font argument");
    Vek_FreeFontStruct(font);
    XFreeFont(mainWindow->display, stranger);
    GTEST_FLAG_SET(death_test_style, "fast");
}

// Text drawn in a window: black on white, probed in the desktop snapshot.
class TextDrawTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        font = Vek_GetFontStruct(interp, top, Vek_GetUid(kFixed));
        ASSERT_NE(font, nullptr);
        XSetForeground(D(), gc, black.pixel);
        XSetFont(D(), gc, font->fid);
        w = XTextWidth(font, "M", 1);
        lineHeight = font->ascent + font->descent;
    }
    void TearDown() override
    {
        Vek_FreeFontStruct(font);
        DrawTest::TearDown();
    }

    // The first and last column with ink in rows [top, bottom) of the
    // window; -1 when there is none.
    std::pair<int, int> InkColumns(const Picture &shot, int fromRow, int toRow)
    {
        int first = -1, last = -1;
        for (int x = 0; x < kWidth; x++) {
            for (int y = fromRow; y < toRow; y++) {
                if (At(shot, x, y) == black.rgb) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    // Whether two pictures agree in the window.
    static bool Same(const Picture &a, const Picture &b)
    {
        for (int y = 0; y < kHeight; y++) {
            for (int x = 0; x < kWidth; x++) {
                if (a.at(kLeft + x, kTop + y) != b.at(kLeft + x, kTop + y)) {
                    return false;
                }
            }
        }
        return true;
    }

    XFontStruct *font = nullptr;
    int w = 0, lineHeight = 0;
};

// Unprintable characters are drawn as their backslash forms and a tab as
// the space to the next stop: the same picture as drawing those forms.
TEST_F(TextDrawTest, BackslashFormsAndTabs)
{
    const char text[] = "a\x7f\0\tb";
    VekDisplayChars(D(), W(), gc, font, text, 5, 10, 30, 10, 0);
    Picture drawn = Shot();
    Fill(W(), white, 0, 0, kWidth, kHeight);
    XDrawString(D(), W(), gc, 10, 30, "a\\x7f\\x00", 9);
    XDrawString(D(), W(), gc, 10 + 16 * w, 30, "b", 1);
    Picture expected = Shot();
    EXPECT_TRUE(Same(drawn, expected));
    EXPECT_NE(InkColumns(drawn, 0, kHeight).first, -1);

    // A newline that is not plain starts a line below at the first x.
    Fill(W(), white, 0, 0, kWidth, kHeight);
    VekDisplayChars(D(), W(), gc, font, "ab\ncd", 5, 10, 30, 10, 0);
    drawn = Shot();
    Fill(W(), white, 0, 0, kWidth, kHeight);
    XDrawString(D(), W(), gc, 10, 30, "ab", 2);
    XDrawString(D(), W(), gc, 10, 30 + lineHeight, "cd", 2);
    EXPECT_TRUE(Same(drawn, Shot()));

    // A plain newline is its backslash form, as wide as measured.
    Fill(W(), white, 0, 0, kWidth, kHeight);
    VekDisplayChars(D(), W(), gc, font, "ab\ncd", 5, 10, 30, 10, VEK_MEASURE_NEWLINES_PLAIN);
    drawn = Shot();
    Fill(W(), white, 0, 0, kWidth, kHeight);
    XDrawString(D(), W(), gc, 10, 30, "ab\\ncd", 6);
    EXPECT_TRUE(Same(drawn, Shot()));
    int x;
    EXPECT_EQ(VekMeasureChars(font, "ab\ncd", 5, 10, 1000, 10, VEK_MEASURE_NEWLINES_PLAIN, &x), 5);
    EXPECT_EQ(x, 10 + 6 * w);
}

// "ab cdef khi\nj" in a column 8 characters wide is three lines of 7, 3
// and 1 characters, placed by the justification.
TEST_F(TextDrawTest, WrappedJustifiedText)
{
    const char text[] = "ab cdef khi\nj";
    const int x = 20, y = 10, length = 8 * w;
    const int widths[3] = {7 * w, 3 * w, w};
    for (int justify : {VEK_JUSTIFY_LEFT, VEK_JUSTIFY_RIGHT, VEK_JUSTIFY_CENTER}) {
        Fill(W(), white, 0, 0, kWidth, kHeight);
        VekDisplayText(D(), W(), font, text, int(strlen(text)), x, y, length, justify, -1, gc);
        Picture shot = Shot();
        for (int line = 0; line < 3; line++) {
            int left = justify == VEK_JUSTIFY_LEFT    ? x
                       : justify == VEK_JUSTIFY_RIGHT ? x + length - widths[line]
                                                      : x + (length - widths[line]) / 2;
            auto [first, last] = InkColumns(shot, y + line * lineHeight, y + (line + 1) * lineHeight);
            EXPECT_GE(first, left) << "justify " << justify << " line " << line;
            EXPECT_LT(first, left + w) << "justify " << justify << " line " << line;
            EXPECT_GE(last, left + widths[line] - w) << "justify " << justify << " line " << line;
            EXPECT_LT(last, left + widths[line]) << "justify " << justify << " line " << line;
        }
        auto below = InkColumns(shot, y + 3 * lineHeight, kHeight);
        EXPECT_EQ(below.first, -1) << "three lines only";
    }
}

// The underline of a character of a centred line lies under it where the
// line was placed.
TEST_F(TextDrawTest, UnderlineOfACentredLine)
{
    const char text[] = "ab cdef khi\nj";
    const int x = 20, y = 10, length = 8 * w;
    VekDisplayText(D(), W(), font, text, int(strlen(text)), x, y, length, VEK_JUSTIFY_CENTER, 9,
                   gc);
    Picture shot = Shot();
    // 'h' is the second character of the second line, 3 characters wide.
    const int lineX = x + (length - 3 * w) / 2;
    const int from = lineX + w, to = lineX + 2 * w;
    int underlined = 0;
    for (int row = y + lineHeight + font->ascent; row < y + 2 * lineHeight; row++) {
        bool full = true;
        for (int col = from; col < to; col++) {
            full = full && At(shot, col, row) == black.rgb;
        }
        if (full) {
            underlined++;
            EXPECT_EQ(At(shot, from - 1, row), white.rgb) << row;
            EXPECT_EQ(At(shot, to, row), white.rgb) << row;
        }
    }
    EXPECT_GT(underlined, 0);
}
