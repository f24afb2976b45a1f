// The font cache: one shared, reference-counted XFontStruct per font name
// and display, and for each font the tables that text layout measures
// with: a class and a width for each of the 256 character codes, and the
// tab width.
//
// Invariants: every VekFontInfo is in the name table and the font table;
// its class and width tables are built on first use and live as long as
// it; the last-font cache never names a freed font.
#include "vekResource.h"

#include <cinttypes>
#include <cstdio>

namespace {

// {font name uid, display}
struct NameKey {
    Vek_Uid name;
    Display *display;
};

Kel_HashTable nameTable;
Kel_HashTable fontTable; // XFontStruct address to its VekFontInfo
bool tablesReady = false;

// The font looked up last and its record.
XFontStruct *lastFont = nullptr;
VekFontInfo *lastInfo = nullptr;

const char *FontKey(const XFontStruct *fontStructPtr)
{
    return reinterpret_cast<const char *>(fontStructPtr);
}

// The characters of every backslash form; all must be drawable for any
// form to be.
const char kBackslashChars[] = "0123456789abcdefxtnvr\\";

// The width of a code's backslash form: backslash and a letter for 7 to
// 13, else backslash, "x" and two hexadecimal digits.
int FormWidth(const int *widths, int c)
{
    static const char hex[] = "0123456789abcdef";
    auto width = [widths](char shown) { return widths[static_cast<unsigned char>(shown)]; };
    if (c >= 7 && c <= 13) {
        return width('\\') + width("abtnvfr"[c - 7]);
    }
    return width('\\') + width('x') + width(hex[c >> 4]) + width(hex[c & 0xF]);
}

// Builds the font's class and width tables: the font's characters (but
// DEL) as themselves, newline and tab as such, every other code as its
// backslash form when the font can draw all of those, else as nothing.
// A newline measured and drawn plain is its backslash form too, so it
// has that width (none where the forms cannot be drawn).
void BuildTables(VekFontInfo *info)
{
    const XFontStruct *fs = info->fontStructPtr;
    info->types = static_cast<char *>(Kel_Alloc(256));
    info->widths = static_cast<int *>(Kel_Alloc(256 * sizeof(int)));
    char *types = info->types;
    int *widths = info->widths;
    for (int c = 0; c < 256; c++) {
        types[c] = VEK_CHAR_REPLACE;
        widths[c] = 0;
    }
    const unsigned first = fs->min_char_or_byte2;
    const unsigned last = fs->max_char_or_byte2 < 255 ? fs->max_char_or_byte2 : 255;
    for (unsigned c = first; c <= last; c++) {
        if (c == 0177) {
            continue;
        }
        types[c] = VEK_CHAR_NORMAL;
        widths[c] = fs->per_char != nullptr ? fs->per_char[c - first].width : fs->min_bounds.width;
    }
    bool formsDrawable = true;
    for (const char *p = kBackslashChars; *p != '\0'; p++) {
        if (types[static_cast<unsigned char>(*p)] != VEK_CHAR_NORMAL) {
            formsDrawable = false;
        }
    }
    for (int c = 0; c < 256; c++) {
        if (types[c] == VEK_CHAR_REPLACE) {
            types[c] = formsDrawable ? VEK_CHAR_REPLACE : VEK_CHAR_SKIP;
            widths[c] = formsDrawable ? FormWidth(widths, c) : 0;
        }
    }
    constexpr int kNewline = '\n', kTab = '\t', kZero = '0';
    types[kNewline] = VEK_CHAR_NEWLINE;
    widths[kNewline] = formsDrawable ? FormWidth(widths, kNewline) : 0;
    types[kTab] = VEK_CHAR_TAB;
    widths[kTab] = 0;
    info->tabWidth = types[kZero] == VEK_CHAR_NORMAL ? 8 * widths[kZero] : 8 * fs->max_bounds.width;
    if (info->tabWidth == 0) {
        info->tabWidth = 1;
    }
}

}  // namespace

