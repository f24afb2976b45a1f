// Photos shown in a window: only valid pixels reach it, instances and
// colour tables are shared and kept as the rules say, and the error
// diffusion gives, pel for pel, what a model of it computes: in black and
// white on every display, and in colour on the palette display (the suite
// runs on every display the host can be: see CMakeLists.txt).
#include "drawTest.h"

#include "vekPhotoInt.h"
#include "vekResource.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A change procedure that counts its calls and keeps the last area.
struct Changes {
    int calls = 0;
    int x = 0, y = 0, width = 0, height = 0, imageWidth = 0, imageHeight = 0;
    static void Proc(ClientData clientData, int x, int y, int width, int height, int imageWidth,
                     int imageHeight)
    {
        auto *changes = static_cast<Changes *>(clientData);
        changes->calls++;
        *changes = {changes->calls, x, y, width, height, imageWidth, imageHeight};
    }
};

// The error diffusion of a grey picture into black and white, as the
// photo's dithering does it: errors weighted 7, 1, 5, 3 out of 16 in fixed
// point; a pel is white when its corrected value is above 127.
std::vector<bool> BlackAndWhite(const std::vector<int> &grey, int width, int height)
{
    std::vector<int> error(grey.size(), 0);
    std::vector<bool> white(grey.size());
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            auto at = [&](int dx, int dy) { return error[size_t((y + dy) * width + x + dx)]; };
            int err = x > 0 ? 7 * at(-1, 0) : 0;
            if (y > 0) {
                err += (x > 0 ? at(-1, -1) : 0) + 5 * at(0, -1) + (x + 1 < width ? 3 * at(1, -1) : 0);
            }
            int v = std::clamp(((err + 2056) >> 4) - 128 + grey[size_t(y * width + x)], 0, 255);
            size_t i = size_t(y * width + x);
            white[i] = v > 127;
            error[i] = static_cast<signed char>(v > 127 ? v - 255 : v);
        }
    }
    return white;
}

// The shades (0..255 as shown) of one channel with n levels.
int ShadeOf(int v, int n)
{
    int index = (v * (n - 1) + 127) / 255;
    return (index * 65535 / (n - 1)) >> 8;
}

// The colour error diffusion with a palette of r/g/b levels and gamma 1:
// the colour each pel shows.
std::vector<uint32_t> ColourDither(const std::vector<uint32_t> &rgb, int width, int height,
                                   const int levels[3])
{
    std::vector<int> error(rgb.size() * 3, 0);
    std::vector<uint32_t> shown(rgb.size());
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t out = 0;
            for (int c = 0; c < 3; c++) {
                auto at = [&](int dx, int dy) {
                    return error[size_t(((y + dy) * width + x + dx) * 3 + c)];
                };
                int err = x > 0 ? 7 * at(-1, 0) : 0;
                if (y > 0) {
                    err += (x > 0 ? at(-1, -1) : 0) + 5 * at(0, -1) +
                           (x + 1 < width ? 3 * at(1, -1) : 0);
                }
                int source = int(rgb[size_t(y * width + x)] >> (16 - 8 * c)) & 0xFF;
                int v = std::clamp(((err + 2056) >> 4) + source - 128, 0, 255);
                int index = (v * (levels[c] - 1) + 127) / 255;
                int q = int(double(index * 65535 / (levels[c] - 1)) / 65535.0 * 255.99);
                error[size_t((y * width + x) * 3 + c)] = static_cast<signed char>(v - q);
                out |= uint32_t(ShadeOf(v, levels[c])) << (16 - 8 * c);
            }
            shown[size_t(y * width + x)] = out;
        }
    }
    return shown;
}

}  // namespace

class DrawPhotoTest : public DrawTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // A use of the named image in the test's window.
    Vek_Image *Use(const char *name, Changes *changes)
    {
        Vek_Image *use = Vek_GetImage(interp, top, name, Changes::Proc, changes);
        EXPECT_NE(use, nullptr) << interp->result;
        return use;
    }

    static PhotoInstance *InstanceOf(Vek_Image *use)
    {
        return static_cast<PhotoInstance *>(use->instanceData);
    }

    bool PaletteDisplay() { return DefaultVisual(D(), 0)->c_class == PseudoColor; }
    bool FullColour()
    {
        return DefaultVisual(D(), 0)->c_class == TrueColor && DefaultDepth(D(), 0) >= 24;
    }
};

