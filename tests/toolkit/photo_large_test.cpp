// Photos larger than the display's pixmaps (the host makes none of more
// than 1 << 26 pels): a use of one shows nothing instead of drawing with a
// pixmap that was never made, whichever way the photo got so large, and
// once the photo is small enough again its uses show it again.  The photos
// hold no pixels beyond a few, so they take little memory.
#include "drawTest.h"

#include "vekPhotoInt.h"

#include <string>

namespace {

void NoChange(ClientData, int, int, int, int, int, int) {}

}  // namespace

class LargePhotoTest : public DrawTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // A use of the named image in window.
    Vek_Image *Use(const char *name, VekWindow *window)
    {
        Vek_Image *use = Vek_GetImage(interp, window, name, NoChange, nullptr);
        EXPECT_NE(use, nullptr) << interp->result;
        return use;
    }

    static PhotoInstance *InstanceOf(Vek_Image *use)
    {
        return static_cast<PhotoInstance *>(use->instanceData);
    }

    // Draws the top-left 20 x 20 pels of the use into the test's window at
    // (10, 10) over white, and gives the pel at (15, 15).
    uint32_t Shown(Vek_Image *use)
    {
        Fill(W(), white, 0, 0, kWidth, kHeight);
        Vek_RedrawImage(use, 0, 0, 20, 20, W(), 10, 10);
        return At(Shot(), 15, 15);
    }
};

// Each way of making a photo too large for a pixmap, with the photo shown
// before and after: the use draws nothing and nothing is dithered for it.
TEST_F(LargePhotoTest, BeyondThePixmapsShowsNothing)
{
    struct Case {
        const char *name;
        const char *script;
    } cases[] = {
        {"size options", "p configure -width 8193 -height 8193"},
        {"put beyond", "p put blue -to 8192 8192 8193 8193"},
        {"zoomed and subsampled copy", "image create photo s; s put blue -to 0 0 4 4;"
                                       " p copy s -zoom 2 -subsample 2 -to 8190 8190"},
        {"expanded", "p copy p -to 8192 8192"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Eval("image create photo p; p put green -to 0 0 20 20"), "");
        Vek_Image *use = Use("p", top);
        ASSERT_NE(InstanceOf(use)->pixels, None);
        EXPECT_EQ(Shown(use), green.rgb);
        ASSERT_EQ(Eval(c.script), "");
        EXPECT_GT(static_cast<long long>(InstanceOf(use)->width) * InstanceOf(use)->height,
                  1LL << 26);
        EXPECT_EQ(InstanceOf(use)->pixels, None);
        EXPECT_EQ(InstanceOf(use)->error, nullptr);
        // Stores into the photo while no pixmap holds it.
        ASSERT_EQ(Eval("p put red -to 8000 1000 8010 1010; p put red -to 2 2 4 4"), "");
        EXPECT_EQ(Shown(use), white.rgb);
        // A second use shares the instance without a pixmap.
        Vek_Image *second = Use("p", top);
        EXPECT_EQ(Shown(second), white.rgb);
        Vek_FreeImage(second);
        Vek_FreeImage(use);
        ASSERT_EQ(Eval("image delete p; catch {image delete s}; list"), "");
        Serve();
    }
}

// A shown photo made too large and then small again: its pixmap comes back
// with the whole valid area dithered into it, in every instance (a window
// with a colormap of its own has one of its own).
TEST_F(LargePhotoTest, SmallAgainShowsAgain)
{
    ASSERT_EQ(Eval("image create photo p; p put green -to 0 0 20 20;"
                   " toplevel .t -colormap new"),
              ".t");
    VekWindow *other = Vek_NameToWindow(interp, ".t", mainWindow);
    ASSERT_NE(other, nullptr);
    Vek_Image *use = Use("p", top);
    Vek_Image *elsewhere = Use("p", other);
    ASSERT_NE(InstanceOf(use), InstanceOf(elsewhere));
    ASSERT_EQ(Eval("p configure -width 8193 -height 8193"), "");
    EXPECT_EQ(InstanceOf(use)->pixels, None);
    EXPECT_EQ(InstanceOf(elsewhere)->pixels, None);
    EXPECT_EQ(Shown(use), white.rgb);
    ASSERT_EQ(Eval("p configure -width 20 -height 20"), "");
    EXPECT_NE(InstanceOf(use)->pixels, None);
    EXPECT_NE(InstanceOf(elsewhere)->pixels, None);
    EXPECT_EQ(Shown(use), green.rgb);

    // Grown by a store and made small by a new size.
    ASSERT_EQ(Eval("p configure -width 0 -height 0; p put red -to 8192 8192 8193 8193"), "");
    EXPECT_EQ(InstanceOf(use)->pixels, None);
    ASSERT_EQ(Eval("p configure -width 20 -height 20; p put red -to 0 0 20 20"), "");
    EXPECT_EQ(Shown(use), red.rgb);
    Vek_FreeImage(elsewhere);
    Vek_FreeImage(use);
    ASSERT_EQ(Eval("image delete p; destroy .t"), "");
    Serve();
}

// The widgets show such a photo as nothing, from their creation on.
TEST_F(LargePhotoTest, WidgetsShowNothing)
{
    ASSERT_EQ(Eval("image create photo p -width 8193 -height 8193;"
                   " p put red -to 0 0 4 4;"
                   " label .l -image p -width 40 -height 40;"
                   " canvas .c -width 40 -height 40;"
                   " .c create image 0 0 -image p -anchor nw;"
                   " pack .l .c; update;"
                   " p configure -width 8200 -height 8200; update;"
                   " p configure -width 4 -height 4; update;"
                   " p get 1 1"),
              "255 0 0");
    ASSERT_EQ(Eval("destroy .l .c; image delete p"), "");
}