extern "C" {

// The font of the name on the window's display, shared per name; NULL
// with a message when no font can be had for the name.
XFontStruct *Vek_GetFontStruct(Kel_Interp *interp, VekWindow *window, Vek_Uid name)
{
    if (!tablesReady) {
        Kel_InitHashTable(&nameTable, VekKeyWords<NameKey>());
        Kel_InitHashTable(&fontTable, KEL_ONE_WORD_KEYS);
        tablesReady = true;
    }
    NameKey key = {name, Vek_Display(window)};
    int isNew;
    Kel_HashEntry *nameEntry = Kel_CreateHashEntry(&nameTable, VekKeyOf(key), &isNew);
    if (!isNew) {
        auto *info = static_cast<VekFontInfo *>(Kel_GetHashValue(nameEntry));
        info->refCount++;
        return info->fontStructPtr;
    }
    XFontStruct *fontStructPtr = XLoadQueryFont(Vek_Display(window), name);
    if (fontStructPtr == nullptr) {
        Kel_DeleteHashEntry(nameEntry);
        if (interp != nullptr) {
            KelAppendMessage(interp, "font \"", name, "\" doesn't exist", nullptr);
        }
        return nullptr;
    }
    auto *info = static_cast<VekFontInfo *>(Kel_Alloc(sizeof(VekFontInfo)));
    *info = VekFontInfo{};
    info->fontStructPtr = fontStructPtr;
    info->display = Vek_Display(window);
    info->refCount = 1;
    info->nameHashPtr = nameEntry;
    Kel_SetHashValue(nameEntry, info);
    Kel_HashEntry *fontEntry = Kel_CreateHashEntry(&fontTable, FontKey(fontStructPtr), &isNew);
    if (!isNew) {
        panic("XFontStruct already registered in Vek_GetFontStruct");
    }
    Kel_SetHashValue(fontEntry, info);
    return fontStructPtr;
}

// The name a font was got by; for any other font "font id 0x..." of its
// id (in a buffer that the next such call overwrites).
const char *Vek_NameOfFontStruct(XFontStruct *fontStructPtr)
{
    if (tablesReady) {
        Kel_HashEntry *entry = Kel_FindHashEntry(&fontTable, FontKey(fontStructPtr));
        if (entry != nullptr) {
            auto *info = static_cast<VekFontInfo *>(Kel_GetHashValue(entry));
            return VekEntryKey<NameKey>(&nameTable, info->nameHashPtr)->name;
        }
    }
    static char text[48];
    snprintf(text, sizeof(text), "font id 0x%" PRIxPTR, static_cast<uintptr_t>(fontStructPtr->fid));
    return text;
}

// Drops one reference to a font got with Vek_GetFontStruct; the last one
// frees it with its tables.
void Vek_FreeFontStruct(XFontStruct *fontStructPtr)
{
    if (!tablesReady) {
        panic("Vek_FreeFontStruct called before Vek_GetFontStruct");
        return;
    }
    Kel_HashEntry *fontEntry = Kel_FindHashEntry(&fontTable, FontKey(fontStructPtr));
    if (fontEntry == nullptr) {
        panic("Vek_FreeFontStruct received unknown font argument");
        return;
    }
    auto *info = static_cast<VekFontInfo *>(Kel_GetHashValue(fontEntry));
    if (--info->refCount > 0) {
        return;
    }
    XFreeFont(info->display, fontStructPtr);
    Kel_DeleteHashEntry(info->nameHashPtr);
    Kel_DeleteHashEntry(fontEntry);
    Kel_Free(info->types);
    Kel_Free(info->widths);
    Kel_Free(info);
    lastFont = nullptr;
    lastInfo = nullptr;
}

// The cache's record of a font, with its tables; a font the cache does not
// know panics with message.
VekFontInfo *VekFontInfoOf(XFontStruct *fontStructPtr, const char *message)
{
    if (fontStructPtr == lastFont && lastFont != nullptr) {
        return lastInfo;
    }
    Kel_HashEntry *entry =
        tablesReady ? Kel_FindHashEntry(&fontTable, FontKey(fontStructPtr)) : nullptr;
    if (entry == nullptr) {
        panic("%s", message);
        return nullptr;
    }
    auto *info = static_cast<VekFontInfo *>(Kel_GetHashValue(entry));
    if (info->types == nullptr) {
        BuildTables(info);
    }
    lastFont = fontStructPtr;
    lastInfo = info;
    return info;
}

int VekLiveFonts(void)
{
    return tablesReady ? fontTable.entryCount : 0;
}

}  // extern "C"
