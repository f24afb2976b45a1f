// Fonts: the catalogue, logical fonts, metrics, width tables, text boxes and
// rendered glyphs.
#include "fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The tests pass sizeof(FONTMETRICS) as the record length and compare records byte for byte, so a
// changed field size or packing must stop the build here. BITMAPINFO2 is the 64-byte header plus
// one 4-byte colour entry: 68.
static_assert(sizeof(FATTRS) == 56);
static_assert(sizeof(FONTMETRICS) == 228);
static_assert(sizeof(BITMAPINFOHEADER2) == 64);
static_assert(sizeof(BITMAPINFO2) == 68);

namespace {

constexpr LONG kWhite = 0xFFFFFF, kBlack = 0;

// Asks twice: with a count of 0 and no buffer the call returns how many fonts match, and the
// second call, given room for that many, must fill them all and report 0 left over. The count goes
// in as the room available and comes out as the records written, so it is set again between the
// calls. A null face lists the fonts of every face.
std::vector<FONTMETRICS> queryFonts(HPS hps, const char *face)
{
    LONG n = 0;
    LONG total = GpiQueryFonts(hps, QF_PUBLIC, face, &n, sizeof(FONTMETRICS), nullptr);
    std::vector<FONTMETRICS> fms(size_t(total > 0 ? total : 0));
    n = total;
    EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, face, &n, sizeof(FONTMETRICS), fms.data()), 0);
    EXPECT_EQ(n, total);
    return fms;
}

// Everything not set here stays zero, so lMatch names no particular record and code page 0 means
// the default. A baseline extent of 0 leaves the size open.
FATTRS attrsFor(const char *face, LONG baselineExt = 0, USHORT use = 0)
{
    FATTRS fa{};
    fa.usRecordLength = sizeof fa;
    // Copying at most FACESIZE - 1 characters into the zeroed array keeps the last byte as
    // terminator; a longer name is cut.
    std::strncpy(fa.szFacename, face, FACESIZE - 1);
    fa.lMaxBaselineExt = baselineExt;
    fa.fsFontUse = use;
    return fa;
}

// Bounding box of the pels of colour c: {left, bottom, right, top} inclusive.
std::vector<LONG> bbox(const MemoryPS &m, LONG c, LONG w, LONG h)
{
    // The limits start inside out, so the first pel found sets all four. With no pel of the colour
    // the result stays {w, h, -1, -1}, its right less than its left. Rows count upwards, so the
    // bottom is the smallest y.
    LONG l = w, b = h, r = -1, t = -1;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            if (m.pel(x, y) == c) {
                l = std::min(l, x);
                r = std::max(r, x);
                b = std::min(b, y);
                t = std::max(t, y);
            }
    return {l, b, r, t};
}

