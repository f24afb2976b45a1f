// The options of "winfo" that read words of their own: a "-displayof
// window" pair, distances, atom names and ids, window ids.
#include "vekWinfo.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

namespace {

int WrongArgs(Kel_Interp *interp, char **argv, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", argv[0], usage, nullptr);
    return KEL_ERROR;
}

// Reads an optional "-displayof window" pair at argv[2]: the words after it
// are then *restPtr on; the window whose display is meant (the main window
// without the pair) is *windowPtr.  fixed is the number of words the option
// takes after the pair.  Returns 0 for a wrong count (no message), -1 for an
// error (message left), 1 when read.
int DisplayOf(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv, int fixed,
              VekWindow **windowPtr, char ***restPtr)
{
    *windowPtr = mainWindow;
    *restPtr = argv + 2;
    if (argc == 2 + fixed) {
        return 1;
    }
    if (argc != 4 + fixed) {
        return 0;
    }
    size_t length = strlen(argv[2]);
    if (length < 2 || strncmp(argv[2], "-displayof", length) != 0) {
        KelAppendMessage(interp, "bad argument \"", argv[2], "\": must be -displayof", nullptr);
        return -1;
    }
    *windowPtr = Vek_NameToWindow(interp, argv[3], mainWindow);
    if (*windowPtr == nullptr) {
        return -1;
    }
    *restPtr = argv + 4;
    return 1;
}

// Reads a window id at its full width (decimal, octal with 0, hexadecimal
// with 0x, blanks around it); false when the text is not one.
bool ReadWindowId(const char *string, Window *idPtr)
{
    const char *p = string;
    while (isspace(static_cast<unsigned char>(*p))) {
        p++;
    }
    if (*p == '+') {
        p++;
    }
    if (!isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    errno = 0;
    char *end;
    unsigned long long value = strtoull(p, &end, 0);
    if (errno != 0 || value > UINTPTR_MAX) {
        return false;
    }
    while (isspace(static_cast<unsigned char>(*end))) {
        end++;
    }
    if (*end != '\0') {
        return false;
    }
    *idPtr = static_cast<Window>(value);
    return true;
}

}  // namespace

int WinfoAtomCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    VekWindow *window;
    char **rest;
    int read = DisplayOf(interp, mainWindow, argc, argv, 1, &window, &rest);
    if (read == 0) {
        return WrongArgs(interp, argv, " atom ?-displayof window? name\"");
    }
    if (read < 0) {
        return KEL_ERROR;
    }
    VekWinfoResultf(interp, "%ld", static_cast<long>(Vek_InternAtom(window, rest[0])));
    return KEL_OK;
}

int WinfoAtomnameCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    VekWindow *window;
    char **rest;
    int read = DisplayOf(interp, mainWindow, argc, argv, 1, &window, &rest);
    if (read == 0) {
        return WrongArgs(interp, argv, " atomname ?-displayof window? id\"");
    }
    if (read < 0) {
        return KEL_ERROR;
    }
    int id;
    if (Kel_GetInt(interp, rest[0], &id) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *name = Vek_GetAtomName(window, static_cast<Atom>(static_cast<unsigned int>(id)));
    if (strcmp(name, "?bad atom?") == 0) {
        KelAppendMessage(interp, "no atom exists with id \"", rest[0], "\"", nullptr);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, name, KEL_VOLATILE);
    return KEL_OK;
}

int WinfoContainingCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    VekWindow *window;
    char **rest;
    int read = DisplayOf(interp, mainWindow, argc, argv, 2, &window, &rest);
    if (read == 0) {
        return WrongArgs(interp, argv, " containing ?-displayof window? rootX rootY\"");
    }
    if (read < 0) {
        return KEL_ERROR;
    }
    int rootX, rootY;
    if (Vek_GetPixels(interp, window, rest[0], &rootX) != KEL_OK ||
        Vek_GetPixels(interp, window, rest[1], &rootY) != KEL_OK) {
        return KEL_ERROR;
    }
    VekWindow *found = Vek_CoordsToWindow(rootX, rootY, window);
    if (found != nullptr) {
        Kel_SetResult(interp, found->pathName, KEL_VOLATILE);
    }
    return KEL_OK;
}

