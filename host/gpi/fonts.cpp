/*
 * fonts.cpp -- the font catalogue on FreeType, font matching and rendered
 * fonts with their glyph caches.
 *
 * Faces come from the DejaVu families (Debian's fonts-dejavu packages).
 * Bitmap records exist at 8, 9, 10, 12, 14, 18 and 24 points at the
 * device's font resolution; outline records scale to the character box.
 * Bold and italic pick the family's bold and oblique files, or slant the
 * regular glyphs when a file is missing.
 */
#include "gpi/fonts.h"

#include "gpi/codepage.h"
#include "gpi/device.h"

#include "gpi/lazylibs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>
#include <tuple>

namespace gpi {

namespace {

// Turns a requested font into glyph bitmaps and metrics. matchFont picks a record of the catalogue
// by face name, match number and size; realizeFont then makes or finds the FtFont for that record
// at a given size, style, code page and shear. FtFonts of one family and style share a FreeType
// face, whose size and transform are state common to them all, so each sets its own before it
// renders. The library, the faces, the catalogue and the font cache are created on first use and
// kept from then on.
constexpr const char *kFontDir = "/usr/share/fonts/truetype/dejavu/";

// The index into files is a pair of style bits, 1 for bold and 2 for italic, so the order of the
// four names matters.
struct Family {
    const char *name;
    const char *files[4]; /* regular, bold, italic, bold italic */
    bool fixed;
};

const Family kFamilies[] = {
    {"DejaVu Sans", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}, false},
    {"DejaVu Serif", {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}, false},
    {"DejaVu Sans Mono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"},
     true},
};
// Indices into kFamilies, so both must keep the same order.
enum { kSans, kSerif, kMono };

// A face with bitmaps gets one catalogue record for each entry of kPointSizes, and one with
// outline gets a single scalable record after those.
struct FaceSpec {
    const char *face;
    int family;
    bool bitmaps, outline;
};

/* The catalogue's faces in enumeration order. */
const FaceSpec kFaces[] = {
    {"System Proportional", kSans, true, false},
    {"System Monospaced", kMono, true, false},
    {"System VIO", kMono, true, false},
    {"WarpSans", kSans, true, false},
    {"Helv", kSans, true, false},
    {"Tms Rmn", kSerif, true, false},
    {"Courier", kMono, true, true},
    {"Helvetica", kSans, false, true},
    {"Times New Roman", kSerif, false, true},
};

const int kPointSizes[] = {8, 9, 10, 12, 14, 18, 24};

/* Em height in pels of an outline font without a character box. */
constexpr double kDefaultOutlinePels = 16;
/* Slant of synthesised italics (x per unit of y). */
constexpr double kSyntheticSlant = 0.2;

FT_Library library()
{
    // Tried only once: if FreeType can't be loaded or initialised, the result stays null and every
    // font falls back to made-up metrics and empty glyphs.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        const FreeTypeCalls *ft = freeType();
        if (!ft || ft->FT_Init_FreeType(&l))
            l = nullptr;
        return l;
    }();
    return lib;
}

/* A FreeType face and the character size last set on it. Setting a size
   makes FreeType run the face's size program again before the next glyph,
   most of the cost of a glyph, so fonts that share the face set it only
   when it changes (the glyphs come out the same either way). */
struct SharedFace {
    // Null in a slot that has been filled means that the file could not be opened.
    FT_Face face = nullptr;
    // In 1/64 pel. -1 means no known size and can't equal a real request, which is at least 64.
    FT_F26Dot6 width = -1, height = -1;
};

/* The shared face of a family's style (0 regular, 1 bold, 2 italic, 3 bold
   italic), shared by every size; nullptr when the file is missing.
   *synthetic tells that the regular or bold file stands in for italics. */
SharedFace *familyFace(int family, int style, bool *synthetic)
{
    // An empty optional is a file not tried yet; a SharedFace with a null face is one that failed
    // and is not tried again. The array never moves, so pointers to its slots stay valid.
    static std::array<std::array<std::optional<SharedFace>, 4>, std::size(kFamilies)> faces;
    *synthetic = false;
    // Drops italic first, then bold: style 3 tries 3, 1, 0 and style 2 tries 2, 0, 0. Missing
    // italics can be made up by slanting, but a missing bold file just gives the regular weight.
    for (int s : {style, style & 1, 0}) {
        auto &slot = faces[size_t(family)][size_t(s)];
        if (!slot) {
            FT_Face f = nullptr;
            std::string path = std::string(kFontDir) + kFamilies[family].files[s];
            if (!library() || freeType()->FT_New_Face(library(), path.c_str(), 0, &f))
                f = nullptr;
            slot = SharedFace{f};
        }
        if (slot->face) {
            *synthetic = (style & 2) && !(s & 2);
            return &*slot;
        }
    }
    return nullptr;
}

