// Fonts: the logical-font table, loading a font name into a slot matched
// against the fonts PM offers, describing it as an XFontStruct, freeing
// it, and making it current on a presentation space.
//
// Invariant: every loaded id 1 to 254 is created under that id on the
// memory presentation space, where fonts are queried and measured; other
// presentation spaces get a font created for one drawing call and deleted
// after it.  Freeing a font gives its id back, whichever it is.
#include "vekOS2Font.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr Font kMaxFontId = VEK_OS2_MAX_LOGICAL_FONTS - 1;

VekOS2LogFont slots[VEK_OS2_MAX_LOGICAL_FONTS];
bool loaded[VEK_OS2_MAX_LOGICAL_FONTS] = {true}; // slot 0, the default font, always is

void ResetSlot(VekOS2LogFont *slot)
{
    *slot = VekOS2LogFont{};
    slot->fattrs.usRecordLength = sizeof(FATTRS);
    slot->fattrs.lMaxBaselineExt = 12;
    slot->shear = {0, 1};
    slot->pointSize = 120;
}

// The score of a bitmap font for a slot: 0 is a perfect match.
LONG Score(const VekOS2LogFont &slot, const FONTMETRICS &font, bool pointForm)
{
    LONG have = pointForm ? font.sNominalPointSize : 10 * font.lMaxBaselineExt;
    LONG score = labs(have - 10 * slot.fattrs.lMaxBaselineExt);
    if (slot.fattrs.lAveCharWidth != 0) {
        score += 3 * labs(slot.fattrs.lAveCharWidth - font.lAveCharWidth);
    }
    if (font.sXDeviceRes != vekOS2PM.deviceCaps[CAPS_HORIZONTAL_FONT_RES] ||
        font.sYDeviceRes != vekOS2PM.deviceCaps[CAPS_VERTICAL_FONT_RES]) {
        score += 1;
    }
    return score;
}

// Takes a chosen font's identity into the slot.
void TakeFont(VekOS2LogFont *slot, const FONTMETRICS &font, bool outline)
{
    slot->fattrs.lMatch = font.lMatch;
    memcpy(slot->fattrs.szFacename, font.szFacename, FACESIZE);
    slot->fattrs.szFacename[FACESIZE - 1] = '\0';
    slot->fattrs.idRegistry = font.idRegistry;
    if (outline) {
        slot->fattrs.lMaxBaselineExt = 0;
        slot->fattrs.lAveCharWidth = 0;
        slot->fattrs.fsFontUse |= FATTR_FONTUSE_OUTLINE;
        slot->outline = 1;
    } else {
        slot->fattrs.lMaxBaselineExt = font.lMaxBaselineExt;
        slot->fattrs.lAveCharWidth = font.lAveCharWidth;
    }
}

// The default font for a face PM does not have: its identity from PM.
bool TakeDefaultFont(VekOS2LogFont *slot, Font id)
{
    HPS hps = vekOS2PM.memoryPS;
    memset(slot->fattrs.szFacename, 0, FACESIZE);
    if (GpiCreateLogFont(hps, nullptr, static_cast<LONG>(id), &slot->fattrs) != FONT_DEFAULT) {
        return false;
    }
    LONG oldSet = GpiQueryCharSet(hps);
    GpiSetCharSet(hps, static_cast<LONG>(id));
    FONTMETRICS metrics;
    bool ok = GpiQueryFontMetrics(hps, sizeof(metrics), &metrics);
    GpiSetCharSet(hps, oldSet);
    if (!ok) {
        return false;
    }
    slot->fattrs.lMatch = 0;
    memcpy(slot->fattrs.szFacename, metrics.szFacename, FACESIZE);
    slot->fattrs.szFacename[FACESIZE - 1] = '\0';
    slot->fattrs.idRegistry = metrics.idRegistry;
    slot->fattrs.usCodePage = metrics.usCodePage;
    slot->fattrs.lMaxBaselineExt = metrics.lMaxBaselineExt;
    slot->fattrs.lAveCharWidth = metrics.lAveCharWidth;
    slot->fattrs.fsType = 0;
    slot->fattrs.fsFontUse = 0;
    return true;
}

