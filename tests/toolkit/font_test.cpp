// Fonts: the name forms, matching against the host's fonts, the font ids
// of the logical-font table, the XFontStruct description, text measurement
// and font properties.
#include "vekTest.h"

#include "vekOS2Font.h"

#include <string>
#include <vector>

namespace {

// The defaults a parser starts from: baseline 12, 120 decipoints and no shear. Parsers overwrite
// only what the name specifies, so each parse needs a fresh slot, and these values reappear in the
// tables wherever a name gives no size.
VekOS2LogFont Fresh()
{
    VekOS2LogFont slot = {};
    slot.fattrs.usRecordLength = sizeof(FATTRS);
    slot.fattrs.lMaxBaselineExt = 12;
    slot.shear = {0, 1};
    slot.pointSize = 120;
    return slot;
}

std::string Face(const VekOS2LogFont &slot)
{
    // Copied into a string so that comparisons go by content and not by address.
    return std::string(slot.fattrs.szFacename);
}

}  // namespace

class FontTest : public VekTest {
protected:
    Display *D() { return mainWindow->display; }
};

TEST_F(FontTest, LogicalFontDescriptions)
{
    // Sizes convert at 96 pels to 72 points and are cut to whole numbers: 140 decipoints give 14 *
    // 96 / 72 = 18 pels, and 20 pels give 150 decipoints. The huge size is capped at 10000
    // decipoints, hence 1333 pels. The width field is in tenths, so 70 means 7. Slant "i" only
    // selects italic, "o" and "ri" shear as well, and "ot" does neither.
    struct Case {
        const char *name;
        int ok;
        const char *face;
        USHORT selection;
        LONG baseline, pointSize, width;
        int sheared;
    } cases[] = {
        {"-*-Helvetica-bold-r-normal--*-120-*-*-*-*-*-*", 1, "Helvetica", FATTR_SEL_BOLD, 16, 120, 0, 0},
        {"-adobe-times-medium-i-normal--20-*-*-*-p-*-iso8859-1", 1, "times", FATTR_SEL_ITALIC, 20, 150, 0, 0},
        {"-*-times-b-o-normal--*-140-*-*-*-*-*-*", 1, "times", FATTR_SEL_BOLD | FATTR_SEL_ITALIC, 18, 140, 0, 1},
        {"*-courier-*-ri-*-*-10-*-*-*-*-70-*-*", 1, "courier", FATTR_SEL_ITALIC, 10, 75, 7, 1},
        {"-*-courier-*-ot-*-*-*-*-*-*-*-*-*-*", 1, "courier", 0, 12, 120, 0, 0},
        {"-*-*-*-*-*-*-*-99999999999-*-*-*-*-*-*", 1, "", 0, 1333, 10000, 0, 0},
        {"-adobe-times", 0, "", 0, 12, 120, 0, 0},
        {"-*-courier-*-x-*-*-*-*-*-*-*-*-*-*", 0, "", 0, 12, 120, 0, 0},
        {"Courier", 0, "", 0, 12, 120, 0, 0},
    };
    for (const Case &c : cases) {
        VekOS2LogFont slot = Fresh();
        EXPECT_EQ(VekOS2ParseXLFD(c.name, &slot), c.ok) << c.name;
        // For a rejected name only the return value counts; the other columns are not compared.
        if (!c.ok) {
            continue;
        }
        EXPECT_EQ(Face(slot), c.face) << c.name;
        EXPECT_EQ(slot.fattrs.fsSelection, c.selection) << c.name;
        EXPECT_EQ(slot.fattrs.lMaxBaselineExt, c.baseline) << c.name;
        EXPECT_EQ(slot.pointSize, c.pointSize) << c.name;
        EXPECT_EQ(slot.fattrs.lAveCharWidth, c.width) << c.name;
        EXPECT_EQ(slot.setShear, c.sheared) << c.name;
    }
    VekOS2LogFont slot = Fresh();
    // An oblique slant also replaces the upright shear of Fresh and asks for a transformable font.
    ASSERT_TRUE(VekOS2ParseXLFD("-*-times-*-o-*-*-*-*-*-*-*-*-*-*", &slot));
    EXPECT_EQ(slot.shear.x, 2588);
    EXPECT_EQ(slot.shear.y, 9659);
    EXPECT_EQ(slot.fattrs.fsFontUse, FATTR_FONTUSE_TRANSFORMABLE);
    slot = Fresh();
    // All other fields are wildcards, so the face name alone brings about the change of code page.
    ASSERT_TRUE(VekOS2ParseXLFD("-*-Symbol-*-*-*-*-*-*-*-*-*-*-*-*", &slot));
    EXPECT_EQ(slot.fattrs.usCodePage, 65400);
}