// Converts font design units to whole pels: 1024 units of a 2048-unit em at 13 pels are 6.5, which
// rounds to 7.
LONG scaled(double fontUnits, double pels, FT_Face f) { return LONG(std::lround(fontUnits * pels / f->units_per_EM)); }

void copyName(CHAR *dst, const std::string &src)
{
    // Clearing the whole field and copying at most FACESIZE - 1 bytes leaves the name terminated
    // even when it is cut.
    std::memset(dst, 0, FACESIZE);
    std::memcpy(dst, src.data(), std::min<size_t>(src.size(), FACESIZE - 1));
}

// One record at a fixed size, slant and code page. It does not own its face, and another font may
// have changed that face since the last glyph, so anything that reads from the face must come
// after apply().
class FtFont final : public RealFont {
public:
    // Sizes are raised to at least one pel, and code page 0 means 850.
    FtFont(const FontRecord &rec, USHORT selection, USHORT codePage, double pxW, double pxH, POINTL shear)
        : pxW_(std::max(1.0, pxW)), pxH_(std::max(1.0, pxH)), codePage_(codePage ? codePage : 850)
    {
        int style = ((selection & FATTR_SEL_BOLD) ? 1 : 0) | ((selection & FATTR_SEL_ITALIC) ? 2 : 0);
        bool synthetic = false;
        shared_ = familyFace(rec.family, style, &synthetic);
        face_ = shared_ ? shared_->face : nullptr;
        // A shear of (1, 5) leans 0.2 pel to the right for each pel up; y = 0 counts as upright.
        slant_ = shear.y != 0 ? double(shear.x) / double(shear.y) : 0;
        if (synthetic)
            slant_ += kSyntheticSlant;
        // Must come last, since measuring already renders glyphs with the face and slant set
        // above.
        fillMetrics(rec, selection);
    }

    const Glyph &glyph(uint8_t ch) override
    {
        // A glyph that failed to render is kept too, as an empty one, so it is not tried again.
        // The reference lasts as long as the font.
        auto &slot = glyphs_[ch];
        if (!slot)
            slot = render(ch);
        return *slot;
    }

    const FONTMETRICS &metrics() const override { return fm_; }

private:
    /* Makes the shared face render at this font's size and slant. */
    bool apply()
    {
        if (!face_)
            return false;
        // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pel, so 13 pels are
        // passed as 832.
        FT_F26Dot6 w = FT_F26Dot6(std::lround(pxW_ * 64)), h = FT_F26Dot6(std::lround(pxH_ * 64));
        if (w != shared_->width || h != shared_->height) {
            // Forgotten before the call, so that a failure leaves no stale size that a later font
            // would take as already set.
            shared_->width = shared_->height = -1;
            if (freeType()->FT_Set_Char_Size(face_, w, h, 72, 72))
                return false;
            shared_->width = w;
            shared_->height = h;
        }
        // A 16.16 matrix that adds slant * y to x; a slant of 0.2 becomes 13107. It is set on
        // every call because SharedFace does not record the slant of the last user.
        FT_Matrix m{0x10000, FT_Fixed(std::lround(slant_ * 0x10000)), 0, 0x10000};
        freeType()->FT_Set_Transform(face_, &m, nullptr);
        return true;
    }