TEST(Fonts, CatalogueHasTheFacesTheSystemNames)
{
    MemoryPS m(4, 4);
    LONG caps[CAPS_COUNT];
    DevQueryCaps(m.dc, 0, CAPS_COUNT, caps);
    for (const char *face : {"WarpSans", "Helv", "Tms Rmn", "Courier", "System VIO", "System Proportional",
                             "System Monospaced", "Helvetica"}) {
        auto fms = queryFonts(m.ps, face);
        EXPECT_FALSE(fms.empty()) << face;
        for (const FONTMETRICS &fm : fms) {
            EXPECT_STREQ(fm.szFacename, face);
            EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
            EXPECT_GT(fm.lAveCharWidth, 0);
            // Bitmap fonts are made for one resolution and must report the device's own; outline
            // fonts scale and are left out of the check.
            if (!(fm.fsDefn & FM_DEFN_OUTLINE)) {
                EXPECT_EQ(fm.sXDeviceRes, caps[CAPS_HORIZONTAL_FONT_RES]) << face;
                EXPECT_EQ(fm.sYDeviceRes, caps[CAPS_VERTICAL_FONT_RES]) << face;
            }
        }
    }
    bool nine = false;
    // Nominal point sizes are in tenths of a point, so 90 is 9 points.
    for (const FONTMETRICS &fm : queryFonts(m.ps, "WarpSans"))
        nine |= !(fm.fsDefn & FM_DEFN_OUTLINE) && fm.sNominalPointSize == 90;
    EXPECT_TRUE(nine) << "the default 9.WarpSans needs a 9-point bitmap";
    bool outline = false;
    for (const FONTMETRICS &fm : queryFonts(m.ps, "Courier"))
        outline |= (fm.fsDefn & FM_DEFN_OUTLINE) != 0 && (fm.fsType & FM_TYPE_FIXED);
    EXPECT_TRUE(outline);
    // Asking for fewer records than exist returns how many are left.
    LONG all = 0;
    LONG total = GpiQueryFonts(m.ps, QF_PUBLIC, nullptr, &all, sizeof(FONTMETRICS), nullptr);
    FONTMETRICS two[2];
    // There is room for two records only, so with a total of 50 the call would return 48 and leave
    // n at 2.
    LONG n = 2;
    EXPECT_EQ(GpiQueryFonts(m.ps, QF_PUBLIC, nullptr, &n, sizeof(FONTMETRICS), two), total - 2);
    EXPECT_EQ(n, 2);
    EXPECT_NE(two[0].lMatch, two[1].lMatch);
    // The enumeration order is stable.
    n = 2;
    // The comparison covers whole records, so the order and every byte of the two entries, lMatch
    // included, must repeat from one query to the next.
    FONTMETRICS again[2];
    GpiQueryFonts(m.ps, QF_PUBLIC, nullptr, &n, sizeof(FONTMETRICS), again);
    EXPECT_EQ(std::memcmp(two, again, sizeof two), 0);
}

TEST(Fonts, LogicalFontsMatchOrFallBackToTheDefault)
{
    MemoryPS m(4, 4);
    FATTRS empty = attrsFor("");
    EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 1, &empty), FONT_DEFAULT);
    FATTRS unknown = attrsFor("No Such Face");
    EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 2, &unknown), FONT_DEFAULT);
    auto vio = queryFonts(m.ps, "System VIO");
    // Stops the test before vio[2] is read from a shorter list.
    ASSERT_GT(vio.size(), 2u);
    // The face is given in lower case on purpose: names match without regard to case, while the
    // metrics below must still give the catalogue's spelling.
    FATTRS exact = attrsFor("system vio");
    exact.lMatch = vio[2].lMatch;
    EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 3, &exact), FONT_MATCH);
    EXPECT_FALSE(GpiSetCharSet(m.ps, 9)); // never created
    ASSERT_TRUE(GpiSetCharSet(m.ps, 3));
    EXPECT_EQ(GpiQueryCharSet(m.ps), 3);
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(m.ps, sizeof fm, &fm));
    EXPECT_STREQ(fm.szFacename, "System VIO");
    EXPECT_EQ(fm.lMatch, vio[2].lMatch);
    EXPECT_EQ(fm.lMaxBaselineExt, vio[2].lMaxBaselineExt);
    // A fixed-pitch font has one width for every character.
    LONG widths[95];
    // The 95 characters from 32 to 126 are the printable ASCII range.
    ASSERT_TRUE(GpiQueryWidthTable(m.ps, 32, 95, widths));
    for (LONG w : widths)
        EXPECT_EQ(w, fm.lAveCharWidth);
    // Deleting the selected set falls back to the default font.
    EXPECT_TRUE(GpiDeleteSetId(m.ps, 3));
    EXPECT_EQ(GpiQueryCharSet(m.ps), LCID_DEFAULT);
    // The id went with the first deletion, so a second one is refused.
    EXPECT_FALSE(GpiDeleteSetId(m.ps, 3));
    // A bitmap request picks the bitmap of that baseline extent.
    FATTRS bySize = attrsFor("Helv", queryFonts(m.ps, "Helv")[3].lMaxBaselineExt);
    // No lMatch is given here: the face and baseline extent alone must lead to the bitmap, which
    // is then recognised by its point size.
    EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, 4, &bySize), FONT_MATCH);
    GpiSetCharSet(m.ps, 4);
    GpiQueryFontMetrics(m.ps, sizeof fm, &fm);
    EXPECT_EQ(fm.sNominalPointSize, queryFonts(m.ps, "Helv")[3].sNominalPointSize);
    EXPECT_EQ(fm.fsDefn & FM_DEFN_OUTLINE, 0);
}