TEST_F(DrawPhotoTest, OnlyValidPixelsAreShown)
{
    ASSERT_EQ(Eval("image create photo p; p put red -to 0 0 2 2; p put blue -to 3 3"), "");
    Changes changes;
    Vek_Image *use = Use("p", &changes);
    int width, height;
    Vek_SizeOfImage(use, &width, &height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    Vek_RedrawImage(use, 0, 0, 4, 4, W(), 10, 10);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 10, 10), red.rgb);
    EXPECT_EQ(At(shot, 11, 11), red.rgb);
    EXPECT_EQ(At(shot, 13, 13), blue.rgb);
    EXPECT_EQ(At(shot, 12, 12), white.rgb);
    EXPECT_EQ(At(shot, 13, 10), white.rgb);
    // A part of the image, placed elsewhere.
    Vek_RedrawImage(use, 1, 1, 3, 3, W(), 50, 50);
    shot = Shot();
    EXPECT_EQ(At(shot, 50, 50), red.rgb);
    EXPECT_EQ(At(shot, 52, 52), blue.rgb);
    EXPECT_EQ(At(shot, 49, 49), white.rgb);
    // Stores reach the uses as changed areas.
    ASSERT_EQ(Eval("p put green -to 1 0 3 1"), "");
    EXPECT_EQ(changes.x, 1);
    EXPECT_EQ(changes.width, 2);
    EXPECT_EQ(changes.height, 1);
    Vek_RedrawImage(use, 0, 0, 4, 4, W(), 10, 10);
    EXPECT_EQ(At(Shot(), 12, 10), green.rgb);
    // After blank nothing is shown.
    ASSERT_EQ(Eval("p blank"), "");
    Fill(W(), white, 0, 0, 40, 40);
    Vek_RedrawImage(use, 0, 0, 4, 4, W(), 10, 10);
    EXPECT_EQ(At(Shot(), 10, 10), white.rgb);
    Vek_FreeImage(use);
}

TEST_F(DrawPhotoTest, FullColourShowsThePixels)
{
    if (!FullColour()) {
        GTEST_SKIP() << "only a display of 24 bits shows every colour";
    }
    ASSERT_EQ(Eval("image create photo p; p put {{#123456 #fedcba} {#010203 #808080}}"), "");
    Changes changes;
    Vek_Image *use = Use("p", &changes);
    Vek_RedrawImage(use, 0, 0, 2, 2, W(), 0, 0);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 0, 0), 0x123456u);
    EXPECT_EQ(At(shot, 1, 0), 0xfedcbau);
    EXPECT_EQ(At(shot, 0, 1), 0x010203u);
    EXPECT_EQ(At(shot, 1, 1), 0x808080u);
    Vek_FreeImage(use);
}

TEST_F(DrawPhotoTest, DirectColourPaletteOfUnequalShades)
{
    if (!FullColour()) {
        GTEST_SKIP() << "only a display of 24 bits shows every colour";
    }
    // Colours made of the palette's own shades (8 of red, 4 of green, 2 of
    // blue) show exactly, each channel in its own place.
    ASSERT_EQ(Eval("image create photo p -palette 8/4/2; "
                   "p put {{#925500 #24aaff #b6ff00 #ff0000 #000000}}"),
              "");
    Changes changes;
    Vek_Image *use = Use("p", &changes);
    EXPECT_STREQ(InstanceOf(use)->palette, "8/4/2");
    Vek_RedrawImage(use, 0, 0, 5, 1, W(), 0, 0);
    Picture shot = Shot();
    const uint32_t expected[] = {0x925500, 0x24aaff, 0xb6ff00, 0xff0000, 0x000000};
    for (int x = 0; x < 5; x++) {
        EXPECT_EQ(At(shot, x, 0), expected[x]) << "pel " << x;
    }
    Vek_FreeImage(use);
}