    Glyph render(uint8_t ch)
    {
        Glyph g;
        // The advance used if any step below fails: half an em, with no pels to draw.
        g.advance = LONG(std::lround(pxW_ / 2));
        if (!apply())
            return g;
        FT_UInt index = freeType()->FT_Get_Char_Index(face_, toUnicode(ch, codePage_));
        if (freeType()->FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
            return g;
        FT_GlyphSlot slot = face_->glyph;
        // Rounds 26.6 fixed point to whole pels: 480, which is 7.5 pels, gives 512 >> 6 = 8.
        g.advance = int32_t((slot->advance.x + 32) >> 6);
        const FT_Bitmap &bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO)
            return g;
        g.width = int32_t(bm.width);
        g.height = int32_t(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.bits.resize(size_t(g.width) * size_t(g.height));
        for (int32_t r = 0; r < g.height; ++r) {
            // Rows are found by pitch, as FreeType may pad them. Pels are packed with the leftmost
            // in the highest bit, so column 10 is bit 5 of byte 1; g.bits holds one byte for each
            // pel instead.
            const uint8_t *row = bm.buffer + r * bm.pitch;
            for (int32_t c = 0; c < g.width; ++c)
                g.bits[size_t(r) * size_t(g.width) + size_t(c)] = (row[c >> 3] >> (7 - (c & 7))) & 1;
        }
        return g;
    }

    void fillMetrics(const FontRecord &rec, USHORT selection)
    {
        FONTMETRICS &fm = fm_;
        fm = FONTMETRICS{};
        copyName(fm.szFamilyname, rec.face);
        copyName(fm.szFacename, rec.face);
        fm.usCodePage = codePage_;
        fm.lEmHeight = LONG(std::lround(pxH_));
        fm.sFirstChar = 1;
        fm.sLastChar = 254;
        // Counted from sFirstChar, which is 1, so '?' (63) is stored as 62.
        fm.sDefaultChar = '?' - 1;
        fm.sBreakChar = ' ' - 1;
        fm.usWeightClass = (selection & FATTR_SEL_BOLD) ? 7 : 5;
        fm.usWidthClass = 5;
        fm.sXDeviceRes = fm.sYDeviceRes = SHORT(rec.outline ? 1000 : kFontRes);
        // In tenths of a point: an outline em of 16 pels gives 16 * 720 / 96 = 120, or 12 points.
        fm.sNominalPointSize = SHORT(rec.outline ? std::lround(pxH_ * 720 / kFontRes) : rec.pointSize);
        fm.sMinimumPointSize = rec.outline ? 10 : fm.sNominalPointSize;
        fm.sMaximumPointSize = rec.outline ? 7200 : fm.sNominalPointSize;
        fm.fsType = rec.fixed ? FM_TYPE_FIXED : 0;
        fm.fsDefn = rec.outline ? FM_DEFN_OUTLINE : 0;
        fm.fsSelection = selection & (FM_SEL_ITALIC | FM_SEL_UNDERSCORE | FM_SEL_OUTLINE | FM_SEL_STRIKEOUT | FM_SEL_BOLD);
        fm.sCharSlope = 0;
        if (!apply()) {
            /* No font file: plausible metrics, glyphs draw nothing. */
            LONG h = fm.lEmHeight;
            fm.lMaxAscender = h * 4 / 5;
            // Taken as the rest, so the two add up to h whatever the division drops: 16 splits
            // into 12 and 4.
            fm.lMaxDescender = h - fm.lMaxAscender;
            fm.lMaxBaselineExt = h;
            fm.lAveCharWidth = fm.lMaxCharInc = fm.lEmInc = LONG(std::lround(pxW_ / 2));
            fm.lXHeight = h / 2;
            fm.lUnderscoreSize = fm.lStrikeoutSize = 1;
            fm.lUnderscorePosition = 1;
            fm.lStrikeoutPosition = h / 3;
            return;
        }
        const FT_Size_Metrics &sm = face_->size->metrics;
        // Rounded up to whole pels so that no part of a glyph's extent is lost. FreeType's
        // descender is negative below the baseline, hence the sign change in the next line.
        fm.lMaxAscender = LONG((sm.ascender + 63) >> 6);
        fm.lMaxDescender = LONG((-sm.descender + 63) >> 6);
        fm.lMaxBaselineExt = fm.lMaxAscender + fm.lMaxDescender;
        fm.lInternalLeading = std::max<LONG>(0, fm.lMaxBaselineExt - fm.lEmHeight);
        fm.lExternalLeading = std::max<LONG>(0, LONG((sm.height + 63) >> 6) - fm.lMaxBaselineExt);
        fm.lMaxCharInc = LONG((sm.max_advance + 63) >> 6);
        fm.lEmInc = glyph('M').advance;
        fm.lLowerCaseAscent = glyph('d').top;
        const Glyph &p = glyph('p');
        // Rows below the baseline: a bitmap 10 rows high whose top is 7 above it reaches 3 below.
        fm.lLowerCaseDescent = std::max(0, p.height - p.top);
        fm.lXHeight = glyph('x').top;
        // Both tables belong to the face and must not be freed; either is null when the file lacks
        // it.
        const auto *os2 = static_cast<const TT_OS2 *>(freeType()->FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        const auto *post = static_cast<const TT_Postscript *>(freeType()->FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
        if (rec.fixed)
            fm.lAveCharWidth = glyph('0').advance;
        else if (os2)
            fm.lAveCharWidth = scaled(os2->xAvgCharWidth, pxW_, face_);
        else
            fm.lAveCharWidth = glyph('x').advance;
        if (os2) {
            fm.lSubscriptXSize = scaled(os2->ySubscriptXSize, pxW_, face_);
            fm.lSubscriptYSize = scaled(os2->ySubscriptYSize, pxH_, face_);
            fm.lSubscriptXOffset = scaled(os2->ySubscriptXOffset, pxW_, face_);
            fm.lSubscriptYOffset = scaled(os2->ySubscriptYOffset, pxH_, face_);
            fm.lSuperscriptXSize = scaled(os2->ySuperscriptXSize, pxW_, face_);
            fm.lSuperscriptYSize = scaled(os2->ySuperscriptYSize, pxH_, face_);
            fm.lSuperscriptXOffset = scaled(os2->ySuperscriptXOffset, pxW_, face_);
            fm.lSuperscriptYOffset = scaled(os2->ySuperscriptYOffset, pxH_, face_);
            fm.lStrikeoutSize = std::max<LONG>(1, scaled(os2->yStrikeoutSize, pxH_, face_));
            fm.lStrikeoutPosition = scaled(os2->yStrikeoutPosition, pxH_, face_);
        }
        fm.lUnderscoreSize = std::max<LONG>(1, post ? scaled(post->underlineThickness, pxH_, face_) : 1);
        // The font gives a negative position for a line below the baseline; here it is a positive
        // distance of at least one pel.
        fm.lUnderscorePosition = std::max<LONG>(1, post ? scaled(-post->underlinePosition, pxH_, face_) : 1);
        // Whole degrees are kept above the low 7 bits: a slant of 0.2 is about 11 degrees, stored
        // as 11 << 7 = 1408.
        if (slant_ != 0)
            fm.sCharSlope = SHORT(std::lround(std::atan(slant_) * 180 / 3.14159265358979) << 7);
    }

    SharedFace *shared_ = nullptr;
    FT_Face face_ = nullptr;
    double pxW_, pxH_;
    double slant_ = 0;
    USHORT codePage_;
    FONTMETRICS fm_{};
    std::array<std::optional<Glyph>, 256> glyphs_;
};

/* Pels of the em of a bitmap record. */
double recordPels(const FontRecord &r)
{
    // At 96 pels per inch, 10 points (100) are 13.33 pels and round to 13.
    return r.outline ? kDefaultOutlinePels : std::round(r.pointSize * double(kFontRes) / 720.0);
}

} // namespace

const std::vector<FontRecord> &fontCatalogue()
{
    // Complete before anyone sees it and never changed in length afterwards, so pointers to
    // records, which matchFont hands out and the font cache uses as keys, stay valid.
    static const std::vector<FontRecord> *cat = [] {
        auto *list = new std::vector<FontRecord>;
        for (const FaceSpec &f : kFaces) {
            auto add = [&](bool outline, int points) {
                FontRecord r;
                r.face = f.face;
                r.family = f.family;
                r.outline = outline;
                r.fixed = kFamilies[f.family].fixed;
                r.pointSize = outline ? 120 : points * 10;
                // Numbered from 1, because matchFont reads 0 as no number given. The first face
                // takes 1 to 7, so its 10 point record is 3.
                r.match = LONG(list->size() + 1);
                list->push_back(std::move(r));
            };
            if (f.bitmaps)
                for (int pt : kPointSizes)
                    add(false, pt);
            if (f.outline)
                add(true, 0);
        }
        return list;
    }();
    return *cat;
}

const FONTMETRICS &recordMetrics(const FontRecord &record)
{
    // Measured on first request and kept in the record. The temporary font is upright and of
    // regular style, so matching compares sizes without regard to bold or italic.
    if (!record.metrics) {
        double px = recordPels(record);
        FtFont font(record, 0, 0, px, px, POINTL{0, 1});
        record.metrics = font.metrics();
        record.metrics->lMatch = record.match;
    }
    return *record.metrics;
}

const FontRecord &defaultFontRecord()
{
    for (const FontRecord &r : fontCatalogue())
        if (!r.outline && r.face == "System Proportional" && r.pointSize == 100)
            return r;
    return fontCatalogue().front();
}

LONG matchFont(const FATTRS &attrs, const FontRecord *&record)
{
    char face[FACESIZE + 1] = {};
    // The buffer has one byte more than the field and starts zeroed, so a name that fills the
    // whole field is still terminated.
    std::memcpy(face, attrs.szFacename, FACESIZE);
    // Set first, so the caller has a usable record even when the name is empty or unknown and
    // FONT_DEFAULT is returned.
    record = &defaultFontRecord();
    std::vector<const FontRecord *> cands;
    if (face[0])
        for (const FontRecord &r : fontCatalogue())
            if (!strcasecmp(r.face.c_str(), face))
                cands.push_back(&r);
    if (cands.empty())
        return FONT_DEFAULT;
    const FontRecord *outline = nullptr;
    for (const FontRecord *r : cands) {
        // A match number beats size and outline wishes, but counts only within the named face.
        if (attrs.lMatch != 0 && r->match == attrs.lMatch) {
            record = r;
            return FONT_MATCH;
        }
        if (r->outline)
            outline = r;
    }
    // A request with neither height nor width also asks for the outline. If the face has none, the
    // nearest bitmap is chosen below.
    bool wantOutline = (attrs.fsFontUse & FATTR_FONTUSE_OUTLINE) || (attrs.lMaxBaselineExt == 0 && attrs.lAveCharWidth == 0);
    if (wantOutline && outline) {
        record = outline;
        return FONT_MATCH;
    }
    const FontRecord *best = nullptr;
    LONG bestScore = 0;
    for (const FontRecord *r : cands) {
        if (r->outline)
            continue;
        const FONTMETRICS &fm = recordMetrics(*r);
        LONG score = std::abs(fm.lMaxBaselineExt - attrs.lMaxBaselineExt);
        if (attrs.lAveCharWidth)
            score += std::abs(fm.lAveCharWidth - attrs.lAveCharWidth);
        // Strictly less, so on a tie the earlier record, which has the smaller point size, is
        // kept.
        if (!best || score < bestScore) {
            best = r;
            bestScore = score;
        }
    }
    // A bitmap that is off by even one pel loses to an outline, which can be scaled. best is null
    // only if the face has no bitmaps, and then outline is set, so record is never null.
    record = (best && bestScore == 0) || !outline ? best : outline;
    return FONT_MATCH;
}

RealFont &realizeFont(const LogFont *font, double boxWidth, double boxHeight, POINTL shear)
{
    const FontRecord &rec = font && font->record ? *font->record : defaultFontRecord();
    USHORT selection = font ? font->attrs.fsSelection : 0;
    USHORT codePage = font ? font->attrs.usCodePage : 0;
    double w, h;
    if (rec.outline) {
        h = boxHeight > 0 ? boxHeight : kDefaultOutlinePels;
        w = boxWidth > 0 ? boxWidth : h;
    } else {
        // Bitmap records keep their own size and ignore the character box.
        w = h = recordPels(rec);
    }
    // All upright requests get the same shear here, so they share one cache entry.
    if (!rec.outline || shear.y == 0)
        shear = {0, 1}; /* bitmap fonts are not sheared */
    using Key = std::tuple<const FontRecord *, USHORT, USHORT, long, long, LONG, LONG>;
    static auto *cache = new std::map<Key, std::unique_ptr<FtFont>>;
    // Sizes are compared in 1/64 pel, the step in which apply() sets them.
    Key key{&rec, selection, codePage, std::lround(w * 64), std::lround(h * 64), shear.x, shear.y};
    auto it = cache->find(key);
    if (it == cache->end()) {
        // A full cache is emptied as a whole, which destroys every font in it. A returned
        // reference is therefore good only until a later call has to add a font.
        if (cache->size() >= 256)
            cache->clear();
        it = cache->emplace(key, std::make_unique<FtFont>(rec, selection, codePage, w, h, shear)).first;
    }
    return *it->second;
}

} // namespace gpi