// Matches the slot's face against the public fonts: a bitmap font of the
// right size, else an outline font of the face, else the nearest bitmap
// font, else the default font (also for a name without a face).
bool MatchFont(VekOS2LogFont *slot, Font id, bool pointForm)
{
    if (slot->fattrs.szFacename[0] == '\0') {
        return TakeDefaultFont(slot, id);
    }
    HPS hps = vekOS2PM.memoryPS;
    LONG count = 0;
    LONG total = GpiQueryFonts(hps, QF_PUBLIC, slot->fattrs.szFacename, &count,
                               sizeof(FONTMETRICS), nullptr);
    std::vector<FONTMETRICS> fonts(total > 0 ? static_cast<size_t>(total) : 0);
    count = static_cast<LONG>(fonts.size());
    if (count > 0) {
        GpiQueryFonts(hps, QF_PUBLIC, slot->fattrs.szFacename, &count, sizeof(FONTMETRICS),
                      fonts.data());
    }
    const FONTMETRICS *outline = nullptr;
    const FONTMETRICS *best = nullptr;
    LONG bestScore = 0;
    for (LONG i = 0; i < count; i++) {
        const FONTMETRICS &font = fonts[static_cast<size_t>(i)];
        if (font.fsDefn & FM_DEFN_OUTLINE) {
            outline = &font;
            continue;
        }
        LONG score = Score(*slot, font, pointForm);
        if (best == nullptr || score < bestScore) {
            best = &font;
            bestScore = score;
            if (score == 0) {
                break;
            }
        }
    }
    if (best != nullptr && (bestScore <= 1 || outline == nullptr)) {
        TakeFont(slot, *best, false);
    } else if (outline != nullptr) {
        TakeFont(slot, *outline, true);
    } else {
        return TakeDefaultFont(slot, id);
    }
    return true;
}

}  // namespace

extern "C" {

VekOS2LogFont *VekOS2FontSlot(Font font)
{
    return font <= kMaxFontId && loaded[font] ? &slots[font] : nullptr;
}

// Sets the character box of an outline font on a presentation space for a
// size in decipoints (width 0: as high as wide), at the resolution of the
// presentation space's device.
void VekOS2ScaleFont(HPS hps, ULONG pointSize, ULONG pointWidth)
{
    HDC hdc = GpiQueryDevice(hps);
    if (hdc == HDC_ERROR) {
        return;
    }
    LONG res[2] = {vekOS2PM.deviceCaps[CAPS_HORIZONTAL_FONT_RES],
                   vekOS2PM.deviceCaps[CAPS_VERTICAL_FONT_RES]};
    LONG deviceRes[2];
    if (hdc != NULLHANDLE && DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, deviceRes)) {
        res[0] = deviceRes[0];
        res[1] = deviceRes[1];
    }
    if (pointWidth == 0) {
        pointWidth = pointSize;
    }
    POINTL box = {static_cast<LONG>((pointWidth * double(res[0]) + 361.409) / 722.818),
                  static_cast<LONG>((pointSize * double(res[1]) + 361.409) / 722.818)};
    GpiConvert(hps, CVTC_DEVICE, CVTC_PAGE, 1, &box);
    SIZEF size = {MAKEFIXED(box.x, 0), MAKEFIXED(box.y, 0)};
    GpiSetCharBox(hps, &size);
}

// Loads a font name into the lowest free slot: its id, or 0 when every id
// is used or PM refuses the font.  Names PM has no face for give the
// default font.
Font XLoadFont(Display *display, const char *name)
{
    Font id = 1;
    while (id <= kMaxFontId && loaded[id]) {
        id++;
    }
    if (id > kMaxFontId) {
        return 0;
    }
    VekOS2LogFont slot;
    ResetSlot(&slot);
    bool pointForm = false;
    if (!VekOS2ParseXLFD(name, &slot) && !VekOS2ParseListFont(name, &slot)) {
        pointForm = VekOS2ParseOtherFont(name, &slot) != 0;
    }
    if (!MatchFont(&slot, id, pointForm)) {
        return 0;
    }
    HPS hps = vekOS2PM.memoryPS;
    if (GpiCreateLogFont(hps, nullptr, static_cast<LONG>(id), &slot.fattrs) == GPI_ERROR) {
        memset(slot.fattrs.szFacename, 0, FACESIZE);
        if (GpiCreateLogFont(hps, nullptr, static_cast<LONG>(id), &slot.fattrs) == GPI_ERROR) {
            return 0;
        }
    }
    if (slot.outline) {
        VekOS2ScaleFont(hps, static_cast<ULONG>(slot.pointSize), 0);
    }
    slots[id] = slot;
    loaded[id] = true;
    return id;
}

