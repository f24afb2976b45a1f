// The colour cache: name forms and their errors, sharing and counting per
// name and per value, the colour's GC, and the nearest colours of a full
// palette.  The suite runs on every display the host can be (its name
// begins with "Color"), so expectations follow the port's allocation.
#include "vekTest.h"

#include "vekResource.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

VekColor *RecordOf(XColor *color)
{
    return reinterpret_cast<VekColor *>(color);
}

std::string HexName(const XColor &color)
{
    char text[32];
    snprintf(text, sizeof(text), "#%04x%04x%04x", color.red, color.green, color.blue);
    return text;
}

}  // namespace

class ColorCacheTest : public VekTest {
protected:
    Display *D() { return mainWindow->display; }
    Colormap Map() { return Vek_Colormap(mainWindow); }

    XColor *Get(const char *name)
    {
        Kel_ResetResult(interp);
        return Vek_GetColor(interp, mainWindow, Vek_GetUid(name));
    }

    // The allocation the port makes for a name on its own, given back.
    XColor Independent(const char *name)
    {
        XColor screen = {}, exact = {};
        if (name[0] == '#') {
            EXPECT_TRUE(XParseColor(D(), Map(), name, &exact)) << name;
            EXPECT_TRUE(XAllocColor(D(), Map(), &exact)) << name;
        } else {
            EXPECT_TRUE(XAllocNamedColor(D(), Map(), name, &screen, &exact)) << name;
        }
        XFreeColors(D(), Map(), &exact.pixel, 1, 0);
        return exact;
    }
};

TEST_F(ColorCacheTest, NameFormsAndTheirErrors)
{
    struct Case {
        const char *name;
        const char *error; // NULL: a colour
    } cases[] = {
        {"red", nullptr},
        {"Red", nullptr},
        {"light goldenrod yellow", nullptr},
        {"SystemButtonFace", nullptr},
        {"#f00", nullptr},
        {"#00ff80", nullptr},
        {"#123456789", nullptr},
        {"#ffff00008000", nullptr},
        {"#", "invalid color name \"#\""},
        {"#12345", "invalid color name \"#12345\""},
        {"#ggg", "invalid color name \"#ggg\""},
        {"#fff ", "invalid color name \"#fff \""},
        {"nosuchcolor", "unknown color name \"nosuchcolor\""},
        {"", "unknown color name \"\""},
        {"red ", "unknown color name \"red \""},
    };
    const int live = VekLiveColors();
    for (const Case &c : cases) {
        XColor *color = Get(c.name);
        if (c.error != nullptr) {
            EXPECT_EQ(color, nullptr) << c.name;
            EXPECT_STREQ(interp->result, c.error);
            EXPECT_EQ(VekLiveColors(), live) << "a failed get leaves no entry: " << c.name;
            continue;
        }
        ASSERT_NE(color, nullptr) << c.name << ": " << interp->result;
        XColor expected = Independent(c.name);
        EXPECT_EQ(color->pixel, expected.pixel) << c.name;
        EXPECT_EQ(color->red, expected.red) << c.name;
        EXPECT_EQ(color->green, expected.green) << c.name;
        EXPECT_EQ(color->blue, expected.blue) << c.name;
        EXPECT_STREQ(Vek_NameOfColor(color), c.name);
        EXPECT_EQ(RecordOf(color)->colormap, Map());
        EXPECT_EQ(VekLiveColors(), live + 1);
        Vek_FreeColor(color);
        EXPECT_EQ(VekLiveColors(), live);
    }
}

