// The canvas's "postscript" subcommand: an area of the canvas as an
// Encapsulated PostScript document (header, the library's prolog, setup,
// one page with the transformation and clip, the items, trailer), as the
// result or written to a file.
#include "vekCanvPs.h"
#include "vekCanvShape.h"
#include "vekWidgetUtil.h"

#include "os2emx.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

#define PS_ROW(type, argv, field)                                                          \
    {type, VekConfigText(argv), nullptr, nullptr, VekConfigText(""),                      \
     static_cast<int>(offsetof(VekPostscriptInfo, field)), 0, nullptr}

Vek_ConfigSpec configSpecs[] = {
    PS_ROW(VEK_CONFIG_STRING, "-colormap", colorVar),
    PS_ROW(VEK_CONFIG_STRING, "-colormode", colorMode),
    PS_ROW(VEK_CONFIG_STRING, "-file", fileName),
    PS_ROW(VEK_CONFIG_STRING, "-fontmap", fontVar),
    PS_ROW(VEK_CONFIG_PIXELS, "-height", height),
    PS_ROW(VEK_CONFIG_ANCHOR, "-pageanchor", pageAnchor),
    PS_ROW(VEK_CONFIG_STRING, "-pageheight", pageHeightString),
    PS_ROW(VEK_CONFIG_STRING, "-pagewidth", pageWidthString),
    PS_ROW(VEK_CONFIG_STRING, "-pagex", pageXString),
    PS_ROW(VEK_CONFIG_STRING, "-pagey", pageYString),
    PS_ROW(VEK_CONFIG_BOOLEAN, "-rotate", rotate),
    PS_ROW(VEK_CONFIG_PIXELS, "-width", width),
    PS_ROW(VEK_CONFIG_PIXELS, "-x", x),
    PS_ROW(VEK_CONFIG_PIXELS, "-y", y),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// An int from a sum that scripts can make as large as they like.
int ClampInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

// A page coordinate as an int, truncated, held within the int range (a
// huge -pagewidth or -pagex scales far beyond it); NaN gives 0.
int ClampInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    return value >= INT_MAX ? INT_MAX : value <= INT_MIN ? INT_MIN : int(value);
}

// Removes a file by its system name, through the runtime's name
// translation (the C library takes Linux names).
void RemoveFile(const char *name)
{
    std::string linuxName(1024, '\0');
    size_t length = _fnlinux(name, linuxName.data(), linuxName.size());
    if (length == size_t(-1)) {
        return;
    }
    if (length >= linuxName.size()) {
        linuxName.assign(length + 1, '\0');
        _fnlinux(name, linuxName.data(), linuxName.size());
    }
    remove(linuxName.c_str());
}

// Writes the document (the result) to the file of -file and resets the
// result.  The file is opened only now, with the document whole, so that a
// failure on the way leaves no file behind, nor changes one that exists.
// A file this call makes and then fails to write is removed again; one
// that existed is never removed.
int WriteFile(Kel_Interp *interp, VekPostscriptInfo *ps)
{
    Kel_DString buffer;
    const char *translated = Kel_TranslateFileName(interp, ps->fileName, &buffer);
    if (translated == nullptr) {
        return KEL_ERROR;
    }
    const std::string name = translated;
    Kel_DStringFree(&buffer);
    const std::string document = interp->result;
    Kel_ResetResult(interp);
    bool created = true;
    ps->chan = Kel_OpenFileChannel(interp, name.c_str(), "WRONLY CREAT EXCL", 0666);
    if (ps->chan == nullptr && Kel_GetErrno() == EEXIST) {
        Kel_ResetResult(interp);
        created = false;
        ps->chan = Kel_OpenFileChannel(interp, name.c_str(), "w", 0666);
    }
    if (ps->chan == nullptr) {
        return KEL_ERROR;
    }
    bool written = Kel_Write(ps->chan, document.data(), int(document.size())) >= 0;
    std::string reason = written ? "" : Kel_PosixError(interp);
    const int closed = Kel_Close(interp, ps->chan);
    ps->chan = nullptr;
    if (closed != KEL_OK && written) {
        written = false;
        reason = interp->result;
    }
    if (written) {
        Kel_ResetResult(interp);
        return KEL_OK;
    }
    if (created) {
        RemoveFile(name.c_str());
    }
    Kel_ResetResult(interp);
    KelAppendMessage(interp, "error writing \"", ps->fileName, "\": ", reason.c_str(), nullptr);
    return KEL_ERROR;
}