TEST_F(DrawPhotoTest, BlackAndWhiteDiffusesTheError)
{
    // A grey ramp, two pels of mid-grey first.
    constexpr int kWidth = 24, kHeight = 6;
    std::vector<int> grey;
    std::string rows;
    for (int y = 0; y < kHeight; y++) {
        rows += "{";
        for (int x = 0; x < kWidth; x++) {
            int v = x < 2 && y == 0 ? 128 : (x * 11 + y * 37) % 256;
            grey.push_back(v);
            char colour[16];
            snprintf(colour, sizeof(colour), " #%02x%02x%02x", v, v, v);
            rows += colour;
        }
        rows += "} ";
    }
    ASSERT_EQ(Eval("image create photo p -palette 2; p put {" + rows + "}"), "");
    Changes changes;
    Vek_Image *use = Use("p", &changes);
    EXPECT_TRUE(InstanceOf(use)->colorTablePtr->flags & COLOR_TABLE_BLACK_WHITE);
    Vek_RedrawImage(use, 0, 0, kWidth, kHeight, W(), 20, 20);
    Picture shot = Shot();
    std::vector<bool> set = BlackAndWhite(grey, kWidth, kHeight);
    EXPECT_TRUE(set[0]) << "128 is above 127";
    EXPECT_FALSE(set[1]) << "the error -127 keeps the next pel black";
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            EXPECT_EQ(At(shot, 20 + x, 20 + y), set[size_t(y * kWidth + x)] ? white.rgb : black.rgb)
                << "pel " << x << "," << y;
        }
    }
    Vek_FreeImage(use);
}

TEST_F(DrawPhotoTest, ColourDitherOnThePaletteDisplay)
{
    if (!PaletteDisplay()) {
        GTEST_SKIP() << "the colours shown are the palette's only with a palette manager";
    }
    constexpr int kWidth = 20, kHeight = 8;
    std::vector<uint32_t> rgb;
    std::string rows;
    for (int y = 0; y < kHeight; y++) {
        rows += "{";
        for (int x = 0; x < kWidth; x++) {
            uint32_t colour = uint32_t((x * 13) % 256) << 16 | uint32_t((y * 31 + x) % 256) << 8 |
                              uint32_t((200 - x * 7) & 0xFF);
            rgb.push_back(colour);
            char text[16];
            snprintf(text, sizeof(text), " #%06x", colour);
            rows += text;
        }
        rows += "} ";
    }
    ASSERT_EQ(Eval("image create photo p; p put {" + rows + "}"), "");
    Changes changes;
    Vek_Image *use = Use("p", &changes);
    PhotoInstance *instance = InstanceOf(use);
    EXPECT_STREQ(instance->palette, "7/7/4");
    EXPECT_EQ(instance->colorTablePtr->numColors, 196);
    Vek_RedrawImage(use, 0, 0, kWidth, kHeight, W(), 30, 30);
    Picture shot = Shot();
    const int levels[3] = {7, 7, 4};
    std::vector<uint32_t> shown = ColourDither(rgb, kWidth, kHeight, levels);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            EXPECT_EQ(At(shot, 30 + x, 30 + y), shown[size_t(y * kWidth + x)])
                << "pel " << x << "," << y;
        }
    }
    // A colour of the palette shows exactly and leaves no error.
    ASSERT_EQ(Eval("image create photo q; q put #ff0000 -to 0 0 6 6"), "");
    Vek_Image *red6 = Use("q", &changes);
    Vek_RedrawImage(red6, 0, 0, 6, 6, W(), 80, 30);
    shot = Shot();
    for (int i = 0; i < 36; i++) {
        EXPECT_EQ(At(shot, 80 + i % 6, 30 + i / 6), 0xff0000u);
    }
    for (int i = 0; i < 6 * 6 * 3; i++) {
        EXPECT_EQ(InstanceOf(red6)->error[i], 0);
    }
    Vek_FreeImage(red6);
    Vek_FreeImage(use);
}

TEST_F(DrawPhotoTest, DefaultPaletteAndFit)
{
    ASSERT_EQ(Eval("image create photo p -palette 3/3/3"), "p");
    Changes changes;
    Vek_Image *use = Use("p", &changes);
    PhotoInstance *instance = InstanceOf(use);
    const XVisualInfo &vis = instance->visualInfo;
    if (vis.c_class == TrueColor) {
        EXPECT_STREQ(instance->defaultPalette, "256/256/256");
    } else {
        EXPECT_STREQ(instance->defaultPalette, "7/7/4");
    }
    EXPECT_STREQ(instance->palette, "3/3/3");
    if (vis.c_class != TrueColor) {
        EXPECT_EQ(instance->colorTablePtr->numColors, 27);
    }
    // A palette that does not fit the visual gives way to the default.
    ASSERT_EQ(Eval("p configure -palette 16/16/16"), "");
    EXPECT_STREQ(instance->palette,
                 vis.c_class == TrueColor ? "16/16/16" : instance->defaultPalette);
    ASSERT_EQ(Eval("p configure -palette 300"), "");
    EXPECT_STREQ(instance->palette, instance->defaultPalette);
    ASSERT_EQ(Eval("p configure -palette 2/x/2"), "");
    EXPECT_STREQ(instance->palette, instance->defaultPalette);
    Vek_FreeImage(use);
}