TEST(Fonts, ProportionalWidthsAndTextMeasures)
{
    MemoryPS m(200, 40);
    LONG w[256];
    // No logical font has been selected, so this measures the default font.
    ASSERT_TRUE(GpiQueryWidthTable(m.ps, 0, 256, w));
    EXPECT_LT(w['i'], w['W']);
    char text[] = "Wide iii";
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(m.ps, 8, text, TXTBOX_COUNT, box));
    LONG sum = 0;
    // The index is cast because char may be signed, and a byte above 0x7F would then index before
    // the table. The plain sum also fixes that text is set without kerning.
    for (int i = 0; i < 8; ++i)
        sum += w[uint8_t(text[i])];
    EXPECT_EQ(box[TXTBOX_CONCAT].x, sum);
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x, sum);
    FONTMETRICS fm;
    GpiQueryFontMetrics(m.ps, sizeof fm, &fm);
    // Box corners are relative to the start of the text with y upwards, so the baseline is 0 and
    // the descender lies at a negative y.
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y, fm.lMaxAscender);
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -fm.lMaxDescender);
    m.move(10, 10);
    // Eight characters need nine positions: the start of each and, in pos[8], the end of the last.
    POINTL pos[9];
    ASSERT_TRUE(GpiQueryCharStringPos(m.ps, 0, 8, text, nullptr, pos));
    EXPECT_EQ(pos[0].x, 10);
    EXPECT_EQ(pos[1].x, 10 + w['W']);
    EXPECT_EQ(pos[8].x, 10 + sum);
    // Drawing must advance the current position by exactly the measured width and leave it on the
    // baseline.
    GpiCharString(m.ps, 8, text);
    POINTL now;
    GpiQueryCurrentPosition(m.ps, &now);
    EXPECT_EQ(now.x, 10 + sum);
    EXPECT_EQ(now.y, 10);
}

