// The "winfo" command: questions about windows, their screens and their
// displays.  An option is chosen by its first letter and the options of
// that letter are tried in order, each accepting a prefix of at least its
// own shortest length (0: the whole word only).  Most options take one
// window and answer about it.
#include "vekWinfo.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

int SetInt(Kel_Interp *interp, int value)
{
    VekWinfoResultf(interp, "%d", value);
    return KEL_OK;
}

int SetString(Kel_Interp *interp, const char *value)
{
    Kel_SetResult(interp, value != nullptr ? value : "", KEL_VOLATILE);
    return KEL_OK;
}

VekWindow *TopLevelOf(VekWindow *window)
{
    while (window != nullptr && !(window->flags & VEK_WIN_TOP_LEVEL)) {
        window = window->parent;
    }
    return window;
}

Screen *ScreenOf(VekWindow *window)
{
    return ScreenOfDisplay(window->display, window->screenNum);
}

int Cells(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->visual->map_entries);
}

int Children(Kel_Interp *interp, VekWindow *window)
{
    for (VekWindow *child = window->firstChild; child != nullptr; child = child->nextSibling) {
        if (KelAppendElement(interp, child->pathName) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

int Class(Kel_Interp *interp, VekWindow *window)
{
    return SetString(interp, window->classUid);
}

int ColormapFull(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, VekCmapStressed(window, window->attributes.colormap) ? 1 : 0);
}

int Depth(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->depth);
}

int Geometry(Kel_Interp *interp, VekWindow *window)
{
    const XWindowChanges &g = window->windowChanges;
    VekWinfoResultf(interp, "%dx%d+%d+%d", g.width, g.height, g.x, g.y);
    return KEL_OK;
}

int Height(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->windowChanges.height);
}

int Id(Kel_Interp *interp, VekWindow *window)
{
    Vek_MakeWindowExist(window);
    VekWinfoResultf(interp, "0x%" PRIxPTR, static_cast<uintptr_t>(window->windowId));
    return KEL_OK;
}

int IsMapped(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, (window->flags & VEK_WIN_MAPPED) ? 1 : 0);
}

int Manager(Kel_Interp *interp, VekWindow *window)
{
    return SetString(interp,
                     window->geometryManager != nullptr ? window->geometryManager->name : nullptr);
}

int Name(Kel_Interp *interp, VekWindow *window)
{
    return SetString(interp, window->nameUid);
}

int Parent(Kel_Interp *interp, VekWindow *window)
{
    return SetString(interp, window->parent != nullptr ? window->parent->pathName : nullptr);
}

// The pointer's position on the screen (root coordinates), asked through
// the window's top-level.
void PointerCoords(VekWindow *window, int *xPtr, int *yPtr)
{
    VekWindow *top = TopLevelOf(window);
    VekGetPointerCoords(top != nullptr ? top : window, xPtr, yPtr);
}

int PointerX(Kel_Interp *interp, VekWindow *window)
{
    int x, y;
    PointerCoords(window, &x, &y);
    return SetInt(interp, x);
}

int PointerXY(Kel_Interp *interp, VekWindow *window)
{
    int x, y;
    PointerCoords(window, &x, &y);
    VekWinfoResultf(interp, "%d %d", x, y);
    return KEL_OK;
}

int PointerY(Kel_Interp *interp, VekWindow *window)
{
    int x, y;
    PointerCoords(window, &x, &y);
    return SetInt(interp, y);
}

int ReqHeight(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->requestedHeight);
}

int ReqWidth(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->requestedWidth);
}

int RootX(Kel_Interp *interp, VekWindow *window)
{
    int x, y;
    Vek_GetRootCoords(window, &x, &y);
    return SetInt(interp, x);
}

int RootY(Kel_Interp *interp, VekWindow *window)
{
    int x, y;
    Vek_GetRootCoords(window, &x, &y);
    return SetInt(interp, y);
}

int ScreenName(Kel_Interp *interp, VekWindow *window)
{
    VekWinfoResultf(interp, "%s.%d", Vek_DisplayName(window), window->screenNum);
    return KEL_OK;
}