TEST_F(DrawPhotoTest, InstancesAndTablesAreShared)
{
    ASSERT_EQ(Eval("image create photo a; image create photo b; a put red; b put blue"), "");
    Changes changes;
    Vek_Image *a1 = Use("a", &changes);
    Vek_Image *a2 = Use("a", &changes);
    Vek_Image *b = Use("b", &changes);
    EXPECT_EQ(a1->instanceData, a2->instanceData);
    EXPECT_EQ(InstanceOf(a1)->refCount, 2);
    EXPECT_EQ(InstanceOf(a1)->colorTablePtr, InstanceOf(b)->colorTablePtr);
    ColorTable *shared = InstanceOf(b)->colorTablePtr;
    ASSERT_EQ(Eval("b configure -gamma 2"), "");
    EXPECT_NE(InstanceOf(b)->colorTablePtr, shared);
    // Released and used again before idle time: the same instance, with its
    // pixmap and dithering.
    PhotoInstance *instance = InstanceOf(b);
    Pixmap pixmap = instance->pixels;
    Vek_FreeImage(b);
    b = Use("b", &changes);
    EXPECT_EQ(InstanceOf(b), instance);
    EXPECT_EQ(instance->pixels, pixmap);
    // Rebuilt while its disposal waits, an instance holds its new table
    // without counting as live there.
    Vek_FreeImage(b);
    ColorTable *before = instance->colorTablePtr;
    unsigned int beforeLive = before->liveRefCount;
    ASSERT_EQ(Eval("b configure -gamma 3"), "");
    EXPECT_NE(instance->colorTablePtr, before);
    EXPECT_EQ(instance->colorTablePtr->liveRefCount, 0u);
    EXPECT_EQ(before->liveRefCount, beforeLive);
    Serve();
    EXPECT_EQ(static_cast<PhotoMaster *>(Vek_FindPhoto("b"))->instancePtr, nullptr);
    Vek_FreeImage(a1);
    Vek_FreeImage(a2);
}

// An instance takes white and black for its GC from the colour cache and
// gives them back when it goes: the colours in use return to their count.
TEST_F(DrawPhotoTest, AnInstanceGivesItsColoursBack)
{
    ASSERT_EQ(Eval("image create photo c; c put green"), "");
    Serve();
    const int colors = VekLiveColors();
    Changes changes;
    Vek_Image *c = Use("c", &changes);
    EXPECT_NE(InstanceOf(c)->white, nullptr);
    EXPECT_NE(InstanceOf(c)->black, nullptr);
    Vek_FreeImage(c);
    Serve();
    EXPECT_EQ(static_cast<PhotoMaster *>(Vek_FindPhoto("c"))->instancePtr, nullptr);
    EXPECT_EQ(VekLiveColors(), colors);
}

TEST_F(DrawPhotoTest, ResizedPhotoKeepsWhatItShowed)
{
    ASSERT_EQ(Eval("image create photo p; p put green -to 0 0 3 3"), "");
    Changes changes;
    Vek_Image *use = Use("p", &changes);
    ASSERT_EQ(Eval("p put red -to 5 5 6 6"), "");
    EXPECT_EQ(InstanceOf(use)->width, 6);
    Vek_RedrawImage(use, 0, 0, 6, 6, W(), 0, 0);
    Picture shot = Shot();
    EXPECT_EQ(At(shot, 1, 1), green.rgb);
    EXPECT_EQ(At(shot, 5, 5), red.rgb);
    EXPECT_EQ(At(shot, 4, 4), white.rgb);
    // Deleting the image while it is used: the use gets a change call and
    // the image lives on without a type until the use is freed.
    int before = changes.calls;
    ASSERT_EQ(Eval("image delete p; image type p"), "");
    EXPECT_EQ(changes.calls, before + 1);
    Vek_FreeImage(use);
    EXPECT_EQ(Eval("image names"), "");
}