TEST_F(FontTest, ListAliasAndPointForms)
{
    VekOS2LogFont slot = Fresh();
    ASSERT_TRUE(VekOS2ParseListFont("Courier 10 {bold italic}", &slot));
    EXPECT_EQ(Face(slot), "Courier");
    EXPECT_EQ(slot.fattrs.fsSelection, FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
    // Integer division cuts 13.33 to 13 pels, while the point size stays exact at 100 decipoints.
    EXPECT_EQ(slot.fattrs.lMaxBaselineExt, 10 * 96 / 72);
    EXPECT_EQ(slot.pointSize, 100);
    slot = Fresh();
    // The size may be written in hexadecimal: 0x10 is 16 points, or 160 decipoints. Style words
    // match in either case, HEAVY counts as bold, and "wide" is accepted without setting a
    // selection bit.
    ASSERT_TRUE(VekOS2ParseListFont("{Times New Roman} 0x10 {Underline HEAVY wide strikeout}", &slot));
    EXPECT_EQ(Face(slot), "Times New Roman");
    EXPECT_EQ(slot.pointSize, 160);
    EXPECT_EQ(slot.fattrs.fsSelection,
              FATTR_SEL_UNDERSCORE | FATTR_SEL_BOLD | FATTR_SEL_STRIKEOUT);
    // Each of these breaks the form of exactly face, integer size and style list: a part missing,
    // a size that is no number, a part too many, or unbalanced braces.
    for (const char *name : {"Courier 10", "Courier ten {}", "Courier 10 {} x", "Courier 10 {a {b}",
                             "{Courier 10 bold"}) {
        slot = Fresh();
        EXPECT_FALSE(VekOS2ParseListFont(name, &slot)) << name;
    }

    // Only "size.face.styles" returns 1, and its size goes into the baseline unconverted. Styles
    // are read up to the first unknown word, so the bold after "bogus" is lost. Some aliases match
    // as a prefix, as in "oemfixed_x", but "systemx" is not taken for System. Longer face names
    // are cut to 31 characters.
    struct Case {
        const char *name;
        int pointForm;
        const char *face;
        USHORT selection;
        LONG baseline;
    } cases[] = {
        {"ansi_var", 0, "System Proportional", 0, 12},
        {"ANSIFIXED", 0, "System Monospaced", 0, 12},
        {"oemfixed_x", 0, "System Monospaced", 0, 12},
        {"System", 0, "System VIO", 0, 12},
        {"device", 0, "System VIO", 0, 12},
        {"systemx", 0, "systemx", 0, 12},
        {"8.Helv.bold.underline", 1, "Helv", FATTR_SEL_BOLD | FATTR_SEL_UNDERSCORE, 8},
        {"9.WarpSans", 1, "WarpSans", 0, 9},
        {"12.Tms Rmn.ITALIC.bogus.bold", 1, "Tms Rmn", FATTR_SEL_ITALIC, 12},
        {"10.Courier.Outline.strikeout", 1, "Courier", FATTR_SEL_OUTLINE | FATTR_SEL_STRIKEOUT, 10},
        {"10Courier", 0, "10Courier", 0, 12},
        {"a face name longer than thirty-one characters", 0, "a face name longer than thirty-", 0, 12},
    };
    for (const Case &c : cases) {
        slot = Fresh();
        EXPECT_EQ(VekOS2ParseOtherFont(c.name, &slot), c.pointForm) << c.name;
        EXPECT_EQ(Face(slot), c.face) << c.name;
        EXPECT_EQ(slot.fattrs.fsSelection, c.selection) << c.name;
        EXPECT_EQ(slot.fattrs.lMaxBaselineExt, c.baseline) << c.name;
    }
}

TEST_F(FontTest, MatchingTheHostFonts)
{
    struct Case {
        const char *name;
        const char *face;
        int outline;
        SHORT pointSize; // the chosen font's nominal size in decipoints
    } cases[] = {
        {"9.WarpSans", "WarpSans", 0, 90},
        {"12.Helv.bold", "Helv", 0, 120},
        {"14.Courier", "Courier", 0, 140},
        {"Courier 12 {}", "Courier", 1, 120},  // no bitmap size fits well enough
        {"Helvetica 12 bold", "Helvetica", 1, 120},
        {"-*-Helvetica-bold-r-normal--*-180-*-*-*-*-*-*", "Helvetica", 1, 180},
        {"Times New Roman", "Times New Roman", 1, 120},
        {"no such face", "System Proportional", 0, 100},
        {"", "System Proportional", 0, 100},
    };
    // The names cover all the forms, and the last two show the fallback: an unknown or empty name
    // still loads, as the 10-point System Proportional. The expectations rest on the fonts
    // installed on the host.
    for (const Case &c : cases) {
        XFontStruct *fs = XLoadQueryFont(D(), c.name);
        ASSERT_NE(fs, nullptr) << c.name;
        ASSERT_NE(fs->fid, Font(0)) << c.name;
        // The slot belongs to the font id and is looked up only while the font is loaded, so the
        // checks on it come before XFreeFont.
        const VekOS2LogFont *slot = VekOS2FontSlot(fs->fid);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(Face(*slot), c.face) << c.name;
        EXPECT_EQ(slot->outline, c.outline) << c.name;
        EXPECT_EQ(slot->metrics.sNominalPointSize, c.pointSize) << c.name;
        EXPECT_EQ(fs->ascent, slot->metrics.lMaxAscender);
        EXPECT_EQ(fs->descent, slot->metrics.lMaxDescender);
        EXPECT_GT(fs->ascent, 0);
        XFreeFont(D(), fs);
    }
}

TEST_F(FontTest, DescriptionOfProportionalAndFixedFonts)
{
    XFontStruct *fs = XLoadQueryFont(D(), "10.Helv");
    ASSERT_NE(fs, nullptr);
    const FONTMETRICS &fm = VekOS2FontSlot(fs->fid)->metrics;
    EXPECT_EQ(fs->min_char_or_byte2, 1u);
    EXPECT_EQ(fs->max_char_or_byte2, 255u);
    EXPECT_EQ(fs->direction, unsigned(FontLeftToRight));
    EXPECT_EQ(fs->all_chars_exist, 1);
    ASSERT_NE(fs->per_char, nullptr);
    // per_char starts at the first character the font describes, here 1 and not 0, so that has to
    // be subtracted from the character code.
    const XCharStruct &i = fs->per_char['i' - fs->min_char_or_byte2];
    const XCharStruct &m = fs->per_char['M' - fs->min_char_or_byte2];
    EXPECT_LT(i.width, m.width);
    // Each of these characters carries the height of the whole font, not that of its own shape.
    EXPECT_EQ(i.ascent, fm.lMaxAscender);
    EXPECT_EQ(fs->max_bounds.width, fm.lMaxCharInc);
    EXPECT_LE(fs->min_bounds.width, i.width);
    // Widths are the sum of the characters' own, not an average.
    EXPECT_EQ(XTextWidth(fs, "iii", 3), 3 * i.width);
    EXPECT_EQ(XTextWidth(fs, "MiM", 3), 2 * m.width + i.width);
    EXPECT_EQ(XTextWidth(fs, "", 0), 0);
    int direction, ascent, descent;
    XCharStruct overall;
    XTextExtents(fs, "MiM", 3, &direction, &ascent, &descent, &overall);
    EXPECT_EQ(overall.width, 2 * m.width + i.width);
    // The extents allow for no overhang: the text starts at 0 and its right bearing equals its
    // width.
    EXPECT_EQ(overall.rbearing, overall.width);
    EXPECT_EQ(overall.lbearing, 0);
    EXPECT_EQ(ascent, fs->ascent);
    EXPECT_EQ(overall.descent, fs->descent);
    XFreeFont(D(), fs);

    fs = XLoadQueryFont(D(), "12.System Monospaced");
    ASSERT_NE(fs, nullptr);
    // A null per_char is how Xlib marks a font whose characters all share the same bounds, so code
    // that reads widths must check for it first.
    EXPECT_EQ(fs->per_char, nullptr);
    EXPECT_EQ(XTextWidth(fs, "i", 1), XTextWidth(fs, "M", 1));
    EXPECT_EQ(XTextWidth(fs, "iM", 2), 2 * XTextWidth(fs, "M", 1));
    XFreeFont(D(), fs);

    // An outline font measures at its point size.
    XFontStruct *small = XLoadQueryFont(D(), "Helvetica 10 {}");
    XFontStruct *large = XLoadQueryFont(D(), "Helvetica 20 {}");
    ASSERT_TRUE(small && large);
    int narrow = XTextWidth(small, "Hello", 5), wide = XTextWidth(large, "Hello", 5);
    EXPECT_GT(narrow, 0);
    // Widths are whole pels, rounded separately at each size, so twice the point size gives only
    // roughly twice the width.
    EXPECT_GT(wide, 1.8 * narrow);
    EXPECT_LT(wide, 2.3 * narrow);
    EXPECT_GT(large->ascent, 1.8 * small->ascent);
    XFreeFont(D(), small);
    XFreeFont(D(), large);
}

TEST_F(FontTest, IdsAreGivenBackAndTheTableCanFill)
{
    Font a = XLoadFont(D(), "Helv");
    Font b = XLoadFont(D(), "Courier");
    ASSERT_NE(a, Font(0));
    EXPECT_EQ(b, a + 1);
    // Freeing the first gives its id back, not only the last one.
    XFontStruct *fa = XQueryFont(D(), a);
    // XFreeFont releases the font id along with the description, so freeing what XQueryFont
    // returned is enough to unload the font.
    XFreeFont(D(), fa);
    EXPECT_EQ(VekOS2FontSlot(a), nullptr);
    Font c = XLoadFont(D(), "Tms Rmn");
    EXPECT_EQ(c, a);

    // c has the id that a had, so these two are all the fonts loaded at this point.
    std::vector<Font> fonts = {b, c};
    for (;;) {
        Font f = XLoadFont(D(), "9.WarpSans");
        // An id of 0 means that no slot was free, which is what ends the loop. Together with b and
        // c the list then holds 254 fonts.
        if (f == 0) {
            break;
        }
        fonts.push_back(f);
    }
    EXPECT_EQ(fonts.size(), 254u);
    // With the table full the default font stands in.
    XFontStruct *fs = XLoadQueryFont(D(), "Courier");
    ASSERT_NE(fs, nullptr);
    // The load still yields a description that can measure text, but with id 0, so a non-null
    // result does not prove that the font has a slot of its own.
    EXPECT_EQ(fs->fid, Font(0));
    EXPECT_GT(fs->ascent, 0);
    EXPECT_GT(XTextWidth(fs, "abc", 3), 0);
    XFreeFont(D(), fs);
    for (Font f : fonts) {
        XFreeFont(D(), XQueryFont(D(), f));
    }
    // With all the fonts given back, ids start again at 1, since 0 is kept for failure.
    EXPECT_EQ(XLoadFont(D(), "Helv"), Font(1));
    XFreeFont(D(), XQueryFont(D(), 1));
}

TEST_F(FontTest, PropertiesFromTheMetrics)
{
    XFontStruct *fs = XLoadQueryFont(D(), "10.Helv");
    ASSERT_NE(fs, nullptr);
    const FONTMETRICS &fm = VekOS2FontSlot(fs->fid)->metrics;
    // Most values come straight from the font's metrics. The strikeout descent is what remains of
    // the line's thickness below its position, 100 is the 10 points in decipoints, and 5760 is 90
    // degrees in sixty-fourths, meaning upright.
    struct Case {
        Atom atom;
        long value;
    } cases[] = {
        {XA_UNDERLINE_POSITION, fm.lUnderscorePosition},
        {XA_UNDERLINE_THICKNESS, fm.lUnderscoreSize},
        {XA_STRIKEOUT_ASCENT, fm.lStrikeoutPosition},
        {XA_STRIKEOUT_DESCENT, fm.lStrikeoutSize - fm.lStrikeoutPosition},
        {XA_X_HEIGHT, fm.lXHeight},
        {XA_QUAD_WIDTH, fm.lEmInc},
        {XA_WEIGHT, 500},
        {XA_POINT_SIZE, 100},
        {XA_CAP_HEIGHT, fm.lMaxAscender},
        {XA_ITALIC_ANGLE, 5760},
    };
    for (const Case &c : cases) {
        // Starts at a value no row expects, so a call that reports success without storing
        // anything is noticed.
        unsigned long value = 12345;
        EXPECT_TRUE(XGetFontProperty(fs, c.atom, &value)) << c.atom;
        EXPECT_EQ(static_cast<long>(value), c.value) << c.atom;
    }
    EXPECT_GT(fm.lUnderscoreSize, 0);
    // A property the font lacks must return false and leave the caller's variable alone, so the 7
    // has to survive all four lookups.
    unsigned long value = 7;
    for (Atom atom : {XA_COPYRIGHT, XA_FULL_NAME, XA_WM_CLASS, Atom(1000)}) {
        EXPECT_FALSE(XGetFontProperty(fs, atom, &value)) << atom;
    }
    EXPECT_EQ(value, 7UL);
    XFreeFont(D(), fs);
}
