// The icon subcommands of "wm": iconbitmap, iconmask, iconname,
// iconposition and iconwindow.
// Icons are kept and reported only: PM shows a minimised frame its own way.
#include "vekWmCmd.h"

namespace {

// Gives a window back the button presses an icon window does not get.
void SetButtonPresses(VekWindow *window, bool wanted)
{
    XSetWindowAttributes attributes = {};
    attributes.event_mask = wanted ? window->attributes.event_mask | ButtonPressMask
                                   : window->attributes.event_mask & ~ButtonPressMask;
    Vek_ChangeWindowAttributes(window, CWEventMask, &attributes);
}

// Ends icon's service as an icon window: it is an ordinary top-level again,
// withdrawn.
void ReleaseIconWindow(VekWindow *icon)
{
    VekWmInfo *iconInfo = icon->wmInfo;
    iconInfo->iconFor = nullptr;
    iconInfo->withdrawn = 1;
    SetButtonPresses(icon, true);
}

// The bitmap of an icon hint (IconPixmapHint or IconMaskHint): its name, or
// replaced by the named bitmap (got through reference), or dropped.
int BitmapHint(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv,
               long hint, Pixmap *field, VekWindow *reference, const char *usage)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, usage);
    }
    if (argc == 3) {
        if (wmPtr->hints.flags & hint) {
            Kel_SetResult(interp, Vek_NameOfBitmap(window->display, *field), KEL_STATIC);
        }
        return KEL_OK;
    }
    Pixmap bitmap = None;
    if (argv[3][0] != '\0') {
        bitmap = Vek_GetBitmap(interp, reference, Vek_GetUid(argv[3]));
        if (bitmap == None) {
            return KEL_ERROR;
        }
    }
    if (wmPtr->hints.flags & hint) {
        Vek_FreeBitmap(window->display, *field);
    }
    *field = bitmap;
    if (bitmap != None) {
        wmPtr->hints.flags |= hint;
    } else {
        wmPtr->hints.flags &= ~hint;
    }
    return KEL_OK;
}

}  // namespace

// The bitmap replaced by a new one is given back to the bitmap cache.
int WmIconbitmapCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                    char **argv)
{
    return BitmapHint(interp, window, wmPtr, argc, argv, IconPixmapHint, &wmPtr->hints.icon_pixmap,
                      window, " iconbitmap window ?bitmap?\"");
}

int WmIconmaskCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    return BitmapHint(interp, window, wmPtr, argc, argv, IconMaskHint, &wmPtr->hints.icon_mask,
                      window->mainInfo->mainWindow, " iconmask window ?bitmap?\"");
}

int WmIconnameCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                  char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " iconname window ?newName?\"");
    }
    if (argc == 3) {
        if (wmPtr->iconName != nullptr) {
            Kel_SetResult(interp, wmPtr->iconName, KEL_STATIC);
        }
        return KEL_OK;
    }
    wmPtr->iconName = Vek_GetUid(argv[3]);
    if (VekWmMappedBefore(wmPtr)) {
        XSetIconName(window->display, window->windowId, wmPtr->iconName);
    }
    return KEL_OK;
}

int WmIconpositionCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                      char **argv)
{
    if (argc != 3 && argc != 5) {
        return VekWmWrongArgs(interp, argv, " iconposition window ?x y?\"");
    }
    if (argc == 3) {
        if (wmPtr->hints.flags & IconPositionHint) {
            VekWmResultf(interp, "%d %d", wmPtr->hints.icon_x, wmPtr->hints.icon_y);
        }
        return KEL_OK;
    }
    if (argv[3][0] == '\0') {
        wmPtr->hints.flags &= ~IconPositionHint;
        return KEL_OK;
    }
    int x, y;
    if (Kel_GetInt(interp, argv[3], &x) != KEL_OK || Kel_GetInt(interp, argv[4], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    wmPtr->hints.icon_x = x;
    wmPtr->hints.icon_y = y;
    wmPtr->hints.flags |= IconPositionHint;
    return KEL_OK;
}

// The icon window is withdrawn while it serves (as "wm withdraw" does: its
// frame and client hidden).
int WmIconwindowCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                    char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " iconwindow window ?pathName?\"");
    }
    if (argc == 3) {
        if (wmPtr->icon != nullptr) {
            Kel_SetResult(interp, wmPtr->icon->pathName, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    if (argv[3][0] == '\0') {
        wmPtr->hints.flags &= ~IconWindowHint;
        if (wmPtr->icon != nullptr) {
            ReleaseIconWindow(wmPtr->icon);
            wmPtr->icon->wmInfo->hints.initial_state = WithdrawnState;
        }
        wmPtr->icon = nullptr;
        return KEL_OK;
    }
    VekWindow *icon = Vek_NameToWindow(interp, argv[3], window);
    if (icon == nullptr) {
        return KEL_ERROR;
    }
    if (!(icon->flags & VEK_WIN_TOP_LEVEL) || icon->wmInfo == nullptr) {
        KelAppendMessage(interp, "can't use ", argv[3], " as icon window: not at top level",
                         nullptr);
        return KEL_ERROR;
    }
    // An icon window is withdrawn, and refuses to be iconified, deiconified
    // or withdrawn, while it serves: one that would serve as its own icon,
    // or as the icon of a window it is (through others) an icon for,
    // could never be shown again.
    for (VekWindow *w = window; w != nullptr; w = w->wmInfo->iconFor) {
        if (w == icon) {
            KelAppendMessage(interp, "can't use ", argv[3],
                             " as icon window: it would be an icon for itself", nullptr);
            return KEL_ERROR;
        }
    }
    VekWmInfo *iconInfo = icon->wmInfo;
    if (iconInfo->iconFor != nullptr && iconInfo->iconFor != window) {
        KelAppendMessage(interp, argv[3], " is already an icon for ",
                         iconInfo->iconFor->pathName, nullptr);
        return KEL_ERROR;
    }
    if (wmPtr->icon != nullptr && wmPtr->icon != icon) {
        ReleaseIconWindow(wmPtr->icon);
    }
    SetButtonPresses(icon, false);
    Vek_MakeWindowExist(icon);
    wmPtr->hints.icon_window = icon->windowId;
    wmPtr->hints.flags |= IconWindowHint;
    wmPtr->icon = icon;
    iconInfo->iconFor = window;
    if (!iconInfo->withdrawn && VekWmMappedBefore(iconInfo)) {
        iconInfo->withdrawn = 1;
        iconInfo->hints.initial_state = WithdrawnState;
        VekWmUnmapWindow(icon);
    }
    return KEL_OK;
}
