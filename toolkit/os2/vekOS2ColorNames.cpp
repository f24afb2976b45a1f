// Colour names and "#" forms: XParseColor and the lookups behind it.
//
// The name table is built on the first lookup and kept for the life of the
// process: the X11 names, then the System* names, whose colours are the PM
// system colours as they were when the table was built.  Keys are the
// names in lower case, so names match in any case.
#include "vekOS2Color.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Names this long or longer never match.
constexpr size_t kMaxNameLength = 31;

struct SystemColor {
    const char *name;
    LONG index;
};

// The System* names and the PM system colours they follow.
const SystemColor kSystemColors[] = {
    {"SystemActiveBorder", SYSCLR_ACTIVEBORDER},
    {"SystemActiveCaption", SYSCLR_ACTIVETITLE},
    {"SystemAppWorkspace", SYSCLR_APPWORKSPACE},
    {"SystemBackground", SYSCLR_BACKGROUND},
    {"SystemButtonFace", SYSCLR_BUTTONMIDDLE},
    {"SystemButtonHighlight", SYSCLR_BUTTONLIGHT},
    {"SystemButtonShadow", SYSCLR_BUTTONDARK},
    {"SystemButtonText", SYSCLR_MENUTEXT},
    {"SystemCaptionText", SYSCLR_TITLETEXT},
    {"SystemDisabledText", SYSCLR_MENUDISABLEDTEXT},
    {"SystemHighlight", SYSCLR_HILITEBACKGROUND},
    {"SystemHighlightText", SYSCLR_HILITEFOREGROUND},
    {"SystemInactiveBorder", SYSCLR_INACTIVEBORDER},
    {"SystemInactiveCaption", SYSCLR_INACTIVETITLE},
    {"SystemInactiveCaptionText", SYSCLR_INACTIVETITLETEXTBGND},
    {"SystemMenu", SYSCLR_MENU},
    {"SystemMenuText", SYSCLR_MENUTEXT},
    {"SystemScrollbar", SYSCLR_SCROLLBAR},
    {"SystemWindow", SYSCLR_WINDOW},
    {"SystemWindowFrame", SYSCLR_WINDOWFRAME},
    {"SystemWindowText", SYSCLR_WINDOWTEXT},
};

// A name's value: 0xRRGGBB.
using NameTable = std::unordered_map<std::string, uint32_t>;

std::string LowerCase(const char *text)
{
    std::string lower(text);
    for (char &c : lower) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// The table, built on first use; never freed, so that lookups from exit
// handlers still work.
const NameTable &Names()
{
    static const NameTable *table = [] {
        auto *names = new NameTable;
        for (size_t i = 0; i < vekOS2XColorNameCount; i++) {
            const VekOS2NamedColor &row = vekOS2XColorNames[i];
            (*names)[LowerCase(row.name)] =
                uint32_t(row.red) << 16 | uint32_t(row.green) << 8 | row.blue;
        }
        for (const SystemColor &color : kSystemColors) {
            LONG rgb = WinQuerySysColor(HWND_DESKTOP, color.index, 0);
            (*names)[LowerCase(color.name)] = static_cast<uint32_t>(rgb) & 0xFFFFFF;
        }
        return names;
    }();
    return *table;
}

void SetColor(XColor *colorPtr, unsigned red, unsigned green, unsigned blue)
{
    colorPtr->pixel = red << 16 | green << 8 | blue;
    colorPtr->red = static_cast<unsigned short>(red << 8);
    colorPtr->green = static_cast<unsigned short>(green << 8);
    colorPtr->blue = static_cast<unsigned short>(blue << 8);
    colorPtr->flags = DoRed | DoGreen | DoBlue;
    colorPtr->pad = 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

extern "C" {

int VekOS2FindColor(const char *name, XColor *colorPtr)
{
    if (strlen(name) > kMaxNameLength) {
        return 0;
    }
    const NameTable &names = Names();
    auto found = names.find(LowerCase(name));
    if (found == names.end()) {
        return 0;
    }
    uint32_t rgb = found->second;
    SetColor(colorPtr, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return 1;
}

// "#" and 3, 6, 9 or 12 hexadecimal digits, read as n = 1 to 4 digits for
// each channel and brought to 8 bits: #f80 gives f0, 80, 00.
int VekOS2ParseHexColor(const char *spec, XColor *colorPtr)
{
    if (spec[0] != '#') {
        return 0;
    }
    const char *digits = spec + 1;
    size_t length = strlen(digits);
    if (length == 0 || length > 12 || length % 3 != 0) {
        return 0;
    }
    const size_t n = length / 3;
    unsigned channel[3];
    for (size_t c = 0; c < 3; c++) {
        unsigned value = 0;
        for (size_t i = 0; i < n; i++) {
            int digit = HexValue(digits[c * n + i]);
            if (digit < 0) {
                return 0;
            }
            value = value << 4 | static_cast<unsigned>(digit);
        }
        // The n digits are the high bits of the channel.
        channel[c] = n == 1 ? value << 4 : value >> (4 * (n - 2));
    }
    SetColor(colorPtr, channel[0], channel[1], channel[2]);
    return 1;
}

// A "#" form or a colour name; 1 on success, 0 when it is neither.  The
// colormap is not used.
Status XParseColor(Display *display, Colormap colormap, const char *spec, XColor *exactDefReturn)
{
    if (spec[0] == '#') {
        return VekOS2ParseHexColor(spec, exactDefReturn);
    }
    return VekOS2FindColor(spec, exactDefReturn);
}

}  // extern "C"
