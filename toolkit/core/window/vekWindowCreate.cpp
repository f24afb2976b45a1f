// Creating windows: the new record with its defaults, top-level windows on a
// display and screen, children named under a parent, and the once-per-
// process set-up that the first top-level triggers.
#include "vekOS2Int.h"

#include <cctype>
#include <cstring>
#include <string>

Vek_Uid vekActiveUid = nullptr;
Vek_Uid vekDisabledUid = nullptr;
Vek_Uid vekNormalUid = nullptr;

namespace {

bool processInitialized = false;

// What the first top-level of the process sets up: the state uids, the
// image types, the photo formats and the exit handler that destroys the
// remaining main windows.
void InitializeProcess()
{
    if (processInitialized) {
        return;
    }
    processInitialized = true;
    vekActiveUid = Vek_GetUid("active");
    vekDisabledUid = Vek_GetUid("disabled");
    vekNormalUid = Vek_GetUid("normal");
    // The image types and photo formats; the newest is found first, so
    // photo before bitmap and PPM before GIF.
    Vek_CreateImageType(&vekBitmapImageType);
    Vek_CreateImageType(&vekPhotoImageType);
    Vek_CreatePhotoImageFormat(&vekImgFmtGIF);
    Vek_CreatePhotoImageFormat(&vekImgFmtPPM);
    Kel_CreateExitHandler(VekDestroyMainWindowsAtExit, nullptr);
}

// A new window record on a display and screen with the defaults of every
// window: 1x1 at (0, 0), all geometry pending, NorthWest gravities, the
// toolkit's event mask.  Visual, depth and colormap are the parent's when it
// shares display and screen, else the screen's defaults.
VekWindow *NewWindowRecord(VekDisplay *vekDisplay, int screenNum, VekWindow *parent)
{
    auto *window = static_cast<VekWindow *>(Kel_Alloc(sizeof(VekWindow)));
    memset(window, 0, sizeof(VekWindow));
    Display *display = vekDisplay->display;
    window->display = display;
    window->vekDisplay = vekDisplay;
    window->screenNum = screenNum;
    if (parent != nullptr && parent->display == display && parent->screenNum == screenNum) {
        window->visual = parent->visual;
        window->depth = parent->depth;
        window->attributes.colormap = parent->attributes.colormap;
    } else {
        window->visual = DefaultVisual(display, screenNum);
        window->depth = DefaultDepth(display, screenNum);
        window->attributes.colormap = DefaultColormap(display, screenNum);
    }
    window->windowChanges.width = 1;
    window->windowChanges.height = 1;
    window->pendingChanges = CWX | CWY | CWWidth | CWHeight | CWBorderWidth;
    window->attributes.bit_gravity = NorthWestGravity;
    window->attributes.win_gravity = NorthWestGravity;
    window->attributes.backing_planes = 0xffffffff;
    window->attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                    ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                    PointerMotionMask | ExposureMask | VisibilityChangeMask |
                                    FocusChangeMask | PropertyChangeMask | ColormapChangeMask;
    window->pendingAttributes = CWBitGravity | CWEventMask | CWColormap;
    window->optionLevel = -1;
    window->requestedWidth = 1;
    window->requestedHeight = 1;
    return window;
}

// Names a new window under its parent: it becomes the parent's highest
// child and counts in the application, then gets its path name.  On failure
// (an upper-case first letter, a name already used) the message is left and
// the caller destroys the half-made window.
int EnterWindowName(Kel_Interp *interp, VekWindow *window, VekWindow *parent, const char *name)
{
    window->parent = parent;
    if (parent->lastChild == nullptr) {
        parent->firstChild = window;
    } else {
        parent->lastChild->nextSibling = window;
    }
    parent->lastChild = window;
    window->mainInfo = parent->mainInfo;
    window->mainInfo->refCount++;
    window->nameUid = Vek_GetUid(name);

    if (isupper(static_cast<unsigned char>(name[0]))) {
        KelAppendMessage(interp, "window name starts with an upper-case letter: \"", name, "\"",
                         nullptr);
        return KEL_ERROR;
    }
    std::string path = strcmp(parent->pathName, ".") == 0
                           ? std::string(".") + name
                           : std::string(parent->pathName) + "." + name;
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&window->mainInfo->nameTable, path.c_str(), &isNew);
    if (!isNew) {
        KelAppendMessage(interp, "window name \"", name, "\" already exists in parent", nullptr);
        return KEL_ERROR;
    }
    Kel_SetHashValue(entry, window);
    window->pathName = Kel_GetHashKey(&window->mainInfo->nameTable, entry);
    return KEL_OK;
}