// Offsets of the area's anchor point from its bottom left corner, in
// canvas pixels, as the page transformation uses them.
void AnchorDeltas(const VekPostscriptInfo *ps, int *deltaX, int *deltaY)
{
    switch (ps->pageAnchor) {
    case VEK_ANCHOR_NW: case VEK_ANCHOR_W: case VEK_ANCHOR_SW: *deltaX = 0; break;
    case VEK_ANCHOR_N: case VEK_ANCHOR_CENTER: case VEK_ANCHOR_S: *deltaX = -(ps->width / 2); break;
    default: *deltaX = -ps->width; break;
    }
    switch (ps->pageAnchor) {
    case VEK_ANCHOR_NW: case VEK_ANCHOR_N: case VEK_ANCHOR_NE: *deltaY = -ps->height; break;
    case VEK_ANCHOR_W: case VEK_ANCHOR_CENTER: case VEK_ANCHOR_E: *deltaY = -(ps->height / 2); break;
    default: *deltaY = 0; break;
    }
}

// The colour level of a -colormode value (prefixes of the names count).
int ColorLevel(Kel_Interp *interp, const char *mode, int *level)
{
    if (mode == nullptr) {
        *level = 2;
        return KEL_OK;
    }
    const size_t length = strlen(mode);
    const char *names[] = {"monochrome", "gray", "color"};
    for (int i = 0; i < 3; i++) {
        if (strncmp(mode, names[i], length) == 0) {
            *level = i;
            return KEL_OK;
        }
    }
    KelAppendMessage(interp, "bad color mode \"", mode,
                     "\": must be monochrome, gray, or color", nullptr);
    return KEL_ERROR;
}

// True when an item lies (partly) in the area printed.
bool InArea(const VekPostscriptInfo *ps, const Vek_Item *item)
{
    return item->x1 < ps->x2 && item->x2 >= ps->x && item->y1 < ps->y2 && item->y2 >= ps->y;
}

// The document's header comments, up to and including %%EndComments.
void AppendHeader(Kel_Interp *interp, VekCanvas *canvas, VekPostscriptInfo *ps, int deltaX,
                  int deltaY)
{
    VekCanvasPsText(interp, canvas,
                    "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Vek Canvas Widget\n%%Title: Window ");
    VekCanvasPsText(interp, canvas, Vek_PathName(canvas->window));
    VekCanvasPsText(interp, canvas, "\n");
    time_t now = time(nullptr);
    char date[64];
    if (ctime_r(&now, date) == nullptr) {
        strcpy(date, "\n");
    }
    VekCanvasPsText(interp, canvas, "%%CreationDate: ");
    VekCanvasPsText(interp, canvas, date);
    const double s = ps->scale;
    if (ps->rotate) {
        VekCanvasPsAppend(interp, canvas, "%%%%BoundingBox: %d %d %d %d\n",
                          ClampInt(ps->pageX - s * (deltaY + ps->height)),
                          ClampInt(ps->pageY + s * deltaX),
                          ClampInt(ps->pageX - s * deltaY + 1),
                          ClampInt(ps->pageY + s * (deltaX + ps->width) + 1));
    } else {
        VekCanvasPsAppend(interp, canvas, "%%%%BoundingBox: %d %d %d %d\n",
                          ClampInt(ps->pageX + s * deltaX),
                          ClampInt(ps->pageY + s * deltaY),
                          ClampInt(ps->pageX + s * (deltaX + ps->width) + 1),
                          ClampInt(ps->pageY + s * (deltaY + ps->height) + 1));
    }
    VekCanvasPsText(interp, canvas, "%%Pages: 1\n%%DocumentData: Clean7Bit\n%%Orientation: ");
    VekCanvasPsText(interp, canvas, ps->rotate ? "Landscape\n" : "Portrait\n");
    Kel_HashSearch search;
    bool first = true;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&ps->fontTable, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        VekCanvasPsText(interp, canvas,
                        first ? "%%DocumentNeededResources: font " : "%%+ font ");
        VekCanvasPsText(interp, canvas,
                        static_cast<const char *>(Kel_GetHashKey(&ps->fontTable, entry)));
        VekCanvasPsText(interp, canvas, "\n");
        first = false;
    }
    VekCanvasPsText(interp, canvas, "%%EndComments\n\n");
}

