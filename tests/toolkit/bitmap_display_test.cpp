// Bitmap images shown in a window: the 1-bits in the foreground, the 0-bits
// in the background or not at all, cut by a mask; one instance per window;
// a colour a window cannot have is reported in the background.
#include "drawTest.h"

#include <string>

namespace {

// A 4 x 2 bitmap: rows "#.#." and ".##.", and a mask: rows "##.." and "..##".
const char kBits[] = "b_width 4 b_height 2 char b[] = { 0x05, 0x06 };";
const char kMask[] = "m_width 4 m_height 2 char m[] = { 0x03, 0x0c };";

void NoChange(ClientData, int, int, int, int, int, int) {}

}  // namespace

class DrawBitmapImageTest : public DrawTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // Shows the image at (x, y) of the window over green, and returns its
    // eight pels row by row as 'f' (foreground red), 'b' (background blue)
    // and '.' (green: not drawn).
    std::string Shown(const char *name, int x, int y)
    {
        Fill(W(), green, x, y, 4, 2);
        Vek_Image *use = Vek_GetImage(interp, top, name, NoChange, nullptr);
        EXPECT_NE(use, nullptr) << interp->result;
        if (use == nullptr) {
            return "";
        }
        Vek_RedrawImage(use, 0, 0, 4, 2, W(), x, y);
        Picture shot = Shot();
        Vek_FreeImage(use);
        std::string pels;
        for (int row = 0; row < 2; row++) {
            for (int col = 0; col < 4; col++) {
                uint32_t pel = At(shot, x + col, y + row);
                pels += pel == red.rgb ? 'f' : pel == blue.rgb ? 'b' : pel == green.rgb ? '.' : '?';
            }
            pels += row == 0 ? "|" : "";
        }
        return pels;
    }
};

TEST_F(DrawBitmapImageTest, TransparentBackgroundDrawsOnlyOnes)
{
    ASSERT_EQ(Eval(std::string("image create bitmap i -foreground red -data {") + kBits + "}"),
              "i");
    EXPECT_EQ(Shown("i", 10, 10), "f.f.|.ff.");
}

TEST_F(DrawBitmapImageTest, BackgroundFillsTheRest)
{
    ASSERT_EQ(Eval(std::string("image create bitmap i -foreground red -background blue -data {") +
                   kBits + "}"),
              "i");
    EXPECT_EQ(Shown("i", 20, 10), "fbfb|bffb");
}

TEST_F(DrawBitmapImageTest, MaskCutsBothColours)
{
    ASSERT_EQ(Eval(std::string("image create bitmap i -foreground red -background blue -data {") +
                   kBits + "} -maskdata {" + kMask + "}"),
              "i");
    EXPECT_EQ(Shown("i", 30, 10), "fb..|..fb");
    // Without a background the bitmap itself is the mask.
    ASSERT_EQ(Eval("i configure -background {}"), "");
    EXPECT_EQ(Shown("i", 40, 10), "f.f.|.ff.");
}

TEST_F(DrawBitmapImageTest, OneInstanceAWindow)
{
    ASSERT_EQ(Eval(std::string("image create bitmap i -data {") + kBits + "}"), "i");
    Vek_Image *a = Vek_GetImage(interp, top, "i", NoChange, nullptr);
    Vek_Image *b = Vek_GetImage(interp, top, "i", NoChange, nullptr);
    Vek_Image *c = Vek_GetImage(interp, mainWindow, "i", NoChange, nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->instanceData, b->instanceData);
    EXPECT_NE(a->instanceData, c->instanceData);
    Vek_FreeImage(a);
    Vek_FreeImage(b);
    Vek_FreeImage(c);
}

TEST_F(DrawBitmapImageTest, UnknownColourIsABackgroundError)
{
    ASSERT_EQ(Eval("proc bgerror {message} {global bg errorInfo; set bg [list $message $errorInfo]}"),
              "");
    ASSERT_EQ(Eval(std::string("image create bitmap i -foreground nosuch -data {") + kBits + "}"),
              "i");
    // As a widget configures: the result is empty when it asks for the use.
    Kel_ResetResult(interp);
    Vek_Image *use = Vek_GetImage(interp, top, "i", NoChange, nullptr);
    ASSERT_NE(use, nullptr);
    Serve();
    EXPECT_EQ(Eval("lindex $bg 0"), "unknown color name \"nosuch\"");
    EXPECT_NE(Eval("lindex $bg 1").find("(while configuring image \"i\")"), std::string::npos);
    // The instance draws nothing.
    Fill(W(), green, 0, 0, 4, 2);
    Vek_RedrawImage(use, 0, 0, 4, 2, W(), 0, 0);
    EXPECT_EQ(At(Shot(), 0, 0), green.rgb);
    Vek_FreeImage(use);
}
