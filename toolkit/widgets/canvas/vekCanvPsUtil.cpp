// The PostScript procedures item types call from their postscriptProc:
// the y flip, colours, fonts, bitmaps, stipples and paths.  They append to
// the interpreter's result and work on the canvas's running "postscript"
// call; in its prepass only the colour and font procedures do anything
// (they list the names to look up in the maps).
#include "vekCanvPs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Appends one formatted number pair with its operator.
void AppendPoint(Kel_Interp *interp, VekCanvas *canvas, double x, double y, const char *op)
{
    char buffer[120];
    snprintf(buffer, sizeof buffer, "%.15g %.15g %s\n", x, y, op);
    VekCanvasPsText(interp, canvas, buffer);
}

// True while the canvas runs the prepass of a "postscript" call, or none:
// then nothing is printed.
bool Silent(VekCanvas *canvas)
{
    return canvas->psInfo == nullptr || canvas->psInfo->prepass;
}

// Lists name in entries for the map var, when there is one (prepass).
void ListName(const char *var, std::map<std::string, std::optional<std::string>> &entries,
              const char *name)
{
    if (var != nullptr) {
        entries.try_emplace(name);
    }
}

// The element of the map var read for name, or NULL: no map, no such
// element, or a name the prepass did not list (an item that the scripts
// of a map's traces changed).
const std::string *MapEntry(const char *var,
                            const std::map<std::string, std::optional<std::string>> &entries,
                            const char *name)
{
    if (var == nullptr) {
        return nullptr;
    }
    auto found = entries.find(name);
    return found != entries.end() && found->second ? &*found->second : nullptr;
}

// A size that reads completely as a number greater than 0.
bool GoodSize(const char *text, double *size)
{
    char *end;
    *size = strtod(text, &end);
    return end != text && *end == '\0' && *size > 0 && *size < 1e30;
}

// Canvas pixels per point on the canvas's screen: the page scale turns a
// pixel into the points it measures on the screen, so a font of n points,
// which the screen shows n points high, is n times this many pixels.
double PixelsPerPoint(VekCanvas *canvas)
{
    Screen *screen = Vek_Screen(canvas->window);
    if (WidthMMOfScreen(screen) <= 0 || WidthOfScreen(screen) <= 0) {
        return 1.0;
    }
    return double(WidthOfScreen(screen)) / (2.834645669291339 * double(WidthMMOfScreen(screen)));
}

// Sets the font (name and size in points) at the size the screen shows
// it, re-encoded unless it is the symbol font, and records its name.
void AppendFont(Kel_Interp *interp, VekCanvas *canvas, const std::string &name, double size,
                bool symbolExact)
{
    char buffer[60];
    snprintf(buffer, sizeof buffer, "%.15g", size * PixelsPerPoint(canvas));
    const bool symbol = symbolExact ? name == "Symbol" : strcasecmp(name.c_str(), "Symbol") == 0;
    VekCanvasPsText(interp, canvas, ("/" + name + " findfont " + buffer + " scalefont " +
                                     (symbol ? "" : "ISOEncode ") + "setfont\n")
                                        .c_str());
    int isNew;
    Kel_CreateHashEntry(&canvas->psInfo->fontTable, name.c_str(), &isNew);
}

