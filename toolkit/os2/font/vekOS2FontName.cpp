// Font names: the forms XLoadFont reads into a slot's FATTRS, point size,
// shear and outline request.
//
// Sizes in names are clamped to 0 .. kMaxPoints points (in the unit of
// each form: points, decipoints or pels at the device's font resolution),
// so that no name can ask the device for glyphs of unbounded size.
#include "vekOS2Font.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr long kMaxPoints = 1000;
constexpr USHORT kSymbolCodePage = 65400;

LONG FontResolution()
{
    return vekOS2PM.deviceCaps[CAPS_VERTICAL_FONT_RES];
}

// The largest size in points, decipoints and pels.
long MaxPoints() { return kMaxPoints; }
long MaxDecipoints() { return 10 * kMaxPoints; }
long MaxPels() { return kMaxPoints * FontResolution() / 72; }

LONG ClampSize(long value, long limit)
{
    if (value > limit) {
        return static_cast<LONG>(limit);
    }
    if (value < 0) {
        return 0;
    }
    return static_cast<LONG>(value);
}

// A decimal number from the start of text, clamped to 0 .. limit; 0 when
// it has none.
LONG SizeNumber(const char *text, long limit)
{
    return ClampSize(strtol(text, nullptr, 10), limit);
}

// The face name, at most 31 characters of it.
void SetFace(VekOS2LogFont *slot, const char *face, size_t length)
{
    if (length > FACESIZE - 1) {
        length = FACESIZE - 1;
    }
    memset(slot->fattrs.szFacename, 0, FACESIZE);
    memcpy(slot->fattrs.szFacename, face, length);
}

// Faces whose fonts use the symbol code page.
bool IsSymbolFace(const char *face)
{
    static const char *const symbols[] = {"Symbol", "Symbol Set", "WingDings", "ZapfDingbats",
                                          "StarBats"};
    for (const char *symbol : symbols) {
        if (strcasecmp(face, symbol) == 0) {
            return true;
        }
    }
    return false;
}

void SetFamily(VekOS2LogFont *slot, const std::string &family)
{
    SetFace(slot, family.c_str(), family.size());
    slot->fattrs.usCodePage = IsSymbolFace(family.c_str()) ? kSymbolCodePage : 0;
}

void SetSelection(VekOS2LogFont *slot, USHORT bit, bool on)
{
    if (on) {
        slot->fattrs.fsSelection |= bit;
    } else {
        slot->fattrs.fsSelection &= ~bit;
    }
}

// Whether field equals option compared over the field's own length, in any
// case: a field shorter than the option matches its prefix.
bool FieldIs(const std::string &field, const char *option)
{
    return strncasecmp(field.c_str(), option, field.size()) == 0;
}

bool Empty(const std::string &field)
{
    return field.empty() || field == "*" || field == "?";
}

// Splits an X logical font description into at most 13 fields.
std::vector<std::string> XlfdFields(const char *name)
{
    std::vector<std::string> fields;
    const char *p = name[0] == '-' ? name + 1 : name;
    while (*p != '\0' && fields.size() < 12) {
        if (*p == '*') {
            fields.emplace_back("*");
            p++;
            if (*p == '-') {
                p++;
            }
            continue;
        }
        const char *start = p;
        while (*p != '\0' && *p != '-' && *p != '*') {
            p++;
        }
        fields.emplace_back(start, p);
        if (*p == '-') {
            p++;
        }
    }
    if (*p != '\0') {
        fields.emplace_back(p);
    }
    return fields;
}

// The slant field: italic and shear; false for an unknown slant.
bool ReadSlant(const std::string &field, VekOS2LogFont *slot)
{
    POINTL shear = {0, 1};
    if (FieldIs(field, "r")) {
        SetSelection(slot, FATTR_SEL_ITALIC, false);
        return true;
    }
    if (FieldIs(field, "i")) {
        SetSelection(slot, FATTR_SEL_ITALIC, true);
        return true;
    }
    if (FieldIs(field, "o")) {
        shear = {2588, 9659};
    } else if (FieldIs(field, "ri")) {
        shear = {-5000, 8660};
    } else if (FieldIs(field, "ro")) {
        shear = {-2588, 9659};
    } else if (FieldIs(field, "ot")) {
        return true;
    } else {
        return false;
    }
    SetSelection(slot, FATTR_SEL_ITALIC, true);
    slot->shear = shear;
    slot->setShear = 1;
    slot->fattrs.fsFontUse |= FATTR_FONTUSE_TRANSFORMABLE;
    return true;
}

bool StartsWith(const char *name, const char *prefix)
{
    return strncasecmp(name, prefix, strlen(prefix)) == 0;
}

// The aliases of the system fonts; false for any other name.
bool ReadAlias(const char *name, VekOS2LogFont *slot)
{
    const char *face = nullptr;
    if (strcasecmp(name, "system") == 0 || strcasecmp(name, "device") == 0) {
        face = "System VIO";
    } else if (StartsWith(name, "systemmonospaced") || StartsWith(name, "ansifixed") ||
               StartsWith(name, "systemfixed") || StartsWith(name, "oemfixed")) {
        face = "System Monospaced";
    } else if (StartsWith(name, "systemproportional") || StartsWith(name, "ansi")) {
        face = "System Proportional";
    }
    if (face == nullptr) {
        return false;
    }
    SetFace(slot, face, strlen(face));
    return true;
}