// Fonts that share a face at different sizes, used in turn: each font's
// glyphs and metrics are those it has when used alone (here, the same record
// underscored, which renders its glyphs and metrics anew at the same size).
TEST(Fonts, FontsSharingAFaceAtTwoSizesKeepTheirOwnGlyphs)
{
    // Finds the bitmap record by its size in tenths of a point and pins it through lMatch, so the
    // size cannot be matched to another record. If there is none, the failure is recorded but the
    // test goes on.
    auto helv = [](MemoryPS &m, LONG id, LONG point, USHORT selection) {
        for (const FONTMETRICS &fm : queryFonts(m.ps, "Helv"))
            if (!(fm.fsDefn & FM_DEFN_OUTLINE) && fm.sNominalPointSize == point) {
                FATTRS fa = attrsFor("Helv");
                fa.lMatch = fm.lMatch;
                fa.fsSelection = selection;
                EXPECT_EQ(GpiCreateLogFont(m.ps, nullptr, id, &fa), FONT_MATCH);
                return;
            }
        ADD_FAILURE() << "no " << point / 10 << "-point Helv";
    };
    struct Use {
        LONG widths[95];
        FONTMETRICS fm;
        std::vector<LONG> pels;
    };
    // Widths, metrics and the pels of a text drawn in font id, in that order.
    auto use = [](MemoryPS &m, LONG id) {
        // The character set is selected first, as widths, metrics and drawing all follow it. The
        // bitmap is cleared so that nothing of the font used before remains. Pels are stored row
        // by row from the bottom, 200 to a row, so element i is at x = i % 200, y = i / 200.
        Use u;
        GpiSetCharSet(m.ps, id);
        EXPECT_TRUE(GpiQueryWidthTable(m.ps, 32, 95, u.widths));
        GpiQueryFontMetrics(m.ps, sizeof u.fm, &u.fm);
        m.clear(kWhite);
        GpiSetColor(m.ps, kBlack);
        POINTL at{4, 30};
        char text[] = "Hxgp&Wq";
        GpiCharStringAt(m.ps, &at, 7, text);
        for (LONG y = 0; y < 80; ++y)
            for (LONG x = 0; x < 200; ++x)
                u.pels.push_back(m.pel(x, y));
        return u;
    };
    MemoryPS m(200, 80);
    helv(m, 1, 100, FATTR_SEL_UNDERSCORE); // 10 points, the reference
    helv(m, 2, 240, 0);                    // 24 points
    helv(m, 3, 100, 0);                    // 10 points, used after 24
    // The order of these uses is the test: 10 points, 24, 10 again through another id, then 24
    // again, so that a size kept with the shared face would show after a switch in either
    // direction.
    const Use alone = use(m, 1);
    const Use big = use(m, 2);
    const Use after = use(m, 3);
    const Use bigAgain = use(m, 2);
    EXPECT_NE(alone.fm.lMaxBaselineExt, big.fm.lMaxBaselineExt);
    EXPECT_EQ(after.fm.lMaxBaselineExt, alone.fm.lMaxBaselineExt);
    EXPECT_EQ(after.fm.lAveCharWidth, alone.fm.lAveCharWidth);
    EXPECT_EQ(after.fm.lEmInc, alone.fm.lEmInc);
    EXPECT_EQ(after.fm.lXHeight, alone.fm.lXHeight);
    for (int i = 0; i < 95; ++i) {
        EXPECT_EQ(after.widths[i], alone.widths[i]) << char(32 + i);
        EXPECT_EQ(bigAgain.widths[i], big.widths[i]) << char(32 + i);
    }
    // The text's pels, but for the underscore of the reference.
    const LONG underscoreTop = 30 - alone.fm.lUnderscorePosition + 1;
    // The underscore lies lUnderscorePosition rows below the baseline at 30. With a position of 2
    // it is at row 28, underscoreTop is 29, and rows from 30 up are compared. Counting inked pels
    // as well keeps two blank pictures from passing as equal.
    int differ = 0, inked = 0;
    for (size_t i = 0; i < alone.pels.size(); ++i)
        if (LONG(i / 200) > underscoreTop) {
            differ += after.pels[i] != alone.pels[i];
            inked += after.pels[i] == kBlack;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 40);
    // Neither use of the 24-point font is underscored, so the whole picture can be compared.
    EXPECT_EQ(bigAgain.pels, big.pels);
}

TEST(Fonts, RenderedGlyphSitsOnTheBaselineWithoutAntiAliasing)
{
    MemoryPS m(60, 60);
    GpiSetColor(m.ps, kBlack);
    FONTMETRICS fm;
    GpiQueryFontMetrics(m.ps, sizeof fm, &fm);
    POINTL at{10, 20};
    char h[] = "H";
    GpiCharStringAt(m.ps, &at, 1, h);
    auto b = bbox(m, kBlack, 60, 60);
    EXPECT_EQ(b[1], 20);                       // bottom row on the baseline
    EXPECT_GE(b[0], 10);                       // starts at the pen or after it
    // The baseline row is the first of the ascender's rows, hence the - 1: an ascender of 12
    // covers rows 20 to 31.
    EXPECT_LE(b[3], 20 + fm.lMaxAscender - 1); // within the ascender
    EXPECT_GT(b[3] - b[1], fm.lEmHeight / 2);  // a capital is tall
    EXPECT_LT(b[2], 10 + fm.lMaxCharInc);
    // Only the two colours: no grey edge pels.
    EXPECT_EQ(m.count(kBlack, 0, 0, 60, 60) + m.count(kWhite, 0, 0, 60, 60), 3600);
    // Drawn twice with XOR, the glyph leaves no trace.
    GpiSetMix(m.ps, FM_XOR);
    // The black glyph is already there, so XOR with white turns its pels from 0 to 0xFFFFFF. A pel
    // drawn in only one of the two passes would be left black and lower the count of 60 x 60 =
    // 3600.
    GpiSetColor(m.ps, kWhite);
    GpiCharStringAt(m.ps, &at, 1, h);
    EXPECT_EQ(m.count(kWhite, 0, 0, 60, 60), 3600);
}