// The PostScript name and size of a font described as an X logical font
// name (-foundry-family-weight-slant-setwidth-style-pixels-points-...).
bool TranslateXlfd(const char *fontName, std::string *psName, double *size)
{
    if (fontName[0] != '-') {
        return false;
    }
    std::string fields[8];
    const char *p = fontName + 1;
    for (int i = 0; i < 8; i++) {
        const char *dash = strchr(p, '-');
        if (dash == nullptr) {
            return false;
        }
        fields[i].assign(p, size_t(dash - p));
        p = dash + 1;
    }
    std::string family = fields[1];
    if (family.empty() || family.size() > 100) {
        return false;
    }
    family[0] = char(toupper((unsigned char)family[0]));
    for (size_t i = 1; i < family.size(); i++) {
        family[i] = char(tolower((unsigned char)family[i]));
    }
    const std::string &weight = fields[2];
    const char *weightSuffix;
    if (!weight.empty() && strncasecmp(weight.c_str(), "medium", weight.size()) == 0 &&
        weight.size() <= 6) {
        weightSuffix = "";
    } else if (!weight.empty() && weight.size() <= 4 &&
               strncasecmp(weight.c_str(), "bold", weight.size()) == 0) {
        weightSuffix = "Bold";
    } else {
        return false;
    }
    const std::string &slant = fields[3];
    if (slant.size() != 1) {
        return false;
    }
    const char *slantSuffix;
    switch (slant[0]) {
    case 'r': case 'R': slantSuffix = (*weightSuffix == '\0' && family == "Times") ? "Roman" : ""; break;
    case 'i': case 'I': slantSuffix = "Italic"; break;
    case 'o': case 'O': slantSuffix = "Oblique"; break;
    default: return false;
    }
    if (*weightSuffix != '\0' || *slantSuffix != '\0') {
        family += std::string("-") + weightSuffix + slantSuffix;
    }
    char *end;
    unsigned long points = strtoul(fields[7].c_str(), &end, 0);
    if (points == 0 || points > 100000000UL) {
        return false;
    }
    *psName = family;
    *size = double(points) / 10.0;
    return true;
}

// The faces of the platform's own font names as PostScript families: its
// sans-serif, serif and monospaced faces print as Helvetica, Times and
// Courier; slanted names their slanted forms (none for the symbol font).
struct PlatformFace {
    const char *face;
    const char *family;
    const char *slanted;
};

const PlatformFace kPlatformFaces[] = {
    {"Helv", "Helvetica", "Oblique"},
    {"Helvetica", "Helvetica", "Oblique"},
    {"WarpSans", "Helvetica", "Oblique"},
    {"System Proportional", "Helvetica", "Oblique"},
    {"Tms Rmn", "Times", "Italic"},
    {"Times New Roman", "Times", "Italic"},
    {"Times", "Times", "Italic"},
    {"Courier", "Courier", "Oblique"},
    {"System Monospaced", "Courier", "Oblique"},
    {"System VIO", "Courier", "Oblique"},
    {"Symbol", "Symbol", nullptr},
    {"Symbol Set", "Symbol", nullptr},
};

// The face that a name of the system fonts' aliases stands for, or NULL.
const char *AliasFace(const char *name)
{
    auto startsWith = [name](const char *prefix) {
        return strncasecmp(name, prefix, strlen(prefix)) == 0;
    };
    if (strcasecmp(name, "system") == 0 || strcasecmp(name, "device") == 0) {
        return "System VIO";
    }
    if (startsWith("systemmonospaced") || startsWith("ansifixed") || startsWith("systemfixed") ||
        startsWith("oemfixed")) {
        return "System Monospaced";
    }
    if (startsWith("systemproportional") || startsWith("ansi")) {
        return "System Proportional";
    }
    return nullptr;
}

// The PostScript name of a platform face in a weight and slant: the face's
// family with "-Bold", "-Oblique" or "-Italic", "-BoldOblique" ... (Times
// upright and not bold is "Times-Roman"); a face the table does not know
// keeps its name, without blanks.
std::string PlatformPsName(const std::string &face, bool bold, bool italic)
{
    std::string family;
    const char *slanted = "Italic";
    for (const PlatformFace &known : kPlatformFaces) {
        if (strcasecmp(face.c_str(), known.face) == 0) {
            family = known.family;
            slanted = known.slanted;
            break;
        }
    }
    if (family.empty()) {
        for (char c : face) {
            if (c != ' ') {
                family += c;
            }
        }
    }
    if (slanted == nullptr) {
        return family;
    }
    std::string suffix = std::string(bold ? "Bold" : "") + (italic ? slanted : "");
    if (suffix.empty() && family == "Times") {
        suffix = "Roman";
    }
    return suffix.empty() ? family : family + "-" + suffix;
}