int ScreenCells(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, DefaultVisualOfScreen(ScreenOf(window))->map_entries);
}

int ScreenDepth(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, DefaultDepthOfScreen(ScreenOf(window)));
}

int ScreenHeight(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, HeightOfScreen(ScreenOf(window)));
}

int ScreenMMHeight(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, HeightMMOfScreen(ScreenOf(window)));
}

int ScreenMMWidth(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, WidthMMOfScreen(ScreenOf(window)));
}

int ScreenVisual(Kel_Interp *interp, VekWindow *window)
{
    return SetString(interp, VekWinfoVisualClassName(DefaultVisualOfScreen(ScreenOf(window))->c_class));
}

int ScreenWidth(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, WidthOfScreen(ScreenOf(window)));
}

int Server(Kel_Interp *interp, VekWindow *window)
{
    VekGetServerInfo(interp, window);
    return KEL_OK;
}

int TopLevel(Kel_Interp *interp, VekWindow *window)
{
    VekWindow *top = TopLevelOf(window);
    return SetString(interp, top != nullptr ? top->pathName : nullptr);
}

// Mapped itself and every ancestor up to its top-level.
int Viewable(Kel_Interp *interp, VekWindow *window)
{
    for (VekWindow *w = window; w != nullptr; w = w->parent) {
        if (!(w->flags & VEK_WIN_MAPPED)) {
            return SetInt(interp, 0);
        }
        if (w->flags & VEK_WIN_TOP_LEVEL) {
            return SetInt(interp, 1);
        }
    }
    return SetInt(interp, 0);
}

int VisualName(Kel_Interp *interp, VekWindow *window)
{
    return SetString(interp, VekWinfoVisualClassName(window->visual->c_class));
}

int VisualId(Kel_Interp *interp, VekWindow *window)
{
    VekWinfoResultf(interp, "0x%lx", static_cast<unsigned long>(window->visual->visualid));
    return KEL_OK;
}

int VRootHeight(Kel_Interp *interp, VekWindow *window)
{
    int x, y, width, height;
    Vek_GetVRootGeometry(window, &x, &y, &width, &height);
    return SetInt(interp, height);
}

int VRootWidth(Kel_Interp *interp, VekWindow *window)
{
    int x, y, width, height;
    Vek_GetVRootGeometry(window, &x, &y, &width, &height);
    return SetInt(interp, width);
}

int VRootX(Kel_Interp *interp, VekWindow *window)
{
    int x, y, width, height;
    Vek_GetVRootGeometry(window, &x, &y, &width, &height);
    return SetInt(interp, x);
}

int VRootY(Kel_Interp *interp, VekWindow *window)
{
    int x, y, width, height;
    Vek_GetVRootGeometry(window, &x, &y, &width, &height);
    return SetInt(interp, y);
}

int Width(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->windowChanges.width);
}

int X(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->windowChanges.x);
}

int Y(Kel_Interp *interp, VekWindow *window)
{
    return SetInt(interp, window->windowChanges.y);
}

struct Option {
    const char *name;
    size_t shortest;              // 0: only the whole name
    WinfoWindowProc *windowProc;  // answers about one window
    WinfoWordsProc *wordsProc;    // reads its own words
};

