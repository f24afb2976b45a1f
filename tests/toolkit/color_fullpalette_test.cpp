// Colours on a full palette: a colour name the palette has no room for is
// given the nearest colour the palette holds, as a "#" form is, so every
// widget class can still be made with its defaults; a name that is not a
// colour is still refused.  The suite runs on every display the host can
// be (its name begins with "Color"); only a palette fills up.
#include "drawTest.h"

#include "vekResource.h"

#include <string>
#include <vector>

class ColorFullPalette : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        if (!VekOS2PaletteMode()) {
            GTEST_SKIP() << "only a palette fills up";
        }
        // Shades of red and green in steps of 0x10 until the palette is
        // full: it then holds (0xf0, 0xa0, 0x00) and (0xf0, 0x90, 0x00).
        for (int i = 1; i < 4096 && !VekCmapStressed(mainWindow, Map()); i++) {
            XColor wanted = {};
            wanted.red = static_cast<unsigned short>((i & 0xF) << 12);
            wanted.green = static_cast<unsigned short>(((i >> 4) & 0xF) << 12);
            taken.push_back(Vek_GetColorByValue(mainWindow, &wanted));
        }
        ASSERT_TRUE(VekCmapStressed(mainWindow, Map())) << "the palette never filled";
    }

    void TearDown() override
    {
        for (XColor *color : taken) {
            Vek_FreeColor(color);
        }
        DrawTest::TearDown();
    }

    Colormap Map() { return Vek_Colormap(mainWindow); }

    // The RGB value of a colour's 8-bit channels.
    static uint32_t Rgb(const XColor &color)
    {
        return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 |
               uint32_t(color.blue >> 8);
    }

    std::vector<XColor *> taken;
};

// Each name is got as the palette's nearest colour; unknown names fail.
TEST_F(ColorFullPalette, NamesTakeTheNearestColourOfThePalette)
{
    struct Case {
        const char *name;
        uint32_t nearest;  // the colour got
        const char *error; // or the message
    } cases[] = {
        {"orange", 0xF0A000, nullptr},          // 0xffa500
        {"Orange", 0xF0A000, nullptr},          // a name in any case
        {"dark orange", 0xF09000, nullptr},     // 0xff8c00
        {"#ff8c10", 0xF09000, nullptr},         // as a "#" form is
        {"nosuchcolour", 0, "unknown color name \"nosuchcolour\""},
        {"orange ", 0, "unknown color name \"orange \""},
    };
    for (const Case &c : cases) {
        Kel_ResetResult(interp);
        XColor *color = Vek_GetColor(interp, mainWindow, Vek_GetUid(c.name));
        if (c.error != nullptr) {
            EXPECT_EQ(color, nullptr) << c.name;
            EXPECT_STREQ(interp->result, c.error);
            continue;
        }
        ASSERT_NE(color, nullptr) << c.name << ": " << interp->result;
        EXPECT_EQ(Rgb(*color), c.nearest) << c.name;
        EXPECT_LT(color->pixel, static_cast<unsigned long>(Vek_Visual(mainWindow)->map_entries));
        EXPECT_TRUE(VekCmapStressed(mainWindow, Map())) << c.name;
        taken.push_back(color);
    }
}

// Every widget class is made with its defaults (the System* colours among
// them), and a frame named "orange" shows the palette's nearest colour.
TEST_F(ColorFullPalette, EveryWidgetClassIsMadeAndNamedColoursDraw)
{
    const char *classes[] = {"button",     "canvas",      "checkbutton", "entry",
                             "frame",      "label",       "listbox",     "menu",
                             "menubutton", "message",     "radiobutton", "scale",
                             "scrollbar",  "text",        "toplevel"};
    for (const char *widgetClass : classes) {
        const std::string script = std::string(widgetClass) + " .w; destroy .w";
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_OK) << script << ": " << interp->result;
    }
    const char *frame = "frame .draw.f -bg orange -width 20 -height 20 -bd 0 "
                        "-highlightthickness 0; place .draw.f -x 10 -y 10; update";
    ASSERT_EQ(Kel_Eval(interp, frame), KEL_OK) << interp->result;
    EXPECT_EQ(At(Shot(), 15, 15), 0xF0A000u);
    EXPECT_EQ(Kel_Eval(interp, "frame .draw.g -bg nosuchcolour"), KEL_ERROR);
    EXPECT_STREQ(interp->result, "unknown color name \"nosuchcolour\"");
}

// The port's look-up of a name without allocating it, and its read-back of
// the colours of pixels, on which the nearest colour of a full palette
// rests: a colour allocated reads back as the colour it shows.
class ColorLookup : public VekTest {};

TEST_F(ColorLookup, NamesAreLookedUpAndPixelsReadBack)
{
    Display *display = mainWindow->display;
    Colormap colormap = DefaultColormap(display, 0);
    XColor exact = {}, screen = {};
    ASSERT_EQ(XLookupColor(display, colormap, "Orange", &exact, &screen), 1);
    EXPECT_EQ(exact.red, 0xFF00);
    EXPECT_EQ(exact.green, 0xA500);
    EXPECT_EQ(exact.blue, 0x0000);
    XColor unknown = {};
    EXPECT_EQ(XLookupColor(display, colormap, "nosuchcolour", &unknown, &screen), 0);
    EXPECT_EQ(XLookupColor(display, colormap, "#ffa500", &unknown, &screen), 0)
        << "names only";
    // The colour the screen shows is the one an allocation gives.
    XColor allocated = exact;
    ASSERT_EQ(XAllocColor(display, colormap, &allocated), 1);
    EXPECT_EQ(screen.red, allocated.red);
    EXPECT_EQ(screen.green, allocated.green);
    EXPECT_EQ(screen.blue, allocated.blue);
    XColor readBack = {};
    readBack.pixel = allocated.pixel;
    XQueryColors(display, colormap, &readBack, 1);
    EXPECT_EQ(readBack.red, allocated.red);
    EXPECT_EQ(readBack.green, allocated.green);
    EXPECT_EQ(readBack.blue, allocated.blue);
    XFreeColors(display, colormap, &allocated.pixel, 1, 0);
}