// Reads N.Face with its style suffixes (".bold", ".italic" and the others,
// in any order, up to the first other text); false for another form.
bool ReadPointFace(const char *name, std::string *face, double *points, bool *bold, bool *italic)
{
    char *end;
    const long n = strtol(name, &end, 10);
    if (end == name || *end != '.') {
        return false;
    }
    const char *start = end + 1;
    const char *dot = strchr(start, '.');
    face->assign(start, dot != nullptr ? size_t(dot - start) : strlen(start));
    *points = double(n);
    static const char *const styles[] = {".bold", ".italic", ".underline", ".strikeout",
                                         ".outline"};
    const char *p = start + face->size();
    for (bool matched = true; *p != '\0' && matched;) {
        matched = false;
        for (const char *style : styles) {
            const size_t length = strlen(style);
            if (strncasecmp(p, style, length) == 0) {
                *bold = *bold || style == styles[0];
                *italic = *italic || style == styles[1];
                p += length;
                matched = true;
                break;
            }
        }
    }
    return true;
}

// Reads the list {family size styles}; false for another form.
bool ReadListFont(const char *name, std::string *face, double *points, bool *bold, bool *italic)
{
    int count, styleCount, size;
    char **elements, **styles;
    if (Kel_SplitList(nullptr, name, &count, &elements) != KEL_OK) {
        return false;
    }
    if (count != 3 || Kel_GetInt(nullptr, elements[1], &size) != KEL_OK ||
        Kel_SplitList(nullptr, elements[2], &styleCount, &styles) != KEL_OK) {
        Kel_Free(elements);
        return false;
    }
    *face = elements[0];
    *points = size;
    static const char *const bolds[] = {"bold", "heavy", "semibold", "extrabold"};
    for (int i = 0; i < styleCount; i++) {
        for (const char *b : bolds) {
            *bold = *bold || strcasecmp(styles[i], b) == 0;
        }
        *italic = *italic || strcasecmp(styles[i], "italic") == 0 ||
                  strcasecmp(styles[i], "oblique") == 0;
    }
    Kel_Free(styles);
    Kel_Free(elements);
    return true;
}

// The PostScript name and size of a font named in one of the platform's
// own forms, read as the port reads them: the list {family size styles},
// an alias of the system fonts, N.Face with style suffixes, or a face
// alone.  Sizes are points; a name without one takes the size of the font
// as loaded.
bool TranslatePlatformName(const char *fontName, XFontStruct *fontStructPtr, std::string *psName,
                           double *size)
{
    if (fontName[0] == '*') {
        return false; // a pattern of X names, not a face
    }
    std::string face;
    bool bold = false, italic = false;
    double points = 0;
    if (!ReadListFont(fontName, &face, &points, &bold, &italic)) {
        const char *alias = AliasFace(fontName);
        if (alias != nullptr || !ReadPointFace(fontName, &face, &points, &bold, &italic)) {
            face = alias != nullptr ? alias : fontName;
            unsigned long decipoints;
            if (XGetFontProperty(fontStructPtr, XA_POINT_SIZE, &decipoints)) {
                points = double(decipoints) / 10.0;
            }
        }
    }
    if (face.empty() || face.size() > 100 || !(points > 0) || points > 10000) {
        return false;
    }
    *psName = PlatformPsName(face, bold, italic);
    *size = points;
    return !psName->empty();
}

}  // namespace

