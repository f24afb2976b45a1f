// The X bitmap reader: sizes, hot spots and data from strings and files,
// and every way the text can be refused.
#include "vekTest.h"

#include "vekImageInt.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Carries one parse from Read back to the tests, which hand bitmap text or a file name to
// VekGetBitmapData and compare everything it reports. On success the numbers and a copy of the
// bytes outlive the reader's own buffer. On failure message holds the interpreter's result and
// bytes stays empty.
struct XbmResult {
    bool ok;
    std::string message; // when not ok
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<int> bytes;
};

class XbmTest : public VekTest {
protected:
    XbmResult Read(const std::string &text, const char *fileName = nullptr)
    {
        // The reader takes a plain char pointer, so it gets a private writable copy and the
        // caller's text cannot be changed through it.
        std::string copy = text;
        XbmResult r;
        // A test may call Read several times on one interpreter; clearing first keeps an earlier
        // message from showing up in this result.
        Kel_ResetResult(interp);
        // A file name replaces the text: the string argument is then null, which is why the file
        // tests can pass an empty text.
        char *data = VekGetBitmapData(interp, fileName ? nullptr : copy.data(),
                                      const_cast<char *>(fileName), &r.width, &r.height, &r.hotX,
                                      &r.hotY);
        r.ok = data != nullptr;
        if (data == nullptr) {
            r.message = interp->result;
            return r;
        }
        // Each row is padded to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes, so 2 rows
        // make 4 bytes.
        size_t count = static_cast<size_t>((r.width + 7) / 8) * static_cast<size_t>(r.height);
        for (size_t i = 0; i < count; i++) {
            // Going through unsigned char keeps 0x80 as 128; where char is signed it would
            // otherwise be stored as -128.
            r.bytes.push_back(static_cast<unsigned char>(data[i]));
        }
        // The caller owns the buffer, and its bytes have been copied by now.
        Kel_Free(data);
        return r;
    }

};

const char kFormatError[] = "format error in bitmap data";
// Either limit refuses an image by itself: 32768 x 1 has few pixels but one side too long, while
// 20000 x 20000 keeps both sides in range and still makes 400000000 pixels.
const std::string kTooLarge =
    " is too large: the limit is 32767 pixels a side and 268435456 pixels in all";

TEST_F(XbmTest, ReadsSizeHotSpotAndData)
{
    XbmResult r = Read("#define arrow_width 10\n#define arrow_height 2\n"
                       "#define arrow_x_hot 3\n#define arrow_y_hot 0x1\n"
                       "static unsigned char arrow_bits[] = {\n   0x01, 0x80,0377,\n 2};\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.width, 10);
    EXPECT_EQ(r.height, 2);
    EXPECT_EQ(r.hotX, 3);
    EXPECT_EQ(r.hotY, 1);
    EXPECT_EQ(r.bytes, (std::vector<int>{1, 0x80, 0xff, 2}));
}

TEST_F(XbmTest, HotSpotDefaultsAndValueForms)
{
    // Without a hot spot; values glued to braces and semicolons; the low
    // eight bits of a wide value; nothing after the last value is read.
    XbmResult r = Read("x_width 8 x_height +3 char b[] = { 0x101,-1,\n7}; trailing { junk");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.hotX, -1);
    EXPECT_EQ(r.hotY, -1);
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(r.height, 3);
    // Width 8 and height 3 need one byte for each of three rows, so the third value completes the
    // data: 0x101 keeps 1, -1 becomes 0xff, and 7 stays.
    EXPECT_EQ(r.bytes, (std::vector<int>{1, 0xff, 7}));
    // Octal widths; the last definition counts.
    r = Read("a_width 3 a_width 010 a_height 1 char { 5 }");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.width, 8);
}

TEST_F(XbmTest, RefusedTexts)
{
    struct Case {
        const char *name;
        std::string text;
        std::string message;
    } cases[] = {
        {"suffix on width", "a_width 16L a_height 1 char { 1, 2 }", kFormatError},
        {"width missing", "a_height 1 a_width", kFormatError},
        {"empty number", "a_width - a_height 1 char { 1 }", kFormatError},
        {"zero width", "a_width 0 a_height 1 char { 1 }", kFormatError},
        {"negative height", "a_width 8 a_height -2 char { 1 }", kFormatError},
        {"no size", "static char bits[] = { 1 }", kFormatError},
        {"too few values", "a_width 16 a_height 2 char { 1, 2, 3 }", kFormatError},
        {"value not a number", "a_width 8 a_height 2 char { 1, x2 }", kFormatError},
        {"no brace", "a_width 8 a_height 1 char bits 1", kFormatError},
        {"empty", "", kFormatError},
        {"long word before the last value",
         "a_width 8 a_height 2 char { 1, " + std::string(101, '7') + " }", kFormatError},
        {"X10", "a_width 16 a_height 1 short bits[] = { 0x1, 0x2 }",
         "format error in bitmap data; looks like it's an obsolete X10 bitmap file"},
        {"too wide", "a_width 32768 a_height 1 char { 1 }",
         "image of 32768 x 1 pixels" + kTooLarge},
        {"too many pixels", "a_width 20000 a_height 20000 char { 1 }",
         "image of 20000 x 20000 pixels" + kTooLarge},
        {"far too large", "a_width 0x7fffffffffffffff a_height 0x7fffffffffffffff char { 1 }",
         "image of 9223372036854775807 x 9223372036854775807 pixels" + kTooLarge},
    };
    for (const Case &c : cases) {
        XbmResult r = Read(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        // The whole message is compared, so the plain format error and the longer X10 one, which
        // begins with the same words, cannot pass for each other.
        EXPECT_EQ(r.message, c.message) << c.name;
    }
    // The widest bitmap is read.
    std::string values;
    // A row of 32767 pixels takes (32767 + 7) / 8 = 4096 bytes, the same as 32768 / 8, so the loop
    // writes just enough values.
    for (int i = 0; i < 32768 / 8; i++) {
        values += "1,";
    }
    XbmResult wide = Read("a_width 32767 a_height 1 char { " + values + " }");
    EXPECT_TRUE(wide.ok) << wide.message;
    // A word of exactly 100 characters is still a word.
    XbmResult r = Read(std::string(100, 'y') + " a_width 1 a_height 1 char { 1 }");
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(XbmTest, ReadsFiles)
{
    std::string name = TempFile("#define f_width 9\r\n#define f_height 1\r\n"
                            "static char f_bits[] = {\r\n 0xaa, 0x01};\r\n");
    XbmResult r = Read("", name.c_str());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.width, 9);
    // Nine pixels need two bytes a row. The carriage returns in the file must count as white
    // space, or the numbers before them would be refused.
    EXPECT_EQ(r.bytes, (std::vector<int>{0xaa, 1}));
    // System names with a drive letter reach the same file.
    r = Read("", ("C:" + name).c_str());
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(XbmTest, UnreadableFile)
{
    XbmResult r = Read("", "/nonexistent/dir/x.xbm");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              "couldn't read bitmap file \"/nonexistent/dir/x.xbm\": no such file or directory");
    // The failure is also left for scripts in the global errorCode, as a class, a symbol and the
    // same text that ends the message.
    EXPECT_STREQ(Kel_GetVar(interp, "errorCode", KEL_GLOBAL_ONLY),
                 "POSIX ENOENT {no such file or directory}");
    r = Read("", "~nosuchuser/x.xbm");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("nosuchuser"), std::string::npos) << r.message;
}

}  // namespace