// In the order in which options of one first letter are tried.
const Option options[] = {
    {"atom", 0, nullptr, WinfoAtomCmd},
    {"atomname", 5, nullptr, WinfoAtomnameCmd},
    {"cells", 2, Cells, nullptr},
    {"children", 2, Children, nullptr},
    {"class", 2, Class, nullptr},
    {"colormapfull", 3, ColormapFull, nullptr},
    {"containing", 3, nullptr, WinfoContainingCmd},
    {"depth", 1, Depth, nullptr},
    {"exists", 1, nullptr, WinfoExistsCmd},
    {"fpixels", 2, nullptr, WinfoFpixelsCmd},
    {"geometry", 1, Geometry, nullptr},
    {"height", 1, Height, nullptr},
    {"id", 0, Id, nullptr},
    {"interps", 2, nullptr, WinfoInterpsCmd},
    {"ismapped", 2, IsMapped, nullptr},
    {"manager", 1, Manager, nullptr},
    {"name", 1, Name, nullptr},
    {"parent", 1, Parent, nullptr},
    {"pathname", 3, nullptr, WinfoPathnameCmd},
    {"pixels", 2, nullptr, WinfoPixelsCmd},
    {"pointerx", 0, PointerX, nullptr},
    {"pointerxy", 0, PointerXY, nullptr},
    {"pointery", 0, PointerY, nullptr},
    {"reqheight", 4, ReqHeight, nullptr},
    {"reqwidth", 4, ReqWidth, nullptr},
    {"rgb", 2, nullptr, WinfoRgbCmd},
    {"rootx", 0, RootX, nullptr},
    {"rooty", 0, RootY, nullptr},
    {"screen", 0, ScreenName, nullptr},
    {"screencells", 7, ScreenCells, nullptr},
    {"screendepth", 7, ScreenDepth, nullptr},
    {"screenheight", 7, ScreenHeight, nullptr},
    {"screenmmheight", 9, ScreenMMHeight, nullptr},
    {"screenmmwidth", 9, ScreenMMWidth, nullptr},
    {"screenvisual", 7, ScreenVisual, nullptr},
    {"screenwidth", 7, ScreenWidth, nullptr},
    {"server", 2, Server, nullptr},
    {"toplevel", 1, TopLevel, nullptr},
    {"viewable", 3, Viewable, nullptr},
    {"visual", 0, VisualName, nullptr},
    {"visualid", 7, VisualId, nullptr},
    {"visualsavailable", 7, nullptr, WinfoVisualsavailableCmd},
    {"vrootheight", 6, VRootHeight, nullptr},
    {"vrootwidth", 6, VRootWidth, nullptr},
    {"vrootx", 0, VRootX, nullptr},
    {"vrooty", 0, VRootY, nullptr},
    {"width", 1, Width, nullptr},
    {"x", 0, X, nullptr},
    {"y", 0, Y, nullptr},
};

bool Chooses(const char *word, const Option &option)
{
    size_t length = strlen(word);
    if (option.shortest == 0) {
        return strcmp(word, option.name) == 0;
    }
    return length >= option.shortest && strncmp(word, option.name, length) == 0;
}

}  // namespace

const char *VekWinfoVisualClassName(int visualClass)
{
    static const char *const names[] = {"staticgray", "grayscale",  "staticcolor",
                                        "pseudocolor", "truecolor", "directcolor"};
    return visualClass >= 0 && visualClass <= 5 ? names[visualClass] : "unknown";
}

void VekWinfoResultf(Kel_Interp *interp, const char *format, ...)
{
    char buffer[200];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
}

extern "C" {

// winfo option ?arg ...?
int Vek_WinfoCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " option ?arg?\"",
                         nullptr);
        return KEL_ERROR;
    }
    const Option *chosen = nullptr;
    for (const Option &option : options) {
        if (Chooses(argv[1], option)) {
            chosen = &option;
            break;
        }
    }
    if (chosen == nullptr) {
        KelAppendMessage(interp, "bad option \"", argv[1],
                         "\": must be atom, atomname, cells, children, ",
                         "class, colormapfull, containing, depth, exists, fpixels, ",
                         "geometry, height, ",
                         "id, interps, ismapped, manager, name, parent, pathname, ",
                         "pixels, pointerx, pointerxy, pointery, reqheight, ", "reqwidth, rgb, ",
                         "rootx, rooty, ", "screen, screencells, screendepth, screenheight, ",
                         "screenmmheight, screenmmwidth, screenvisual, ", "screenwidth, server, ",
                         "toplevel, viewable, visual, visualid, visualsavailable, ",
                         "vrootheight, vrootwidth, vrootx, vrooty, ", "width, x, or y", nullptr);
        return KEL_ERROR;
    }
    if (chosen->wordsProc != nullptr) {
        return chosen->wordsProc(interp, mainWindow, argc, argv);
    }
    if (argc != 3) {
        KelAppendMessage(interp, "wrong # arguments: must be \"", argv[0], " ", chosen->name,
                         " window\"", nullptr);
        return KEL_ERROR;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    return chosen->windowProc(interp, window);
}

}  // extern "C"