TEST(Fonts, BackgroundUnderscoreAndAlignment)
{
    MemoryPS m(100, 50);
    GpiSetColor(m.ps, kBlack);
    GpiSetBackColor(m.ps, 0xFF0000);
    char s[] = "ab";
    POINTL at{10, 20};
    GpiCharStringAt(m.ps, &at, 2, s);
    EXPECT_EQ(m.count(0xFF0000, 0, 0, 100, 50), 0); // background left alone
    GpiSetBackMix(m.ps, BM_OVERPAINT);
    m.clear(kWhite);
    GpiCharStringAt(m.ps, &at, 2, s);
    FONTMETRICS fm;
    GpiQueryFontMetrics(m.ps, sizeof fm, &fm);
    // The background reaches from the lowest descender row up to, but not including, the baseline
    // plus the ascender. With a descender of 3 and an ascender of 12 it fills rows 17 to 31, and
    // row 32 stays white.
    EXPECT_EQ(m.pel(10, 20 - fm.lMaxDescender), 0xFF0000);
    EXPECT_EQ(m.pel(10, 20 + fm.lMaxAscender), kWhite);
    // Put back so that the later texts paint no red.
    GpiSetBackMix(m.ps, BM_LEAVEALONE);

    FATTRS ul = attrsFor("Helv", 0);
    ul.fsSelection = FATTR_SEL_UNDERSCORE;
    GpiCreateLogFont(m.ps, nullptr, 5, &ul);
    GpiSetCharSet(m.ps, 5);
    GpiQueryFontMetrics(m.ps, sizeof fm, &fm);
    m.clear(kWhite);
    // Spaces have no ink of their own, so a black pel can only come from the underscore, which
    // must run below them too.
    char sp[] = "   ";
    GpiCharStringAt(m.ps, &at, 3, sp);
    EXPECT_EQ(m.pel(12, 20 - fm.lUnderscorePosition), kBlack);

    // Right alignment ends the text at the position.
    GpiSetCharSet(m.ps, LCID_DEFAULT);
    GpiSetTextAlignment(m.ps, TA_RIGHT, TA_BASE);
    m.clear(kWhite);
    POINTL right{80, 20};
    char x[] = "X";
    GpiCharStringAt(m.ps, &right, 1, x);
    auto b = bbox(m, kBlack, 100, 50);
    // The position itself is outside the text: the last inked pel is at 79 at most. The lower
    // bound shows that the text ends near the position and not far to its left.
    EXPECT_LT(b[2], 80);
    EXPECT_GT(b[2], 70);
}

