// Colour names and "#" forms: XParseColor and the lookups behind it.
//
// The X11 names are found by binary search in an index the compiler makes
// of them in lower case, so names match in any case and nothing is built
// when the program runs.  The System* names follow the PM system colours
// as they were at the first lookup of any name, and win over an X11 name
// of the same spelling.
#include "vekOS2Color.h"
#include "vekOS2ColorData.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Names this long or longer never match.
constexpr size_t kMaxNameLength = 31;

struct SystemColor {
    const char *name;
    LONG index;
};

// The System* names and the PM system colours they follow.
constexpr SystemColor kSystemColors[] = {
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

using XColorTable = vek::NameTable<xColorNames, true>;

std::string LowerCase(const char *text)
{
    std::string lower(text);
    for (char &c : lower) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// The value (0xRRGGBB) of a System* name in any case, taken from the PM
// system colours at the first call; false for other names.
bool FindSystemColor(const char *name, uint32_t *rgb)
{
    // Never freed, so that lookups from exit handlers still work.
    static const auto *values = [] {
        auto *taken = new std::array<uint32_t, std::size(kSystemColors)>;
        for (size_t i = 0; i < taken->size(); i++) {
            LONG value = WinQuerySysColor(HWND_DESKTOP, kSystemColors[i].index, 0);
            (*taken)[i] = static_cast<uint32_t>(value) & 0xFFFFFF;
        }
        return taken;
    }();
    if (strncasecmp(name, "system", 6) != 0) {
        return false;
    }
    for (size_t i = 0; i < std::size(kSystemColors); i++) {
        if (strcasecmp(name, kSystemColors[i].name) == 0) {
            *rgb = (*values)[i];
            return true;
        }
    }
    return false;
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
    uint32_t rgb;
    if (!FindSystemColor(name, &rgb) && !XColorTable::Find(LowerCase(name).c_str(), &rgb)) {
        return 0;
    }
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