extern "C" {

// The PostScript y of a canvas y: the page's origin is the bottom left
// corner of the area printed.
double Vek_CanvasPsY(Vek_Canvas canvas, double y)
{
    return canvas->psInfo == nullptr ? -y : canvas->psInfo->y2 - y;
}

// Sets a colour: the -colormap entry of its name when there is one, else
// its RGB value followed by AdjustColor (which applies the colour mode).
// The prepass lists the name.
int Vek_CanvasPsColor(Kel_Interp *interp, Vek_Canvas canvas, XColor *colorPtr)
{
    VekPostscriptInfo *ps = canvas->psInfo;
    if (ps == nullptr) {
        return KEL_OK;
    }
    if (ps->prepass) {
        ListName(ps->colorVar, ps->maps->colors, Vek_NameOfColor(colorPtr));
        return KEL_OK;
    }
    if (const std::string *mapped =
            MapEntry(ps->colorVar, ps->maps->colors, Vek_NameOfColor(colorPtr))) {
        VekCanvasPsText(interp, canvas, mapped->c_str());
        VekCanvasPsText(interp, canvas, "\n");
        return KEL_OK;
    }
    char buffer[120];
    snprintf(buffer, sizeof buffer, "%.3f %.3f %.3f setrgbcolor AdjustColor\n",
             double(colorPtr->red >> 8) / 255.0, double(colorPtr->green >> 8) / 255.0,
             double(colorPtr->blue >> 8) / 255.0);
    VekCanvasPsText(interp, canvas, buffer);
    return KEL_OK;
}

// Sets a font: through the -fontmap entry of its name when there is one,
// else by translating its name (an X logical font name or one of the
// platform's own forms); records its PostScript name for the document's
// header.  Either way its size, in points, is set as the screen shows it.
// The prepass lists the name.
int Vek_CanvasPsFont(Kel_Interp *interp, Vek_Canvas canvas, XFontStruct *fontStructPtr)
{
    VekPostscriptInfo *ps = canvas->psInfo;
    if (ps == nullptr) {
        return KEL_OK;
    }
    const char *fontName = Vek_NameOfFontStruct(fontStructPtr);
    if (ps->prepass) {
        ListName(ps->fontVar, ps->maps->fonts, fontName);
        return KEL_OK;
    }
    if (const std::string *entry = MapEntry(ps->fontVar, ps->maps->fonts, fontName)) {
        int argc = 0;
        char **argv = nullptr;
        double size;
        bool good = Kel_SplitList(interp, entry->c_str(), &argc, &argv) == KEL_OK;
        if (good && (argc != 2 || !GoodSize(argv[1], &size))) {
            Kel_Free(argv);
            good = false;
        }
        if (!good) {
            Kel_ResetResult(interp);
            KelAppendMessage(interp, "bad font map entry for \"", fontName, "\": \"",
                             entry->c_str(), "\"", nullptr);
            return KEL_ERROR;
        }
        std::string name = argv[0];
        Kel_Free(argv);
        AppendFont(interp, canvas, name, size, false);
        return KEL_OK;
    }
    std::string name;
    double size;
    const bool translated = fontName[0] == '-'
                                ? TranslateXlfd(fontName, &name, &size)
                                : TranslatePlatformName(fontName, fontStructPtr, &name, &size);
    if (!translated) {
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "couldn't translate font name \"", fontName, "\" to Postscript",
                         nullptr);
        return KEL_ERROR;
    }
    AppendFont(interp, canvas, name, size, true);
    return KEL_OK;
}

