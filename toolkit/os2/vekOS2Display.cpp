// The one emulated display of the process: a Display with one Screen whose
// root is the PM desktop and one Visual derived from the device
// capabilities; the default screen name, the bell and the server
// description.
#include "vekOS2Int.h"

#include "os2dos.h"

#include <cstdlib>
#include <cstring>

Kel_HashTable VekOS2HandleTable;

namespace {

// Fills the visual from the device capabilities; classes by palette mode
// and depth.  TrueColor masks put red in the low byte: they describe pixels
// inside 24-bit images, whose bytes PM bitmaps read as blue, green, red.
void InitVisual(Visual *visual, int depth)
{
    visual->visualid = 0;
    visual->bits_per_rgb = depth;
    const LONG colorIndex = vekOS2PM.deviceCaps[CAPS_COLOR_INDEX];
    if (VekOS2PaletteMode()) {
        visual->c_class = PseudoColor;
        visual->map_entries = colorIndex + 1;
    } else if (depth == 4) {
        visual->c_class = StaticColor;
        visual->map_entries = 16;
    } else if (depth == 8) {
        visual->c_class = StaticColor;
        visual->map_entries = 256;
    } else if (depth == 16) {
        visual->c_class = TrueColor;
        visual->map_entries = colorIndex + 1;
        visual->red_mask = 0xFF;
        visual->green_mask = 0xFF00;
        visual->blue_mask = 0xFF0000;
    } else {
        visual->c_class = TrueColor;
        visual->map_entries = 256;
        visual->red_mask = 0xFF;
        visual->green_mask = 0xFF00;
        visual->blue_mask = 0xFF0000;
    }
}

// The screen's default colormap, never freed.  In palette mode black and
// white are its first two colours, so that the screen's black and white
// pixels are palette indices like every other pixel.
void InitDefaultColormap(Display *display, Screen *screen)
{
    screen->cmap = XCreateColormap(display, None, screen->root_visual, AllocNone);
    if (!VekOS2PaletteMode()) {
        return;
    }
    XColor black = {}, white = {};
    white.red = white.green = white.blue = 0xFFFF;
    XAllocColor(display, screen->cmap, &black);
    XAllocColor(display, screen->cmap, &white);
    screen->black_pixel = black.pixel;
    screen->white_pixel = white.pixel;
}

char *CopyString(const char *text)
{
    size_t length = strlen(text);
    char *copy = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

extern "C" {

// The name of the screen to open: the given one, else $DISPLAY (even when
// empty), else "PM:0"; never NULL.
const char *VekGetDefaultScreenName(Kel_Interp *interp, const char *screenName)
{
    if (screenName != nullptr && screenName[0] != '\0') {
        return screenName;
    }
    const char *display = getenv("DISPLAY");
    return display != nullptr ? display : "PM:0";
}

// Opens the display: the first call makes it, a later call with the same
// name (compared exactly) returns it, any other name gives NULL.  NULL too
// when the library's start-up failed.
Display *XOpenDisplay(const char *displayName)
{
    const char *name = displayName != nullptr ? displayName : "";
    if (vekOS2PM.theDisplay != nullptr) {
        return strcmp(vekOS2PM.theDisplay->display_name, name) == 0 ? vekOS2PM.theDisplay
                                                                     : nullptr;
    }
    if (vekOS2PM.memoryPS == NULLHANDLE) {
        return nullptr;
    }
    Kel_InitHashTable(&VekOS2HandleTable, KEL_ONE_WORD_KEYS);

    auto *display = static_cast<Display *>(Kel_Alloc(sizeof(Display)));
    memset(display, 0, sizeof(Display));
    display->display_name = CopyString(name);
    display->request = 1;
    display->nscreens = 1;

    auto *screen = static_cast<Screen *>(Kel_Alloc(sizeof(Screen)));
    memset(screen, 0, sizeof(Screen));
    auto *root = static_cast<VekOS2Drawable *>(Kel_Alloc(sizeof(VekOS2Drawable)));
    memset(root, 0, sizeof(VekOS2Drawable));
    root->kind = VEK_OS2_WINDOW;
    root->handle = HWND_DESKTOP;
    auto *visual = static_cast<Visual *>(Kel_Alloc(sizeof(Visual)));
    memset(visual, 0, sizeof(Visual));

    const LONG *caps = vekOS2PM.deviceCaps;
    screen->display = display;
    screen->root = VekOS2IdOf(root);
    screen->width = caps[CAPS_WIDTH];
    screen->height = vekOS2PM.cyScreen;
    screen->mwidth = caps[CAPS_HORIZONTAL_RESOLUTION] > 0
                         ? screen->width * 1000 / caps[CAPS_HORIZONTAL_RESOLUTION]
                         : 0;
    screen->mheight = caps[CAPS_VERTICAL_RESOLUTION] > 0
                          ? screen->height * 1000 / caps[CAPS_VERTICAL_RESOLUTION]
                          : 0;
    screen->root_depth = caps[CAPS_COLOR_BITCOUNT];
    screen->root_visual = visual;
    screen->white_pixel = 0xFFFFFF;
    screen->black_pixel = 0;
    InitVisual(visual, screen->root_depth);

    display->screens = screen;
    display->default_screen = 0;
    vekOS2PM.theDisplay = display;
    InitDefaultColormap(display, screen);
    VekOS2PointerInit();
    return display;
}

// Always the desktop: a platform window made with parent 0 is a top-level.
Window XRootWindow(Display *display, int screenNumber)
{
    return 0;
}

// The system beep, 770 Hz for 300 ms, whatever the percent.
void XBell(Display *display, int percent)
{
    display->request++;
    vekOS2PM.lastPMResult = DosBeep(770, 300);
}

// Appends "OS/2 major.minor" of the system's version to the result.
void VekGetServerInfo(Kel_Interp *interp, VekWindow *window)
{
    ULONG info[QSV_FOREGROUND_PROCESS - QSV_MAX_PATH_LENGTH + 1] = {};
    static_assert(sizeof(info) <= 100, "the query fits the documented buffer");
    DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_FOREGROUND_PROCESS, info, sizeof(info));
    const int minor = static_cast<int>(info[QSV_VERSION_MINOR - QSV_MAX_PATH_LENGTH]);
    const int second = minor >= 12 ? minor % 10 : minor;
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%s %d.%d", "OS/2", minor / 10, second);
    KelAppendMessage(interp, buffer, nullptr);
}

}  // extern "C"