// The setup and the page's transformation and clip.
void AppendPageStart(Kel_Interp *interp, VekCanvas *canvas, VekPostscriptInfo *ps, int deltaX,
                     int deltaY)
{
    VekCanvasPsAppend(interp, canvas, "%%%%BeginSetup\n/CL %d def\n", ps->colorLevel);
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&ps->fontTable, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        VekCanvasPsText(interp, canvas, "%%IncludeResource: font ");
        VekCanvasPsText(interp, canvas,
                        static_cast<const char *>(Kel_GetHashKey(&ps->fontTable, entry)));
        VekCanvasPsText(interp, canvas, "\n");
    }
    VekCanvasPsText(interp, canvas, "%%EndSetup\n\n%%Page: 1 1\nsave\n");
    VekCanvasPsAppend(interp, canvas, "%.1f %.1f translate\n", ps->pageX, ps->pageY);
    if (ps->rotate) {
        VekCanvasPsText(interp, canvas, "90 rotate\n");
    }
    VekCanvasPsAppend(interp, canvas, "%.4g %.4g scale\n", ps->scale, ps->scale);
    VekCanvasPsAppend(interp, canvas, "%d %d translate\n", ClampInt((long long)deltaX - ps->x),
                      deltaY);
    VekCanvasPsAppend(interp, canvas, "%d %.15g moveto %d %.15g lineto %d %.15g lineto %d %.15g",
                      ps->x, Vek_CanvasPsY(canvas, ps->y), ps->x2, Vek_CanvasPsY(canvas, ps->y),
                      ps->x2, Vek_CanvasPsY(canvas, ps->y2), ps->x, Vek_CanvasPsY(canvas, ps->y2));
    VekCanvasPsText(interp, canvas, " lineto closepath clip newpath\n");
}

// Works out the area, the page position, the scale and the colour level
// from the options given.
int Prepare(Kel_Interp *interp, VekCanvas *canvas, VekPostscriptInfo *ps)
{
    if (ps->width == -1) {
        ps->width = Vek_Width(canvas->window);
    }
    if (ps->height == -1) {
        ps->height = Vek_Height(canvas->window);
    }
    ps->x2 = ClampInt((long long)ps->x + ps->width);
    ps->y2 = ClampInt((long long)ps->y + ps->height);
    if (ps->pageXString != nullptr &&
        PostscriptParseDistance(interp, ps->pageXString, &ps->pageX) != KEL_OK) {
        return KEL_ERROR;
    }
    if (ps->pageYString != nullptr &&
        PostscriptParseDistance(interp, ps->pageYString, &ps->pageY) != KEL_OK) {
        return KEL_ERROR;
    }
    // An area of no width or height keeps the scale of the screen: its
    // page size cannot give one.
    double distance;
    Screen *screen = Vek_Screen(canvas->window);
    ps->scale = 2.834645669291339 * double(WidthMMOfScreen(screen)) / double(WidthOfScreen(screen));
    if (ps->pageWidthString != nullptr) {
        if (PostscriptParseDistance(interp, ps->pageWidthString, &distance) != KEL_OK) {
            return KEL_ERROR;
        }
        if (ps->width > 0) {
            ps->scale = distance / ps->width;
        }
    } else if (ps->pageHeightString != nullptr) {
        if (PostscriptParseDistance(interp, ps->pageHeightString, &distance) != KEL_OK) {
            return KEL_ERROR;
        }
        if (ps->height > 0) {
            ps->scale = distance / ps->height;
        }
    }
    return ColorLevel(interp, ps->colorMode, &ps->colorLevel);
}

// Asks every item in the area for the colours and fonts it would look up
// in the maps; what they print, and their errors, are dropped.
void Prepass(Kel_Interp *interp, VekCanvas *canvas, VekPostscriptInfo *ps)
{
    ps->prepass = 1;
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        if (!InArea(ps, item) || item->itemType->postscriptProc == nullptr) {
            continue;
        }
        const int code = item->itemType->postscriptProc(interp, canvas, item, 1);
        Kel_ResetResult(interp);
        if (code != KEL_OK) {
            break;
        }
    }
    ps->prepass = 0;
}