// A child of parent on the parent's display and screen, named name.
VekWindow *CreateChild(Kel_Interp *interp, VekWindow *parent, const char *name)
{
    if (parent->flags & VEK_WIN_DEAD) {
        Kel_SetResult(interp, "can't create window: parent has been destroyed", KEL_STATIC);
        return nullptr;
    }
    VekWindow *window = NewWindowRecord(parent->vekDisplay, parent->screenNum, parent);
    if (EnterWindowName(interp, window, parent, name) != KEL_OK) {
        Vek_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

}  // namespace

extern "C" {

// A new top-level window: on the parent's display and screen when a parent is
// given and the screen name is empty, else on the named (or default) screen;
// named under the parent when there is one.  NULL with a message on failure.
VekWindow *VekMakeTopLevel(Kel_Interp *interp, VekWindow *parent, const char *name,
                           const char *screenName)
{
    InitializeProcess();
    VekDisplay *vekDisplay;
    int screenNum;
    if (parent != nullptr && screenName != nullptr && screenName[0] == '\0') {
        vekDisplay = parent->vekDisplay;
        screenNum = parent->screenNum;
    } else {
        vekDisplay = VekOpenScreen(interp, screenName, &screenNum);
        if (vekDisplay == nullptr) {
            return nullptr;
        }
    }
    VekWindow *window = NewWindowRecord(vekDisplay, screenNum, parent);
    window->pendingAttributes |= CWBorderPixel;
    window->attributes.event_mask |= StructureNotifyMask;
    window->flags |= VEK_WIN_TOP_LEVEL;
    if (parent != nullptr && EnterWindowName(interp, window, parent, name) != KEL_OK) {
        Vek_DestroyWindow(window);
        return nullptr;
    }
    VekWmNewWindow(window);
    return window;
}

// A top-level (screenName not NULL; empty means the parent's screen) or a
// child of parent (screenName NULL).
VekWindow *Vek_CreateWindow(Kel_Interp *interp, VekWindow *parent, const char *name,
                            const char *screenName)
{
    if (screenName != nullptr) {
        return VekMakeTopLevel(interp, parent, name, screenName);
    }
    return CreateChild(interp, parent, name);
}

// As Vek_CreateWindow, the parent named by the path up to its last dot in the
// application of anyWindow.
VekWindow *Vek_CreateWindowFromPath(Kel_Interp *interp, VekWindow *anyWindow,
                                    const char *pathName, const char *screenName)
{
    const char *lastDot = strrchr(pathName, '.');
    if (lastDot == nullptr) {
        KelAppendMessage(interp, "bad window path name \"", pathName, "\"", nullptr);
        return nullptr;
    }
    std::string parentPath =
        lastDot == pathName ? std::string(".") : std::string(pathName, lastDot - pathName);
    VekWindow *parent = Vek_NameToWindow(interp, parentPath.c_str(), anyWindow);
    if (parent == nullptr) {
        return nullptr;
    }
    if (parent->flags & VEK_WIN_DEAD) {
        Kel_SetResult(interp, "can't create window: parent has been destroyed", KEL_STATIC);
        return nullptr;
    }
    if (screenName != nullptr) {
        return VekMakeTopLevel(interp, parent, lastDot + 1, screenName);
    }
    return CreateChild(interp, parent, lastDot + 1);
}

}  // extern "C"