TEST(Fonts, OutlineFontsScaleWithTheCharacterBoxAndShear)
{
    MemoryPS m(200, 100);
    FATTRS fa = attrsFor("Helvetica", 0, FATTR_FONTUSE_OUTLINE);
    ASSERT_EQ(GpiCreateLogFont(m.ps, nullptr, 7, &fa), FONT_MATCH);
    GpiSetCharSet(m.ps, 7);
    // Character box sizes are 16.16 fixed-point numbers; a box of 20 must give an em height of 20
    // pels.
    SIZEF box{MAKEFIXED(20, 0), MAKEFIXED(20, 0)};
    GpiSetCharBox(m.ps, &box);
    FONTMETRICS small, big;
    GpiQueryFontMetrics(m.ps, sizeof small, &small);
    EXPECT_EQ(small.lEmHeight, 20);
    EXPECT_NE(small.fsDefn & FM_DEFN_OUTLINE, 0);
    char s[] = "Scale";
    POINTL a[TXTBOX_COUNT], b[TXTBOX_COUNT];
    GpiQueryTextBox(m.ps, 5, s, TXTBOX_COUNT, a);
    box = {MAKEFIXED(40, 0), MAKEFIXED(40, 0)};
    GpiSetCharBox(m.ps, &box);
    GpiQueryFontMetrics(m.ps, sizeof big, &big);
    GpiQueryTextBox(m.ps, 5, s, TXTBOX_COUNT, b);
    EXPECT_EQ(big.lEmHeight, 40);
    // The widths are whole pels at each size, so twice the box gives only about twice the width.
    EXPECT_NEAR(double(b[TXTBOX_CONCAT].x) / a[TXTBOX_CONCAT].x, 2.0, 0.15);
    SIZEF got;
    GpiQueryCharBox(m.ps, &got);
    EXPECT_EQ(got.cy, MAKEFIXED(40, 0));

    // A sheared "l" leans right: its top pels lie right of its bottom pels.
    GpiSetColor(m.ps, kBlack);
    // The shear is the direction of an upright stem, here 15 degrees from the vertical: 2588 /
    // 9659 is about 0.268 pels to the right for each row up.
    POINTL shear{2588, 9659};
    ASSERT_TRUE(GpiSetCharShear(m.ps, &shear));
    POINTL at{20, 20};
    char l[] = "l";
    GpiCharStringAt(m.ps, &at, 1, l);
    // Takes the leftmost black pel in rows 21 and 45. The rows are 24 apart, so the stem should
    // shift by about 24 x 0.268 = 6 pels, and more than 3 is asked for. A value left at -1 means
    // the row has no ink, which stops the test.
    LONG bottomX = -1, topX = -1;
    for (LONG x = 0; x < 200; ++x) {
        if (bottomX < 0 && m.pel(x, 21) == kBlack)
            bottomX = x;
        if (topX < 0 && m.pel(x, 45) == kBlack)
            topX = x;
    }
    ASSERT_GE(bottomX, 0);
    ASSERT_GE(topX, 0);
    EXPECT_GT(topX, bottomX + 3);
    // An upright direction takes the shear away again. The query returns the vector as it was set.
    POINTL none{0, 1};
    GpiSetCharShear(m.ps, &none);
    POINTL q;
    GpiQueryCharShear(m.ps, &q);
    EXPECT_EQ(q.y, 1);
    POINTL pts[2] = {{3, 4}, {5, 6}};
    // Without any transform in a space measured in pels, device and page coordinates are the same,
    // so the points come back unchanged.
    EXPECT_TRUE(GpiConvert(m.ps, CVTC_DEVICE, CVTC_PAGE, 2, pts));
    EXPECT_EQ(pts[1].y, 6);
}

TEST(Fonts, TextIsReadInTheLogicalFontsCodePage)
{
    // e-acute is 0x82 in code page 850 (the default) and 0xE9 in 1004.
    auto render = [](USHORT codePage, char ch) {
        // Each rendering has a presentation space of its own, so id 1 is free and no setting
        // carries over. The glyph comes back as 900 characters that can be compared as one string.
        MemoryPS m(30, 30);
        FATTRS fa = attrsFor("Helv", 0);
        fa.usCodePage = codePage;
        GpiCreateLogFont(m.ps, nullptr, 1, &fa);
        GpiSetCharSet(m.ps, 1);
        GpiSetColor(m.ps, kBlack);
        POINTL at{5, 10};
        GpiCharStringAt(m.ps, &at, 1, &ch);
        std::string pels;
        for (LONG y = 0; y < 30; ++y)
            for (LONG x = 0; x < 30; ++x)
                pels += m.pel(x, y) == kBlack ? '#' : '.';
        return pels;
    };
    std::string cp850 = render(0, char(0x82)), latin1 = render(1004, char(0xE9));
    // Without this check two empty pictures would count as the same glyph.
    EXPECT_NE(cp850.find('#'), std::string::npos);
    EXPECT_EQ(cp850, latin1);
    // The same byte read in the other code page is a different character, so the code page must
    // really be used.
    EXPECT_NE(render(1004, char(0x82)), cp850);
}

} // namespace