// Describes a loaded font (0: the default font) and keeps its metrics in
// its slot; NULL when the font is not loaded or its metrics or widths
// cannot be read.
XFontStruct *XQueryFont(Display *display, XID fontId)
{
    VekOS2LogFont *slot = VekOS2FontSlot(fontId);
    if (slot == nullptr) {
        return nullptr;
    }
    VekOS2FontUse use;
    VekOS2BeginFont(&use, vekOS2PM.memoryPS, fontId, 0);
    const FONTMETRICS &fm = slot->metrics;
    if (!GpiQueryFontMetrics(vekOS2PM.memoryPS, sizeof(FONTMETRICS), &slot->metrics)) {
        VekOS2EndFont(&use);
        return nullptr;
    }
    auto *fs = static_cast<XFontStruct *>(Kel_Alloc(sizeof(XFontStruct)));
    *fs = XFontStruct{};
    fs->fid = fontId;
    fs->direction = fm.sInlineDir > 89 ? FontRightToLeft : FontLeftToRight;
    fs->min_char_or_byte2 = static_cast<unsigned>(fm.sFirstChar);
    LONG last = fm.sLastChar < 254 ? fm.sLastChar : 254;
    fs->max_char_or_byte2 = static_cast<unsigned>(fm.sFirstChar + last);
    fs->all_chars_exist = 1;
    fs->default_char = static_cast<unsigned>(fm.sDefaultChar);
    XCharStruct bounds = {0,
                          static_cast<short>(fm.lMaxCharInc),
                          static_cast<short>(fm.lMaxCharInc),
                          static_cast<short>(fm.lMaxAscender),
                          static_cast<short>(fm.lMaxDescender),
                          0};
    fs->min_bounds = bounds;
    fs->max_bounds = bounds;
    fs->ascent = static_cast<int>(fm.lMaxAscender);
    fs->descent = static_cast<int>(fm.lMaxDescender);
    if (!(fm.fsType & FM_TYPE_FIXED)) {
        const LONG count = last + 1;
        std::vector<LONG> widths(static_cast<size_t>(count));
        if (!GpiQueryWidthTable(vekOS2PM.memoryPS, fm.sFirstChar, count, widths.data())) {
            Kel_Free(fs);
            VekOS2EndFont(&use);
            return nullptr;
        }
        fs->per_char = static_cast<XCharStruct *>(Kel_Alloc(sizeof(XCharStruct) * count));
        short smallest = 30000;
        for (LONG i = 0; i < count; i++) {
            XCharStruct entry = bounds;
            entry.width = static_cast<short>(widths[static_cast<size_t>(i)]);
            fs->per_char[i] = entry;
            smallest = entry.width < smallest ? entry.width : smallest;
        }
        fs->min_bounds.width = smallest;
    }
    VekOS2EndFont(&use);
    return fs;
}

XFontStruct *XLoadQueryFont(Display *display, const char *name)
{
    return XQueryFont(display, XLoadFont(display, name));
}

// Frees the description and gives its font id back.
void XFreeFont(Display *display, XFontStruct *fontStruct)
{
    Font id = fontStruct->fid;
    Kel_Free(fontStruct->per_char);
    Kel_Free(fontStruct);
    if (id >= 1 && id <= kMaxFontId && loaded[id]) {
        GpiDeleteSetId(vekOS2PM.memoryPS, static_cast<LONG>(id));
        loaded[id] = false;
    }
}

void VekOS2BeginFont(VekOS2FontUse *use, HPS hps, Font font, int create)
{
    use->hps = hps;
    use->font = font;
    use->oldCharSet = GpiQueryCharSet(hps);
    use->created = 0;
    use->sheared = 0;
    VekOS2LogFont *slot = VekOS2FontSlot(font);
    if (font == 0 || slot == nullptr) {
        use->font = 0;
        GpiSetCharSet(hps, LCID_DEFAULT);
        return;
    }
    if (create) {
        GpiCreateLogFont(hps, nullptr, static_cast<LONG>(font), &slot->fattrs);
        use->created = 1;
    }
    GpiSetCharSet(hps, static_cast<LONG>(font));
    if (slot->setShear) {
        GpiSetCharShear(hps, &slot->shear);
        use->sheared = 1;
    }
    if (slot->outline) {
        VekOS2ScaleFont(hps, static_cast<ULONG>(slot->pointSize), 0);
    }
}

void VekOS2EndFont(VekOS2FontUse *use)
{
    if (use->sheared) {
        POINTL none = {0, 1};
        GpiSetCharShear(use->hps, &none);
    }
    if (use->created) {
        GpiSetCharSet(use->hps, LCID_DEFAULT);
        GpiDeleteSetId(use->hps, static_cast<LONG>(use->font));
    }
    GpiSetCharSet(use->hps, use->oldCharSet);
}

}  // extern "C"