// Appends an area of a one-plane bitmap as a hexadecimal string, bottom
// row first, each row's leftmost pixel in the top bit of its first byte,
// a line break after every 60 digits.  Only the part of the bitmap inside
// the area is read, so that an item printed in pieces reads each row once;
// pixels of the area outside the bitmap print as clear bits.
int Vek_CanvasPsBitmap(Kel_Interp *interp, Vek_Canvas canvas, Pixmap bitmap, int startX,
                       int startY, int width, int height)
{
    if (Silent(canvas)) {
        return KEL_OK;
    }
    Window root;
    int x, y;
    unsigned int totalWidth, totalHeight, border, depth;
    bool readable = XGetGeometry(canvas->display, bitmap, &root, &x, &y, &totalWidth,
                                 &totalHeight, &border, &depth) != 0;
    const long long left = std::max(startX, 0), top = std::max(startY, 0);
    const long long right = std::min((long long)startX + width, (long long)totalWidth);
    const long long bottom = std::min((long long)startY + height, (long long)totalHeight);
    XImage *image = nullptr;
    if (readable && right > left && bottom > top) {
        image = XGetImage(canvas->display, bitmap, int(left), int(top),
                          unsigned(right - left), unsigned(bottom - top), 1, XYPixmap);
        readable = image != nullptr;
    }
    if (!readable) {
        Kel_ResetResult(interp);
        Kel_AppendResult(interp, "can't generate Postscript for a bitmap that can't be read",
                         nullptr);
        return KEL_ERROR;
    }
    auto isSet = [&](long long col, long long row) {
        return image != nullptr && col >= left && col < right && row >= top && row < bottom &&
               XGetPixel(image, int(col - left), int(row - top)) != 0;
    };
    std::string hex = "<";
    static const char digits[] = "0123456789abcdef";
    int digitsOnLine = 0;
    for (long long row = (long long)startY + height - 1; row >= startY; row--) {
        unsigned int byte = 0;
        int bits = 0;
        for (long long col = startX; col < (long long)startX + width; col++) {
            byte = byte << 1 | (isSet(col, row) ? 1u : 0u);
            if (++bits == 8 || col == (long long)startX + width - 1) {
                byte <<= 8 - bits;
                hex += digits[byte >> 4];
                hex += digits[byte & 15];
                byte = 0;
                bits = 0;
                digitsOnLine += 2;
                if (digitsOnLine >= 60) {
                    hex += '\n';
                    digitsOnLine = 0;
                }
            }
        }
    }
    hex += '>';
    if (image != nullptr) {
        XDestroyImage(image);
    }
    VekCanvasPsText(interp, canvas, hex.c_str());
    return KEL_OK;
}

// Fills the current path with a stipple: its size, its bits and
// StippleFill.
int Vek_CanvasPsStipple(Kel_Interp *interp, Vek_Canvas canvas, Pixmap bitmap)
{
    if (Silent(canvas)) {
        return KEL_OK;
    }
    Window root;
    int x, y;
    unsigned int width, height, border, depth;
    if (!XGetGeometry(canvas->display, bitmap, &root, &x, &y, &width, &height, &border, &depth)) {
        width = height = 0;
    }
    char buffer[60];
    snprintf(buffer, sizeof buffer, "%u %u ", width, height);
    VekCanvasPsText(interp, canvas, buffer);
    if (Vek_CanvasPsBitmap(interp, canvas, bitmap, 0, 0, int(width), int(height)) != KEL_OK) {
        return KEL_ERROR;
    }
    VekCanvasPsText(interp, canvas, " StippleFill\n");
    return KEL_OK;
}

// A path through numPoints points (x0, y0, x1, y1, ...), y flipped.
void Vek_CanvasPsPath(Kel_Interp *interp, Vek_Canvas canvas, double *coordPtr, int numPoints)
{
    if (Silent(canvas)) {
        return;
    }
    for (int i = 0; i < numPoints; i++) {
        AppendPoint(interp, canvas, coordPtr[2 * i], Vek_CanvasPsY(canvas, coordPtr[2 * i + 1]),
                    i == 0 ? "moveto" : "lineto");
    }
}

}  // extern "C"

void VekCanvasPsText(Kel_Interp *interp, Vek_Canvas canvas, const char *text)
{
    VekPostscriptInfo *ps = canvas->psInfo;
    if (ps == nullptr || ps->prepass || ps->tooLong) {
        return;
    }
    if (VekAppendResult(interp, text, nullptr) != KEL_OK) {
        ps->tooLong = 1;
    }
}