TEST_F(ColorCacheTest, SharedPerNameAndColormapAndCounted)
{
    const int live = VekLiveColors();
    XColor *red = Get("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(Get("red"), red);
    EXPECT_EQ(RecordOf(red)->refCount, 2);
    XColor *capitalRed = Get("Red");
    EXPECT_NE(capitalRed, red) << "names are keys as written";
    Vek_FreeColor(capitalRed);
    Vek_FreeColor(red);
    EXPECT_EQ(RecordOf(red)->magic, VEK_COLOR_MAGIC);
    EXPECT_EQ(RecordOf(red)->refCount, 1);
    EXPECT_EQ(VekLiveColors(), live + 1);

    // Another colormap is another record.
    VekWindow *other = Create(".other");
    Colormap own = XCreateColormap(D(), None, Vek_Visual(other), AllocNone);
    Vek_SetWindowColormap(other, own);
    XColor *otherRed = Vek_GetColor(interp, other, Vek_GetUid("red"));
    ASSERT_NE(otherRed, nullptr);
    EXPECT_NE(otherRed, red);
    EXPECT_EQ(RecordOf(otherRed)->colormap, own);
    Vek_FreeColor(otherRed);
    Vek_FreeColor(red);
    EXPECT_EQ(VekLiveColors(), live);
    Vek_SetWindowColormap(other, DefaultColormap(D(), 0));
    XFreeColormap(D(), own);
}

TEST_F(ColorCacheTest, ByValueIsSharedPerValueAndNamedByIt)
{
    const int live = VekLiveColors();
    XColor wanted = {};
    wanted.red = 0xffff;
    XColor *byValue = Vek_GetColorByValue(mainWindow, &wanted);
    ASSERT_NE(byValue, nullptr);
    EXPECT_EQ(Vek_GetColorByValue(mainWindow, &wanted), byValue);
    XColor *byName = Get("red");
    EXPECT_NE(byName, byValue) << "a colour by name and one by value are apart";
    EXPECT_EQ(byName->pixel, byValue->pixel);
    EXPECT_STREQ(Vek_NameOfColor(byName), "red");
    // A colour by value is named by the colour it holds: what was asked for
    // on a palette, what the device shows (in 8-bit channels) otherwise.
    EXPECT_EQ(Vek_NameOfColor(byValue), HexName(*byValue));
    EXPECT_STREQ(Vek_NameOfColor(byValue),
                 VekOS2PaletteMode() ? "#ffff00000000" : "#ff0000000000");
    wanted.green = 1;
    XColor *nearlyRed = Vek_GetColorByValue(mainWindow, &wanted);
    EXPECT_NE(nearlyRed, byValue) << "the value requested is the key";
    Vek_FreeColor(nearlyRed);
    Vek_FreeColor(byName);
    Vek_FreeColor(byValue);
    Vek_FreeColor(byValue);
    EXPECT_EQ(VekLiveColors(), live);
}

TEST_F(ColorCacheTest, EachColourHasOneGCOfItsOwn)
{
    XColor *blue = Get("blue");
    ASSERT_NE(blue, nullptr);
    Vek_MakeWindowExist(mainWindow);
    GC gc = Vek_GCForColor(blue, Vek_WindowId(mainWindow));
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->foreground, blue->pixel);
    EXPECT_EQ(Vek_GCForColor(blue, Vek_WindowId(mainWindow)), gc);
    Vek_FreeColor(blue); // frees the GC too (the sanitizer build sees a leak)
}

TEST_F(ColorCacheTest, AFullPaletteGivesTheNearestColourUntilOneIsFreed)
{
    if (!VekOS2PaletteMode()) {
        // Other displays never refuse a colour.
        XColor wanted = {};
        wanted.blue = 0x1234;
        Vek_FreeColor(Vek_GetColorByValue(mainWindow, &wanted));
        EXPECT_FALSE(VekCmapStressed(mainWindow, Map()));
        GTEST_SKIP() << "only a palette fills up";
    }
    std::vector<XColor *> taken;
    for (int i = 1; i < 4096 && !VekCmapStressed(mainWindow, Map()); i++) {
        XColor wanted = {};
        wanted.red = static_cast<unsigned short>((i & 0xF) << 12);
        wanted.green = static_cast<unsigned short>(((i >> 4) & 0xF) << 12);
        wanted.blue = static_cast<unsigned short>(((i >> 8) & 0xF) << 12);
        taken.push_back(Vek_GetColorByValue(mainWindow, &wanted));
    }
    ASSERT_TRUE(VekCmapStressed(mainWindow, Map())) << "the palette never filled";
    // The colour that did not fit is one the palette already holds.
    XColor *nearest = taken.back();
    EXPECT_LT(nearest->pixel, static_cast<unsigned long>(Vek_Visual(mainWindow)->map_entries));
    // A "#" form and a colour name are taken the same way; a name that is
    // not a colour is unknown.
    XColor *hex = Get("#fedcba");
    ASSERT_NE(hex, nullptr) << interp->result;
    XColor *named = Get("peach puff");
    ASSERT_NE(named, nullptr) << interp->result;
    taken.push_back(named);
    EXPECT_TRUE(VekCmapStressed(mainWindow, Map()));
    EXPECT_EQ(Get("peach fuzz"), nullptr);
    EXPECT_STREQ(interp->result, "unknown color name \"peach fuzz\"");
    // Freeing a colour forgets that the palette was full.
    Vek_FreeColor(hex);
    EXPECT_FALSE(VekCmapStressed(mainWindow, Map()));
    for (XColor *color : taken) {
        Vek_FreeColor(color);
    }
}

using ColorCacheDeathTest = ColorCacheTest;

TEST_F(ColorCacheDeathTest, BogusColoursPanic)
{
    XColor *green = Get("green");
    ASSERT_NE(green, nullptr);
    VekColor copy = *RecordOf(green);
    copy.magic = 0;
    EXPECT_DEATH(Vek_FreeColor(&copy.color), "Vek_FreeColor called with bogus color");
    EXPECT_DEATH(Vek_GCForColor(&copy.color, None), "Vek_GCForColor called with bogus color");
    Vek_FreeColor(green);
}