// The error of a canvas that the scripts of a variable's traces destroyed.
int Destroyed(Kel_Interp *interp)
{
    Kel_SetResult(interp, "canvas was destroyed while Postscript was being generated",
                  KEL_STATIC);
    return KEL_ERROR;
}

// Reads the map elements the prepass listed.  Their traces run scripts,
// which may change the items or destroy the canvas: an error then.
int ReadMaps(Kel_Interp *interp, VekCanvas *canvas, VekPostscriptInfo *ps)
{
    const std::pair<const char *, std::map<std::string, std::optional<std::string>> *> maps[] = {
        {ps->colorVar, &ps->maps->colors}, {ps->fontVar, &ps->maps->fonts}};
    for (const auto &[var, entries] : maps) {
        for (auto &[name, entry] : *entries) {
            if (const char *value = Kel_GetVar2(interp, var, name.c_str(), 0)) {
                entry = value;
            }
            if (canvas->window == nullptr) {
                return Destroyed(interp);
            }
        }
    }
    return KEL_OK;
}

// The items in the area, each between gsave and grestore, appended to the
// result; "string too long" when they would pass the largest length.
int AppendItems(Kel_Interp *interp, VekCanvas *canvas, VekPostscriptInfo *ps)
{
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        if (!InArea(ps, item) || item->itemType->postscriptProc == nullptr) {
            continue;
        }
        VekCanvasPsText(interp, canvas, "gsave\n");
        int code = item->itemType->postscriptProc(interp, canvas, item, 0);
        if (ps->tooLong) {
            code = KelLengthError(interp);
        }
        if (code != KEL_OK) {
            char message[64];
            snprintf(message, sizeof message, "\n    (generating Postscript for item %d)",
                     item->id);
            Kel_AddErrorInfo(interp, message);
            return KEL_ERROR;
        }
        VekCanvasPsText(interp, canvas, "grestore\n");
    }
    return ps->tooLong ? KelLengthError(interp) : KEL_OK;
}

// The document, into the result or, whole, the file.  The steps that run
// scripts (the read of vek_library and of the maps, through their traces)
// come before any item prints; the items print first, so that the header
// can name the fonts they set.
int Generate(Kel_Interp *interp, VekCanvas *canvas, VekPostscriptInfo *ps)
{
    if (Prepare(interp, canvas, ps) != KEL_OK || VekGetProlog(interp) != KEL_OK) {
        return KEL_ERROR;
    }
    const std::string prolog = interp->result;
    Kel_ResetResult(interp);
    if (canvas->window == nullptr) {
        return Destroyed(interp);
    }
    Prepass(interp, canvas, ps);
    if (ReadMaps(interp, canvas, ps) != KEL_OK || AppendItems(interp, canvas, ps) != KEL_OK) {
        return KEL_ERROR;
    }
    const std::string items = interp->result;
    Kel_ResetResult(interp);
    int deltaX, deltaY;
    AnchorDeltas(ps, &deltaX, &deltaY);
    AppendHeader(interp, canvas, ps, deltaX, deltaY);
    VekCanvasPsText(interp, canvas, prolog.c_str());
    AppendPageStart(interp, canvas, ps, deltaX, deltaY);
    VekCanvasPsText(interp, canvas, items.c_str());
    VekCanvasPsText(interp, canvas, "restore showpage\n\n%%Trailer\nend\n%%EOF\n");
    if (ps->tooLong) {
        return KelLengthError(interp);
    }
    return ps->fileName != nullptr ? WriteFile(interp, ps) : KEL_OK;
}

// Closes chan after its seek or read failed and leaves the error: message,
// the path and the POSIX message of the failure.
int ChannelError(Kel_Interp *interp, const char *message, const std::string &path,
                 Kel_Channel chan)
{
    const std::string reason = Kel_PosixError(interp);
    Kel_Close(interp, chan);
    Kel_ResetResult(interp);
    KelAppendMessage(interp, message, path.c_str(), "\": ", reason.c_str(), nullptr);
    return KEL_ERROR;
}

}  // namespace