// Never an error for a name that names no window.
int WinfoExistsCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    if (argc != 3) {
        KelAppendMessage(interp, "wrong # arguments: must be \"", argv[0], " exists window\"",
                         nullptr);
        return KEL_ERROR;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    Kel_ResetResult(interp);
    VekWinfoResultf(interp, "%d", window != nullptr && !(window->flags & VEK_WIN_DEAD) ? 1 : 0);
    return KEL_OK;
}

int WinfoFpixelsCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    if (argc != 4) {
        return WrongArgs(interp, argv, " fpixels window number\"");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    double mm;
    if (Vek_GetScreenMM(interp, window, argv[3], &mm) != KEL_OK) {
        return KEL_ERROR;
    }
    Screen *screen = ScreenOfDisplay(window->display, window->screenNum);
    double pixels = mm * WidthOfScreen(screen) / WidthMMOfScreen(screen);
    char buffer[KEL_DOUBLE_SPACE];
    Kel_PrintDouble(interp, pixels, buffer);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_OK;
}

// The applications registered on the display.
int WinfoInterpsCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    VekWindow *window;
    char **rest;
    int read = DisplayOf(interp, mainWindow, argc, argv, 0, &window, &rest);
    if (read == 0) {
        return WrongArgs(interp, argv, " interps ?-displayof window?\"");
    }
    if (read < 0) {
        return KEL_ERROR;
    }
    return VekGetInterpNames(interp, window);
}

// The window of a platform id, read at the id's full width, when it
// belongs to this application.
int WinfoPathnameCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    VekWindow *window;
    char **rest;
    int read = DisplayOf(interp, mainWindow, argc, argv, 1, &window, &rest);
    if (read == 0) {
        return WrongArgs(interp, argv, " pathname ?-displayof window? id\"");
    }
    if (read < 0) {
        return KEL_ERROR;
    }
    Window id;
    if (!ReadWindowId(rest[0], &id)) {
        KelAppendMessage(interp, "expected integer but got \"", rest[0], "\"", nullptr);
        return KEL_ERROR;
    }
    VekWindow *found = Vek_IdToWindow(window->display, id);
    if (found == nullptr || found->mainInfo != mainWindow->mainInfo) {
        KelAppendMessage(interp, "window id \"", rest[0], "\" doesn't exist in this application",
                         nullptr);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, found->pathName, KEL_VOLATILE);
    return KEL_OK;
}

int WinfoPixelsCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    if (argc != 4) {
        return WrongArgs(interp, argv, " pixels window number\"");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    int pixels;
    if (Vek_GetPixels(interp, window, argv[3], &pixels) != KEL_OK) {
        return KEL_ERROR;
    }
    VekWinfoResultf(interp, "%d", pixels);
    return KEL_OK;
}

// The 16-bit red, green and blue of a colour on the window's screen.
int WinfoRgbCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    if (argc != 4) {
        return WrongArgs(interp, argv, " rgb window colorName\"");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    XColor *color = Vek_GetColor(interp, window, Vek_GetUid(argv[3]));
    if (color == nullptr) {
        return KEL_ERROR;
    }
    VekWinfoResultf(interp, "%d %d %d", color->red, color->green, color->blue);
    Vek_FreeColor(color);
    return KEL_OK;
}

// One element per visual of the window's screen: its class and depth, and
// its id with "includeids".
int WinfoVisualsavailableCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    size_t length = argc == 4 ? strlen(argv[3]) : 0;
    if (argc < 3 || argc > 4 ||
        (argc == 4 && (length == 0 || strncmp(argv[3], "includeids", length) != 0))) {
        return WrongArgs(interp, argv, " visualsavailable window ?includeids?\"");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    XVisualInfo pattern = {};
    pattern.screen = window->screenNum;
    int count = 0;
    XVisualInfo *visuals = XGetVisualInfo(window->display, VisualScreenMask, &pattern, &count);
    if (visuals == nullptr) {
        Kel_SetResult(interp, "can't find any visuals for screen", KEL_STATIC);
        return KEL_ERROR;
    }
    for (int i = 0; i < count; i++) {
        char element[80];
        snprintf(element, sizeof(element), "%s %d",
                 VekWinfoVisualClassName(visuals[i].c_class), visuals[i].depth);
        if (argc == 4) {
            size_t used = strlen(element);
            snprintf(element + used, sizeof(element) - used, " 0x%lx",
                     static_cast<unsigned long>(visuals[i].visualid));
        }
        Kel_AppendElement(interp, element);
    }
    Kel_Free(visuals);
    return KEL_OK;
}