// N.Face followed by style suffixes; false for any other name.
bool ReadPointFace(const char *name, VekOS2LogFont *slot)
{
    char *end;
    const LONG n = ClampSize(strtol(name, &end, 10), MaxPoints());
    if (end == name || *end != '.') {
        return false;
    }
    const char *face = end + 1;
    const char *faceEnd = strchr(face, '.');
    size_t faceLength = faceEnd != nullptr ? static_cast<size_t>(faceEnd - face) : strlen(face);
    slot->fattrs.lMaxBaselineExt = n;
    slot->pointSize = n * 720 / FontResolution();
    SetFace(slot, face, faceLength);
    static const struct {
        const char *suffix;
        USHORT bit;
    } styles[] = {{".bold", FATTR_SEL_BOLD},           {".italic", FATTR_SEL_ITALIC},
                  {".underline", FATTR_SEL_UNDERSCORE}, {".strikeout", FATTR_SEL_STRIKEOUT},
                  {".outline", FATTR_SEL_OUTLINE}};
    const char *p = face + faceLength;
    bool matched = true;
    while (*p != '\0' && matched) {
        matched = false;
        for (const auto &style : styles) {
            if (StartsWith(p, style.suffix)) {
                slot->fattrs.fsSelection |= style.bit;
                p += strlen(style.suffix);
                matched = true;
                break;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" {

int VekOS2ParseXLFD(const char *name, VekOS2LogFont *slot)
{
    if (name[0] != '-' && name[0] != '*') {
        return 0;
    }
    std::vector<std::string> fields = XlfdFields(name);
    if (fields.size() < 9) {
        return 0;
    }
    // A field is read only when a later one exists.
    auto has = [&](size_t index) { return fields.size() > index + 1; };
    if (has(1) && !Empty(fields[1])) {
        SetFamily(slot, fields[1]);
    }
    if (has(2) && !fields[2].empty()) {
        SetSelection(slot, FATTR_SEL_BOLD, FieldIs(fields[2], "bold"));
    }
    if (has(3) && !Empty(fields[3]) && !ReadSlant(fields[3], slot)) {
        return 0;
    }
    if (has(6) && !Empty(fields[6])) {
        LONG pixels = SizeNumber(fields[6].c_str(), MaxPels());
        slot->fattrs.lMaxBaselineExt = pixels;
        slot->pointSize = pixels * 720 / FontResolution();
    }
    if (has(7) && !Empty(fields[7])) {
        LONG decipoints = SizeNumber(fields[7].c_str(), MaxDecipoints());
        slot->pointSize = decipoints;
        slot->fattrs.lMaxBaselineExt = decipoints * FontResolution() / 720;
    }
    if (has(11) && !Empty(fields[11])) {
        slot->fattrs.lAveCharWidth = SizeNumber(fields[11].c_str(), 10 * MaxPels()) / 10;
    }
    return 1;
}

int VekOS2ParseListFont(const char *name, VekOS2LogFont *slot)
{
    int count;
    char **elements;
    if (Kel_SplitList(nullptr, name, &count, &elements) != KEL_OK) {
        return 0;
    }
    int size;
    int styleCount;
    char **styles;
    if (count != 3 || Kel_GetInt(nullptr, elements[1], &size) != KEL_OK ||
        Kel_SplitList(nullptr, elements[2], &styleCount, &styles) != KEL_OK) {
        Kel_Free(elements);
        return 0;
    }
    const LONG points = ClampSize(size, MaxPoints());
    SetFamily(slot, elements[0]);
    slot->fattrs.lMaxBaselineExt = points * FontResolution() / 72;
    slot->pointSize = points * 10;
    static const struct {
        const char *name;
        USHORT bit;
    } kinds[] = {{"bold", FATTR_SEL_BOLD},          {"heavy", FATTR_SEL_BOLD},
                 {"semibold", FATTR_SEL_BOLD},      {"extrabold", FATTR_SEL_BOLD},
                 {"italic", FATTR_SEL_ITALIC},      {"oblique", FATTR_SEL_ITALIC},
                 {"underline", FATTR_SEL_UNDERSCORE}, {"strikeout", FATTR_SEL_STRIKEOUT}};
    for (int i = 0; i < styleCount; i++) {
        for (const auto &kind : kinds) {
            if (strcasecmp(styles[i], kind.name) == 0) {
                slot->fattrs.fsSelection |= kind.bit;
            }
        }
    }
    Kel_Free(styles);
    Kel_Free(elements);
    return 1;
}

int VekOS2ParseOtherFont(const char *name, VekOS2LogFont *slot)
{
    if (ReadAlias(name, slot)) {
        return 0;
    }
    if (ReadPointFace(name, slot)) {
        return 1;
    }
    SetFace(slot, name, strlen(name));
    return 0;
}

}  // extern "C"