// The "postscript" subcommand.  The canvas's psInfo points at this call's
// state while it runs (a call made from a script inside it has its own).
int VekCanvPostscriptCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    VekPostscriptMaps maps;
    VekPostscriptInfo ps = {};
    ps.maps = &maps;
    ps.x = canvas->xOrigin;
    ps.y = canvas->yOrigin;
    ps.width = ps.height = -1;
    ps.pageX = 72 * 4.25;
    ps.pageY = 72 * 5.5;
    ps.scale = 1.0;
    ps.pageAnchor = VEK_ANCHOR_CENTER;
    Kel_InitHashTable(&ps.fontTable, KEL_STRING_KEYS);
    VekPostscriptInfo *saved = canvas->psInfo;
    canvas->psInfo = &ps;
    Kel_Preserve(canvas);

    int code = Vek_ConfigureWidget(interp, canvas->window, configSpecs, argc - 2, argv + 2,
                                   reinterpret_cast<char *>(&ps), VEK_CONFIG_ARGV_ONLY);
    if (code == KEL_OK) {
        code = Generate(interp, canvas, &ps);
    }
    Vek_FreeOptions(configSpecs, reinterpret_cast<char *>(&ps), canvas->display, 0);
    Kel_DeleteHashTable(&ps.fontTable);
    canvas->psInfo = saved;
    Kel_Release(canvas);
    return code;
}

// A page distance: a number with an optional unit c, i, m or p (blanks
// allowed around the unit), in points.
int PostscriptParseDistance(Kel_Interp *interp, const char *string, double *resultPtr)
{
    char *end;
    double d = strtod(string, &end);
    if (end != string && std::isfinite(d)) {
        while (*end == ' ' || (*end >= '\t' && *end <= '\r')) {
            end++;
        }
        switch (*end) {
        case 'c': d *= 72 / 2.54; end++; break;
        case 'i': d *= 72; end++; break;
        case 'm': d *= 72 / 25.4; end++; break;
        case 'p': end++; break;
        default: break;
        }
        while (*end == ' ' || (*end >= '\t' && *end <= '\r')) {
            end++;
        }
        if (*end == '\0') {
            *resultPtr = d;
            return KEL_OK;
        }
    }
    KelAppendMessage(interp, "bad distance \"", string, "\"", nullptr);
    return KEL_ERROR;
}

// Appends the prolog, the file "prolog.ps" of the script library, read
// anew on every call and whole whatever its line ends.
int VekGetProlog(Kel_Interp *interp)
{
    // The result so far is set aside, so that an error leaves only its
    // message.
    std::string before = interp->result;
    Kel_ResetResult(interp);
    const char *dir = Kel_GetVar(interp, "vek_library", KEL_GLOBAL_ONLY);
    if (dir == nullptr) {
        Kel_ResetResult(interp);
        Kel_AppendResult(interp, "couldn't find library directory: ",
                         "vek_library variable doesn't exist", nullptr);
        return KEL_ERROR;
    }
    Kel_DString dirBuffer, pathBuffer;
    const char *translated = Kel_TranslateFileName(interp, dir, &dirBuffer);
    if (translated == nullptr) {
        return KEL_ERROR;
    }
    const char *parts[2] = {translated, "prolog.ps"};
    if (!KelLengthFits(strlen(translated) + 1 + strlen(parts[1]))) {
        Kel_DStringFree(&dirBuffer);
        return KelLengthError(interp);
    }
    Kel_DStringInit(&pathBuffer);
    std::string path = Kel_JoinPath(2, parts, &pathBuffer);
    Kel_DStringFree(&pathBuffer);
    Kel_DStringFree(&dirBuffer);
    Kel_Channel chan = Kel_OpenFileChannel(interp, path.c_str(), "r", 0);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    // The channel passes the bytes as they are, so its size is what it
    // reads; the loop still reads to the end if it gives fewer.
    Kel_SetChannelOption(interp, chan, "-translation", "binary");
    long size = Kel_Seek(chan, 0, SEEK_END);
    if (size < 0 || Kel_Seek(chan, 0, SEEK_SET) < 0) {
        return ChannelError(interp, "error seeking to end of file \"", path, chan);
    }
    std::string text;
    text.reserve(size_t(size));
    char buffer[8192];
    for (;;) {
        int n = Kel_Read(chan, buffer, int(sizeof buffer));
        if (n < 0) {
            return ChannelError(interp, "error reading file \"", path, chan);
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, size_t(n));
    }
    Kel_Close(interp, chan);
    Kel_SetResult(interp, before.c_str(), KEL_VOLATILE);
    return VekAppendResult(interp, text.c_str(), nullptr);
}
